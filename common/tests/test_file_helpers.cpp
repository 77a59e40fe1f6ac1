#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "base/app_error.h"
#include "common/file_helpers.h"

using namespace vantrel;

class TestFileHelpers : public QObject {
    Q_OBJECT

  private slots:
    void existenceTests() {
        QTemporaryDir dir;
        const QString file = dir.filePath("a.jxr");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        QVERIFY(FileExists(file));
        QVERIFY(!FileExists(dir.filePath("missing.jxr")));
        QVERIFY(!FileExists(""));
        QVERIFY(FolderExists(dir.path()));
        QVERIFY(FolderExists(dir.path() + "/"));
        QVERIFY(FolderExists("/"));
        QVERIFY(!FolderExists(file));
        QVERIFY(!FolderExists(""));
        QVERIFY(!FolderExists(dir.filePath("missing")));
    }

    void writeBytesKeepsTailAndRaises() {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bin");
        WriteBytesToFile("abcdef", path);
        WriteBytesToFile("XY", path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("XYcdef"));

        QVERIFY_THROWS_EXCEPTION(AppError, WriteBytesToFile("x", dir.filePath("no/such/folder/f")));
    }

#ifdef Q_OS_LINUX
    void aFullDiskIsNamed() {
        // Large enough that a real disk would first take part of it.
        try {
            WriteBytesToFile(QByteArray(3'000'000, 'x'), "/dev/full");
            QFAIL("no error raised");
        } catch (const AppError& e) {
            QVERIFY2(e.Description().endsWith("No space left on device"),
                     qPrintable(e.Description()));
        }
    }
#endif

    void removeIgnoresFailures() {
        QTemporaryDir dir;
        const QString path = dir.filePath("gone");
        RemoveFile(path);  // missing: nothing happens
        WriteBytesToFile("1", path);
        RemoveFile(path);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestFileHelpers)
#include "test_file_helpers.moc"
