#include "app/program_arguments.h"

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "common/config.h"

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
    // The man page is made from this text (cmake/help_to_man.py): unindented lines ending in
    // ":" head its sections, lines indented by six spaces are shown as they are.
    return QStringLiteral(
        "Usage: vantrel [FILE|FOLDER]...\n"
        "Converts JPEG XR images (.jxr, .wdp, .hdp) into JPEG files in batches, in a window.\n"
        "Each FILE and FOLDER given is added to the list as if it were dropped on it: a folder\n"
        "is walked and every JPEG XR file in it and below it is added, a file is added as\n"
        "given.\n"
        "Relative paths are taken from the current folder. While a window is open, files\n"
        "opened with the program join its list and the window comes to the front.\n"
        "The manual page (man vantrel) describes the window and a typical use.\n"
        "\nOptions:\n"
        "  --help              show this help and exit\n"
        "  --version           show the version and exit\n"
        "  --                  take every later argument as a file or folder\n"
        "\nWindow:\n"
        "The list holds the files to convert; hold the pointer over a row to see its whole\n"
        "path. Add JXR File(s) picks files, Add All JXR File(s) In Folder adds every file of\n"
        "a folder with the extensions asked for, Load Sample/Example Files adds the samples,\n"
        "and files and folders can be dropped on the list. A double-click or the Delete key\n"
        "removes a row, Clear List removes them all, and a row can be dragged to another place.\n"
        "The slider sets the JPEG quality. Save Option sends the JPEGs into one folder (typed\n"
        "in, or chosen with the ... button) or beside their sources. Start Converting converts\n"
        "the list, several files at once, while the window stays usable; pressed again, it\n"
        "stops after the files under way. The result tells how many files were converted,\n"
        "skipped or not converted, and rows that were not converted carry a mark with the\n"
        "reason. The window can be made larger; the list grows with it. The quality, the\n"
        "output folder and the window's size are remembered.\n"
        "\nExamples:\n"
        "Convert a folder of captures into one folder, at the quality last chosen\n"
        "      vantrel ~/Pictures/Captures\n"
        "The folder's JPEG XR files fill the list; choose the output folder under Save\n"
        "Option, for example ~/Pictures/JPEG, and press Start Converting.\n"
        "\n"
        "Convert a few files, each JPEG beside its source\n"
        "      vantrel IMG_0001.wdp IMG_0002.wdp\n"
        "Choose \"Save results in folder of original file\" and press Start Converting.\n"
        "\nEnvironment:\n"
        "  VANTREL_JOBS        the most converters a run keeps going at once, a whole number\n"
        "                      of at least 1; without it, one per processor core, fewer when\n"
        "                      the available memory holds fewer\n"
        "  TEMP, TMPDIR        where each run writes its private copy of the converter: TEMP\n"
        "                      when set, else TMPDIR, else /tmp; where programs cannot run\n"
        "                      from there, the user's cache folder is used\n"
        "  XDG_RUNTIME_DIR     the open window receives later files through a socket in\n"
        "                      this folder, used only when it is the user's alone (mode\n"
        "                      0700); without it, each start opens a window of its own\n"
        "\nFiles:\n"
        "  PREFIX/share/vantrel\n"
        "                      the pointers and the Samples folder of a program installed as\n"
        "                      PREFIX/bin/vantrel; a copy that keeps them in its own folder\n"
        "                      uses those instead\n"
        "  ~/.config/Wrenfold/Wrenfold.ini\n"
        "                      the remembered quality, output folder, last folders and window\n"
        "                      size\n"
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
