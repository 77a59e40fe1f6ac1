// The window's conversion run (driven through its window interface, no widget) with one
// converter at a time and with as many at once as this machine allows, against the same
// conversions by the converter program in a shell loop, side by side.
// Usage: bench_conversion_run [rounds] [files] [width] [height]   (needs JxrEncApp)
// The default batch is 40 photo-sized pictures of 3 MP; "5 100 64 64" measures what the run
// adds per file.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "convert/conversion_run.h"
#include "convert/converters_at_once.h"
#include "convert/progress_display.h"
#include "convert/run_window.h"
#include "jxr2jpeg/converter_defaults.h"
#include "platform/machine_capacity.h"
#include "platform/scripted_prompts.h"

namespace {

// Distinct pictures made; the batch repeats them under other names.
constexpr int kDistinct = 4;

struct Batch {
    int files = 40;
    int width = 2048;
    int height = 1536;
};

QString Converter() {
    return QStringLiteral(VANTREL_BIN_DIR "/vantrel-convert");
}

// Smooth shapes with some grain, so the pictures compress like photographs rather than noise.
QImage Picture(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB888);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int grain = static_cast<int>(random.bounded(24));
            line[3 * x] = static_cast<uchar>((x * 255 / width + grain + seed * 40) & 0xFF);
            line[3 * x + 1] = static_cast<uchar>((y * 255 / height + grain) & 0xFF);
            line[3 * x + 2] = static_cast<uchar>(((x ^ y) / 8 + grain) & 0xFF);
        }
    }
    return image;
}

bool MakeFiles(const QString& folder, const Batch& batch) {
    const QString encoder = QStandardPaths::findExecutable("JxrEncApp");
    if (encoder.isEmpty()) {
        return false;
    }
    QStringList made;
    for (int i = 0; i < std::min(kDistinct, batch.files); ++i) {
        const QString pnm = folder + "/tmp.pnm";
        const QString jxr = folder + QString("/img%1.jxr").arg(i, 4, 10, QLatin1Char('0'));
        if (!Picture(batch.width, batch.height, i).save(pnm, "PPM") ||
            QProcess::execute(encoder, {"-i", pnm, "-o", jxr, "-q", "0.9"}) != 0) {
            return false;
        }
        QFile::remove(pnm);
        made << jxr;
    }
    for (int i = static_cast<int>(made.size()); i < batch.files; ++i) {
        const QString jxr = folder + QString("/img%1.jxr").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::copy(made[i % made.size()], jxr)) {
            return false;
        }
    }
    return true;
}

void EmptyFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

double ShellMs(const QString& script, const QStringList& arguments, const QString& out) {
    EmptyFolder(out);
    QElapsedTimer timer;
    timer.start();
    const int status = QProcess::execute("/bin/sh", QStringList{"-c", script, "sh"} + arguments);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return status == 0 ? ms : -1.0;
}

double ShellLoopMs(const QString& sources, const QString& out) {
    return ShellMs(QStringLiteral("for f in \"$1\"/*.jxr; do n=${f##*/}; "
                                  "\"$2\" -q 85 -out jpeg -truecolors -o \"$3/${n%.jxr}.jpg\" "
                                  "\"$f\" || exit 1; done"),
                   {sources, Converter(), out}, out);
}

// The same conversions, `atOnce` at a time by xargs: what the machine allows at best.
double XargsMs(const QString& sources, const QString& out, int atOnce) {
    return ShellMs(QStringLiteral("ls \"$1\"/*.jxr | xargs -d '\\n' -P \"$4\" -I{} sh -c "
                                  "'n=${1##*/}; exec \"$2\" -q 85 -out jpeg -truecolors "
                                  "-o \"$3/${n%.jxr}.jpg\" \"$1\"' sh {} \"$2\" \"$3\""),
                   {sources, Converter(), out, QString::number(atOnce)}, out);
}

// The window as the run sees it: rows, options and a progress display, nothing drawn.
class BenchWindow final : public vantrel::RunWindow, public vantrel::ProgressDisplay {
  public:
    BenchWindow(QStringList rows, QString folder)
        : rows_(std::move(rows)), folder_(std::move(folder)) {}

    int RowCount() const override { return static_cast<int>(rows_.size()); }
    QString RowText(int row) const override { return rows_.value(row); }
    bool SaveToChosenFolder() const override { return true; }
    bool SaveBesideSource() const override { return false; }
    QString ChosenFolder() const override { return folder_; }
    int Quality() const override { return vantrel::kDefaultQuality; }
    void MarkRows(const QList<vantrel::FailedFile>& /*notConverted*/,
                  const QList<vantrel::FailedFile>& /*skipped*/) override {}
    void OfferStop(bool /*offered*/) override {}
    vantrel::ProgressDisplay& Progress() override { return *this; }
    QWidget* MessageOwner() override { return nullptr; }
    void SetBusy(bool /*busy*/) override {}

    int value() const override { return value_; }
    void setValue(int value) override { value_ = value; }
    QString text() const override { return text_; }
    void SetText(const QString& text) override { text_ = text; }

  private:
    QStringList rows_;
    QString folder_;
    int value_ = 0;
    QString text_;
};

// The window's run with this many converters at once (through VANTREL_JOBS).
double WindowRunMs(const QString& sources, const QString& out, int files, int atOnce) {
    qputenv("VANTREL_JOBS", QByteArray::number(atOnce));
    EmptyFolder(out);
    QStringList rows;
    for (const QString& name : QDir(sources).entryList({"*.jxr"}, QDir::Files, QDir::Name)) {
        rows << sources + "/" + name;
    }
    BenchWindow window(rows, out);
    vantrel::ScriptedPrompts prompts;
    vantrel::ConversionRun run;
    QElapsedTimer timer;
    timer.start();
    run.Run(window, prompts);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const bool done =
        prompts.Records().size() == 1 &&
        prompts.Records()[0].text.startsWith(QString("Done.\r\r%1 converted,").arg(files)) &&
        QDir(out).entryList({"*.jpg"}, QDir::Files).size() == files;
    qunsetenv("VANTREL_JOBS");
    return done ? ms : -1.0;
}

double Median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const auto argument = [&](int i, int fallback) {
        return argc > i ? std::max(1, QString(argv[i]).toInt()) : fallback;
    };
    const int rounds = argument(1, 3);
    Batch batch;
    batch.files = argument(2, batch.files);
    batch.width = argument(3, batch.width);
    batch.height = argument(4, batch.height);
    const int atOnce = vantrel::ConvertersAtOnce();

    QTemporaryDir root;
    const QString sources = root.filePath("src");
    QDir().mkpath(sources);
    QDir().mkpath(root.filePath("temp"));
    qputenv("TEMP", root.filePath("temp").toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath("settings"));
    if (!MakeFiles(sources, batch)) {
        std::fputs("cannot make the JPEG XR files (is JxrEncApp installed?)\n", stderr);
        return 1;
    }

    QList<double> shell;
    QList<double> xargs;
    QList<double> one;
    QList<double> many;
    for (int r = 0; r < rounds; ++r) {
        shell.append(ShellLoopMs(sources, root.filePath("out-shell")));
        xargs.append(XargsMs(sources, root.filePath("out-xargs"), atOnce));
        one.append(WindowRunMs(sources, root.filePath("out-one"), batch.files, 1));
        many.append(WindowRunMs(sources, root.filePath("out-many"), batch.files, atOnce));
        if (shell.last() < 0 || xargs.last() < 0 || one.last() < 0 || many.last() < 0) {
            std::fputs("a conversion failed\n", stderr);
            return 1;
        }
    }
    const double s = Median(shell);
    const double x = Median(xargs);
    const double w1 = Median(one);
    const double wn = Median(many);
    const double files = batch.files;
    const QByteArray manyLabel = QString("the window's run, %1 at once").arg(atOnce).toUtf8();
    const QByteArray xargsLabel = QString("converter program, xargs -P %1").arg(atOnce).toUtf8();
    std::printf("%d files of %dx%d, median of %d rounds, %d cores\n", batch.files, batch.width,
                batch.height, rounds, vantrel::ProcessorCores());
    std::printf("%-34s %10s %12s\n", "", "total ms", "ms per file");
    std::printf("%-34s %10.1f %12.2f\n", "converter program, shell loop", s, s / files);
    std::printf("%-34s %10.1f %12.2f\n", xargsLabel.constData(), x, x / files);
    std::printf("%-34s %10.1f %12.2f\n", "the window's run, 1 at a time", w1, w1 / files);
    std::printf("%-34s %10.1f %12.2f\n", manyLabel.constData(), wn, wn / files);
    std::printf("%-34s %10.2f\n", "ratio 1 at a time / shell loop", w1 / s);
    std::printf("%-34s %10.2f %12s\n", "ratio at once / shell loop", wn / s, "aim <= 0.6");
    std::printf("%-34s %10.2f\n", "ratio at once / 1 at a time", wn / w1);
    std::printf("%-34s %10.2f\n", "ratio at once / xargs", wn / x);
    std::printf("%-34s %10.2f\n", "overhead per file, 1 at a time", (w1 - s) / files);
    return 0;
}
