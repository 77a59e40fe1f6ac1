#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "converter_count.h"

namespace vantrel {

// The most memory one converter may need (the converter's own figure, as a Qt size).
inline constexpr qint64 kConverterPeakBytes = static_cast<qint64>(kConverterPeakMemory);

// How many converters a run keeps going at once: one per core, fewer when the available
// memory holds fewer worst-case converters, never more than the cap; at least one.
int ConvertersFor(int cores, std::optional<qint64> availableBytes, std::optional<int> cap);

// The cap set by VANTREL_JOBS: a whole number of at least 1; anything else sets none.
std::optional<int> ConverterCap(const QString& jobs);

// The count for this machine now.
int ConvertersAtOnce();

}  // namespace vantrel
