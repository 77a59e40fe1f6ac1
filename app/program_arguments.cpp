#include "app/program_arguments.h"

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "common/config.h"
#include "platform/file_names.h"

namespace vantrel {

ProgramArguments ParseProgramArguments(const QStringList& args) {
    ProgramArguments out;
    bool help = false;
    bool version = false;
    bool onlyPaths = false;
    for (const QString& arg : args) {
        if (onlyPaths || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            out.paths << arg;
        } else if (arg == QLatin1String("--")) {
            onlyPaths = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            help = true;
        } else if (arg == QLatin1String("--version")) {
            version = true;
        } else if (out.error.isEmpty()) {
            out.error = QStringLiteral("unknown option \"%1\"").arg(arg);
        }
    }
    if (help || version) {
        out.action = help ? ProgramArguments::Action::Help : ProgramArguments::Action::Version;
        out.error.clear();
    } else if (!out.error.isEmpty()) {
        out.action = ProgramArguments::Action::Error;
    }
    return out;
}

QString ProgramHelpText() {
    return QStringLiteral(
        "Usage: vantrel [FILE|FOLDER]...\n"
        "Converts JPEG XR images (.jxr, .wdp, .hdp) into JPEG files in batches, in a window.\n"
        "Each FILE and FOLDER given is added to the list as if it were dropped on it: a folder\n"
        "is walked and every file in it and below it is added, a file is added as given.\n"
        "Relative paths are taken from the current folder.\n"
        "\nOptions:\n"
        "  --help              show this help and exit\n"
        "  --version           show the version and exit\n"
        "  --                  take every later argument as a file or folder\n"
        "\nFiles:\n"
        "  PREFIX/share/vantrel\n"
        "                      the pointers and the Samples folder of a program installed as\n"
        "                      PREFIX/bin/vantrel; a copy that keeps them in its own folder\n"
        "                      uses those instead\n"
        "  ~/.config/Wrenfold/Wrenfold.ini\n"
        "                      the remembered quality, output folder and last folders\n"
        "\nSee also:\n"
        "  vantrel-convert(1), which converts each picture; the program carries it inside "
        "itself.\n");
}

QString ProgramVersionText() {
    return QStringLiteral("vantrel %1\n").arg(QLatin1String(config::kVersion));
}

QStringList AbsolutePaths(const QStringList& paths, const QString& currentFolder) {
    QStringList out;
    out.reserve(paths.size());
    const QDir current(currentFolder);
    for (const QString& path : paths) {
        out << (QDir::isAbsolutePath(path)
                    ? path
                    : QDir::toNativeSeparators(QDir::cleanPath(current.absoluteFilePath(path))));
    }
    return out;
}

QStringList ArgumentsOf(int argc, const char* const* argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << DecodeFileName(argv[i]);  // a path keeps its bytes, UTF-8 or not
    }
    return args;
}

namespace {

// The toolkit's options, written with one dash or two: those that take the next argument as
// their value, those that stand alone, and those written as name=value.
constexpr const char* kToolkitOptionsWithValue[] = {"platform",
                                                    "platformpluginpath",
                                                    "platformtheme",
                                                    "plugin",
                                                    "qwindowgeometry",
                                                    "qwindowicon",
                                                    "qwindowtitle",
                                                    "session",
                                                    "display",
                                                    "geometry",
                                                    "title",
                                                    "icon",
                                                    "name",
                                                    "visual",
                                                    "style",
                                                    "stylesheet",
                                                    "qmljsdebugger"};
constexpr const char* kToolkitSwitches[] = {"reverse", "widgetcount", "testability",
                                            "nograb",  "dograb",      "sync"};
constexpr const char* kToolkitOptionsWithEquals[] = {"style", "stylesheet", "qmljsdebugger",
                                                     "dialogs", "fontengine"};

template <std::size_t N>
bool Names(const char* const (&names)[N], QStringView name) {
    return std::any_of(std::begin(names), std::end(names),
                       [name](const char* n) { return name == QLatin1String(n); });
}

}  // namespace

QStringList WithoutToolkitOptions(const QStringList& args) {
    QStringList out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--")) {
            out << args.mid(i);
            break;
        }
        if (!arg.startsWith(QLatin1Char('-'))) {
            out << arg;
            continue;
        }
        QStringView name = QStringView(arg).mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        if (const qsizetype equals = name.indexOf(QLatin1Char('=')); equals > 0) {
            if (Names(kToolkitOptionsWithEquals, name.left(equals))) {
                continue;
            }
        } else if (Names(kToolkitOptionsWithValue, name)) {
            ++i;  // its value
            continue;
        } else if (Names(kToolkitSwitches, name)) {
            continue;
        }
        out << arg;
    }
    return out;
}

QString ArgumentErrorLine(const QString& error) {
    return QStringLiteral("vantrel: %1 (see vantrel --help)\n").arg(error);
}

std::optional<int> AnswerWithoutWindow(const QStringList& args) {
    const ProgramArguments parsed = ParseProgramArguments(WithoutToolkitOptions(args));
    QString text;
    FILE* stream = stdout;
    int status = 0;
    if (parsed.action == ProgramArguments::Action::Help) {
        text = ProgramHelpText();
    } else if (parsed.action == ProgramArguments::Action::Version) {
        text = ProgramVersionText();
    } else if (parsed.action == ProgramArguments::Action::Error) {
        text = ArgumentErrorLine(parsed.error);
        stream = stderr;
        status = kUsageExitStatus;
    } else {
        return std::nullopt;
    }
    std::fputs(text.toLocal8Bit().constData(), stream);
    return std::fflush(stream) == 0 ? status : 1;
}

}  // namespace vantrel
