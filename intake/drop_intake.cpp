// Files and folders dropped on the file list.
#include <QMimeData>
#include <QUrl>

#include "app/form1.h"
#include "common/app_error.h"
#include "common/path_style.h"
#include "filelist/file_list.h"
#include "intake/folder_walk.h"
#include "platform/file_attributes.h"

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
            paths << url.toLocalFile();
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
        for (const QString& row : ScannedRows(entry, QStringLiteral("*.*"), fs)) {
            AddListRow(list, row);
        }
    }
}

}  // namespace

void Form1::ListView1_OLEDragOver(const QMimeData* dropped, Qt::DropAction& effect) {
    if (DroppedPaths(dropped).isEmpty()) {
        effect = Qt::IgnoreAction;
    }
}

void Form1::ListView1_OLEDragDrop(const QMimeData* dropped) {
    FileSystem& fs = TheFileSystem();
    for (const QString& p : DroppedPaths(dropped)) {
        // A path that fails is left out; the rows already added stay.
        try {
            if (IsDroppedFolder(p, fs)) {
                AddDroppedFolder(ListView1, p, prompts(), fs);
            } else {
                AddListRow(ListView1, p);
            }
        } catch (const AppError&) {
        }
    }
}

}  // namespace vantrel
