#include "intake/folder_browser.h"

#include "common/path_style.h"
#include "platform/prompts.h"

namespace vantrel {

QString BrowseForFolder(Prompts& prompts, QWidget* owner, const QString& title,
                        const QString& startFolder) {
    QString folder = prompts.BrowseForFolder(owner, title, startFolder);
    // Only a root ends in a separator, as the callers expect.
    while (folder.size() > 1 && folder.endsWith(kSeparator) &&
           !(folder.size() == 3 && folder[1] == QLatin1Char(':'))) {
        folder.chop(1);
    }
    return folder;
}

}  // namespace vantrel
