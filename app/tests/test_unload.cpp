#include <QProcess>
#include <QTest>

class TestUnload : public QObject {
    Q_OBJECT

  private slots:
    void closingEndsTheProgramEvenWhileAProcedureYields() {
        QProcess probe;
        probe.start(QStringLiteral(VANTREL_UNLOAD_PROBE), {});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.readAllStandardOutput(), QByteArray());
        QCOMPARE(probe.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUnload)
#include "test_unload.moc"
