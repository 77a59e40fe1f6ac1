#include "app/settings.h"

#include <QSettings>
#include <cmath>
#include <limits>
#include <optional>

#include "common/app_error.h"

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

}  // namespace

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
            QStringLiteral("The settings could not be saved (%1).").arg(store.fileName()));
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
