#include "app/one_window.h"

#include <QWidget>

#include "common/config.h"
#include "platform/window_forwarding.h"

namespace vantrel {

namespace {

std::optional<QString> SocketPath() {
    return PrivateRuntimePath(QString::fromLatin1(config::kAppId) + QStringLiteral(".socket"));
}

}  // namespace

bool HandToOpenWindow(const QStringList& paths) {
    const auto socket = SocketPath();
    return socket && SendPaths(*socket, paths) == Delivery::Delivered;
}

std::unique_ptr<PathReceiver> ServeOpenWindow(QWidget& window,
                                              std::function<void(const QStringList&)> add) {
    const auto socket = SocketPath();
    if (!socket) {
        return nullptr;
    }
    return PathReceiver::Listen(*socket, [&window, add = std::move(add)](const QStringList& paths) {
        window.show();
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.raise();
        window.activateWindow();
        add(paths);
    });
}

}  // namespace vantrel
