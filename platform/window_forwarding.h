#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

namespace vantrel {

// Files opened with the program while its window is open reach that window through a local
// socket that only the user can reach. On POSIX it lives in the user's runtime folder, and only
// a folder that is the user's alone (owned by the user, mode 0700) serves: elsewhere another
// user could reach or take the socket, so without such a folder nothing is forwarded and every
// copy keeps its own window. On Windows it is a named pipe whose name carries the user's SID
// and the logon session, made for this user alone; since anyone may make a pipe of any name
// first, each end deals only with a process of the same user at the other.

// Where the window listens for `name`: on POSIX the path in the user's runtime folder
// (XDG_RUNTIME_DIR), empty when there is no such folder or it is not private; on Windows the
// pipe "\\.\pipe\vantrel-<SID>-<session>-<name>", empty when the process token does not tell.
std::optional<QString> PrivateRuntimePath(const QString& name);

enum class Delivery { Delivered, NotDelivered };

// Hands `paths` to the window listening at `socketPath`; Delivered only once it acknowledged
// them within `timeout`. Names keep their bytes, UTF-8 or not (on Windows their UTF-16).
Delivery SendPaths(const QString& socketPath, const QStringList& paths,
                   std::chrono::milliseconds timeout = std::chrono::seconds(2));

// Listens at a socket path and hands each list of paths received to a callback, after
// acknowledging it (the callback may open a dialog; the sender does not wait for that).
class PathReceiver : public QObject {
    Q_OBJECT

  public:
    using Callback = std::function<void(const QStringList&)>;

    // Empty when another copy answers at the path or the socket cannot be made. A socket file
    // that nobody answers at (left by a copy that ended abruptly) is replaced; a pipe goes with
    // its process, and any pipe of the name, whoever made it, makes this one step back.
    static std::unique_ptr<PathReceiver> Listen(const QString& socketPath, Callback onPaths);

    ~PathReceiver() override;

  private:
    PathReceiver(std::unique_ptr<QLocalServer> server, Callback onPaths);
    void Accept();

    std::unique_ptr<QLocalServer> server_;
    Callback onPaths_;
};

}  // namespace vantrel
