// Closing the window during a run stops it: the converters already started finish their files,
// no further file starts, and the program ends once the last converter has ended.
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include "convert/converters_at_once.h"
#include "convert/tests/conversion_fixture.h"
#include "platform/machine_capacity.h"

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
    // Every converter started before the close finishes its file before the program ends, and
    // the file after them is never started.
    void closingWaitsForTheConvertersAndStartsNoMore_data() {
        QTest::addColumn<int>("files");
        QTest::newRow("one file") << 1;
        QTest::newRow("two converters at once") << 2;
    }
    void closingWaitsForTheConvertersAndStartsNoMore() {
        QFETCH(int, files);
        if (files > 1 && vantrel::ConvertersFor(vantrel::ProcessorCores(),
                                                vantrel::AvailableMemoryBytes(), files) < files) {
            QSKIP("this machine runs one converter at a time");
        }
        ConversionFolders folders;
        const QString large = LargeJxr(folders);
        if (large.isEmpty()) {
            QSKIP("JxrEncApp is needed to make a large JPEG XR file");
        }
        QStringList sources{large};
        for (int i = 2; i <= files; ++i) {
            sources.append(folders.src() + QString("/large%1.jxr").arg(i));
            QVERIFY(QFile::copy(large, sources.last()));
        }
        QStringList outputs;
        for (const QString& source : sources) {
            outputs.append(folders.out() + "/" + QFileInfo(source).completeBaseName() + ".jpg");
        }
        const QString notStarted = folders.Source("imagecodecs-samples__gray_u1.jxr", "later.jxr");

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TEMP", folders.temp());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VANTREL_JOBS", QString::number(files));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VANTREL_CLOSE_DURING_RUN),
                      QStringList{folders.root.filePath("settings"), folders.out()} + sources +
                          QStringList{notStarted});
        QVERIFY(program.waitForFinished(120000));

        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QString("closing\n"));
        const QByteArray reference = folders.Reference(large, 85);
        for (const QString& output : outputs) {
            QCOMPARE(ConversionFolders::Read(output), reference);
        }
        QVERIFY(!QFile::exists(folders.out() + "/later.jpg"));
        QCOMPARE(folders.TempEntries(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCloseDuringRun)
#include "test_close_during_run.moc"
