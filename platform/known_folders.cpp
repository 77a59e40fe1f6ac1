#include "platform/known_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>

#include <memory>

#include "platform/long_path.h"
#endif

namespace vantrel {

namespace {

#ifdef _WIN32

struct TaskMemFree {
    void operator()(wchar_t* p) const { CoTaskMemFree(p); }
};

// The shell's answer, where a user may have moved the folder; empty when it has none. The
// folder need not exist.
QString ShellFolder(const KNOWNFOLDERID& id) {
    wchar_t* raw = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &raw);
    const std::unique_ptr<wchar_t, TaskMemFree> path(raw);  // freed even when the call failed
    if (FAILED(result) || !path) {
        return {};
    }
    return QDir::toNativeSeparators(FromSystemText(path.get()));
}

#endif

QString QtFolder(QStandardPaths::StandardLocation location) {
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(location));
}

}  // namespace

QString DesktopFolder() {
#ifdef _WIN32
    if (QString shell = ShellFolder(FOLDERID_Desktop); !shell.isEmpty()) {
        return shell;
    }
#endif
    return QtFolder(QStandardPaths::DesktopLocation);
}

QString PicturesFolder() {
#ifdef _WIN32
    if (QString shell = ShellFolder(FOLDERID_Pictures); !shell.isEmpty()) {
        return shell;
    }
#endif
    return QtFolder(QStandardPaths::PicturesLocation);
}

QString HomeFolder() {
#ifdef _WIN32
    if (QString shell = ShellFolder(FOLDERID_Profile); !shell.isEmpty()) {
        return shell;
    }
#endif
    return QDir::toNativeSeparators(QDir::homePath());
}

QString UserCacheFolder() {
#ifdef _WIN32
    // Windows has no cache folder of its own: local application data stays on this machine.
    if (QString shell = ShellFolder(FOLDERID_LocalAppData); !shell.isEmpty()) {
        return shell;
    }
    return QtFolder(QStandardPaths::GenericDataLocation);  // the same folder, asked of Qt
#else
    return QtFolder(QStandardPaths::GenericCacheLocation);
#endif
}

QString ProgramFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

}  // namespace vantrel
