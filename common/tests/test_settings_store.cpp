#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "base/app_error.h"
#include "common/settings_store.h"
#include "common/tests/temporary_home.h"

using namespace vantrel;

class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

  private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    }

    void absentKeyGivesDefaultAsText() {
        QCOMPARE(ReadSetting("Nothing", 85), QString("85"));
        QCOMPARE(ReadSetting("Nothing", true), QString("True"));
        QCOMPARE(ReadSetting("Nothing", false), QString("False"));
        QCOMPARE(ReadSetting("Nothing", QString("jxr")), QString("jxr"));
        QCOMPARE(ReadSetting("Nothing", QString()), QString());
    }

    void writtenTextReadsBackUnchanged() {
        QString every;
        for (int c = 1; c <= 255; ++c) {
            every += QChar(c);
        }
        for (const QString& value : {every, QString(""), QString("C:\\a b\\"), QString("=;#[]"),
                                     QString::fromUtf8("ünï|cödé\r\n\t")}) {
            WriteSetting("Snapshot", value);
            QCOMPARE(ReadSetting("Snapshot", QString("x")), value);
        }
        // The store is a file under application "Wrenfold", section "Vantrel".
        QSettings raw(QSettings::IniFormat, QSettings::UserScope, "Wrenfold", "Wrenfold");
        QVERIFY(raw.fileName().startsWith(dir_.path()));
        QVERIFY(raw.childGroups().contains("Vantrel"));
    }

    void conversions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");   // -1: not a number
        QTest::addColumn<int>("boolean");  // -1: not a Boolean
        QTest::newRow("85") << "85" << 85 << 1;
        QTest::newRow("0") << "0" << 0 << 0;
        QTest::newRow("spaces") << " 7 " << 7 << 1;
        QTest::newRow("half to even") << "2.5" << 2 << 1;
        QTest::newRow("True") << "True" << -1 << 1;
        QTest::newRow("False") << "False" << -1 << 0;
        QTest::newRow("abc") << "abc" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
    }

    void conversions() {
        QFETCH(QString, text);
        QFETCH(int, number);
        QFETCH(int, boolean);
        if (number < 0) {
            QVERIFY_THROWS_EXCEPTION(AppError, ToWholeNumber(text));
        } else {
            QCOMPARE(ToWholeNumber(text), number);
        }
        if (boolean < 0) {
            QVERIFY_THROWS_EXCEPTION(AppError, ToBoolean(text));
        } else {
            QCOMPARE(ToBoolean(text), boolean == 1);
        }
    }

    // The first start must propose a folder that is there.
    void defaultOutputFolderIsTheFirstThatExists_data() {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QString>("chosen");  // below the home folder; empty: the home itself
        QTest::newRow("desktop") << true << true << "Desktop";
        QTest::newRow("no desktop") << false << true << "Pictures";
        QTest::newRow("neither") << false << false << "";
    }
    void defaultOutputFolderIsTheFirstThatExists() {
        QFETCH(bool, desktop);
        QFETCH(bool, pictures);
        QFETCH(QString, chosen);
#ifdef _WIN32
        // The shell names the known folders there; they cannot be pointed at a temporary home.
        if (!desktop) {
            QSKIP("Windows' known folders cannot be removed for a test");
        }
        const QString real = QDir::toNativeSeparators(
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        QVERIFY(QFileInfo(real).isDir());
        QCOMPARE(DefaultOutputFolderPath(), real + "\\");
        QCOMPARE(ReadSetting(Setting::Text1), real + "\\");
        Q_UNUSED(pictures)
        Q_UNUSED(chosen)
#else
        const testing::TemporaryHome home;
        if (desktop) {
            home.Make("Desktop");
        }
        if (pictures) {
            home.Make("Pictures");
        }
        const QString expected =
            (chosen.isEmpty() ? home.path() : home.path() + "/" + chosen) + "/";
        QCOMPARE(DefaultOutputFolderPath(), expected);
        QCOMPARE(ReadSetting(Setting::Text1), expected);
#endif
    }

    void unwritableStoreRaises() {
        QTemporaryDir locked;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           locked.filePath("file-in-the-way"));
        QFile blocker(locked.filePath("file-in-the-way"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY_THROWS_EXCEPTION(AppError, WriteSetting("Slider1", "5"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings_store.moc"
