/*
 * Checks that paths handed over by a later program start reach the already open window through
 * ServeOpenWindow. The helper thread stands in for that later start, while the main thread keeps
 * its event loop running so the receiver can take the paths and add them to the list.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include "app/one_window.h"
#include "app/tests/form1_controls.h"
#include "app/tests/form1_harness.h"
#include "filelist/tests/list_rows.h"
#include "platform/file_names.h"
#include "platform/window_forwarding.h"

using namespace vantrel;
using namespace vantrel::testing;

class TestOneWindow : public QObject {
    Q_OBJECT

  private slots:
    // A later copy's files join the open window's list as command-line files do, and the
    // window comes back from the task bar.
    void filesOfALaterCopyJoinTheOpenWindow() {
        QTemporaryDir runtime;
        // XDG runtime directories are expected to be owner-only, so the mode is set to 0700 before
        // use.
        QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        Form1Harness h;
        Form1& form = h.Load();
        form.ShowCentred();
        const auto receiver =
            ServeOpenWindow(form, [&form](const QStringList& paths) { form.AddStartPaths(paths); });
        QVERIFY(receiver);
        form.showMinimized();

        const QString folder = h.root.filePath("in");
        QVERIFY(QDir().mkpath(folder));
        // The name is built from raw bytes and created with open(2), so it skips Qt's file name
        // encoding.
        const QByteArray odd = QFile::encodeName(folder) + "/caf\xe9.jxr";
        const int fd = ::open(odd.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);

        bool delivered = false;
        std::unique_ptr<QThread> later(QThread::create([&] {
            delivered = HandToOpenWindow({folder, h.root.filePath("gone.jxr")});
        }));
        later->start();
        // A plain wait could block the handoff, since the receiver needs the main thread to handle
        // events.
        while (!later->wait(10)) {
            QApplication::processEvents();
        }
        QVERIFY(delivered);
        // The folder expands to the file inside it, and the missing path is kept as given.
        QCOMPARE(ListRows(Form1Controls(form).ListView1),
                 QStringList({DecodeFileName(odd), h.root.filePath("gone.jxr")}));
        // The handoff must also bring the window back from minimized.
        QVERIFY(!form.isMinimized());
        ::unlink(odd.constData());  // Qt could not remove it with the folder
        qunsetenv("XDG_RUNTIME_DIR");
    }
};

QTEST_MAIN(TestOneWindow)
#include "test_one_window.moc"
