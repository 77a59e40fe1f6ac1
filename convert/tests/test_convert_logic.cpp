// The run's arithmetic, command and result texts, without a window.
#include <QDir>
#include <QTest>

#include "convert/command_line.h"
#include "convert/output_names.h"
#include "convert/result_summary.h"
#include "convert/wait_progress.h"

using namespace vantrel;

namespace {

// The fixtures' paths are written POSIX style; on Windows they become drive paths ("/o/a.jpg" is
// "C:\\o\\a.jpg"), as the program sees them there.
QString Native(const QString& posix) {
#ifdef _WIN32
    // On Windows the forward slashes become backslashes, and only a path that began with a slash
    // gets a drive, so "/o/a.jpg" becomes "C:\o\a.jpg" while "a/x/same.jxr" becomes "a\x\same.jxr"
    // with no drive.
    const QString path = QDir::toNativeSeparators(posix);
    return posix.startsWith('/') ? "C:" + path : path;
#else
    // Elsewhere the fixture paths are already in the form the program uses.
    return posix;
#endif
}

}  // namespace

using OptionalInt = std::optional<int>;
// Registers std::optional<int> as a Qt metatype so QTest data columns and QFETCH can carry a value
// or its absence.
Q_DECLARE_METATYPE(OptionalInt)

class TestConvertLogic : public QObject {
    Q_OBJECT

  private slots:
    // Exact halves go to the even neighbour (0.5 to 0, 2.5 to 2, 3.5 to 4) and everything else
    // goes to the nearest whole number, so 100/3 gives 33 and 200/3 gives 67.
    void roundsHalvesToEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("2.49") << 2.49 << 2;
        QTest::newRow("2.51") << 2.51 << 3;
        QTest::newRow("33.33") << 100.0 / 3 << 33;
        QTest::newRow("66.67") << 200.0 / 3 << 67;
        QTest::newRow("whole") << 48.0 << 48;
    }
    void roundsHalvesToEven() {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(RoundHalfEven(value), rounded);
    }

    // The expected values match row * 100 / rowCount rounded half to even: 1 of 8 is 12.5 and
    // gives 12, 3 of 8 is 37.5 and gives 38, and the last row always gives 100.
    void progressValueIsTheShareStarted_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("value");
        QTest::newRow("first of four") << 1 << 4 << 25;
        QTest::newRow("last of four") << 4 << 4 << 100;
        QTest::newRow("one file") << 1 << 1 << 100;
        QTest::newRow("first of three") << 1 << 3 << 33;
        QTest::newRow("second of three") << 2 << 3 << 67;
        QTest::newRow("first of eight: 12.5") << 1 << 8 << 12;
        QTest::newRow("third of eight: 37.5") << 3 << 8 << 38;
    }
    void progressValueIsTheShareStarted() {
        QFETCH(int, row);
        QFETCH(int, rowCount);
        QFETCH(int, value);
        QCOMPARE(ProgressValue(row, rowCount), value);
    }

    // The rows expect 0, 5 and 6 to be kept, and a missing mode, -1 or 7 to become 6.
    void settlesTheWindowMode_data() {
        QTest::addColumn<OptionalInt>("mode");
        QTest::addColumn<int>("settled");
        QTest::newRow("missing") << OptionalInt() << 6;
        QTest::newRow("hidden") << OptionalInt(0) << 0;
        QTest::newRow("five passes") << OptionalInt(5) << 5;
        QTest::newRow("six") << OptionalInt(6) << 6;
        QTest::newRow("below") << OptionalInt(-1) << 6;
        QTest::newRow("above") << OptionalInt(7) << 6;
    }
    void settlesTheWindowMode() {
        QFETCH(OptionalInt, mode);
        QFETCH(int, settled);
        QCOMPARE(SettleWindowMode(mode), settled);
    }

    // The counter is the tick minus 50, so tick 50 shows 0 and tick 173 shows 123. An empty
    // caption drops the ", " joiner and leaves the counter alone.
    void waitTextCountsPastFifty_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tick");
        QTest::addColumn<QString>("text");
        QTest::newRow("first") << "Processing: a.jxr" << 50 << "Processing: a.jxr, Please wait.. 0";
        QTest::newRow("later") << "Processing: a.jxr" << 173
                               << "Processing: a.jxr, Please wait.. 123";
        QTest::newRow("empty caption") << "" << 51 << "Please wait.. 1";
    }
    void waitTextCountsPastFifty() {
        QFETCH(QString, caption);
        QFETCH(int, tick);
        QFETCH(QString, text);
        QCOMPARE(WaitText(caption, tick), text);
    }

    // Four files, first file: 25 at tick 50, then 27, 29 ... 47, then 48 and no further.
    void barCreepsOneTenthOfAShareUpToOneStepShort() {
        // Ticks run from 1 to 2300, which takes in tick 50 and the 15 creeps that follow it. Ticks
        // between creeps return no value and add nothing, so exactly 16 values are collected.
        QList<int> values;
        for (int tick = 1; tick <= 50 + 150 * 15; ++tick) {
            if (const auto v = CreepValue(tick, 25, 4)) {
                values.append(*v);
            }
        }
        // With four files a share is 25 and a tenth of it is 2.5, which rounds half to even to 2.
        // The limit is start + share - step = 25 + 25 - 2 = 48, so twelve steps climb from 25 to
        // 47 and the last four creeps hold at 48.
        const QList<int> expected{25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 48, 48, 48, 48};
        QCOMPARE(values, expected);
    }

    void creepTakesPlaceEvery150Ticks_data() {
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<OptionalInt>("value");
        // Only tick 50 and ticks 150 apart after it produce a value; tick 49 and tick 51 both give
        // none.
        QTest::newRow("before the counter") << 49 << 25 << 4 << OptionalInt();
        QTest::newRow("between creeps") << 51 << 25 << 4 << OptionalInt();
        // Twenty files give a share of 5 and a step of 0.5, which rounds to 0. The value therefore
        // stays at its start however many creeps pass, here seven.
        QTest::newRow("twenty files: step rounds to 0") << 50 << 5 << 20 << OptionalInt(5);
        QTest::newRow("twenty files never move") << 50 + 150 * 7 << 5 << 20 << OptionalInt(5);
        // Tick 200 is one creep after tick 50, so 100 + 10 = 110, still below the limit 100 + 100
        // - 10 = 190.
        QTest::newRow("one file: step 10, limit 190") << 200 << 100 << 1 << OptionalInt(110);
        QTest::newRow("forty files: step 0.25 rounds to 0") << 350 << 3 << 40 << OptionalInt(3);
        // Tick 3050 is twenty creeps after tick 50, so 12 + 20 would reach 32. The limit of 12.5 +
        // 12 - 1 = 23.5, rounded half to even to 24, holds it there.
        QTest::newRow("eight files: step 1.25 -> 1, limit 12.5+12-1 -> 24")
            << 50 + 150 * 20 << 12 << 8 << OptionalInt(24);
    }
    void creepTakesPlaceEvery150Ticks() {
        QFETCH(int, tick);
        QFETCH(int, start);
        QFETCH(int, fileCount);
        QFETCH(OptionalInt, value);
        QCOMPARE(CreepValue(tick, start, fileCount), value);
    }

    // The expected paths keep the source's base name up to its last dot, replace that last
    // extension with ".jpg", and never double a separator after a trailing one. A source with no
    // extension, or one that is only ".jxr", has ".jpg" appended to the whole name.
    void outputPathJoinsFolderAndName_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("output");
        QTest::newRow("folder") << Native("/out") << Native("/pics/Holiday.jxr")
                                << Native("/out/Holiday.jpg");
        QTest::newRow("trailing separator")
            << Native("/out/") << Native("/pics/a.jxr") << Native("/out/a.jpg");
        QTest::newRow("root") << Native("/") << Native("/pics/a.jxr") << Native("/a.jpg");
        QTest::newRow("beside the source")
            << Native("/pics/") << Native("/pics/a.wdp") << Native("/pics/a.jpg");
        QTest::newRow("two dots") << Native("/o") << Native("/p/a.b.jxr") << Native("/o/a.b.jpg");
        QTest::newRow("no extension")
            << Native("/o") << Native("/p/photo") << Native("/o/photo.jpg");
        QTest::newRow("only an extension")
            << Native("/o") << Native("/p/.jxr") << Native("/o/.jxr.jpg");
        QTest::newRow("blanks and quotes")
            << Native("/my out") << Native("/p/say \"hi\".jxr") << Native("/my out/say \"hi\".jpg");
        // A leading run of separators is the root on POSIX, a share's two separators on Windows.
#ifdef _WIN32
        const QString fromEmptyFolder = "\\\\a.jpg";
#else
        const QString fromEmptyFolder = "/a.jpg";
#endif
        // A null folder string is joined as if it were empty, so the result starts at a separator
        // whose meaning differs by platform, as the rows above show.
        QTest::newRow("empty folder text") << QString() << Native("/p/a.jxr") << fromEmptyFolder;
    }
    void outputPathJoinsFolderAndName() {
        QFETCH(QString, folder);
        QFETCH(QString, source);
        QFETCH(QString, output);
        QCOMPARE(OutputPathFor(folder, source), output);
    }

    // Every file keeps its source's date; only a chosen replace lets the converter replace.
    void converterCommandIsAnArgumentList_data() {
        // Each row gives the full list the converter should receive: -q and the quality, the fixed
        // head, --replace only when replacing, --keep-date, then -o with the output and finally
        // the source.
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("arguments");
        // These three arguments sit in the same place in every list, between the quality and the
        // file-handling options.
        const QStringList head{"-out", "jpeg", "-truecolors"};
        QTest::newRow("85") << 85 << "/o/a.jpg"
                            << "/p/a.jxr" << false
                            << QStringList{"-q", "85"} + head +
                                   QStringList{"--keep-date", "-o", "/o/a.jpg", "/p/a.jxr"};
        // Blanks and quotes stay inside single list elements because the command is an argument
        // list, not a string a shell would split.
        QTest::newRow("1, blanks and quotes kept whole")
            << 1 << "/o d/\"x\" y.jpg"
            << "/p q/\"x\" y.jxr" << false
            << QStringList{"-q", "1"} + head +
                   QStringList{"--keep-date", "-o", "/o d/\"x\" y.jpg", "/p q/\"x\" y.jxr"};
        QTest::newRow("replacing")
            << 85 << "/o/a.jpg"
            << "/p/a.jxr" << true
            << QStringList{"-q", "85"} + head +
                   QStringList{"--replace", "--keep-date", "-o", "/o/a.jpg", "/p/a.jxr"};
        // Quality 0 and empty paths are passed through as they are, with no checking at this
        // level.
        QTest::newRow("0") << 0 << ""
                           << "" << false
                           << QStringList{"-q", "0"} + head +
                                  QStringList{"--keep-date", "-o", "", ""};
    }
    void converterCommandIsAnArgumentList() {
        QFETCH(int, quality);
        QFETCH(QString, output);
        QFETCH(QString, source);
        QFETCH(bool, replace);
        QFETCH(QStringList, arguments);
        // The row's bool chooses the policy: Replace adds --replace to the list and Keep leaves it
        // out.
        const Command command =
            ConverterCommand("/tmp/x/vantrel-convert", quality, output, source,
                             replace ? ExistingOutput::Replace : ExistingOutput::Keep);
        QCOMPARE(command.program, QString("/tmp/x/vantrel-convert"));
        QCOMPARE(command.arguments, arguments);
    }

    // A numbered name goes before the last extension; a run never hands out a name twice and
    // never one that is on disk.
    void numberedNamesAreFreeAndReserved() {
        // The number goes before the last extension only, so "a.b.jpg" with 12 becomes "a.b
        // (12).jpg".
        QCOMPARE(NumberedName("/o/IMG_0001.jpg", 2), QString("/o/IMG_0001 (2).jpg"));
        QCOMPARE(NumberedName("/o/a.b.jpg", 12), QString("/o/a.b (12).jpg"));
        QSet<QString> onDisk{"/o/a.jpg", "/o/a (2).jpg"};
        // The predicate is the only view OutputNames has of the disk. Here it reads onDisk by
        // reference, so later edits to the set are seen.
        OutputNames names([&](const QString& p) { return onDisk.contains(p); });
        // The plain name and "(2)" are both on disk, so the first free numbered name is "(3)".
        QCOMPARE(names.NextFree("/o/a.jpg"), QString("/o/a (3).jpg"));
        names.HandOut("/o/a (3).jpg");
        QVERIFY(names.HandedOut("/o/a (3).jpg"));
        // A handed-out name is skipped just like one on disk, so "(3)" is passed over for "(4)".
        QCOMPARE(names.NextFree("/o/a.jpg"), QString("/o/a (4).jpg"));
        onDisk.remove("/o/a (2).jpg");
        // Once "(2)" leaves the disk it is offered again. The disk is asked on each call, and
        // numbering starts at 2, since "(1)" is never returned.
        QCOMPARE(names.NextFree("/o/a.jpg"), QString("/o/a (2).jpg"));
    }

    void failureReasonComesFromTheConverter_data() {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorOutput");
        QTest::addColumn<bool>("outputPresent");
        QTest::addColumn<QString>("outputPath");
        QTest::addColumn<QString>("reason");  // empty: converted
        // Several rows expect this same text: a crash, exit 0 with no output written, and a status
        // that has no meaning of its own.
        const QString unexpected = kReasonStoppedUnexpectedly;
        const QString out = Native("/out/a.jpg");
        // The only success row, with exit 0 and the output present; the empty reason here means no
        // reason is returned at all.
        QTest::newRow("converted") << true << false << 0 << "" << true << out << "";
        // A converter that never started gets kReasonNotStarted, whatever status the row also
        // reports.
        QTest::newRow("not started")
            << false << false << -2147221502 << "" << false << out << QString(kReasonNotStarted);
        QTest::newRow("crashed") << true << true << 11 << "" << false << out << unexpected;
        QTest::newRow("exit 0, no output")
            << true << false << 0 << "" << false << out << unexpected;
        // Status 9 maps to the unexpected stop even though the converter printed a message, so its
        // text is not shown.
        QTest::newRow("status of no meaning") << true << false << 9 << "/p/a.jxr: odd\n"
                                              << false << out << unexpected;
        // Status 5 with only blank lines falls back to this fixed explanation.
        QTest::newRow("failure without message")
            << true << false << 5 << "\n"
            << false << out
            << "the file is damaged or uses a feature this converter does not support";
        // A leading "<source path>: " or "<source name>: " is stripped, together with the trailing
        // line end, \n or \r\n.
        QTest::newRow("path prefix")
            << true << false << 3 << Native("/p/a.jxr") + ": cannot open the file\n"
            << false << out << "cannot open the file";
        // Status 6 still counts as a failure even though an output file is present.
        QTest::newRow("name prefix") << true << false << 6 << "a.jxr: the output exists\r\n"
                                     << true << out << "the output exists";
        // Leading blank lines are skipped and only the first line with text is kept. "odd: " is
        // neither the source's path nor its name, so it stays.
        QTest::newRow("other text kept verbatim") << true << false << 5 << "\nodd: a: b\nmore\n"
                                                  << false << out << "odd: a: b";
        // The output is the source's name in a folder the user knows: its path is left out.
        QTest::newRow("already exists")
            << true << false << 6
            << Native("/p/a.jxr") + ": the output file " + out +
                   " already exists and was left as it is\n"
            << true << out << "the output file already exists and was left as it is";
        QTest::newRow("cannot be written")
            << true << false << 7
            << Native("/p/a.jxr") + ": the output file " + out +
                   " cannot be written (No space left on device)"
            << false << out << "the output file cannot be written (No space left on device)";
        // The converter prints the output name with "?" where the real name has a line feed, and
        // that printed form is still recognised and removed.
        QTest::newRow("output name with a line feed")
            << true << false << 6
            << Native("/p/a.jxr") + ": the output file " + Native("/out/a?b.jpg") +
                   " already exists\n"
            << true << Native("/out/a\nb.jpg") << "the output file already exists";
        // Words for someone typing the converter's command line never reach the window.
        QTest::newRow("no output named")
            << true << false << 2
            << "vantrel-convert: no output file given (use -o OUTPUT) (see vantrel-convert "
               "--help)\n"
            << false << "" << QString(kReasonNoOutput);
        // Status 2 is a usage complaint, so the converter's own wording is replaced by a fixed
        // reason.
        QTest::newRow("other usage")
            << true << false << 2 << "vantrel-convert: quality above 100 (see --help)\n"
            << false << out << QString(kReasonNotAccepted);
        // A message that points at --help under status 7 is also kept out of the window; the
        // reason becomes status 7's own text.
        QTest::newRow("help named under another status")
            << true << false << 7 << Native("/p/a.jxr") + ": see vantrel-convert --help\n"
            << false << out << "the output file cannot be written";
    }
    void failureReasonComesFromTheConverter() {
        QFETCH(bool, started);
        QFETCH(bool, crashed);
        QFETCH(int, status);
        QFETCH(QString, errorOutput);
        QFETCH(bool, outputPresent);
        QFETCH(QString, outputPath);
        QFETCH(QString, reason);
        // The five fields go in this order: started, crashed, exit status, error output, and
        // whether the output file exists.
        const auto got = FailureReason({started, crashed, status, errorOutput, outputPresent},
                                       Native("/p/a.jxr"), outputPath);
        QCOMPARE(got.value_or(QString()), reason);
        // No value is returned exactly when the row expects an empty reason.
        QCOMPARE(got.has_value(), !reason.isEmpty());
    }

    void doneTextCountsAndListsUpToTenFailures_data() {
        QTest::addColumn<int>("converted");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("notStarted");  // -1: not stopped
        QTest::addColumn<QString>("text");
        QTest::newRow("all converted")
            << 3 << 0 << -1 << "Done.\r\r3 converted, 1 skipped, 0 not converted.";
        QTest::newRow("one") << 2 << 1 << -1
                             << "Done.\r\r2 converted, 1 skipped, 1 not converted.\r\rNot "
                                "converted:\rf1 - r1";
        QString ten = "Done.\r\r2 converted, 1 skipped, 10 not converted.\r\rNot converted:";
        for (int i = 1; i <= 10; ++i) {
            ten += QString("\rf%1 - r%1").arg(i);
        }
        // Exactly ten failures are listed with no closing line; from the eleventh on, a count of
        // the rest is added instead.
        QTest::newRow("ten, no more line") << 2 << 10 << -1 << ten;
        QString thirteen = ten;
        thirteen.replace("2 converted, 1 skipped, 10", "0 converted, 1 skipped, 13");
        QTest::newRow("thirteen") << 0 << 13 << -1 << thirteen + "\rand 3 more.";
        QTest::newRow("stopped") << 4 << 0 << 5
                                 << "Done.\r\r4 converted, 1 skipped, 0 not converted.\rThe run "
                                    "was stopped; 5 files were not started.";
        // The wording switches to the singular for exactly one file not started, and for zero it
        // reads only "The run was stopped.".
        QTest::newRow("stopped, one left")
            << 4 << 0 << 1
            << "Done.\r\r4 converted, 1 skipped, 0 not converted.\rThe run was stopped; 1 file "
               "was not started.";
        QTest::newRow("stopped at the last")
            << 4 << 0 << 0
            << "Done.\r\r4 converted, 1 skipped, 0 not converted.\rThe run was stopped.";
    }
    void doneTextCountsAndListsUpToTenFailures() {
        QFETCH(int, converted);
        QFETCH(int, failed);
        QFETCH(int, notStarted);
        QFETCH(QString, text);
        RunResult result;
        result.converted = converted;
        result.stopped = notStarted >= 0;
        result.notStarted = std::max(notStarted, 0);
        result.skipped = {{Native("/src/twice"), kReasonDuplicate}};
        result.renamed = {{Native("/src/a.wdp"), "written as a (2).jpg"}};
        // The details join lines with \n and name each file by its full native path, unlike the
        // box, which shows only f1, f2 and so on.
        QString details = failed > 0 ? "Not converted:\n" : "";
        for (int i = 1; i <= failed; ++i) {
            result.failures.append({Native(QString("/src/f%1").arg(i)), QString("r%1").arg(i)});
            details += Native(QString("/src/f%1").arg(i)) + QString(" - r%1\n").arg(i);
        }
        // A width of 200 characters is enough that no name in these rows is shortened.
        QCOMPARE(DoneText(result, Characters(200)), text);
        // The details name every file by its full path, beyond the ten of the box.
        details += "Skipped:\n" + Native("/src/twice") + " - " + kReasonDuplicate +
                   "\nWritten under a numbered name:\n" + Native("/src/a.wdp") +
                   " - written as a (2).jpg\n";
        QCOMPARE(ResultDetails(result), details);
    }

    // Each line fits; long names lose their middle but stay apart; same-named files from
    // different folders show the folders that tell them apart; control characters are shown
    // and split no line.
    void doneTextLinesFitAndTellFilesApart() {
        const QString reason = "the file does not exist";
        const QString stem = Native("/photos/2024/holiday-at-the-seaside-with-the-whole-family-");
        const QList<FailedFile> failures = {{stem + "0001-edited.jxr", reason},
                                            {stem + "0002-edited.jxr", reason},
                                            {Native("/a/x/same.jxr"), reason},
                                            {Native("/b/x/same.jxr"), reason},
                                            {Native("/c/new\nline\tand tab.jxr"), reason},
                                            {Native("/d/short.jxr"), reason}};
        // Sixty characters is too narrow for the long holiday names, which forces them to be
        // shortened.
        const int width = 60;
        RunResult result;
        result.failures = failures;
        const QStringList lines = DoneText(result, Characters(width)).split('\r');
        // The five lines before the list are "Done.", an empty line, the counts, another empty
        // line, and "Not converted:".
        QCOMPARE(lines.size(), 5 + failures.size());
        const QStringList shown = lines.mid(5);
        for (const QString& line : shown) {
            QVERIFY2(line.size() <= width, qPrintable(line));
            QVERIFY2(line.endsWith(" - " + reason), qPrintable(line));
            QVERIFY(!line.contains('\n') && !line.contains('\t'));
        }
        // A shortened name keeps its beginning, puts kEllipsis in the middle, and keeps enough of
        // its end that the two similar names still differ.
        QVERIFY(shown[0].startsWith("holiday-at-"));
        QVERIFY(shown[0].contains(QChar(kEllipsis)));
        QVERIFY(shown[0] != shown[1]);
        // Both files are named "x/same.jxr", so folders are added until the names differ, which
        // here reaches "a" and "b".
        QCOMPARE(shown[2], Native("a/x/same.jxr") + " - " + reason);
        QCOMPARE(shown[3], Native("b/x/same.jxr") + " - " + reason);
        // The line feed and tab are shown as the two-character escapes \n and \t, so the line
        // stays whole.
        QCOMPARE(shown[4], "new\\nline\\tand tab.jxr - " + reason);
        QCOMPARE(shown[5], "short.jxr - " + reason);
        // Skipping empty parts drops the final empty line, and mid(1) drops the "Not converted:"
        // heading.
        const QStringList details = ResultDetails(result).split('\n', Qt::SkipEmptyParts).mid(1);
        QCOMPARE(details.size(), failures.size());
        QCOMPARE(details[1], stem + "0002-edited.jxr - " + reason);
        // The details keep the full path but still escape its control characters.
        QCOMPARE(details[4], Native("/c/new\\nline\\tand tab.jxr") + " - " + reason);
    }

    // The bar shortens only the file name; the words before it and the counter stay whole.
    void progressTextSplitsAroundTheName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("counter");
        // A comma inside the file name does not end the name.
        QTest::newRow("processing") << ProcessingText("a, b.jxr") << "Processing: "
                                    << "a, b.jxr"
                                    << "";
        // Tick 62 gives a counter of 12, which is split off together with its ", " joiner.
        QTest::newRow("counting") << WaitText(ProcessingText("x.jxr"), 62) << "Processing: "
                                  << "x.jxr"
                                  << ", Please wait.. 12";
        QTest::newRow("counter alone") << WaitText("", 50) << ""
                                       << ""
                                       << "Please wait.. 0";
        // Text without the "Processing: " lead is taken whole as the name.
        QTest::newRow("idle") << "Progress Bar"
                              << ""
                              << "Progress Bar"
                              << "";
        // Text that follows the lead directly, with no ", " before it, stays part of the name.
        QTest::newRow("name that looks like a counter")
            << ProcessingText("xPlease wait.. 3") << "Processing: "
            << "xPlease wait.. 3"
            << "";
    }
    void progressTextSplitsAroundTheName() {
        QFETCH(QString, text);
        QFETCH(QString, lead);
        QFETCH(QString, name);
        QFETCH(QString, counter);
        const ProgressTextParts parts = SplitProgressText(text);
        QCOMPARE(parts.lead, lead);
        QCOMPARE(parts.name, name);
        QCOMPARE(parts.counter, counter);
        // The three parts always join back into the exact original text, so nothing is lost in the
        // split.
        QCOMPARE(parts.lead + parts.name + parts.counter, text);
    }

  private:
    // Measures text as its number of characters, so each width in these tests is a character
    // count.
    static TextRoom Characters(int width) {
        return {width, [](const QString& s) { return static_cast<int>(s.size()); }};
    }
};

// Builds main on a non-GUI application, so the tests run without any window.
QTEST_GUILESS_MAIN(TestConvertLogic)
#include "test_convert_logic.moc"
