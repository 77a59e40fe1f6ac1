/*
 * Checks PrivateTempFolder and RemoveAbandonedFolders. The first test points TEMP at a scratch
 * folder and creates a private folder. It checks that the name carries this process's id, that the
 * owner has full access and others none, and that the folder is gone once the object ends. The
 * second lays out folders for an ended process, a running one, this one, and two that do not fit
 * the naming. It checks that only the ended process's folder is removed, and only once the age
 * limit no longer spares it.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/private_temp_folder.h"
#include "under_wine.h"

#ifdef Q_OS_WIN
// Qt reads permissions from a file's access list only when asked to, through this switch.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;
#endif

using namespace vantrel;

class TestPrivateTempFolder : public QObject {
    Q_OBJECT

  private slots:
    void ownerOnlyAndRemovedWithTheObject() {
        QTemporaryDir temp;
        // TEMP is set before Create, so the folder lands in this scratch folder where its name can
        // be checked; it is unset at the end.
        qputenv("TEMP", temp.path().toUtf8());
        QString path;
        {
            auto folder = PrivateTempFolder::Create();
            QVERIFY(folder.has_value());
            path = folder->Path();
            // The expected name is vantrel-, this process's id, a dash, then some suffix.
            QVERIFY(path.startsWith(temp.path() + "/vantrel-" +
                                    QString::number(QCoreApplication::applicationPid()) + "-"));
#ifdef Q_OS_WIN
            // The switch is raised only around this one read and lowered right after.
            ++qt_ntfs_permission_lookup;
#endif
            const auto permissions = QFile::permissions(path);
#ifdef Q_OS_WIN
            --qt_ntfs_permission_lookup;
#endif
            const auto owner =
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
            QCOMPARE(permissions & owner, owner);
            // Only the owner's bits may be set; group and others must have none.
            if (!UnderWine()) {  // Wine cannot tell whom an access list admits
                QCOMPARE(permissions & 0x0077, QFileDevice::Permissions());  // group, others
            }
        }
        // The folder is deleted when the object leaves its scope.
        QVERIFY(!QFileInfo::exists(path));
        qunsetenv("TEMP");
    }

    // A program closed mid-run leaves its folder; the next one removes it, and nothing else.
    void abandonedFoldersAreRemoved() {
#ifdef Q_OS_WIN
        // The command interpreter ends at once, or waits for commands until it is killed.
        const QString endsAtOnce = "cmd.exe";
        const QStringList endsAtOnceArguments{"/c", "exit"};
        const QString keepsRunning = "cmd.exe";
        const QStringList keepsRunningArguments{"/k"};
#else
        const QString endsAtOnce = "true";
        const QStringList endsAtOnceArguments;
        const QString keepsRunning = "sleep";
        const QStringList keepsRunningArguments{"30"};
#endif
        QProcess ended;
        ended.start(endsAtOnce, endsAtOnceArguments);
        QVERIFY(ended.waitForStarted());
        // The id is taken while the process runs, then the process is waited on, so the id names
        // one that has ended.
        const qint64 deadPid = ended.processId();
        QVERIFY(ended.waitForFinished());

        QProcess running;
        // This process keeps running through both removals, so its folder must survive them.
        running.start(keepsRunning, keepsRunningArguments);
        QVERIFY(running.waitForStarted());

        QTemporaryDir temp;
        const QDir dir(temp.path());
        const QString abandoned = QString("vantrel-%1-abc123").arg(deadPid);
        const QString live = QString("vantrel-%1-def456").arg(running.processId());
        const QString mine = QString("vantrel-%1-ghi789").arg(QCoreApplication::applicationPid());
        // Each folder holds a file, so removal must delete a folder that is not empty.
        // vantrel-notours has no id, and other-id-x lacks the vantrel- prefix.
        for (const QString& name : {abandoned, live, mine, QString("vantrel-notours"),
                                    QString("other-%1-x").arg(deadPid)}) {
            QVERIFY(dir.mkpath(name));
            QFile f(dir.filePath(name + "/vantrel-convert"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }

        // Fresh folders are spared: their converter may not have started yet.
        RemoveAbandonedFolders(temp.path());
        // With the default age limit, the just-made folder is too new to remove.
        QVERIFY(dir.exists(abandoned));
        // A negative age lets the age check pass, so the ended process's folder can now go.
        RemoveAbandonedFolders(temp.path(), std::chrono::seconds(-1));
        // Killed only after the removal, so the process was running while its folder was judged.
        running.kill();
        running.waitForFinished();

        QVERIFY(!dir.exists(abandoned));
        QVERIFY(dir.exists(live));
        QVERIFY(dir.exists(mine));
        QVERIFY(dir.exists("vantrel-notours"));
        QVERIFY(dir.exists(QString("other-%1-x").arg(deadPid)));
    }
};

QTEST_GUILESS_MAIN(TestPrivateTempFolder)
#include "test_private_temp_folder.moc"
