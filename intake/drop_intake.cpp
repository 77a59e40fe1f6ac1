#include "intake/drop_intake.h"

#include <QMimeData>
#include <QUrl>

#include "base/app_error.h"
#include "base/path_style.h"
#include "filelist/file_list.h"
#include "intake/folder_files.h"
#include "intake/folder_walk.h"
#include "platform/file_attributes.h"
#include "platform/file_names.h"

namespace vantrel {

namespace {

// The dropped paths: the local files among the URLs, in the drop's order.
QStringList DroppedPaths(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths << LocalFileOfUrl(url);
        }
    }
    return paths;
}

bool IsDroppedFolder(const QString& path, FileSystem& fs) {
    const bool found = fs.EntryExists(path);
    const auto attributes = fs.Attributes(path);
    return found && attributes && (*attributes & attr::kDirectory) != 0;
}

void AddDroppedFolder(QTreeWidget* list, const QString& path, Prompts& prompts, FileSystem& fs) {
    QStringList folders{path + kSeparator};
    GetSubDirectories2016(folders, true, prompts, fs);
    for (const QString& entry : folders) {
        for (const QString& row : ScannedRows(entry, JpegXrPatterns(), fs)) {
            AddListRow(list, row);
        }
    }
}

}  // namespace

bool OffersDroppedFiles(const QMimeData* dropped) {
    return !DroppedPaths(dropped).isEmpty();
}

Qt::DropAction DropActionFor(Qt::DropActions offered) {
    if (offered.testFlag(Qt::CopyAction)) {
        return Qt::CopyAction;
    }
    return offered.testFlag(Qt::LinkAction) ? Qt::LinkAction : Qt::IgnoreAction;
}

void AddDroppedFiles(QTreeWidget* list, const QMimeData* dropped, Prompts& prompts) {
    AddDroppedPaths(list, DroppedPaths(dropped), prompts);
}

void AddDroppedPaths(QTreeWidget* list, const QStringList& paths, Prompts& prompts) {
    FileSystem& fs = TheFileSystem();
    for (const QString& p : paths) {
        // A path that fails is left out; the rows already added stay.
        try {
            if (IsDroppedFolder(p, fs)) {
                AddDroppedFolder(list, p, prompts, fs);
            } else {
                AddListRow(list, p);
            }
        } catch (const AppError&) {
        }
    }
}

}  // namespace vantrel
