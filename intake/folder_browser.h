#pragma once

#include <QString>

class QWidget;

namespace vantrel {

class Prompts;

// The folder picker, opening at the start folder when it exists. Returns the chosen folder's
// full path (a root keeps its separator, any other folder has none), or empty text on cancel.
QString BrowseForFolder(Prompts& prompts, QWidget* owner, const QString& title,
                        const QString& startFolder);

}  // namespace vantrel
