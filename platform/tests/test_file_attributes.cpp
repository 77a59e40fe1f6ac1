/*
 * Checks FileAttributes against real entries made in a temporary folder. Each data row gives an
 * entry kind, a name, whether to bury it past 300 characters, marks to set, and the value expected
 * back as an int, with kNothing where no attributes should come. Make builds the entry and Mark
 * sets the marks; the test then reads the value and compares it. On Windows the expected values
 * are sums of the system's attribute bits. On POSIX, hidden comes from a leading dot and read-only
 * from the mode.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/file_attributes.h"
#include "platform/make_folder.h"
#include "under_wine.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/long_path.h"
#endif

using namespace vantrel;

namespace {

enum class Entry { File, Folder, LinkToFile, LinkToFolder, DanglingLink, Missing };

constexpr int kNothing = -1;  // no attributes: there is no such entry

// Links get a sibling target named path plus .target, so link and target share one folder. A
// dangling link points at path plus .gone, which is never made. Missing makes nothing, so nothing
// exists at path.
void Make(Entry entry, const QString& path) {
    switch (entry) {
        case Entry::File: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            break;
        }
        case Entry::Folder:
            QVERIFY(QDir().mkdir(path));
            break;
        case Entry::LinkToFile:
            Make(Entry::File, path + ".target");
            QVERIFY(QFile::link(path + ".target", path));
            break;
        case Entry::LinkToFolder:
            Make(Entry::Folder, path + ".target");
            QVERIFY(QFile::link(path + ".target", path));
            break;
        case Entry::DanglingLink:
            QVERIFY(QFile::link(path + ".gone", path));
            break;
        case Entry::Missing:
            break;
    }
}

// Windows: sets exactly `marks`. POSIX: only the read-only mark can be given, by the mode.
void Mark(const QString& path, std::uint32_t marks) {
#ifdef _WIN32
    // With no marks nothing is set, so the entry keeps the attributes it was made with, as the
    // plain folder row's 16 expects.
    if (marks != 0) {
        QVERIFY(SetFileAttributesW(LongPathForSystem(path).c_str(), marks) != 0);
    }
#else
    // POSIX has no hidden, system or archive bit to set. Read-only is made by leaving only the
    // owner's read permission.
    if ((marks & attr::kReadOnly) != 0) {
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    }
#endif
}

}  // namespace

// Lets Entry be stored in a QTest data column and read back by QFETCH.
Q_DECLARE_METATYPE(Entry)

class TestFileAttributes : public QObject {
    Q_OBJECT

  private slots:
    void attributesOfRealEntries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<bool>("deep");  // below folders that take the path past 300 characters
        QTest::addColumn<std::uint32_t>("marks");
        QTest::addColumn<int>("expected");
#ifdef _WIN32
        // Expected values add up the attribute bits: hidden 2 plus archive 32 gives 34, and system
        // 4 more gives 38.
        QTest::newRow("hidden, archive")
            << "a.jxr" << Entry::File << false << (attr::kHidden | attr::kArchive) << 34;
        QTest::newRow("hidden, system, archive")
            << "a.jxr" << Entry::File << false << (attr::kHidden | attr::kSystem | attr::kArchive)
            << 38;
        QTest::newRow("hidden") << "a.jxr" << Entry::File << false << attr::kHidden << 2;
        QTest::newRow("read-only") << "a.jxr" << Entry::File << false << attr::kReadOnly << 1;
        // 22 is the folder's 16 plus hidden 2 and system 4.
        QTest::newRow("hidden, system folder")
            << "d" << Entry::Folder << false << (attr::kHidden | attr::kSystem) << 22;
        QTest::newRow("folder") << "d" << Entry::Folder << false << 0u << 16;
        QTest::newRow("hidden, archive, past 300 characters")
            << "a.jxr" << Entry::File << true << (attr::kHidden | attr::kArchive) << 34;
#else
        // A plain file reads 0, a leading dot adds 2 for hidden, and a folder reads 16, so a dot
        // folder is 18.
        QTest::newRow("file") << "a.jxr" << Entry::File << false << 0u << 0;
        QTest::newRow("dot name is hidden") << ".a.jxr" << Entry::File << false << 0u << 2;
        QTest::newRow("read-only") << "a.jxr" << Entry::File << false << attr::kReadOnly << 1;
        QTest::newRow("folder") << "d" << Entry::Folder << false << 0u << 16;
        QTest::newRow("dot folder") << ".d" << Entry::Folder << false << 0u << 18;
        // A link to a folder reads 1024 plus 16, that is 1040, and a link to a file reads 1024
        // alone.
        QTest::newRow("link to a folder") << "l" << Entry::LinkToFolder << false << 0u << 1040;
        QTest::newRow("link to a file") << "l" << Entry::LinkToFile << false << 0u << 1024;
        // Once its target is gone, the link yields no attributes, the same as a missing entry.
        QTest::newRow("link that leads nowhere")
            << "l" << Entry::DanglingLink << false << 0u << kNothing;
        QTest::newRow("dot name, past 300 characters")
            << ".a.jxr" << Entry::File << true << 0u << 2;
#endif
        // This row runs on both systems.
        QTest::newRow("missing") << "a.jxr" << Entry::Missing << false << 0u << kNothing;
    }

    void attributesOfRealEntries() {
        QFETCH(QString, name);
        QFETCH(Entry, entry);
        QFETCH(bool, deep);
        QFETCH(std::uint32_t, marks);
        QFETCH(int, expected);
#ifdef _WIN32
        // Under Wine every file has the archive bit, so file rows expecting no archive bit, such
        // as hidden alone at 2 or read-only at 1, are skipped there.
        if (entry == Entry::File && (static_cast<std::uint32_t>(expected) & attr::kArchive) == 0 &&
            UnderWine()) {
            QSKIP("Wine gives every file the archive bit");
        }
#endif
        QTemporaryDir dir;
        QString folder = QDir::toNativeSeparators(dir.path());
        // Three folder names of 100 letters each add 303 characters, so a deep path is past 300
        // whatever the temporary folder's length. MakeFolderPath is expected to return nullopt.
        if (deep) {
            for (const QChar c : {u'a', u'b', u'c'}) {
                folder += QDir::separator() + QString(100, c);
            }
            QCOMPARE(MakeFolderPath(folder), std::nullopt);
        }
        const QString path = folder + QDir::separator() + name;
        Make(entry, path);
        Mark(path, marks);

        // An empty optional becomes kNothing, so missing and dangling rows compare as -1.
        const auto attributes = FileAttributes(path);
        QCOMPARE(attributes ? static_cast<int>(*attributes) : kNothing, expected);
        // Confirms that deep rows did exceed 300 characters.
        QVERIFY(path.size() > 300 || !deep);
#ifdef _WIN32
        SetFileAttributesW(LongPathForSystem(path).c_str(), FILE_ATTRIBUTE_NORMAL);  // removable
#endif
    }

    // An empty path yields nullopt.
    void nothingForNoPath() {
        QCOMPARE(FileAttributes(QString()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestFileAttributes)
#include "test_file_attributes.moc"
