#include "common/settings_store.h"

#include <QSettings>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

#include "base/app_error.h"
#include "base/path_style.h"
#include "common/file_helpers.h"
#include "jxr2jpeg/converter_defaults.h"
#include "platform/known_folders.h"

namespace vantrel {

namespace {

constexpr auto kApplication = "Wrenfold";
constexpr auto kSection = "Vantrel";

// INI format on every platform keeps control characters and codes 1..255 intact.
QSettings Store() {
    return {QSettings::IniFormat, QSettings::UserScope, QLatin1String(kApplication),
            QLatin1String(kApplication)};
}

QString DefaultText(const SettingDefault& fallback) {
    if (const int* n = std::get_if<int>(&fallback)) {
        return QString::number(*n);
    }
    if (const bool* b = std::get_if<bool>(&fallback)) {
        return BooleanText(*b);
    }
    return std::get<QString>(fallback);
}

AppError TypeMismatch() {
    return AppError(QStringLiteral("Type mismatch"), errnum::kTypeMismatch);
}

std::optional<double> ParseNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

struct SettingEntry {
    Setting key;
    const char* name;
    SettingDefault (*fallback)();
};

// Every stored key with its default, in one place.
constexpr SettingEntry kSettings[] = {
    {Setting::Text1, "Text1", [] { return SettingDefault(DefaultOutputFolderPath()); }},
    {Setting::Slider1, "Slider1", [] { return SettingDefault(kDefaultQuality); }},
    {Setting::Option1, "Option1", [] { return SettingDefault(1); }},
    {Setting::Option2, "Option2", [] { return SettingDefault(0); }},
    {Setting::LastFolderDot, "LastFolderDot", [] { return SettingDefault(QString()); }},
    {Setting::LastFolder, "LastFolder", [] { return SettingDefault(QString()); }},
    {Setting::Extension, "Extension", [] { return SettingDefault(QStringLiteral("jxr wdp hdp")); }},
    {Setting::Snapshot, "Snapshot", [] { return SettingDefault(QString()); }},
    // The window's size in twips, so it keeps its proportions at another scale.
    {Setting::Form1Width, "Form1Width", [] { return SettingDefault(kForm1LayoutWidth); }},
    {Setting::Form1Height, "Form1Height", [] { return SettingDefault(kForm1LayoutHeight); }},
};

const SettingEntry& EntryOf(Setting key) {
    for (const SettingEntry& e : kSettings) {
        if (e.key == key) {
            return e;
        }
    }
    throw AppError(QStringLiteral("Unknown setting"));
}

}  // namespace

QString SettingKey(Setting key) {
    return QLatin1String(EntryOf(key).name);
}

SettingDefault SettingDefaultOf(Setting key) {
    return EntryOf(key).fallback();
}

QString ReadSetting(Setting key) {
    const SettingDefault fallback = SettingDefaultOf(key);
    return ReadSetting(SettingKey(key), fallback);
}

void WriteSetting(Setting key, const QString& value) {
    WriteSetting(SettingKey(key), value);
}

QString DefaultOutputFolderPath() {
    const QStringList candidates = {DesktopFolder(), PicturesFolder(), HomeFolder()};
    QString chosen;
    for (const QString& folder : candidates) {
        if (!folder.isEmpty() && FolderExists(folder)) {
            chosen = folder;
            break;
        }
    }
    // None there: the desktop all the same; the run says that the folder does not exist.
    for (auto it = candidates.begin(); chosen.isEmpty() && it != candidates.end(); ++it) {
        chosen = *it;
    }
    if (chosen.isEmpty()) {
        throw AppError(QStringLiteral("The desktop folder could not be found."),
                       errnum::kPathNotFound);
    }
    return chosen.endsWith(kSeparator) ? chosen : chosen + kSeparator;
}

QString ReadSetting(const QString& key, const SettingDefault& fallback) {
    QSettings store = Store();
    store.beginGroup(QLatin1String(kSection));
    const QVariant value = store.value(key);
    if (!value.isValid()) {
        return DefaultText(fallback);
    }
    return value.toString();
}

void WriteSetting(const QString& key, const QString& value) {
    QSettings store = Store();
    store.beginGroup(QLatin1String(kSection));
    store.setValue(key, value);
    store.endGroup();
    store.sync();
    if (store.status() != QSettings::NoError) {
        throw AppError(
            QStringLiteral("The settings could not be saved (%1).").arg(store.fileName()),
            errnum::kPathFileAccess);
    }
}

int ToWholeNumber(const QString& text) {
    const auto value = ParseNumber(text);
    if (!value) {
        throw TypeMismatch();
    }
    const double rounded = std::nearbyint(*value);  // default rounding: halves to even
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max()) {
        throw AppError(QStringLiteral("Overflow"), 6);
    }
    return static_cast<int>(rounded);
}

bool ToBoolean(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    const auto value = ParseNumber(t);
    if (!value) {
        throw TypeMismatch();
    }
    return *value != 0.0;
}

QString BooleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace vantrel
