/*
 * Exercises NativeFileSystem and its helpers on real entries in temporary folders. MatchesWildcard
 * is checked against data rows. CanOpenFile is checked on files, folders, devices, pipes, links
 * and broken paths. Files and subfolders are listed apart, with their failure reports. The tests
 * also cover OpenFolder's attributes and root detection, EntryExists on links, and the scoped
 * FileSystemOverride. Each test builds its own entries, so no test depends on another's order.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/can_open_file.h"
#include "platform/file_system.h"
#include "platform/wildcard.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using namespace vantrel;

namespace {

// Opening for writing creates an empty file, which QFile closes when it is destroyed.
void Touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

}  // namespace

class TestFileSystem : public QObject {
    Q_OBJECT

  private slots:
    // The rows follow the system's wildcard rules. Case is ignored and *.* matches names with no
    // dot or a leading dot. A trailing .* matches a name with no dot, ? needs exactly one
    // character, and an empty pattern matches nothing.
    void wildcardFollowsTheSystemsRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("extension") << "a.jxr"
                                   << "*.jxr" << true;
        QTest::newRow("case ignored") << "b.JXR"
                                      << "*.jxr" << true;
        QTest::newRow("other extension") << "c.txt"
                                         << "*.jxr" << false;
        QTest::newRow("longer extension") << "d.jxrx"
                                          << "*.jxr" << false;
        QTest::newRow("star dot star, no dot") << "noext"
                                               << "*.*" << true;
        QTest::newRow("star dot star, dot first") << ".hidden"
                                                  << "*.*" << true;
        QTest::newRow("star") << "x.y.z"
                              << "*" << true;
        QTest::newRow("question mark") << "a1.jxr"
                                       << "a?.jxr" << true;
        QTest::newRow("question mark needs one") << "a.jxr"
                                                 << "a?.jxr" << false;
        QTest::newRow("two stars") << "photo-2021.jxr"
                                   << "*-*.jxr" << true;
        QTest::newRow("name dot star, no dot") << "readme"
                                               << "readme.*" << true;
        // Case is ignored for accented capitals too, not only ASCII.
        QTest::newRow("accented letters") << "\u00C9T\u00C9.JXR"
                                          << "\u00E9t\u00E9.jxr" << true;
        QTest::newRow("empty pattern") << "a"
                                       << "" << false;
    }

    void wildcardFollowsTheSystemsRules() {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(MatchesWildcard(name, pattern), matches);
    }

    void canOpenFileOnlyForExistingFiles() {
        QTemporaryDir dir;
        Touch(dir.filePath("a.jxr"));
        QVERIFY(QDir(dir.path()).mkdir("sub"));
#ifdef _WIN32
        QVERIFY(!CanOpenFile("NUL"));  // a device, not a file
#else
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
        // mkfifo takes the path as file-system bytes, hence QFile::encodeName.
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600) == 0);
        QVERIFY(!CanOpenFile(dir.filePath("pipe")));  // never opened: no waiting for a writer
        // A character device is refused like a folder: the rows here pass only the regular file.
        QVERIFY(!CanOpenFile("/dev/null"));
        // A link whose target is missing is refused, like a missing path.
        QVERIFY(!CanOpenFile(dir.filePath("dangling")));
#endif

        QVERIFY(CanOpenFile(dir.filePath("a.jxr")));
        QVERIFY(!CanOpenFile(dir.filePath("sub")));
        QVERIFY(!CanOpenFile(dir.filePath("missing")));
        QVERIFY(!CanOpenFile(QString()));
        // The part before a NUL names an existing file; the whole path does not.
        QVERIFY(!CanOpenFile(dir.filePath("a.jxr") + QChar(0) + "x"));
    }

    void listsFilesAndFoldersApart() {
        QTemporaryDir dir;
        for (const char* name : {"a.jxr", "b.JXR", "c.txt", ".hidden.jxr"}) {
            Touch(dir.filePath(name));
        }
        // A folder whose name matches *.jxr must still stay out of the file listing.
        QVERIFY(QDir(dir.path()).mkdir("folder.jxr"));
        QVERIFY(QDir(dir.path()).mkdir(".secret"));
        NativeFileSystem fs;

        // The folder path may end in a separator. Dot-named entries are listed too, so hidden
        // names are not filtered out.
        QStringList files = fs.ListFiles(dir.path() + "/", "*.jxr").names;
        // Sorted before comparing, because the listing order is not fixed.
        files.sort();
        QCOMPARE(files, QStringList({".hidden.jxr", "a.jxr", "b.JXR"}));

        const FolderListing folders = fs.ListSubfolders(dir.path() + "/");
        QVERIFY(!folders.error);
        QStringList names = folders.names;
        names.sort();
        QCOMPARE(names, QStringList({".secret", "folder.jxr"}));
    }

    void missingFolderHasNoFilesAndRefusesItsListing() {
        QTemporaryDir dir;
        NativeFileSystem fs;
        // ListFiles on a missing folder gives no names and no error, while ListSubfolders on it
        // reports NotFound with a description.
        const FolderListing files = fs.ListFiles(dir.filePath("missing/"), "*.*");
        QVERIFY(files.names.isEmpty());
        QVERIFY(!files.error);
        const FolderListing listing = fs.ListSubfolders(dir.filePath("missing/"));
        QVERIFY(listing.names.isEmpty());
        QVERIFY(listing.error);
        QCOMPARE(listing.error->kind, ListingFailure::NotFound);
        QVERIFY(!listing.error->description.isEmpty());
    }

    void listingFilesOfAFileFails() {
        QTemporaryDir dir;
        Touch(dir.filePath("a"));
        NativeFileSystem fs;
        // A regular file given as a folder also reports NotFound.
        QCOMPARE(fs.ListSubfolders(dir.filePath("a/")).error->kind, ListingFailure::NotFound);
    }

    void foldersOpenWithTheirAttributes() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(".secret"));
        Touch(dir.filePath("file"));
        NativeFileSystem fs;
        QString secret = dir.filePath(".secret/");
#ifdef _WIN32
        // Windows needs the hidden attribute set explicitly; on POSIX the leading dot is what
        // makes .secret hidden.
        secret = QDir::toNativeSeparators(secret);
        QVERIFY(
            SetFileAttributesW(reinterpret_cast<const wchar_t*>(dir.filePath(".secret").utf16()),
                               FILE_ATTRIBUTE_HIDDEN) != 0);
        const QString root = QDir::toNativeSeparators(QDir::rootPath());  // the drive's root
        const QString rootTwice = root + "\\";
#else
        const QString root = "/";
        const QString rootTwice = "//";
#endif

        const FolderInfo hidden = fs.OpenFolder(secret).value();
        // 18 is the folder's 16 plus hidden 2, on both systems.
        QCOMPARE(hidden.attributes, 18u);
        QVERIFY(!hidden.isRoot);
        QVERIFY(fs.OpenFolder(root)->isRoot);
        // A root written with a doubled separator must still be recognised as the root.
        QVERIFY(fs.OpenFolder(rootTwice)->isRoot);
        // A missing folder or a plain file opens to no value.
        QVERIFY(!fs.OpenFolder(dir.filePath("missing/")));
        QVERIFY(!fs.OpenFolder(dir.filePath("file")));
        // Attributes gives the same 18 for the path as OpenFolder.
        QCOMPARE(fs.Attributes(secret), std::optional<std::uint32_t>(18));
    }

    void entriesAreFoundWithoutFollowingLinks() {
#ifdef _WIN32
        QSKIP("making a symbolic link takes a privilege there");
#endif
        QTemporaryDir dir;
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
        NativeFileSystem fs;
        QVERIFY(fs.EntryExists(dir.path()));
        // The dangling link itself counts as an entry, while the name it points at does not.
        QVERIFY(fs.EntryExists(dir.filePath("dangling")));
        QVERIFY(!fs.EntryExists(dir.filePath("gone")));
        QVERIFY(!fs.EntryExists(QString()));
    }

    void overrideIsUndoneAtTheEndOfItsScope() {
        NativeFileSystem other;
        FileSystem* before = &TheFileSystem();
        {
            // TheFileSystem returns other while use lives, and the previous one again once the
            // block ends.
            FileSystemOverride use(other);
            QCOMPARE(&TheFileSystem(), static_cast<FileSystem*>(&other));
        }
        QCOMPARE(&TheFileSystem(), before);
    }
};

QTEST_GUILESS_MAIN(TestFileSystem)
#include "test_file_system.moc"
