#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "base/path_style.h"
#include "intake/folder_files.h"
#include "intake/folder_walk.h"
#include "intake/tests/test_file_system_double.h"
#include "platform/file_names.h"
#include "platform/scripted_prompts.h"

using namespace vantrel;
using vantrel::testing::FileSystemDouble;

namespace {

// A tree in a temporary folder; paths are relative to its root and come back in the platform's
// own spelling, as the folder picker gives them.
class Tree {
  public:
    explicit Tree(std::initializer_list<const char*> folders) {
        for (const char* f : folders) {
            QDir().mkpath(Path(QString::fromUtf8(f)));
        }
    }
    QString Path(const QString& relative = {}) const {
        return QDir::toNativeSeparators(relative.isEmpty() ? dir.path() : dir.filePath(relative));
    }
    // The folder as the walker holds it: full path with a trailing separator.
    QString Entry(const QString& relative = {}) const { return Path(relative) + kSeparator; }
    QStringList Entries(const QStringList& relatives) const {
        QStringList out;
        for (const QString& r : relatives) {
            out << Entry(r);
        }
        return out;
    }
    void Link(const QString& relative, const QString& target) const {
        std::filesystem::create_directory_symlink(target.toStdString(),
                                                  Path(relative).toStdString());
    }
    void Touch(const QString& relative) const {
        QFile f(Path(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
};

QStringList Walk(const Tree& tree, FileSystem& fs, ScriptedPrompts& prompts) {
    QStringList folders{tree.Entry()};
    GetSubDirectories2016(folders, true, prompts, fs);
    return folders;
}

const ListingError kDenied{ListingFailure::PermissionDenied, QStringLiteral("Permission denied")};

}  // namespace

class TestFolderWalk : public QObject {
    Q_OBJECT

  private slots:
    void walksBreadthFirstGroupedByParent() {
        Tree tree{"A/A1/X", "A/A2", "B/B1"};
        FileSystemDouble fs;
        ScriptedPrompts prompts;
        QCOMPARE(
            Walk(tree, fs, prompts),
            QStringList{tree.Entry()} + tree.Entries({"A", "B", "A/A1", "A/A2", "B/B1", "A/A1/X"}));
        QVERIFY(prompts.Records().isEmpty());
    }

    void emptyStartFolderStaysAlone() {
        Tree tree{};
        FileSystemDouble fs;
        ScriptedPrompts prompts;
        QCOMPARE(Walk(tree, fs, prompts), QStringList{tree.Entry()});
    }

    void withoutRecursionOnlyOneLevel() {
        Tree tree{"A/A1", "B"};
        FileSystemDouble fs;
        ScriptedPrompts prompts;
        QStringList folders{tree.Entry()};
        GetSubDirectories2016(folders, false, prompts, fs);
        QCOMPARE(folders, QStringList{tree.Entry()} + tree.Entries({"A", "B"}));
    }

    void attributeValuesDecideWhatIsWalked_data() {
        QTest::addColumn<std::uint32_t>("value");
        QTest::addColumn<bool>("walked");
        QTest::newRow("hidden only") << 18u << true;
        QTest::newRow("hidden system") << 22u << false;
        QTest::newRow("hidden system reparse") << 1046u << false;
        QTest::newRow("hidden system archive") << 54u << true;
        QTest::newRow("reparse only") << 1040u << true;
    }

    void attributeValuesDecideWhatIsWalked() {
        QFETCH(std::uint32_t, value);
        QFETCH(bool, walked);
        Tree tree{"A/A1", "S/S1", "Z"};
        FileSystemDouble fs;
        fs.attributes[tree.Path("S")] = value;
        ScriptedPrompts prompts;
        const QStringList expected =
            walked ? QStringList{tree.Entry()} + tree.Entries({"A", "S", "Z", "A/A1", "S/S1"})
                   : QStringList{tree.Entry()} + tree.Entries({"A", "Z", "A/A1"});
        QCOMPARE(Walk(tree, fs, prompts), expected);
    }

    void realHiddenFolderIsWalked() {
        Tree tree{".hidden/inner"};
        FileSystemDouble fs;
        ScriptedPrompts prompts;
        QCOMPARE(Walk(tree, fs, prompts),
                 QStringList{tree.Entry()} + tree.Entries({".hidden", ".hidden/inner"}));
    }

    void hiddenSystemStartFolderStaysButIsNotWalked() {
        Tree tree{"A"};
        FileSystemDouble fs;
        fs.attributes[tree.Path()] = 22;
        ScriptedPrompts prompts;
        QCOMPARE(Walk(tree, fs, prompts), QStringList{tree.Entry()});
    }

    void rootIsWalkedWhateverItsAttributes() {
        Tree tree{"A"};
        FileSystemDouble fs;
        fs.attributes[tree.Path()] = 22;
        fs.rootFolders << tree.Entry();
        ScriptedPrompts prompts;
        QCOMPARE(Walk(tree, fs, prompts), QStringList{tree.Entry()} + tree.Entries({"A"}));
    }

    // Every folder that can be opened is walked, with everything below it, whatever its name
    // holds: other scripts, typographic marks, control characters, bytes that are not UTF-8.
    void foldersOfAnyNameAreWalked_data() {
        QTest::addColumn<QByteArray>("name");  // as the system stores it
        QTest::newRow("Cyrillic") << QString::fromUtf16(u"Фото").toUtf8();
        QTest::newRow("Chinese") << QString::fromUtf16(u"写真").toUtf8();
        QTest::newRow("typographic apostrophe") << QString::fromUtf16(u"Mike’s photos").toUtf8();
        QTest::newRow("en dash") << QString::fromUtf16(u"2024 – summer").toUtf8();
        QTest::newRow("control character") << QByteArray("a\x01");
        QTest::newRow("delete") << QByteArray("a\x7f");
        QTest::newRow("question mark") << QByteArray("what?");
        QTest::newRow("a byte that is not UTF-8") << QByteArray("caf\xe9");
        QTest::newRow("blanks and dots") << QByteArray("a b.c");
    }
    void foldersOfAnyNameAreWalked() {
        QFETCH(QByteArray, name);
        Tree tree{"A"};
#ifdef _WIN32
        // Names there are UTF-16 text, and some characters name nothing.
        const QString text = QString::fromUtf8(name);
        if (text.toUtf8() != name) {
            QSKIP("Windows names are UTF-16: bytes that are not UTF-8 name no folder there");
        }
        if (std::any_of(text.begin(), text.end(), [](QChar c) {
                return c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c);
            })) {
            QSKIP("Windows forbids this character in a name");
        }
        QVERIFY(QDir().mkpath(tree.Path(text + "/below")));
#else
        const QByteArray below = tree.Path().toUtf8() + "/" + name + "/below";
        QVERIFY(std::filesystem::create_directories(below.toStdString()));
#endif
        FileSystemDouble fs;
        ScriptedPrompts prompts;
        const QString folder = tree.Entry(DecodeFileName(name));
        const QStringList folders = Walk(tree, fs, prompts);
        QCOMPARE(folders.size(), 4);
        QVERIFY(folders.contains(tree.Entry("A")));
        QVERIFY(folders.contains(folder));
        QCOMPARE(folders.last(), folder + "below" + kSeparator);
#ifndef _WIN32
        std::filesystem::remove_all(tree.Path().toUtf8().toStdString() + "/" + name.toStdString());
#endif
    }

    void refusedListingsAreDroppedSilently_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("kept");
        QTest::newRow("permission denied") << int(ListingFailure::PermissionDenied) << false;
        QTest::newRow("not found") << int(ListingFailure::NotFound) << false;
        QTest::newRow("other failure") << int(ListingFailure::Other) << true;
    }

    void refusedListingsAreDroppedSilently() {
        QFETCH(int, kind);
        QFETCH(bool, kept);
        Tree tree{"A/A1", "B/B1", "C/C1", "D"};
        FileSystemDouble fs;
        const ListingError error{static_cast<ListingFailure>(kind), "refused"};
        fs.refusedListings[tree.Entry("B")] = error;
        fs.refusedListings[tree.Entry("C")] = error;
        ScriptedPrompts prompts;
        const QStringList expected =
            kept ? QStringList{tree.Entry()} + tree.Entries({"A", "B", "C", "D", "A/A1"})
                 : QStringList{tree.Entry()} + tree.Entries({"A", "D", "A/A1"});
        QCOMPARE(Walk(tree, fs, prompts), expected);
        QVERIFY(prompts.Records().isEmpty());
    }

    void namesBeforeAFailedListingAreKept() {
        Tree tree{"R/A", "R/B", "R/C"};
        FileSystemDouble fs;
        fs.refusedListings[tree.Entry("R")] = kDenied;
        fs.partialCount = 1;
        ScriptedPrompts prompts;
        QCOMPARE(Walk(tree, fs, prompts), QStringList{tree.Entry()} + tree.Entries({"R/A"}));
    }

    void refusedStartFolderLeavesAnEmptyList() {
        Tree tree{"A"};
        FileSystemDouble fs;
        fs.refusedListings[tree.Entry()] = kDenied;
        ScriptedPrompts prompts;
        QVERIFY(Walk(tree, fs, prompts).isEmpty());
    }

    // Paths far beyond 260 characters are walked to the bottom; a folder that is not there is
    // passed over and left in the list.
    void longPathsAreWalkedAndMissingFoldersPassedOver() {
        Tree tree{};
        const QString segment(40, QLatin1Char('d'));
        QString relative = segment;
        QStringList expected{tree.Entry(), tree.Entry("missing")};
        for (int i = 0; i < 12; ++i) {
            QVERIFY(QDir().mkpath(tree.Path(relative)));
            expected << tree.Entry(relative);
            relative += "/" + segment;
        }
        FileSystemDouble fs;
        ScriptedPrompts prompts;
        QStringList folders{tree.Entry(), tree.Entry("missing")};
        GetSubDirectories2016(folders, true, prompts, fs);
        QCOMPARE(folders, expected);
        QVERIFY(folders.last().size() > 400);
        QVERIFY(prompts.Records().isEmpty());
    }

    void otherFailuresAreReportedAndTheWalkGoesOn() {
        Tree tree{"A/A1", "B/B1"};
        FileSystemDouble fs;
        fs.unopenableFolders << tree.Entry("A");
        ScriptedPrompts prompts;
        // A cannot be opened: its own level reports it when walking it, the level above when
        // copying it back; a failed test counts as passed, so A is still kept.
        QCOMPARE(Walk(tree, fs, prompts),
                 QStringList{tree.Entry()} + tree.Entries({"A", "B", "B/B1"}));
        const auto reports = prompts.RecordsOf(ScriptedPrompts::Kind::Message);
        QCOMPARE(reports.size(), 2);
        for (const auto& [report, step] : {std::pair{reports[0], 112}, {reports[1], 158}}) {
            QCOMPARE(report.title, QString("Application Error"));
            QCOMPARE(report.icon, MessageIcon::Warning);
            QVERIFY2(report.text.startsWith("Path not found\r\nin DorrinTitle2021/08/31.AddFolder."
                                            "GetSubDirectories2016 at line " +
                                            QString::number(step) + "\r\r"),
                     qPrintable(report.text));
        }
    }

    void linksBackUpAreNotFollowedAndEachFolderIsWalkedOnce() {
#ifdef _WIN32
        QSKIP("symbolic links need a privilege on Windows, and Wine makes them as Unix links");
#endif
        Tree elsewhere{"E1"};
        Tree tree{"A/A1", "B", "loop"};
        tree.Link("loop/l1", ".");
        tree.Link("loop/l2", ".");
        tree.Link("A/A1/up", "..");
        tree.Link("A/self", tree.Path("A"));
        tree.Link("B/root", "/");
        tree.Link("A/there", elsewhere.Path());
        tree.Link("B/again", elsewhere.Path());
        tree.Link("B/sibling", "../A");
        FileSystemDouble fs;
        ScriptedPrompts prompts;
        // "A/there" reaches the other tree first; "B/again" and "B/sibling" lead to folders
        // already walked.
        QCOMPARE(Walk(tree, fs, prompts),
                 QStringList{tree.Entry()} +
                     tree.Entries({"A", "B", "loop", "A/A1", "A/there", "A/there/E1"}));
        QVERIFY(prompts.Records().isEmpty());
    }

    void aLinkedStartFolderIsWalked() {
#ifdef _WIN32
        QSKIP("symbolic links need a privilege on Windows, and Wine makes them as Unix links");
#endif
        Tree elsewhere{"E1"};
        Tree tree{};
        tree.Link("to", elsewhere.Path());
        FileSystemDouble fs;
        ScriptedPrompts prompts;
        QStringList folders{tree.Entry("to")};
        GetSubDirectories2016(folders, true, prompts, fs);
        QCOMPARE(folders, tree.Entries({"to", "to/E1"}));
    }

    void foldersAndFilesComeInNameOrder() {
#ifdef _WIN32
        // Names there that differ only in case name one file.
        const QStringList folders{"b", "img1", "Img2", "img10"};
        const QStringList files{"a.jxr", "p1.jxr", "P9.jxr", "p10.jxr"};
#else
        const QStringList folders{"B", "b", "img1", "Img2", "img10"};
        const QStringList files{"A.jxr", "a.jxr", "p1.jxr", "P9.jxr", "p10.jxr"};
#endif
        // Made in reverse order and listed as the system gives them; the walk and the listing
        // bring them into order.
        Tree tree{};
        for (auto f = folders.crbegin(); f != folders.crend(); ++f) {
            QVERIFY(QDir().mkpath(tree.Path(*f)));
        }
        for (auto f = files.crbegin(); f != files.crend(); ++f) {
            tree.Touch(*f);
        }
        NativeFileSystem fs;
        ScriptedPrompts prompts;
        QCOMPARE(Walk(tree, fs, prompts), QStringList{tree.Entry()} + tree.Entries(folders));
        QCOMPARE(ListFolderFiles(tree.Path(), "*.jxr", fs), files);
    }

    void yieldsSoOtherEventsRunDuringTheWalk() {
        Tree tree{"A", "B"};
        FileSystemDouble fs;
        ScriptedPrompts prompts;
        bool ranDuringWalk = false;
        QTimer::singleShot(0, [&] { ranDuringWalk = true; });
        QStringList folders{tree.Entry()};
        GetSubDirectories2016(folders, true, prompts, fs);
        QVERIFY(ranDuringWalk);
    }

    void listsOpenableMatchingFiles_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("trailingSeparator");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("case ignored") << "*.jxr" << false << QStringList{"a.jxr", "b.JXR"};
        QTest::newRow("with separator") << "*.jxr" << true << QStringList{"a.jxr", "b.JXR"};
        QTest::newRow("every file")
            << "*.*" << false << QStringList{".hidden", "a.jxr", "b.JXR", "c.txt", "noext"};
        QTest::newRow("no match") << "*.png" << false << QStringList{};
    }

    void listsOpenableMatchingFiles() {
        QFETCH(QString, pattern);
        QFETCH(bool, trailingSeparator);
        QFETCH(QStringList, expected);
        Tree tree{"folder.jxr"};
        for (const char* name : {"a.jxr", "b.JXR", "c.txt", "noext", ".hidden"}) {
            tree.Touch(name);
        }
#ifndef _WIN32  // a link there is a shortcut file, which opens like any other
        QVERIFY(QFile::link(tree.Path("gone.jxr"), tree.Path("dangling.jxr")));
#endif
        FileSystemDouble fs;
        const QStringList names =
            ListFolderFiles(trailingSeparator ? tree.Entry() : tree.Path(), pattern, fs);
#ifdef _WIN32
        // The system's collation there decides where a leading "." sorts; the order of names
        // has its own test above.
        QStringList sorted = names;
        sorted.sort();
        expected.sort();
        QCOMPARE(sorted, expected);
#else
        QCOMPARE(names, expected);
#endif
        QCOMPARE(names.size(), expected.size());  // never one empty name
    }

    void listingAMissingFolderGivesNothing() {
        Tree tree{};
        FileSystemDouble fs;
        QVERIFY(ListFolderFiles(tree.Path("missing"), "*.*", fs).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "test_folder_walk.moc"
