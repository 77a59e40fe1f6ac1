#pragma once

#include <QString>
#include <QStringList>

#include "base/path_style.h"

namespace vantrel {

// The size of the open-file dialog's file-name buffer, in characters.
inline constexpr qsizetype kFileNameBufferSize = 30000;

// The dialog's text as an explorer-style dialog returns it: one chosen file as its path;
// several as their folder (a root keeps its separator, any other folder has none) and each
// name, separated by NUL characters. Nothing chosen gives empty text.
QString ExplorerFileNameText(const QStringList& chosen, PathStyle style = kNativePathStyle);

// True when the text does not fit the dialog's file-name buffer.
bool ExceedsFileNameBuffer(const QString& text);

// The row texts of a returned text: one part as it stands; several as part 0 joined with each
// further part and normalised.
QStringList RowsOfFileNameText(const QString& text, PathStyle style = kNativePathStyle);

// A filter of the form "description|pattern|..." in the toolkit's form
// "description (pattern);;...".
QString ToolkitFilter(const QString& filter);

}  // namespace vantrel
