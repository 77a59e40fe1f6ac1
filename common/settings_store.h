#pragma once

#include <QString>
#include <variant>

namespace vantrel {

// A reader's default: a number, a Boolean or a text, converted to text when the key is absent.
using SettingDefault = std::variant<int, bool, QString>;

// The stored text of a key of application "Wrenfold", section "Vantrel"; the default as text
// when the key is absent. Every call goes to the store.
QString ReadSetting(const QString& key, const SettingDefault& fallback);

// The main window's layout size in twips: its size until the user resizes it.
inline constexpr int kForm1LayoutWidth = 8040;
inline constexpr int kForm1LayoutHeight = 8115;

// The keys the program stores. Each has one default, given by SettingDefaultOf.
enum class Setting {
    Text1,
    Slider1,
    Option1,
    Option2,
    LastFolderDot,
    LastFolder,
    Extension,
    Snapshot,
    Form1Width,
    Form1Height
};

// The key's name in the store.
QString SettingKey(Setting key);

// The key's default: DefaultOutputFolderPath for Text1 (raises AppError when there is none), the
// default quality for Slider1, True for Option1, "jxr wdp hdp" for Extension, the window's layout
// size in twips for Form1Width and Form1Height, empty text for the rest. Worked out at every read,
// as the readers always did, even when the key is stored.
SettingDefault SettingDefaultOf(Setting key);

// The stored text of the key, or its default as text.
QString ReadSetting(Setting key);

// Stores the text at once. Raises AppError (errnum::kPathFileAccess) when the store cannot be
// written.
void WriteSetting(const QString& key, const QString& value);
void WriteSetting(Setting key, const QString& value);

// Where results go until the user chooses: the desktop folder when it exists, else the
// pictures folder, else the home folder (the desktop when none of them exists), with one
// trailing separator. Raises AppError when the system names none of them.
QString DefaultOutputFolderPath();

// Conversions of stored texts; each raises AppError ("Type mismatch") on text that does not
// convert. Whole numbers round halves to even; Booleans take "True", "False" or any number.
int ToWholeNumber(const QString& text);
bool ToBoolean(const QString& text);
QString BooleanText(bool value);

}  // namespace vantrel
