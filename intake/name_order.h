#pragma once

#include <QStringList>

namespace vantrel {

// Sorts names the way file managers list them: by the collation of the user's locale, letter
// case ignored, runs of digits by their value (img2 before img10); names the collation finds
// equal go by their bytes, so the order is total.
void SortNames(QStringList& names);

}  // namespace vantrel
