#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/can_open_file.h"
#include "platform/file_attributes.h"
#include "platform/file_system.h"
#include "platform/long_path.h"
#include "platform/make_folder.h"

using namespace vantrel;

class TestLongPath : public QObject {
    Q_OBJECT

  private slots:
    void extendedOnlyWhenLong_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString name247 = QString(247 - 3, u'x');
        QTest::newRow("short") << "C:\\a\\b.jxr"
                               << "C:\\a\\b.jxr";
        QTest::newRow("one below the limit") << "C:\\" + name247 << "C:\\" + name247;
        QTest::newRow("at the limit") << "C:\\" + name247 + "y"
                                      << "\\\\?\\C:\\" + name247 + "y";
        QTest::newRow("share") << "\\\\srv\\share\\" + name247
                               << "\\\\?\\UNC\\srv\\share\\" + name247;
        // Paths already in the extended or device namespace stay as they are, whatever their
        // length.
        QTest::newRow("already extended") << "\\\\?\\C:\\" + name247 << "\\\\?\\C:\\" + name247;
        QTest::newRow("device namespace") << "\\\\.\\pipe\\" + name247 << "\\\\.\\pipe\\" + name247;
    }

    void extendedOnlyWhenLong() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(ExtendedLengthForm(path), expected);
    }

    // Every call of the layer that takes a path, with one far past the old limit of 260.
    void everyCallTakesAPathPast300Characters() {
        QTemporaryDir dir;
        const QString top = QDir::toNativeSeparators(dir.path());
        QString folder = top;
        // 300 letters and three separators put the folder alone past 300 characters.
        for (const QChar c : {u'a', u'b', u'c'}) {
            folder += QDir::separator() + QString(100, c);
        }
        QCOMPARE(MakeFolderPath(folder), std::nullopt);
        const QString file = folder + QDir::separator() + "a.jxr";
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        QVERIFY(file.size() > 300);

        QVERIFY(CanOpenFile(file));
        QVERIFY(HasModificationTime(file));
        QCOMPARE(FileAttributes(file).value_or(attr::kDirectory) & attr::kDirectory, 0u);
        NativeFileSystem fs;
        QVERIFY(fs.EntryExists(file));
        QCOMPARE(fs.ListFiles(folder + QDir::separator(), "*.jxr").names, QStringList{"a.jxr"});
        // Dropping the last 100 letters leaves a trailing separator, and the parent's only
        // subfolder is the c folder.
        const QString parent = folder.left(folder.size() - 100);
        QCOMPARE(fs.ListSubfolders(parent).names, QStringList{QString(100, u'c')});
        const auto info = fs.OpenFolder(folder + QDir::separator());
        QVERIFY(info.has_value());
        QCOMPARE(info->attributes & attr::kDirectory, attr::kDirectory);
        QVERIFY(info->identity.has_value());
        // LeadsBackUp must answer false for this plain nested folder.
        QVERIFY(!fs.LeadsBackUp(folder));
    }
};

QTEST_GUILESS_MAIN(TestLongPath)
#include "test_long_path.moc"
