// The window's conversion run (driven through its window interface, no widget) over 100 small
// JPEG XR files, against the same 100 conversions by the converter program in a shell loop,
// side by side.
// Usage: bench_conversion_run [rounds]   (needs JxrEncApp to make the files)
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
#include "convert/progress_display.h"
#include "convert/run_window.h"
#include "jxr2jpeg/converter_defaults.h"
#include "platform/scripted_prompts.h"

namespace {

constexpr int kFiles = 100;
constexpr int kSide = 64;

QString Converter() {
    return QStringLiteral(VANTREL_BIN_DIR "/vantrel-convert");
}

bool MakeFiles(const QString& folder) {
    const QString encoder = QStandardPaths::findExecutable("JxrEncApp");
    if (encoder.isEmpty()) {
        return false;
    }
    QRandomGenerator random(42);
    for (int i = 0; i < kFiles; ++i) {
        QImage image(kSide, kSide, QImage::Format_RGB888);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                image.setPixelColor(x, y, QColor::fromRgb(random.generate() & 0xFFFFFFu));
            }
        }
        const QString pnm = folder + "/tmp.pnm";
        const QString jxr = folder + QString("/img%1.jxr").arg(i, 3, 10, QLatin1Char('0'));
        if (!image.save(pnm, "PPM") ||
            QProcess::execute(encoder, {"-i", pnm, "-o", jxr, "-q", "0.9"}) != 0) {
            return false;
        }
        QFile::remove(pnm);
    }
    return true;
}

void EmptyFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

double ShellLoopMs(const QString& sources, const QString& out) {
    EmptyFolder(out);
    const QString script = QStringLiteral(
        "for f in \"$1\"/*.jxr; do n=${f##*/}; "
        "\"$2\" -q 85 -out jpeg -truecolors -o \"$3/${n%.jxr}.jpg\" \"$f\" || exit 1; done");
    QElapsedTimer timer;
    timer.start();
    const int status =
        QProcess::execute("/bin/sh", {"-c", script, "sh", sources, Converter(), out});
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return status == 0 ? ms : -1.0;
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

double WindowRunMs(const QString& sources, const QString& out) {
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
    const bool done = prompts.Records().size() == 1 && prompts.Records()[0].text == "Done." &&
                      QDir(out).entryList({"*.jpg"}, QDir::Files).size() == kFiles;
    return done ? ms : -1.0;
}

double Median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 5;
    QTemporaryDir root;
    const QString sources = root.filePath("src");
    QDir().mkpath(sources);
    QDir().mkpath(root.filePath("temp"));
    qputenv("TEMP", root.filePath("temp").toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath("settings"));
    if (!MakeFiles(sources)) {
        std::fputs("cannot make the JPEG XR files (is JxrEncApp installed?)\n", stderr);
        return 1;
    }

    QList<double> shell;
    QList<double> window;
    for (int r = 0; r < rounds; ++r) {
        shell.append(ShellLoopMs(sources, root.filePath("out-shell")));
        window.append(WindowRunMs(sources, root.filePath("out-window")));
        if (shell.last() < 0 || window.last() < 0) {
            std::fputs("a conversion failed\n", stderr);
            return 1;
        }
    }
    const double s = Median(shell);
    const double w = Median(window);
    std::printf("%d files of %dx%d, median of %d rounds\n", kFiles, kSide, kSide, rounds);
    std::printf("%-34s %10s %12s\n", "", "total ms", "ms per file");
    std::printf("%-34s %10.1f %12.2f\n", "converter program, shell loop", s, s / kFiles);
    std::printf("%-34s %10.1f %12.2f\n", "the window's run", w, w / kFiles);
    std::printf("%-34s %10.2f\n", "ratio window / shell loop", w / s);
    std::printf("%-34s %10.2f %12s\n", "overhead per file (ms)", (w - s) / kFiles, "target < 10");
    return 0;
}
