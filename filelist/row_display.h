#pragma once

class QTreeWidget;

namespace vantrel {

// Makes the list draw each row's path readably: a byte of a file name that is not UTF-8 shows
// as "\xHH" instead of as nothing. The row's text, which the run converts, stays exact.
void ShowRowTextsVisibly(QTreeWidget* list);

}  // namespace vantrel
