// Closing the window during a run ends the program at once; the converter it started is left
// to finish its file.
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include "convert/tests/conversion_fixture.h"

using vantrel::testing::ConversionFolders;

namespace {

// A JPEG XR file large enough that the converter is still busy when the program ends.
QString LargeJxr(const ConversionFolders& folders) {
    const QString encoder = QStandardPaths::findExecutable("JxrEncApp");
    if (encoder.isEmpty()) {
        return {};
    }
    QImage image(3000, 2000, QImage::Format_RGB888);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = image.scanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x) {
            line[x] = static_cast<uchar>(random.bounded(256));
        }
    }
    const QString pnm = folders.root.filePath("large.pnm");
    const QString jxr = folders.src() + "/large.jxr";
    if (!image.save(pnm, "PPM") ||
        QProcess::execute(encoder, {"-i", pnm, "-o", jxr, "-q", "0.9"}) != 0) {
        return {};
    }
    return jxr;
}

}  // namespace

class TestCloseDuringRun : public QObject {
    Q_OBJECT

  private slots:
    void closingEndsTheProgramAndTheConverterFinishes() {
        ConversionFolders folders;
        const QString source = LargeJxr(folders);
        if (source.isEmpty()) {
            QSKIP("JxrEncApp is needed to make a large JPEG XR file");
        }
        const QString output = folders.out() + "/large.jpg";

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TEMP", folders.temp());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VANTREL_CLOSE_DURING_RUN),
                      {folders.root.filePath("settings"), source, folders.out()});
        QVERIFY(program.waitForFinished(60000));
        const bool outputAtEnd = QFile::exists(output);

        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QString("closing\n"));
        QVERIFY2(!outputAtEnd, "the converter should still be at work when the program ends");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(ConversionFolders::Read(output), folders.Reference(source, 85),
                                  10000);
    }
};

QTEST_GUILESS_MAIN(TestCloseDuringRun)
#include "test_close_during_run.moc"
