/*
 * Checks that file names keep their exact bytes. DecodeFileName and EncodeFileName must round-trip
 * any byte string, and VisibleText must show bytes that are not UTF-8 as \x escapes.
 * LocalFileOfUrl must keep percent-encoded bytes. On POSIX, a file made under bytes that are not
 * UTF-8 is listed, opened, queried, passed to a child shell and found again by ExactPathOf from
 * its lossy UTF-8 form. A last test lists and opens names in other scripts.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "base/visible_text.h"
#include "platform/can_open_file.h"
#include "platform/file_attributes.h"
#include "platform/file_names.h"
#include "platform/file_system.h"
#include "platform/process_runner.h"
#include "under_wine.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace vantrel;

namespace {

#ifndef _WIN32
// Makes a file under its exact bytes, past Qt's conversions.
void TouchBytes(const QByteArray& path) {
    // Raw open takes the byte path as given, so no Qt name conversion can alter it; the descriptor
    // is only needed to create the file.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
}
#endif

}  // namespace

class TestFileNames : public QObject {
    Q_OBJECT

  private slots:
    // Each invalid sequence must come back byte for byte and show as one \xNN per byte. Valid
    // UTF-8, the last row included, must show as its characters.
    void bytesRoundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("visible");
        QTest::newRow("plain") << QByteArray("photo.jxr") << "photo.jxr";
        QTest::newRow("valid UTF-8") << QByteArray("caf\xc3\xa9 \xf0\x9f\x93\xb7")
                                     << QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x93\xb7");
        // A lone byte that is not UTF-8 shows as the four characters \xE9.
        QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9.jxr") << "caf\\xE9.jxr";
        QTest::newRow("cut sequence") << QByteArray("a\xe2\x82") << "a\\xE2\\x82";
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << "\\xC0\\xAF";
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xbf") << "\\xED\\xB3\\xBF";
        QTest::newRow("pair ending in the escape range")
            << QByteArray("\xf0\x90\x82\x80") << QString::fromUtf8("\xf0\x90\x82\x80");
    }

    void bytesRoundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, visible);
        // Both checks start from the decoded text: encoding must restore the exact bytes, and
        // VisibleText must escape only what could not decode.
        const QString text = DecodeFileName(bytes);
        QCOMPARE(EncodeFileName(text), bytes);
        QCOMPARE(VisibleText(text), visible);
    }

    void urlsKeepTheirBytes() {
#ifdef _WIN32
        // Names there are UTF-16, with no bytes to keep; the path comes in the system's
        // separators.
        QCOMPARE(LocalFileOfUrl(QUrl::fromLocalFile("C:/photos/caf\u00e9 x.jxr")),
                 "C:\\photos\\caf\u00e9 x.jxr");
        // A file URL with a host becomes a share path with two leading backslashes.
        QCOMPARE(LocalFileOfUrl(QUrl("file://srv/share/a.jxr")), "\\\\srv\\share\\a.jxr");
#else
        // %E9 on its own is not valid UTF-8, yet once re-encoded it must come back as that one
        // byte.
        QCOMPARE(EncodeFileName(LocalFileOfUrl(QUrl::fromEncoded("file:///tmp/caf%E9%20x.jxr"))),
                 QByteArray("/tmp/caf\xe9 x.jxr"));
        QCOMPARE(LocalFileOfUrl(QUrl::fromLocalFile("/tmp/caf\u00e9.jxr")), "/tmp/caf\u00e9.jxr");
#endif
        // A URL that is not a local file yields an empty string.
        QVERIFY(LocalFileOfUrl(QUrl("https://example.org/a.jxr")).isEmpty());
    }

    void namesThatAreNotUtf8ListOpenAndPassToAChild() {
#ifdef _WIN32
        QSKIP("names are UTF-16 there, never bytes that are not UTF-8");
#else
        QTemporaryDir dir;
        const QByteArray folder = dir.path().toUtf8();
        TouchBytes(folder + "/caf\xe9.jxr");
        NativeFileSystem fs;
        // The listing must give exactly this one file, under a name that encodes back to the
        // original bytes.
        const FolderListing listing = fs.ListFiles(dir.path(), "*.jxr");
        QCOMPARE(listing.names.size(), 1);
        const QString path = dir.path() + "/" + listing.names[0];
        QCOMPARE(EncodeFileName(path), folder + "/caf\xe9.jxr");
        QVERIFY(CanOpenFile(path));
        QVERIFY(HasModificationTime(path));
        QVERIFY(FileAttributes(path).has_value());

        // The child reads its argument byte for byte.
        ProcessRunner child(dir.filePath("err.txt"));
        // The shell prints its first argument to standard error with printf %s, so the output is
        // the path's bytes with nothing added. The test expects Start to return 0 and the child to
        // end within ten seconds.
        QCOMPARE(child.Start("/bin/sh", {"-c", "printf %s \"$0\" >&2", path}, 0), 0);
        QVERIFY(child.WaitForEnd(10000));
        QCOMPARE(EncodeFileName(child.ErrorOutput()), folder + "/caf\xe9.jxr");

        // What a file dialog returns for it leads back to the file.
        const QString shown = QString::fromUtf8(folder + "/caf\xe9.jxr");
        // Decoded as UTF-8, the byte E9 becomes U+FFFD. ExactPathOf must map that text back to the
        // real path, and it leaves a path that needs no mapping as it is.
        QVERIFY(shown.contains(QChar(0xFFFD)));
        QCOMPARE(ExactPathOf(shown), path);
        QCOMPARE(ExactPathOf(dir.path() + "/other.jxr"), dir.path() + "/other.jxr");
        ::unlink(EncodeFileName(path).constData());  // Qt could not remove it by name
#endif
    }

    // Names that Windows-1252 lacks, a lone surrogate among them (Windows keeps any UTF-16
    // unit), list and open as they are.
    void namesInAnyScriptListAndOpen() {
        QTemporaryDir dir;
        QString name = QString::fromUtf8("\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe \xf0\x9f\x93\xb7");
#ifdef _WIN32
        if (!UnderWine()) {  // Wine keeps names as UTF-8, where a lone surrogate has no place
            // 0xD800 is a high surrogate with no partner.
            name += QChar(0xD800);
        }
#endif
        name += ".jxr";
        const QString path = QDir::toNativeSeparators(dir.filePath(name));
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        NativeFileSystem fs;
        // The listing must return the name exactly as it was made, with no character replaced.
        QCOMPARE(fs.ListFiles(dir.path(), "*.jxr").names, QStringList{name});
        QVERIFY(CanOpenFile(path));
        QVERIFY(HasModificationTime(path));
        QVERIFY(FileAttributes(path).has_value());
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_file_names.moc"
