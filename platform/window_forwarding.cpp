#include "platform/window_forwarding.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>

#include "platform/file_names.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel {

namespace {

// Guards the receiver against a sender that never stops; a real list of paths stays far below.
constexpr qint64 kMaxMessageBytes = 64 * 1024 * 1024;
constexpr char kAcknowledged = 'A';

QByteArray MessageOf(const QStringList& paths) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out << static_cast<quint32>(paths.size());
    for (const QString& path : paths) {
        out << EncodeFileName(path);
    }
    QByteArray message;
    QDataStream whole(&message, QIODevice::WriteOnly);
    whole << body;
    return message;
}

// The paths of a whole message at the start of `buffer`, which loses it; empty while the
// message is incomplete.
std::optional<QStringList> TakeMessage(QByteArray& buffer) {
    QDataStream in(buffer);
    in.startTransaction();
    QByteArray body;
    in >> body;
    if (!in.commitTransaction()) {
        return std::nullopt;
    }
    buffer.remove(0, static_cast<qsizetype>(in.device()->pos()));
    QDataStream bodyIn(body);
    quint32 count = 0;
    bodyIn >> count;
    QStringList paths;
    for (quint32 i = 0; i < count && bodyIn.status() == QDataStream::Ok; ++i) {
        QByteArray bytes;
        bodyIn >> bytes;
        if (bodyIn.status() == QDataStream::Ok) {
            paths << DecodeFileName(bytes);
        }
    }
    return paths;
}

#ifdef Q_OS_UNIX
bool IsSocketFile(const QString& path) {
    struct stat st {};
    return ::lstat(EncodeFileName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) &&
           st.st_uid == ::geteuid();
}
#endif

}  // namespace

std::optional<QString> PrivateRuntimePath(const QString& name) {
#ifdef Q_OS_UNIX
    // Read directly: asked for its runtime location without the variable, Qt makes up a folder
    // in /tmp, which is not the session's.
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (folder.isEmpty() || !folder.startsWith('/') || ::stat(folder.constData(), &st) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700) {
        return std::nullopt;
    }
    return DecodeFileName(folder) + QLatin1Char('/') + name;
#else
    Q_UNUSED(name);
    return std::nullopt;
#endif
}

Delivery SendPaths(const QString& socketPath, const QStringList& paths,
                   std::chrono::milliseconds timeout) {
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] {
        return std::max(0, static_cast<int>(timeout.count() - clock.elapsed()));
    };
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(left())) {
        return Delivery::NotDelivered;
    }
    socket.write(MessageOf(paths));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(left())) {
            return Delivery::NotDelivered;
        }
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(left())) {
            return Delivery::NotDelivered;
        }
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAcknowledged ? Delivery::Delivered
                                                              : Delivery::NotDelivered;
}

std::unique_ptr<PathReceiver> PathReceiver::Listen(const QString& socketPath, Callback onPaths) {
    auto server = std::make_unique<QLocalServer>();
    // No access options: with them Qt binds elsewhere and renames over whatever has the name.
    // The private folder already keeps others out.
    if (!server->listen(socketPath)) {
        if (server->serverError() != QAbstractSocket::AddressInUseError) {
            return nullptr;
        }
        // Replaced only when nobody answers and it is our own socket, not whatever else a name
        // might be.
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        if (probe.waitForConnected(200)) {
            return nullptr;
        }
#ifdef Q_OS_UNIX
        if (!IsSocketFile(socketPath) || !QLocalServer::removeServer(socketPath) ||
            !server->listen(socketPath)) {
            return nullptr;
        }
#else
        return nullptr;
#endif
    }
    return std::unique_ptr<PathReceiver>(new PathReceiver(std::move(server), std::move(onPaths)));
}

PathReceiver::PathReceiver(std::unique_ptr<QLocalServer> server, Callback onPaths)
    : server_(std::move(server)), onPaths_(std::move(onPaths)) {
    connect(server_.get(), &QLocalServer::newConnection, this, &PathReceiver::Accept);
}

PathReceiver::~PathReceiver() {
    server_->close();  // removes the socket file
}

void PathReceiver::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessageBytes) {
                socket->abort();
                return;
            }
            const auto paths = TakeMessage(*buffer);
            if (!paths) {
                return;
            }
            socket->putChar(kAcknowledged);
            socket->disconnectFromServer();  // after the answer is written
            onPaths_(*paths);
        });
    }
}

}  // namespace vantrel
