#include "intake/folder_browser.h"

#include "base/paths.h"
#include "platform/prompts.h"

namespace vantrel {

QString BrowseForFolder(Prompts& prompts, QWidget* owner, const QString& title,
                        const QString& startFolder) {
    // Only a root ends in a separator, as the callers expect.
    return WithoutTrailingSeparator(prompts.BrowseForFolder(owner, title, startFolder));
}

}  // namespace vantrel
