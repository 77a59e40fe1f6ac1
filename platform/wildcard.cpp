#include "platform/wildcard.h"

namespace vantrel {

namespace {

// Greedy match with one backtrack point per "*", on case-folded text.
bool Match(const QString& name, const QString& pattern) {
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(const QString& name, const QString& pattern) {
    const QString n = name.toCaseFolded();
    const QString p = pattern.toCaseFolded();
    if (Match(n, p)) {
        return true;
    }
    return p.endsWith(QLatin1String(".*")) && Match(n, p.chopped(2));
}

}  // namespace vantrel
