/*
 * Tests every way files reach the main window's list: the "Add File(s)" dialog, the recursive "Add
 * All" folder scan, drag and drop, start-up paths and the sample files. Each test builds a window
 * through IntakeFixture or Form1Harness, queues answers on the scripted prompts, calls a click or
 * drop handler, then compares the list's rows and the prompts that were recorded. A
 * FileSystemDouble is installed before the window loads, so tests can fix the value a path's
 * attributes report and make chosen folder listings fail. Queued answers are used in order; a
 * prompt with nothing queued acts as cancelled or empty.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>

#include "app/tests/form1_controls.h"
#include "app/tests/form1_harness.h"
#include "base/path_style.h"
#include "common/app_title.h"
#include "filelist/file_list.h"
#include "filelist/tests/list_rows.h"
#include "intake/samples.h"
#include "intake/scrambler.h"
#include "intake/tests/test_file_system_double.h"
#include "platform/file_names.h"

using namespace vantrel;
using vantrel::testing::Controls;
using vantrel::testing::FileSystemDouble;
using vantrel::testing::Form1Harness;
using vantrel::testing::ListRows;
using Kind = ScriptedPrompts::Kind;

namespace {

// The fixtures' paths are written POSIX style; on Windows they become drive paths ("/a.jxr" is
// "C:\\a.jxr"), as the program sees them there.
QString Native(const QString& posix) {
#ifdef _WIN32
    // For example "/pics/a.jxr" becomes "C:\pics\a.jxr", and a doubled slash stays doubled.
    return "C:" + QDir::toNativeSeparators(posix);
#else
    return posix;
#endif
}

// Applies the single-path conversion to each entry and keeps the order, so expected rows line up
// with chosen ones.
QStringList Native(const QStringList& posix) {
    QStringList out;
    for (const QString& p : posix) {
        out << Native(p);
    }
    return out;
}

// Creates the parent folders, then an empty file. Because QVERIFY returns from this helper, a
// failed open marks the test failed but does not stop the caller.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// A window whose file system lists in a fixed order and can be given attribute values.
struct IntakeFixture {
    // Members are built in declaration order: the temporary folder, then the double, then the
    // override that installs it, and only then the harness. So the window loads while the double
    // is already in place, and `use(fs)` never sees an unbuilt double.
    IntakeFixture() : use(fs) { h.Load(); }
    Form1& form() { return *h.form; }
    QTreeWidget* list() { return Controls(*h.form).ListView1; }
    // Paths in the platform's own spelling, as the dialogs and drops give them.
    QString Path(const QString& relative) const {
        // A relative name with forward slashes, such as "sub/b.JXR", comes back with the
        // platform's separators under the temporary folder.
        return QDir::toNativeSeparators(files.filePath(relative));
    }
    QString Root() const { return QDir::toNativeSeparators(files.path()); }

    QTemporaryDir files;
    FileSystemDouble fs;
    FileSystemOverride use;
    Form1Harness h;
};

// The caller owns the returned object, which is why the drop tests hold it in a unique_ptr.
QMimeData* DropOf(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) {
        urls << QUrl::fromLocalFile(p);
    }
    data->setUrls(urls);
    return data;
}

// Message texts are compared exactly, including the "\r\r" paragraph breaks, so any change to the
// wording must be made here as well.
const QString kTooMany = QStringLiteral(
    "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");
const QString kExtensionPrompt = QStringLiteral(
    "Enter file extensions to load, separated by spaces:\r\r(* for all files, txt for all txt "
    "files, doc for all doc files, etc.)");

}  // namespace

// Each slot builds its own fixture or harness, so nothing queued or stored in one test reaches the
// next.
class TestIntakeRoutes : public QObject {
    Q_OBJECT

  private slots:
    // "Add JXR File(s)"

    void addFilesDialogTitleAndFilter() {
        IntakeFixture fx;
        // No file answer is queued, so the dialog returns nothing; the test checks only what was
        // asked and that nothing was added.
        QTest::mouseClick(Controls(fx.form()).PushButton1, Qt::LeftButton);
        const auto dialogs = fx.h.prompts.RecordsOf(Kind::OpenFiles);
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].title, QString("Add File(s) - Hold Ctrl to select multiple files"));
        QCOMPARE(dialogs[0].preset, QString("JXR Files (*.jxr *.wdp *.hdp);;All Files (*)"));
        QCOMPARE(fx.list()->topLevelItemCount(), 0);  // cancelled
        QCOMPARE(fx.h.prompts.RecordsOf(Kind::Message).size(), 0);
    }

    // Each row passes the same list as both input and expected rows: paths are added as the dialog
    // returns them, unsorted, with a doubled slash kept and without checking that the file exists.
    void addFilesAppendsInOrderWithDuplicates_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("one file as returned")
            << Native(QStringList{"/pics//a.jxr"}) << Native(QStringList{"/pics//a.jxr"});
        QTest::newRow("several in a folder") << Native(QStringList{"/pics/b.jxr", "/pics/a.jxr"})
                                             << Native(QStringList{"/pics/b.jxr", "/pics/a.jxr"});
        QTest::newRow("several at the root")
            << Native(QStringList{"/a.jxr", "/b.jxr"}) << Native(QStringList{"/a.jxr", "/b.jxr"});
        QTest::newRow("missing file typed by hand") << Native(QStringList{"/nowhere/typed.png"})
                                                    << Native(QStringList{"/nowhere/typed.png"});
    }

    void addFilesAppendsInOrderWithDuplicates() {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, rows);
        IntakeFixture fx;
        // Two answers for two clicks; the expected rows are the list twice over, so a second add
        // appends duplicates rather than skipping them.
        fx.h.prompts.AnswerFiles(chosen);
        fx.h.prompts.AnswerFiles(chosen);
        fx.form().PushButton1_Click();
        fx.form().PushButton1_Click();
        QCOMPARE(ListRows(fx.list()), rows + rows);
    }

    // The first answer of 300 long names is refused as a whole. The second answer, the first 290
    // of them, is accepted in full, which shows the refusal depends on the size of the selection.
    void tooManyFilesAddsNothing() {
        IntakeFixture fx;
        QStringList chosen;
        // Each name with its separator takes 101 characters: 300 of them overflow 30000.
        for (int i = 0; i < 300; ++i) {
            chosen << Native(QString("/pics/%1.jxr").arg(i, 96, 10, QLatin1Char('0')));
        }
        fx.h.prompts.AnswerFiles(chosen);
        // Queued now, but used only by the click after the message, since each click takes exactly
        // one answer.
        fx.h.prompts.AnswerFiles(chosen.mid(0, 290));
        fx.form().PushButton1_Click();
        QCOMPARE(fx.list()->topLevelItemCount(), 0);
        const auto messages = fx.h.prompts.RecordsOf(Kind::Message);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, kTooMany);
        QCOMPARE(messages[0].title, ApplicationTitle());
        QCOMPARE(messages[0].icon, MessageIcon::None);
        QCOMPARE(messages[0].buttons, MessageButtons::Ok);
        // The refusal leaves no state behind that blocks the next add.
        fx.form().PushButton1_Click();
        QCOMPARE(fx.list()->topLevelItemCount(), 290);
    }

    // "Add All JXR File(s) In Folder"

    void addAllFiltersWhatItFinds() {
        // Name filtering, checked against the expected rows: a leading "~" excludes a file and a
        // trailing "~" does not, the extension is matched in any letter case, other extensions are
        // dropped, and subfolders at every depth are scanned.
        IntakeFixture fx;
        for (const char* name : {"photo.jxr", "~photo.jxr", "photo~.jxr", "a34.jxr", "a2.jxr",
                                 "a38.jxr", "other.txt", "sub/b.JXR", "sub/deeper/c.jxr"}) {
            Touch(fx.Path(name));
        }
        // Only the file reporting 34 is left out of the expected rows; the values 2 and 38 are
        // kept.
        fx.fs.attributes[fx.Path("a34.jxr")] = 34;
        fx.fs.attributes[fx.Path("a2.jxr")] = 2;
        fx.fs.attributes[fx.Path("a38.jxr")] = 38;
        fx.h.prompts.AnswerInput("jxr");
        fx.h.prompts.AnswerFolder(fx.Root());
        fx.form().PushButton4_Click();
        // The order is the double's listing order: the folder's own files come first, then each
        // level of subfolders.
        QCOMPARE(ListRows(fx.list()),
                 QStringList({fx.Path("a2.jxr"), fx.Path("a38.jxr"), fx.Path("photo.jxr"),
                              fx.Path("photo~.jxr"), fx.Path("sub/b.JXR"),
                              fx.Path("sub/deeper/c.jxr")}));
        // The pointer is set back to the default once the scan ends.
        QCOMPARE(fx.form().MousePointer(), pointer::kDefault);
        QVERIFY(fx.h.prompts.RecordsOf(Kind::Message).isEmpty());
    }

    // The links below build two self-loops, a link to the parent, a link to the file system root
    // and a second name for "sub". The scan must still end and list each real file once.
    void addAllEndsOnLinkLoopsAndListsEachFileOnce() {
#ifdef _WIN32
        QSKIP("symbolic links need a privilege on Windows, and Wine makes them as Unix links");
#endif
        IntakeFixture fx;
        for (const char* name : {"loop/a.jxr", "sub/b.jxr", "sub/deeper/c.jxr"}) {
            Touch(fx.Path(name));
        }
        namespace fs = std::filesystem;
        // Relative targets resolve against the link's own folder, so "." makes loop/l1 point back
        // to loop.
        fs::create_directory_symlink(".", fx.Path("loop/l1").toStdString());
        fs::create_directory_symlink(".", fx.Path("loop/l2").toStdString());
        fs::create_directory_symlink("..", fx.Path("sub/deeper/up").toStdString());
        // Files reachable through this link appear nowhere in the expected rows.
        fs::create_directory_symlink("/", fx.Path("sub/z:").toStdString());
        fs::create_directory_symlink(fx.Path("sub").toStdString(), fx.Path("again").toStdString());
        fx.h.prompts.AnswerInput("jxr");
        fx.h.prompts.AnswerFolder(fx.Root());
        fx.form().PushButton4_Click();
        const QString d = fx.Root();
        // "again" comes first in name order and so is the path that lists the folder.
        QCOMPARE(ListRows(fx.list()),
                 QStringList({d + "/again/b.jxr", d + "/loop/a.jxr", d + "/again/deeper/c.jxr"}));
        QCOMPARE(fx.form().MousePointer(), pointer::kDefault);
        // Any message, such as a report of an over-deep or failed listing, would raise this count
        // above two.
        QVERIFY(fx.h.prompts.Records().size() == 2);  // the prompt and the picker only
    }

    // Files are created with raw byte names through open(), since a QString cannot hold the
    // invalid byte. They are then added once by scanning a folder and once by dropping a folder.
    void namesThatAreNotUtf8AreAddedExactlyAndShownVisibly() {
#ifdef _WIN32
        QSKIP("Windows names are UTF-16: bytes that are not UTF-8 name no file there");
#endif
        IntakeFixture fx;
        // The temporary folder's own path is plain UTF-8, so byte names can be built by appending
        // to it.
        const QByteArray folder = fx.files.path().toUtf8();
        for (const char* sub : {"added", "dropped"}) {
            QDir().mkpath(fx.Path(sub));
        }
        for (const QByteArray& name :
             {folder + "/added/caf\xe9.jxr", folder + "/dropped/\xff.jxr"}) {
            const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        fx.h.prompts.AnswerInput("jxr");
        fx.h.prompts.AnswerFolder(fx.Path("added"));
        fx.form().PushButton4_Click();
        std::unique_ptr<QMimeData> data(new QMimeData);
        // The folder path is percent-encoded byte by byte, keeping "/", so the drop URL carries
        // the folder exactly as the file system names it.
        data->setUrls(
            {QUrl::fromEncoded("file://" + QUrl::toPercentEncoding(folder, "/") + "/dropped")});
        fx.form().ListView1_OLEDragDrop(data.get());
        const QStringList rows = ListRows(fx.list());
        QCOMPARE(rows.size(), 2);
        // EncodeFileName must give back the exact bytes on disk; a lossy conversion would name a
        // different file or none.
        QCOMPARE(EncodeFileName(rows[0]), folder + "/added/caf\xe9.jxr");
        QCOMPARE(EncodeFileName(rows[1]), folder + "/dropped/\xff.jxr");
        for (const QString& row : rows) {
            ::unlink(EncodeFileName(row).constData());  // Qt could not remove it by name
        }
        // The row's display text, not the stored path, shows the invalid byte as a visible escape,
        // as the expected text "\\xE9" shows.
        const QModelIndex first = fx.list()->model()->index(0, 0);
        const auto* delegate = qobject_cast<QStyledItemDelegate*>(fx.list()->itemDelegate());
        QVERIFY(delegate != nullptr);
        QCOMPARE(delegate->displayText(first.data(), QLocale()),
                 fx.Path("added") + "/caf\\xE9.jxr");
    }

    // One fixture is used across four clicks, so each step's answers and stored settings carry
    // into the next. Prompt records accumulate, which is why later checks index [1] and [3].
    void addAllAsksAndRemembers() {
        IntakeFixture fx;
        Touch(fx.Path("x.txt"));
        Touch(fx.Path("x.jxr"));
        const QString d = fx.Root();

        // First use: the default extension, no start folder.
        fx.h.prompts.AnswerInput("*");
        // The "*" answer takes every file, so both x.txt and x.jxr are added, in name order.
        fx.h.prompts.AnswerFolder(d);
        fx.form().PushButton4_Click();
        auto inputs = fx.h.prompts.RecordsOf(Kind::InputBox);
        QCOMPARE(inputs[0].text, kExtensionPrompt);
        QCOMPARE(inputs[0].title, ApplicationTitle());
        QCOMPARE(inputs[0].preset, QString("jxr wdp hdp"));
        auto pickers = fx.h.prompts.RecordsOf(Kind::BrowseForFolder);
        QCOMPARE(pickers[0].title, QString("Please select folder:"));
        QCOMPARE(pickers[0].preset, QString());
        QCOMPARE(ListRows(fx.list()), QStringList({fx.Path("x.jxr"), fx.Path("x.txt")}));
        QCOMPARE(fx.h.Stored("Extension").toString(), QString("*"));
        QCOMPARE(fx.h.Stored("LastFolder").toString(), d);

        // Second use: both proposed; a new extension is kept even when the picker is cancelled.
        fx.h.prompts.AnswerInput("txt");
        // No folder answer is queued, so the picker is cancelled. The extension "txt" is still
        // stored and the list keeps its 2 rows.
        fx.form().PushButton4_Click();
        QCOMPARE(fx.h.prompts.RecordsOf(Kind::InputBox)[1].preset, QString("*"));
        QCOMPARE(fx.h.prompts.RecordsOf(Kind::BrowseForFolder)[1].preset, d);
        QCOMPARE(fx.h.Stored("Extension").toString(), QString("txt"));
        QCOMPARE(fx.list()->topLevelItemCount(), 2);

        // An empty answer ends at once and keeps the stored extension.
        fx.form().PushButton4_Click();
        // With no answer queued the input box returns empty and the picker is never shown, so its
        // count stays at 2.
        QCOMPARE(fx.h.prompts.RecordsOf(Kind::BrowseForFolder).size(), 2);
        QCOMPARE(fx.h.Stored("Extension").toString(), QString("txt"));
        QCOMPARE(fx.form().MousePointer(), pointer::kDefault);

        // The single extension once proposed stands for all three.
        fx.h.Store("Extension", "jxr");
        // This is the fourth input box, hence index 3; a stored "jxr" is proposed as the full
        // default "jxr wdp hdp".
        fx.form().PushButton4_Click();
        QCOMPARE(fx.h.prompts.RecordsOf(Kind::InputBox)[3].preset, QString("jxr wdp hdp"));
    }

    // Several extensions at once, in any letter case; when nothing is found the user reads why.
    void addAllTakesSeveralExtensionsAndSaysWhyNothingCame_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");  // DIR stands for the folder
        // The answer mixes commas, semicolons, leading dots, "*." and upper case; all three listed
        // extensions are still matched, in subfolders too.
        QTest::newRow("blanks, commas, semicolons, dots")
            << "jxr, .WDP;*.hdp" << false << QStringList{"a.JXR", "b.wdp", "sub/c.HDP"} << "";
        QTest::newRow("nothing matches")
            << "png tif" << false << QStringList{}
            << "No files added: no file with the extension png or tif is in DIR or the folders "
               "below it.";
        QTest::newRow("folder cannot be read")
            << "jxr" << true << QStringList{}
            << "No files added: the folder DIR cannot be read (Device not ready).";
    }
    // An empty message column means no message is expected; when one is expected, only the last
    // message is compared, after DIR is replaced by the root path.
    void addAllTakesSeveralExtensionsAndSaysWhyNothingCame() {
        QFETCH(QString, answer);
        QFETCH(bool, unreadable);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        IntakeFixture fx;
        for (const char* name : {"a.JXR", "b.wdp", "notes.txt", "sub/c.HDP", "sub/d.jpg"}) {
            Touch(fx.Path(name));
        }
        const QString d = fx.Root();
        if (unreadable) {
            // The failing entry is the root path with a trailing separator, the form the scan asks
            // the double to list.
            fx.fs.failingFileListings << d + kSeparator;
        }
        fx.h.prompts.AnswerInput(answer);
        fx.h.prompts.AnswerFolder(d);
        fx.form().PushButton4_Click();
        QStringList expected;
        for (const QString& row : rows) {
            expected << fx.Path(row);
        }
        QCOMPARE(ListRows(fx.list()), expected);
        const auto messages = fx.h.prompts.RecordsOf(Kind::Message);
        // The texts in the data rows name the extensions joined with "or" and, for a failed
        // listing, the error text the double gives.
        QCOMPARE(messages.isEmpty() ? QString() : messages.last().text,
                 QString(message).replace("DIR", d));
    }

    // The zero-delay timer fires only if the scan processes events while it runs. Otherwise
    // pointerDuringScan stays -1 and the first comparison fails.
    void addAllShowsTheHourglassDuringTheScan() {
        IntakeFixture fx;
        QDir().mkpath(fx.Path("sub"));
        int pointerDuringScan = -1;
        // The lambda captures the fixture by reference; it runs before the click handler returns,
        // while fx is still alive.
        QTimer::singleShot(0, [&] { pointerDuringScan = fx.form().MousePointer(); });
        fx.h.prompts.AnswerInput("jxr");
        fx.h.prompts.AnswerFolder(fx.Root());
        fx.form().PushButton4_Click();
        QCOMPARE(pointerDuringScan, pointer::kHourglass);
        QCOMPARE(fx.form().MousePointer(), pointer::kDefault);
    }

    // Listing a/ fails, yet b/ is still scanned, so the failure is reported once and does not end
    // the scan.
    void addAllReportsAFailedListingAndGoesOn() {
        IntakeFixture fx;
        Touch(fx.Path("a/1.jxr"));
        Touch(fx.Path("b/2.jxr"));
        // The trailing "/" matches the way the scan names a folder it lists.
        fx.fs.failingFileListings << fx.Path("a/");
        fx.h.prompts.AnswerInput("jxr");
        fx.h.prompts.AnswerFolder(fx.Root());
        fx.form().PushButton4_Click();
        QCOMPARE(ListRows(fx.list()), QStringList{fx.Path("b/2.jxr")});
        const auto messages = fx.h.prompts.RecordsOf(Kind::Message);
        QCOMPARE(messages.size(), 1);
        // The text between the first "\r\n" and the next "\r\r" names the handler where the
        // failure was caught; only that part is compared.
        QCOMPARE(messages[0].text.section("\r\n", 1).section("\r\r", 0, 0),
                 QString("in Vantrel2021/08/31.Form1.PushButton4_Click at line 126"));
        QCOMPARE(fx.form().MousePointer(), pointer::kDefault);
    }

    // Drops

    void dragOverRefusesDataWithoutFiles_data() {
        // kind picks the payload: 0 plain text that looks like a path, 1 a web URL, 2 a local file
        // URL. Only the last is accepted.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("text") << 0 << false;
        QTest::newRow("web address") << 1 << false;
        QTest::newRow("local file") << 2 << true;
    }

    void dragOverRefusesDataWithoutFiles() {
        QFETCH(int, kind);
        QFETCH(bool, accepted);
        IntakeFixture fx;
        QMimeData data;
        if (kind == 0) {
            data.setText("/some/path.jxr");
        } else if (kind == 1) {
            data.setUrls({QUrl("https://example.org/a.jxr")});
        } else {
            data.setUrls({QUrl::fromLocalFile("/anything.jxr")});
        }
        // Setting the hourglass first shows a busy window still accepts a file drag.
        fx.form().SetMousePointer(pointer::kHourglass);  // busy does not matter
        Qt::DropAction effect = Qt::CopyAction;
        fx.form().ListView1_OLEDragOver(&data, effect);
        QCOMPARE(effect, accepted ? Qt::CopyAction : Qt::IgnoreAction);
    }

    // Dropped folders are scanned with the default extensions and no prompt, while dropped files
    // are added as given. ~loose.jxr is kept despite its "~", gone.jxr is kept though missing, and
    // the repeated drop entry appears twice.
    void dropAddsFilesAndWalksFoldersInOrder() {
        IntakeFixture fx;
        for (const char* name : {"one/a.png", "one/~skip.jxr", "one/h34.jxr", "one/sub/b.txt",
                                 "one/sub/d.WDP", "one/e.hdp", "two/c.jxr", "~loose.jxr"}) {
            Touch(fx.Path(name));
        }
        QDir().mkpath(fx.Path("empty"));
        // As in the Add All test, the file reporting 34 is left out of the scan.
        fx.fs.attributes[fx.Path("one/h34.jxr")] = 34;
        std::unique_ptr<QMimeData> data(
            DropOf({fx.Path("one"), fx.Path("~loose.jxr"), fx.Path("empty"), fx.Path("two"),
                    fx.Path("gone.jxr"), fx.Path("~loose.jxr")}));
        // The drop leaves the pointer as it found it, hourglass included, and shows no prompt.
        fx.form().SetMousePointer(pointer::kHourglass);
        fx.form().ListView1_OLEDragDrop(data.get());
        QCOMPARE(ListRows(fx.list()),
                 QStringList({fx.Path("one/e.hdp"), fx.Path("one/sub/d.WDP"), fx.Path("~loose.jxr"),
                              fx.Path("two/c.jxr"), fx.Path("gone.jxr"), fx.Path("~loose.jxr")}));
        QCOMPARE(fx.form().MousePointer(), pointer::kHourglass);
        QVERIFY(fx.h.prompts.Records().isEmpty());
    }

    // The three drop entries are handled in order: one adds a.jxr, two's listing fails and adds
    // nothing, not even its subfolder, and one/a.jxr is added again.
    void aFailingPathIsSkippedAndEarlierRowsStay() {
        IntakeFixture fx;
        Touch(fx.Path("one/a.jxr"));
        Touch(fx.Path("two/b.jxr"));
        Touch(fx.Path("two/sub/c.jxr"));
        // Failing the listing of two/ hides both b.jxr and two/sub/c.jxr, so the folder's
        // subfolders are reached only through its own listing.
        fx.fs.failingFileListings << fx.Path("two/");
        std::unique_ptr<QMimeData> data(
            DropOf({fx.Path("one"), fx.Path("two"), fx.Path("one/a.jxr")}));
        fx.form().ListView1_OLEDragDrop(data.get());
        // No message count is checked here; only the rows are.
        QCOMPARE(ListRows(fx.list()), QStringList({fx.Path("one/a.jxr"), fx.Path("one/a.jxr")}));
    }

    void dropsAreReportedAsCopiesNeverMoves_data() {
        QTest::addColumn<Qt::DropActions>("offered");
        QTest::addColumn<Qt::DropAction>("proposed");
        QTest::addColumn<Qt::DropAction>("reported");
        // The reported action is Copy whenever Copy is offered, whatever the drag proposed;
        // otherwise it is Link if offered; with Move alone the drop is refused.
        QTest::newRow("copy or move, move proposed")
            << (Qt::CopyAction | Qt::MoveAction) << Qt::MoveAction << Qt::CopyAction;
        QTest::newRow("every action") << (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
                                      << Qt::LinkAction << Qt::CopyAction;
        QTest::newRow("link or move")
            << (Qt::LinkAction | Qt::MoveAction) << Qt::MoveAction << Qt::LinkAction;
        QTest::newRow("move only")
            << Qt::DropActions(Qt::MoveAction) << Qt::MoveAction << Qt::IgnoreAction;
    }

    // On the rows' area and on the header strip, each delivered as Qt delivers a drag: to the
    // nearest widget under the pointer that accepts drops.
    void dropsAreReportedAsCopiesNeverMoves() {
        // The drop is sent at two points, so an accepted case adds a.jxr twice and a refused case
        // adds nothing.
        QFETCH(Qt::DropActions, offered);
        QFETCH(Qt::DropAction, proposed);
        QFETCH(Qt::DropAction, reported);
        IntakeFixture fx;
        Touch(fx.Path("a.jxr"));
        fx.form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form()));
        std::unique_ptr<QMimeData> data(DropOf({fx.Path("a.jxr")}));
        const QWidget* header = fx.list()->header();
        // The first point is on the rows' viewport; the second is on the header strip, halfway
        // down its height.
        for (const QPoint at : {fx.list()->viewport()->mapTo(&fx.form(), QPoint(20, 20)),
                                header->mapTo(&fx.form(), QPoint(20, header->height() / 2))}) {
            QWidget* target = fx.form().childAt(at);
            // Climbs from the innermost child to the first widget that accepts drops, as Qt does
            // for a real drag.
            while (target != nullptr && !target->acceptDrops()) {
                target = target->parentWidget();
            }
            QVERIFY(target != nullptr);
            const QPoint local = target->mapFrom(&fx.form(), at);
            QDragEnterEvent enter(local, offered, data.get(), Qt::LeftButton, {});
            enter.setDropAction(proposed);
            QApplication::sendEvent(target, &enter);
            // An unaccepted event counts as IgnoreAction whatever its action field holds, so the
            // comparison works for refused drops too.
            QCOMPARE(enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction, reported);
            QDropEvent drop(QPointF(local), offered, data.get(), Qt::LeftButton, {});
            drop.setDropAction(proposed);
            QApplication::sendEvent(target, &drop);
            QCOMPARE(drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction, reported);
        }
        // Two rows are expected: one for each target point.
        const int rows = reported == Qt::IgnoreAction ? 0 : 2;
        QCOMPARE(fx.list()->topLevelItemCount(), rows);
    }

    // Unlike the handler tests, the events go to the list's viewport, so this checks that the
    // widget routes real drag events to the drop handler.
    void aRealDropEventReachesTheList() {
        IntakeFixture fx;
        Touch(fx.Path("d/a.jxr"));
        fx.form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.form()));
        std::unique_ptr<QMimeData> data(DropOf({fx.Path("d")}));
        QWidget* vp = fx.list()->viewport();
        // Only Copy is offered and no action is set, so the default proposed action is accepted
        // unchanged.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(vp, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(vp, &drop);
        QCOMPARE(ListRows(fx.list()), QStringList{fx.Path("d/a.jxr")});
    }

    void commandLinePathsReachTheList() {
        IntakeFixture fx;
        Touch(fx.Path("d/a.jxr"));
        // Start-up paths follow the drop rules: the folder is scanned and the missing file is
        // added as given.
        fx.form().AddStartPaths({fx.Path("d"), fx.Path("gone.jxr")});
        QCOMPARE(ListRows(fx.list()), QStringList({fx.Path("d/a.jxr"), fx.Path("gone.jxr")}));
    }

    // Sample files

    void samplesAreRecordedAtFirstStartAndLoadedOnce() {
        // The Samples folder is filled before Load, since the sample record is taken when the
        // window first loads; sub/c.jxr lies in a subfolder and is not expected in the record.
        Form1Harness h;
        const QString samples = h.programFolder() + kSeparator + "Samples";
        Touch(samples + "/a.jxr");
        Touch(samples + "/b.jxr");
        QDir().mkpath(samples + "/sub");
        Touch(samples + "/sub/c.jxr");
        // Load returns the window the harness holds; f stays valid as long as h does.
        Form1& f = h.Load();

        const QString a = samples + kSeparator + "a.jxr";
        const QString b = samples + kSeparator + "b.jxr";
        // The stored value must not be the plain joined paths in either order; it must unscramble
        // to them with kSampleKey.
        const QString stored = h.Stored("Snapshot").toString();
        QVERIFY(stored != a + "|" + b && stored != b + "|" + a);
        const QString record = UnscrambleText(stored, QString::fromLatin1(kSampleKey));
        QVERIFY(record == a + "|" + b || record == b + "|" + a);

        // Both clicks ask whether to open the Samples folder: the first is answered No, the second
        // Yes. Only the second leads to an OpenUrl record.
        h.prompts.AnswerMessage(MessageAnswer::No);
        h.prompts.AnswerMessage(MessageAnswer::Yes);
        // The rows follow the record's own order, whichever of a and b came first.
        QTest::mouseClick(Controls(f).PushButton7, Qt::LeftButton);
        QCOMPARE(ListRows(Controls(f).ListView1), record.split('|'));
        // A removed row comes back, a deleted file and a file added later do not.
        delete Controls(f).ListView1->takeTopLevelItem(
            int(ListRows(Controls(f).ListView1).indexOf(a)));
        // b's row stays in the list while its file is deleted from disk.
        QFile::remove(b);
        Touch(samples + "/later.jxr");
        f.PushButton7_Click();
        // b remains from the first load and a is appended again; neither deleted b nor later.jxr,
        // which is absent from the record, is added by the second click.
        QCOMPARE(ListRows(Controls(f).ListView1), QStringList({b, a}));

        const auto questions = h.prompts.RecordsOf(Kind::Message);
        QCOMPARE(questions.size(), 2);
        for (const auto& q : questions) {
            QCOMPARE(q.text, QString("Would you like this software to open the folder where "
                                     "these sample files are stored (so that you can view them "
                                     "before working with them)?"));
            QCOMPARE(q.buttons, MessageButtons::YesNo);
            QCOMPARE(q.icon, MessageIcon::None);
            QCOMPARE(q.title, ApplicationTitle());
        }
        // The folder URL ends in "/", so the folder itself is opened rather than a file.
        const auto opened = h.prompts.RecordsOf(Kind::OpenUrl);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].text, QUrl::fromLocalFile(samples + "/").toString());
    }

    // With no Samples folder the stored record is empty; the click still asks its question and
    // adds no row.
    void withoutSamplesTheRecordIsEmptyAndTheQuestionStillComes() {
        Form1Harness h;
        Form1& f = h.Load();
        QCOMPARE(h.Stored("Snapshot").toString(), QString());
        f.PushButton7_Click();
        QCOMPARE(Controls(f).ListView1->topLevelItemCount(), 0);
        QCOMPARE(h.prompts.RecordsOf(Kind::Message).size(), 1);
    }

    // Copies the sample files built next to the binary into the harness's program folder. It
    // checks there are exactly three and each is under 200 KiB.
    void shippedSamplesAreRecordedAndLoaded() {
        Form1Harness h;
        const QString shipped = QStringLiteral(VANTREL_BIN_DIR "/Samples");
        const QString samples = h.programFolder() + kSeparator + "Samples";
        QDir().mkpath(samples);
        QStringList expected;
        for (const QString& name : QDir(shipped).entryList(QDir::Files, QDir::Name)) {
            QVERIFY(QFile::copy(shipped + "/" + name, samples + "/" + name));
            // 200 * 1024 bytes, that is 200 KiB.
            QVERIFY(QFileInfo(samples + "/" + name).size() < 200 * 1024);
            expected << samples + kSeparator + name;
        }
        // Rows are sorted before comparing, since the load order need not be name order.
        QCOMPARE(expected.size(), 3);
        Form1& f = h.Load();
        f.PushButton7_Click();
        QStringList rows = ListRows(Controls(f).ListView1);
        rows.sort();
        QCOMPARE(rows, expected);
    }

    // Deletes the stored record after Load, so the next read finds no value at all.
    void anAbsentRecordNamesNoFile() {
        Form1Harness h;
        h.Load();
        // This organisation, application and key are the settings location that the record is read
        // from.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Wrenfold", "Wrenfold")
            .remove("Vantrel/Snapshot");
        QVERIFY(RecordedSamplePaths() != QStringList{});  // "False" unscrambled, one part
        h.form->PushButton7_Click();
        QCOMPARE(Controls(*h.form).ListView1->topLevelItemCount(), 0);
    }

    // The program folder's name mixes scripts and the sample name is non-Latin; recording then
    // reading back must return the path unchanged.
    void samplePathsInAnyScriptSurvive() {
        Form1Harness h;
        h.Load();
        const QString program = QDir::toNativeSeparators(
            h.root.filePath(QString::fromUtf16(u"\u7A0B\u5E8F J\u00FCrgen")));
        const QString sample = program + kSeparator + "Samples" + kSeparator +
                               QString::fromUtf16(u"\u0444\u043E\u0442\u043E.jxr");
        Touch(sample);
        // Called directly, after Load, with a program folder other than the harness's own.
        RecordSampleFiles(program);
        QCOMPARE(RecordedSamplePaths(), QStringList{sample});
    }

    // A sample whose name is not UTF-8 is recorded and loaded with its own bytes.
    void aSampleNamedInBytesThatAreNotUtf8IsOffered() {
#ifdef _WIN32
        QSKIP("Windows names are UTF-16: bytes that are not UTF-8 name no file there");
#endif
        // Like the list test above, but for the sample record: the raw byte name must go through
        // recording, loading and back to the same bytes.
        Form1Harness h;
        const QByteArray samples = h.programFolder().toUtf8() + "/Samples";
        QDir().mkpath(QString::fromUtf8(samples));
        const QByteArray name = samples + "/caf\xe9.jxr";
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        Form1& f = h.Load();
        // The recorded path is the decoded form of the bytes, so encoding the loaded row must
        // return the original name.
        QCOMPARE(RecordedSamplePaths(), QStringList{DecodeFileName(name)});
        f.PushButton7_Click();
        const QStringList rows = ListRows(Controls(f).ListView1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(EncodeFileName(rows[0]), name);
        ::unlink(name.constData());
    }

    // The Snapshot value is written with ScrambleText before Load. Load must use this stored
    // value, and the one path in it is loaded.
    void aRecordOfOneCodePerCharacterStillLoads() {
        Form1Harness h;
        const QString program =
            QDir::toNativeSeparators(h.root.filePath(QString::fromUtf16(u"M\u00FCller")));
        const QString path = program + kSeparator + "Samples" + kSeparator + "a.jxr";
        Touch(path);
        // The stored path lies under h.root, not the harness's program folder, so only the stored
        // record can explain the loaded row.
        h.Store("Snapshot", ScrambleText(path, QString::fromLatin1(kSampleKey)));
        Form1& f = h.Load();
        f.PushButton7_Click();
        QCOMPARE(ListRows(Controls(f).ListView1), QStringList{path});
    }
};

// Builds the test executable's main; the moc include supplies the Q_OBJECT code for the test
// class.
QTEST_MAIN(TestIntakeRoutes)
#include "test_form1_intake.moc"
