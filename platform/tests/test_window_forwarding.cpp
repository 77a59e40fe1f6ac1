#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstring>

#include "platform/file_names.h"
#include "platform/window_forwarding.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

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
#ifndef _WIN32  // pipes there: no runtime folder
        QVERIFY(runtime_.isValid());
        QVERIFY(QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
#endif
    }

    void pathsReachTheServerByteForByte() {
        const auto socket = PrivateRuntimePath("v.socket");
#ifdef _WIN32
        QVERIFY(socket.has_value());
        // Any UTF-16 unit, a lone surrogate too, as Windows names may hold.
        const QStringList paths{"C:\\photos\\a b.jxr",
                                "C:\\photos\\caf" + QString(QChar(0xD800)) + ".wdp",
                                QString::fromUtf8("\\\\srv\\фото\\ü.hdp")};
#else
        QCOMPARE(socket, runtime_.path() + "/v.socket");
        const QStringList paths{"/photos/a b.jxr", DecodeFileName("/photos/caf\xe9.wdp"),
                                QString::fromUtf8("/фото/ü.hdp")};
#endif
        QList<QStringList> received;
        const auto receiver =
            PathReceiver::Listen(*socket, [&](const QStringList& got) { received << got; });
        QVERIFY(receiver);
        QCOMPARE(SendFromAnotherThread(*socket, paths), Delivery::Delivered);
        QCOMPARE(received, QList<QStringList>{paths});
#ifndef _WIN32
        QCOMPARE(EncodeFileName(received[0][1]), QByteArray("/photos/caf\xe9.wdp"));
#endif

        // Only one server: a second one steps back while the first answers.
        QVERIFY(!PathReceiver::Listen(*socket, [](const QStringList&) {}));
    }

    void nobodyListening() {
        QCOMPARE(SendPaths(PrivateRuntimePath("none.socket").value(), {"/a.jxr"}),
                 Delivery::NotDelivered);
    }

#ifdef _WIN32
    // The pipe's name keeps other users and other logon sessions apart.
    void pipeNameCarriesTheUserAndTheSession() {
        static const QRegularExpression form(
            R"(^\\\\\.\\pipe\\vantrel-S-1-\d+(-\d+)+-\d+-v\.socket$)");
        QVERIFY(form.match(PrivateRuntimePath("v.socket").value_or("")).hasMatch());
    }
#endif

    void runtimeFolderNotPrivateOrMissing() {
#ifdef _WIN32
        QSKIP("pipes there: no runtime folder");
#endif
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
#ifdef _WIN32
        QSKIP("a pipe goes with the process that made it");
#else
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
#endif
    }

    // Whatever else has the name is not ours to remove.
    void otherFileIsLeftAlone() {
#ifdef _WIN32
        QSKIP("pipes there: no file can take the name");
#endif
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
