#include "intake/name_order.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <vector>

#include "platform/file_names.h"

namespace vantrel {

namespace {

QCollator NameCollator() {
    QLocale locale;
    // The C locale has no collation of its own (Qt compares code points there); the common
    // English one stands in.
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

}  // namespace

void SortNames(QStringList& names) {
    if (names.size() < 2) {
        return;
    }
    const QCollator collator = NameCollator();
    struct Keyed {
        QCollatorSortKey key;
        QByteArray bytes;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<std::size_t>(names.size()));
    for (QString& name : names) {
        keyed.push_back({collator.sortKey(name), EncodeFileName(name), std::move(name)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.bytes < b.bytes;
    });
    for (qsizetype i = 0; i < names.size(); ++i) {
        names[i] = std::move(keyed[static_cast<std::size_t>(i)].name);
    }
}

}  // namespace vantrel
