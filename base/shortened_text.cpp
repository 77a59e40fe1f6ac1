#include "base/shortened_text.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <optional>

namespace vantrel {

namespace {

// A text cut into characters (a surrogate pair is one), so a shortening never splits one.
class Characters {
  public:
    explicit Characters(const QString& text) : text_(text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            starts_.append(i);
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
            }
        }
        starts_.append(text.size());
    }

    int count() const { return static_cast<int>(starts_.size()) - 1; }
    QString at(int i) const { return text_.mid(starts_[i], starts_[i + 1] - starts_[i]); }

    // The first head and the last tail characters with the ellipsis between them.
    QString Shape(int head, int tail) const {
        return text_.left(starts_[head]) + QChar(kEllipsis) + text_.mid(starts_[count() - tail]);
    }

  private:
    const QString& text_;
    QList<qsizetype> starts_;
};

// The widest shape that keeps at least minHead characters at the start and minTail at the end,
// with the rest shared between both ends; none when even the least does not fit.
std::optional<QString> WidestShape(const Characters& chars, int minHead, int minTail, int width,
                                   const TextWidth& widthOf) {
    const int most = chars.count() - 1;  // at least one character is left out
    const auto shapeOf = [&](int kept) {
        const int head = std::max(minHead, std::min(kept - minTail, (kept + 1) / 2));
        return chars.Shape(head, kept - head);
    };
    int low = minHead + minTail;
    if (low > most || widthOf(shapeOf(low)) > width) {
        return std::nullopt;
    }
    int high = most;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (widthOf(shapeOf(mid)) <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return shapeOf(low);
}

int CommonStart(const Characters& a, const Characters& b) {
    int n = 0;
    while (n < a.count() && n < b.count() && a.at(n) == b.at(n)) {
        ++n;
    }
    return n;
}

int CommonEnd(const Characters& a, const Characters& b) {
    int n = 0;
    while (n < a.count() && n < b.count() && a.at(a.count() - 1 - n) == b.at(b.count() - 1 - n)) {
        ++n;
    }
    return n;
}

// Indices of texts whose shortenings are alike although the texts differ, grouped.
QList<QList<qsizetype>> Collisions(const QStringList& texts, const QStringList& shown) {
    QHash<QString, QList<qsizetype>> byShown;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        byShown[shown[i]].append(i);
    }
    QList<QList<qsizetype>> groups;
    for (const QList<qsizetype>& group : std::as_const(byShown)) {
        const bool mixed = std::any_of(group.begin(), group.end(),
                                       [&](qsizetype i) { return texts[i] != texts[group[0]]; });
        if (mixed) {
            groups.append(group);
        }
    }
    // Hash order is not stable; the result must be.
    std::sort(groups.begin(), groups.end());
    return groups;
}

// A shortening of text i that keeps where it differs from the others of its group.
std::optional<QString> TellingShape(const QStringList& texts, const QList<qsizetype>& group,
                                    qsizetype i, int width, const TextWidth& widthOf) {
    const Characters own(texts[i]);
    int start = 0;
    int end = 0;
    for (const qsizetype p : group) {
        if (texts[p] == texts[i]) {
            continue;
        }
        const Characters other(texts[p]);
        start = std::max(start, CommonStart(own, other));
        end = std::max(end, CommonEnd(own, other));
    }
    if (auto byStart = WidestShape(own, start + 1, 0, width, widthOf)) {
        return byStart;
    }
    return WidestShape(own, 0, end + 1, width, widthOf);
}

}  // namespace

QString ShortenInMiddle(const QString& text, int width, const TextWidth& widthOf) {
    if (widthOf(text) <= width) {
        return text;
    }
    const Characters chars(text);
    return WidestShape(chars, 0, 0, width, widthOf).value_or(QString(QChar(kEllipsis)));
}

QStringList ShortenDistinct(const QStringList& texts, int width, const TextWidth& widthOf) {
    return ShortenDistinct(texts, QList<int>(texts.size(), width), widthOf);
}

QStringList ShortenDistinct(const QStringList& texts, const QList<int>& ownWidths,
                            const TextWidth& widthOf) {
    // The same text is shown alike wherever it stands: in the narrowest of its widths.
    QHash<QString, int> narrowest;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const auto it = narrowest.constFind(texts[i]);
        narrowest[texts[i]] = it == narrowest.cend() ? ownWidths[i] : std::min(*it, ownWidths[i]);
    }
    QList<int> widths;
    for (const QString& t : texts) {
        widths << narrowest.value(t);
    }
    QStringList shown;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        shown << ShortenInMiddle(texts[i], widths[i], widthOf);
    }
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        const QList<QList<qsizetype>> groups = Collisions(texts, shown);
        if (groups.isEmpty()) {
            return shown;
        }
        for (const QList<qsizetype>& group : groups) {
            for (const qsizetype i : group) {
                if (auto telling = TellingShape(texts, group, i, widths[i], widthOf)) {
                    shown[i] = *telling;
                }
            }
        }
    }
    // Still alike: each different text after the first of its group gets a number of its
    // own, counted across all groups so that two groups never give the same mark.
    int next = 2;
    for (QList<QList<qsizetype>> groups = Collisions(texts, shown);
         !groups.isEmpty() && next <= texts.size() + 2; groups = Collisions(texts, shown)) {
        for (const QList<qsizetype>& group : groups) {
            QHash<QString, int> numbers;
            numbers.insert(texts[group[0]], 0);
            for (const qsizetype i : group) {
                if (!numbers.contains(texts[i])) {
                    numbers.insert(texts[i], next++);
                }
                if (const int number = numbers.value(texts[i]); number > 0) {
                    const QString mark = QStringLiteral(" (%1)").arg(number);
                    shown[i] = ShortenInMiddle(texts[i], widths[i] - widthOf(mark), widthOf) + mark;
                }
            }
        }
    }
    return shown;
}

}  // namespace vantrel
