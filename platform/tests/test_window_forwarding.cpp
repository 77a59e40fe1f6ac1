#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstring>

#include "platform/file_names.h"
#include "platform/window_forwarding.h"

using namespace vantrel;

namespace {

// The sender blocks while it waits for the answer, so it runs on a thread of its own while
// this one serves.
Delivery SendFromAnotherThread(const QString& socket, const QStringList& paths) {
    Delivery result = Delivery::NotDelivered;
    std::unique_ptr<QThread> thread(QThread::create([&] { result = SendPaths(socket, paths); }));
    thread->start();
    while (!thread->wait(10)) {
        QCoreApplication::processEvents();
    }
    return result;
}

}  // namespace

class TestWindowForwarding : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        QVERIFY(runtime_.isValid());
        QVERIFY(QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    }

    void pathsReachTheServerByteForByte() {
        const auto socket = PrivateRuntimePath("v.socket");
        QCOMPARE(socket, runtime_.path() + "/v.socket");
        QList<QStringList> received;
        const auto receiver =
            PathReceiver::Listen(*socket, [&](const QStringList& paths) { received << paths; });
        QVERIFY(receiver);
        const QStringList paths{"/photos/a b.jxr", DecodeFileName("/photos/caf\xe9.wdp"),
                                QString::fromUtf8("/фото/ü.hdp")};
        QCOMPARE(SendFromAnotherThread(*socket, paths), Delivery::Delivered);
        QCOMPARE(received, QList<QStringList>{paths});
        QCOMPARE(EncodeFileName(received[0][1]), QByteArray("/photos/caf\xe9.wdp"));

        // Only one server: a second one steps back while the first answers.
        QVERIFY(!PathReceiver::Listen(*socket, [](const QStringList&) {}));
    }

    void nobodyListening() {
        QCOMPARE(SendPaths(runtime_.path() + "/none.socket", {"/a.jxr"}), Delivery::NotDelivered);
    }

    void runtimeFolderNotPrivateOrMissing() {
        QVERIFY(QFile::setPermissions(runtime_.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup));
        QVERIFY(!PrivateRuntimePath("v.socket"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path() + "/gone"));
        QVERIFY(!PrivateRuntimePath("v.socket"));
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(!PrivateRuntimePath("v.socket"));
    }

    // A copy that ended abruptly leaves its socket file, which nobody answers at.
    void staleSocketIsReplaced() {
        const QString path = runtime_.path() + "/stale.socket";
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFile::exists(path));
        QCOMPARE(SendPaths(path, {"/a.jxr"}), Delivery::NotDelivered);

        QStringList received;
        const auto receiver =
            PathReceiver::Listen(path, [&](const QStringList& paths) { received = paths; });
        QVERIFY(receiver);
        QCOMPARE(SendFromAnotherThread(path, {"/a.jxr"}), Delivery::Delivered);
        QCOMPARE(received, QStringList{"/a.jxr"});
    }

    // Whatever else has the name is not ours to remove.
    void otherFileIsLeftAlone() {
        const QString path = runtime_.path() + "/plain";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!PathReceiver::Listen(path, [](const QStringList&) {}));
        QVERIFY(QFile::exists(path));
    }

  private:
    QTemporaryDir runtime_;
};

QTEST_GUILESS_MAIN(TestWindowForwarding)
#include "test_window_forwarding.moc"
