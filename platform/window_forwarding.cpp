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
#ifdef Q_OS_WIN
#include <windows.h>

#include "platform/process_user.h"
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
#ifdef Q_OS_WIN
        out << path;  // every UTF-16 unit as it stands, lone surrogates too
#else
        out << EncodeFileName(path);
#endif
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
#ifdef Q_OS_WIN
        QString path;
        bodyIn >> path;
        if (bodyIn.status() == QDataStream::Ok) {
            paths << path;
        }
#else
        QByteArray bytes;
        bodyIn >> bytes;
        if (bodyIn.status() == QDataStream::Ok) {
            paths << DecodeFileName(bytes);
        }
#endif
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

#ifdef Q_OS_WIN
HANDLE PipeOf(const QLocalSocket& socket) {
    return reinterpret_cast<HANDLE>(socket.socketDescriptor());
}

// Anyone may make a pipe of any name first, another user too: each end deals only with a
// process of this user at the other.
bool ServedByMe(const QLocalSocket& socket) {
    ULONG server = 0;
    return GetNamedPipeServerProcessId(PipeOf(socket), &server) != 0 && RunsAsCurrentUser(server);
}

bool ClientIsMe(const QLocalSocket& socket) {
    ULONG client = 0;
    return GetNamedPipeClientProcessId(PipeOf(socket), &client) != 0 && RunsAsCurrentUser(client);
}

// True when some process serves the name, whether or not it is free to answer now.
bool PipeNameInUse(const QString& name) {
    const QLatin1String pipes("\\\\.\\pipe\\");
    const QString pipe = name.startsWith(pipes, Qt::CaseInsensitive) ? name : pipes + name;
    // 1 ms: 0 would wait for the server's own default time.
    return WaitNamedPipeW(reinterpret_cast<const wchar_t*>(pipe.utf16()), 1) != 0 ||
           GetLastError() != ERROR_FILE_NOT_FOUND;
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
#elif defined(Q_OS_WIN)
    // Pipes have no folders: the name itself carries the user and the logon session.
    const QString sid = CurrentUserSid();
    DWORD session = 0;
    if (sid.isEmpty() || ProcessIdToSessionId(GetCurrentProcessId(), &session) == 0) {
        return std::nullopt;
    }
    return QStringLiteral("\\\\.\\pipe\\vantrel-%1-%2-%3").arg(sid, QString::number(session), name);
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
#ifdef Q_OS_WIN
    if (!ServedByMe(socket)) {
        return Delivery::NotDelivered;
    }
#endif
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
#ifdef Q_OS_WIN
    // Qt adds one more instance to a pipe whose name is taken instead of failing, so a name in
    // use (by another copy, or made first by another user) is left to its maker. The access
    // option gives the pipe a DACL that admits this user alone.
    if (PipeNameInUse(socketPath)) {
        return nullptr;
    }
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        return nullptr;
    }
#else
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
        if (!IsSocketFile(socketPath) || !QLocalServer::removeServer(socketPath) ||
            !server->listen(socketPath)) {
            return nullptr;
        }
    }
#endif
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
#ifdef Q_OS_WIN
        if (!ClientIsMe(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
#endif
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
