#pragma once

#include <QString>
#include <functional>

namespace vantrel {

class Prompts;

// The product name; also the window caption.
inline constexpr auto kProductName = "Vantrel";

// A random fraction in [0, 1).
using RandomSource = std::function<double()>;

// A generator seeded from the seconds since midnight.
RandomSource TimerSeededRandom();

// Opens the maker's home page on about one start in a hundred, without waiting for it.
void OpenHomePageByChance(const RandomSource& random, Prompts& prompts);

// Drops the last word, then more words while longer than 40 characters. A name without a
// space has no word to drop and is kept whole.
QString ApplicationTitleOf(const QString& productName);
void SetApplicationTitle();

}  // namespace vantrel
