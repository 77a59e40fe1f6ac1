#pragma once

#include <QString>
#include <variant>

namespace vantrel {

// A reader's default: a number, a Boolean or a text, converted to text when the key is absent.
using SettingDefault = std::variant<int, bool, QString>;

// The stored text of a key of application "Wrenfold", section "Vantrel"; the default as text
// when the key is absent. Every call goes to the store.
QString ReadSetting(const QString& key, const SettingDefault& fallback);

// Stores the text at once. Raises AppError when the store cannot be written.
void WriteSetting(const QString& key, const QString& value);

// Conversions of stored texts; each raises AppError ("Type mismatch") on text that does not
// convert. Whole numbers round halves to even; Booleans take "True", "False" or any number.
int ToWholeNumber(const QString& text);
bool ToBoolean(const QString& text);
QString BooleanText(bool value);

}  // namespace vantrel
