#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/data_folder.h"

using namespace vantrel;

// A prefix laid out as an install makes it: P/bin beside P/share/vantrel.
class TestDataFolder : public QObject {
    Q_OBJECT

  private slots:
    void findsTheData_data() {
        QTest::addColumn<QStringList>("entries");  // made under the prefix; "/" ends a folder
        QTest::addColumn<QString>("expected");     // relative to the prefix

        QTest::newRow("installed")
            << QStringList{"bin/", "share/vantrel/Samples/"} << "share/vantrel";
        QTest::newRow("pointer beside the program wins")
            << QStringList{"bin/HAND-M.CUR", "share/vantrel/Samples/"} << "bin";
        QTest::newRow("samples beside the program win")
            << QStringList{"bin/Samples/", "share/vantrel/"} << "bin";
        QTest::newRow("drag pointer beside the program") << QStringList{"bin/drag.ico"} << "bin";
        QTest::newRow("skin beside the program") << QStringList{"bin/x/o.cjs"} << "bin";
        QTest::newRow("no data anywhere") << QStringList{"bin/"} << "bin";
        QTest::newRow("an unrelated share folder") << QStringList{"bin/", "share/other/"} << "bin";
    }

    void findsTheData() {
        QFETCH(QStringList, entries);
        QFETCH(QString, expected);
        QTemporaryDir prefix;
        for (const QString& entry : entries) {
            if (entry.endsWith('/')) {
                QVERIFY(QDir(prefix.path()).mkpath(entry));
            } else {
                QVERIFY(QDir(prefix.path()).mkpath(QFileInfo(entry).path()));
                QFile f(prefix.filePath(entry));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        // The program folder comes in the platform's own spelling, and so does the answer.
        QCOMPARE(DataFolderFor(QDir::toNativeSeparators(prefix.filePath("bin"))),
                 QDir::toNativeSeparators(prefix.filePath(expected)));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_data_folder.moc"
