#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vantrel {

// The most memory one converter may need, for the largest picture it accepts.
inline constexpr qint64 kConverterPeakBytes = qint64{300} * 1024 * 1024;

// How many converters a run keeps going at once: one per core, fewer when the available
// memory holds fewer worst-case converters, never more than the cap; at least one.
int ConvertersFor(int cores, std::optional<qint64> availableBytes, std::optional<int> cap);

// The cap set by VANTREL_JOBS: a whole number of at least 1; anything else sets none.
std::optional<int> ConverterCap(const QString& jobs);

// The count for this machine now.
int ConvertersAtOnce();

}  // namespace vantrel
