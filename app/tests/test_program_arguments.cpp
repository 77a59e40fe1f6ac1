#include <QTest>

#include "app/program_arguments.h"
#include "platform/command_line.h"
#include "platform/file_names.h"

using namespace vantrel;
using Action = ProgramArguments::Action;

Q_DECLARE_METATYPE(ProgramArguments::Action)

class TestProgramArguments : public QObject {
    Q_OBJECT

  private slots:
    void parses_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("paths");

        QTest::newRow("nothing") << QStringList{} << Action::Run << QStringList{};
        QTest::newRow("files and folders in order")
            << QStringList{"b.jxr", "/photos", "a.wdp"} << Action::Run
            << QStringList{"b.jxr", "/photos", "a.wdp"};
        QTest::newRow("help") << QStringList{"--help"} << Action::Help << QStringList{};
        QTest::newRow("short help after a file")
            << QStringList{"a.jxr", "-h"} << Action::Help << QStringList{"a.jxr"};
        QTest::newRow("help wins over version")
            << QStringList{"--version", "--help"} << Action::Help << QStringList{};
        QTest::newRow("version") << QStringList{"--version"} << Action::Version << QStringList{};
        QTest::newRow("help wins over an unknown option")
            << QStringList{"--bogus", "--help"} << Action::Help << QStringList{};
        QTest::newRow("unknown option")
            << QStringList{"a.jxr", "--bogus"} << Action::Error << QStringList{"a.jxr"};
        QTest::newRow("after -- everything is a path")
            << QStringList{"--", "--help", "-x.jxr"} << Action::Run
            << QStringList{"--help", "-x.jxr"};
        QTest::newRow("a lone dash is a name")
            << QStringList{"-"} << Action::Run << QStringList{"-"};
    }

    void parses() {
        QFETCH(QStringList, args);
        QFETCH(Action, action);
        QFETCH(QStringList, paths);
        const ProgramArguments parsed = ParseProgramArguments(args);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.paths, paths);
        QCOMPARE(parsed.error.isEmpty(), action != Action::Error);
    }

    void theErrorNamesTheOption() {
        QCOMPARE(ParseProgramArguments({"-z", "--also"}).error, QString("unknown option \"-z\""));
    }

    // What is left for our own parsing before Qt has taken its options out.
    void toolkitOptionsAreLeftToTheToolkit_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("options with a value")
            << QStringList{"-platform", "offscreen", "a.jxr", "--style", "fusion"}
            << QStringList{"a.jxr"};
        QTest::newRow("switches and name=value")
            << QStringList{"-reverse", "-stylesheet=x.qss", "--widgetcount", "b.jxr"}
            << QStringList{"b.jxr"};
        QTest::newRow("ours and unknown ones stay")
            << QStringList{"--bogus", "--help", "-platformx"}
            << QStringList{"--bogus", "--help", "-platformx"};
        QTest::newRow("nothing after --")
            << QStringList{"--", "-platform", "p"} << QStringList{"--", "-platform", "p"};
    }
    void toolkitOptionsAreLeftToTheToolkit() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, left);
        QCOMPARE(WithoutToolkitOptions(args), left);
    }

    void relativePathsJoinTheCurrentFolder_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
#ifdef _WIN32
        // Joined paths come out in the platform's spelling; either separator is taken.
        QTest::newRow("absolute stays as given") << "C:\\a\\.\\b\\\\c.jxr"
                                                 << "C:\\a\\.\\b\\\\c.jxr";
        QTest::newRow("plain name") << "c.jxr"
                                    << "C:\\pictures\\today\\c.jxr";
        QTest::newRow("dot and dot-dot") << ".\\..\\x/c.jxr"
                                         << "C:\\pictures\\x\\c.jxr";
        QTest::newRow("folder with a trailing separator") << "pics\\"
                                                          << "C:\\pictures\\today\\pics";
        QTest::newRow("dot alone") << "."
                                   << "C:\\pictures\\today";
#else
        QTest::newRow("absolute stays as given") << "/a/./b//c.jxr"
                                                 << "/a/./b//c.jxr";
        QTest::newRow("plain name") << "c.jxr"
                                    << "/pictures/today/c.jxr";
        QTest::newRow("dot and dot-dot") << "./../x/c.jxr"
                                         << "/pictures/x/c.jxr";
        QTest::newRow("folder with a trailing slash") << "pics/"
                                                      << "/pictures/today/pics";
        QTest::newRow("dot alone") << "."
                                   << "/pictures/today";
#endif
    }

    void relativePathsJoinTheCurrentFolder() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
#ifdef _WIN32
        const QString current = "C:\\pictures\\today";
#else
        const QString current = "/pictures/today";
#endif
        QCOMPARE(AbsolutePaths({given}, current), QStringList{expected});
    }

    void argumentsKeepTheBytesOfFileNames() {
#ifdef _WIN32
        QSKIP("Windows names are UTF-16: the arguments come from the wide command line, not argv");
#endif
        const char* argv[] = {"vantrel", "/pics/caf\xe9.jxr", "/pics/caf\xc3\xa9.jxr"};
        const QStringList args = CommandLineArguments(3, argv);
        QCOMPARE(args.size(), 2);
        QCOMPARE(EncodeFileName(args[0]), QByteArray("/pics/caf\xe9.jxr"));
        QCOMPARE(args[1], QString::fromUtf8("/pics/caf\xc3\xa9.jxr"));
    }

    void helpNamesEveryOptionItKnows() {
        const QString help = ProgramHelpText();
        QVERIFY(help.startsWith("Usage: vantrel "));
        for (const char* option : {"--help", "--version", "--"}) {
            QVERIFY2(help.contains(QString("\n  %1 ").arg(option)), option);
        }
    }

    // The man page is made from the help: its sections come from headings of the help.
    void helpCarriesTheManPagesSections() {
        const QString help = ProgramHelpText();
        QVERIFY(help.contains("man vantrel"));
        for (const char* heading : {"\nWindow:\n", "\nExamples:\n", "\nEnvironment:\n"}) {
            QVERIFY2(help.contains(QLatin1String(heading)), heading);
        }
        const QString environment = help.section("\nEnvironment:\n", 1).section("\n\n", 0, 0);
        for (const char* variable : {"  VANTREL_JOBS  ", "TMPDIR"}) {
            QVERIFY2(environment.contains(QLatin1String(variable)), variable);
        }
        QVERIFY(help.contains("\n      vantrel "));  // an example command, shown as it is
    }
};

QTEST_GUILESS_MAIN(TestProgramArguments)
#include "test_program_arguments.moc"
