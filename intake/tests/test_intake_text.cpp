/*
 * Unit tests for the intake text helpers, run as a Qt Test object without a GUI. They cover the
 * single-byte table between characters and codes 0 to 255, the key-based scrambler built on that
 * table, the byte-text form of file paths, the NUL-separated text of chosen files, the file-name
 * buffer limit, and the conversion of bar-separated filters into the toolkit's form. Each
 * data-driven slot pairs with a *_data slot of the same name, which adds the columns and rows that
 * QFETCH reads one row at a time. The scrambler cases share kKey, and their expected values take
 * its first letter as 'r' and its length as eight.
 */
#include <QTest>

#include "intake/ansi_code.h"
#include "intake/file_dialog_text.h"
#include "intake/scrambler.h"
#include "platform/file_names.h"

using namespace vantrel;

namespace {

// Built from kSampleKey as Latin-1, so each byte becomes one QChar.
const QString kKey = QString::fromLatin1(kSampleKey);
// Separates the folder and the file names in the dialog text of several files.
constexpr QChar kNul = QChar(0);

// Holds one character for each code from `from` to `to` inclusive, so CodesText(1, 255) is 255
// characters long.
QString CodesText(int from, int to) {
    QString text;
    for (int code = from; code <= to; ++code) {
        text += CharOfAnsiCode(code);
    }
    return text;
}

}  // namespace

class TestIntakeText : public QObject {
    Q_OBJECT

  private slots:
    // Letters keep their code, 128 is the euro sign, and an unassigned slot such as 129 maps to
    // the control character of the same number. A character the page lacks falls back to 63, the
    // code of '?'. This covers U+0080, whose slot 128 is taken by the euro, and Cyrillic.
    void ansiCodes_data() {
        QTest::addColumn<QChar>("character");
        QTest::addColumn<int>("code");
        QTest::newRow("letter") << QChar(u'A') << 65;
        QTest::newRow("euro sign") << QChar(u'\u20AC') << 128;
        QTest::newRow("unassigned 129") << QChar(u'\u0081') << 129;
        QTest::newRow("en dash") << QChar(u'\u2013') << 150;
        QTest::newRow("y diaeresis") << QChar(u'\u0178') << 159;
        QTest::newRow("no-break space") << QChar(u'\u00A0') << 160;
        QTest::newRow("e acute") << QChar(u'\u00E9') << 233;
        QTest::newRow("C1 control the page lacks") << QChar(u'\u0080') << 63;
        QTest::newRow("Cyrillic") << QChar(u'\u0416') << 63;
    }

    void ansiCodes() {
        QFETCH(QChar, character);
        QFETCH(int, code);
        QCOMPARE(AnsiCodeOf(character), code);
    }

    // All 256 codes must survive the round trip, so CharOfAnsiCode never yields a character that
    // AnsiCodeOf turns into '?', except for 63 itself.
    void everyCodeMapsToACharacterAndBack() {
        for (int code = 0; code <= 255; ++code) {
            QCOMPARE(AnsiCodeOf(CharOfAnsiCode(code)), code);
        }
    }

    void scramblerRoundTripsEveryCodeFrom1To255() {
        // Every code against every key letter: the text is longer than 255 * key length.
        QString text;
        // Builds kKey.size() blocks, each holding codes 1 to 255 followed by the code 1 + shift.
        // Code 0 is left out because it does not come back (see codeZeroComesBackAs255).
        for (int shift = 0; shift < kKey.size(); ++shift) {
            text += CodesText(1, 255) + CharOfAnsiCode(1 + shift);
        }
        const QString scrambled = ScrambleText(text, kKey);
        QCOMPARE(scrambled.size(), text.size());
        // The text changes, yet every scrambled code stays within 1 to 255 and is never 0.
        QVERIFY(scrambled != text);
        for (const QChar c : scrambled) {
            QVERIFY(AnsiCodeOf(c) >= 1 && AnsiCodeOf(c) <= 255);
        }
        QCOMPARE(UnscrambleText(scrambled, kKey), text);
    }

    void scramblerValues_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("scrambled");
        // The rows trace the sum with the key letter 'r' (114). 'a' is 97, and 97 + 114 = 211. 142
        // + 114 = 256 wraps to 1. 255 + 114 = 369, less 255, gives 114. Unscrambling must return
        // each original code.
        QTest::newRow("plain sum") << int('a') << int('a') + int('r');  // 211
        QTest::newRow("sum 256 wraps to 1") << 256 - int('r') << 1;
        QTest::newRow("sum above 255 less 255") << 255 << int('r');
    }

    void scramblerValues() {
        QFETCH(int, code);
        QFETCH(int, scrambled);
        const QString out = ScrambleText(QString(CharOfAnsiCode(code)), kKey);
        QCOMPARE(AnsiCodeOf(out[0]), scrambled);
        QCOMPARE(AnsiCodeOf(UnscrambleText(out, kKey)[0]), code);
    }

    // 0 + 114 scrambles to 114, which is also what 255 scrambles to (369 - 255). Unscrambling
    // yields codes in 1 to 255, so 0 comes back as 255.
    void codeZeroComesBackAs255() {
        QCOMPARE(AnsiCodeOf(UnscrambleText(ScrambleText(QString(QChar(0)), kKey), kKey)[0]), 255);
    }

    // Ten 'a's against the eight-letter key. The first eight are 'a' plus each key letter, with no
    // wrap expected. Positions 8 and 9 reuse key letters 0 and 1, and empty text stays empty.
    void keyStartsAgainAfterItsLastLetter() {
        const QString scrambled = ScrambleText(QString(10, QLatin1Char('a')), kKey);
        QCOMPARE(scrambled.size(), 10);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(AnsiCodeOf(scrambled[i]), 'a' + kKey[i].unicode());
        }
        QCOMPARE(scrambled[8], scrambled[0]);
        QCOMPARE(scrambled[9], scrambled[1]);
        QCOMPARE(ScrambleText(QString(), kKey), QString());
    }

    void pathsSurviveAsBytes_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("ascii") << "/opt/vantrel/Samples/a.jxr";
        QTest::newRow("latin") << QString::fromUtf16(
            u"/home/J\u00FCrgen/Samples/\u00E9t\u00E9.jxr");
        QTest::newRow("other scripts")
            << QString::fromUtf16(u"/home/\u0416\u0435\u043D\u044F/\u5199\u771F/a.jxr");
        QTest::newRow("empty") << QString();
        // A name holding a lone surrogate, next to empty, ASCII, Latin and non-Latin paths.
        QTest::newRow("a name that is not UTF-8") << QString("/opt/Samples/caf") + QChar(0xDCE9);
    }

    void pathsSurviveAsBytes() {
        QFETCH(QString, path);
        // ByteTextOf gives one character per byte of the encoded name, which the size comparison
        // checks.
        const QString bytes = ByteTextOf(path);
        QCOMPARE(bytes.size(), EncodeFileName(path).size());
        // The predicate stands in for the existence check that PathOfByteText makes, and accepts
        // only the original path.
        const auto isPath = [&](const QString& p) { return p == path; };
        QCOMPARE(PathOfByteText(UnscrambleText(ScrambleText(bytes, kKey), kKey), isPath), path);
    }

    // The path is scrambled as its characters, not as encoded bytes. Because the predicate rejects
    // every candidate, PathOfByteText must fall back to reading each code as one character.
    void recordOfOneCodePerCharacterStillReads() {
        // Written one code page character per character: "ü" is the single code 252.
        const QString path = QString::fromUtf16(u"C:\\Programme\\M\u00FCller\\Samples\\a.jxr");
        const auto isFile = [](const QString&) { return false; };  // no file by the bytes
        QCOMPARE(PathOfByteText(UnscrambleText(ScrambleText(path, kKey), kKey), isFile), path);
    }

    // One chosen file gives its path unchanged. Several give their folder, then each name, all
    // separated by NUL. RowsOfFileNameText must turn that text back into the chosen paths.
    void explorerTextAndRows_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        const int posix = int(PathStyle::Posix);
        const int windows = int(PathStyle::Windows);
        // No choice gives empty text, which reads back as a single empty row, not as no rows.
        QTest::newRow("nothing") << posix << QStringList{} << QString() << QStringList{""};
        QTest::newRow("one file") << posix << QStringList{"/pics/a.jxr"} << "/pics/a.jxr"
                                  << QStringList{"/pics/a.jxr"};
        QTest::newRow("one file kept as returned") << posix << QStringList{"/pics//a.jxr"}
                                                   << "/pics//a.jxr" << QStringList{"/pics//a.jxr"};
        // A root folder keeps its separator ("/" or "C:\"), while other folders are written
        // without a trailing one. The rows join folder and name with the style's separator.
        QTest::newRow("root") << posix << QStringList{"/a.jxr", "/b.jxr"}
                              << QString("/") + kNul + "a.jxr" + kNul + "b.jxr"
                              << QStringList{"/a.jxr", "/b.jxr"};
        QTest::newRow("folder") << posix << QStringList{"/pics/b.jxr", "/pics/a.jxr"}
                                << QString("/pics") + kNul + "b.jxr" + kNul + "a.jxr"
                                << QStringList{"/pics/b.jxr", "/pics/a.jxr"};
        QTest::newRow("drive root") << windows << QStringList{"C:\\a.jxr", "C:\\b.jxr"}
                                    << QString("C:\\") + kNul + "a.jxr" + kNul + "b.jxr"
                                    << QStringList{"C:\\a.jxr", "C:\\b.jxr"};
        QTest::newRow("network folder")
            << windows << QStringList{"\\\\srv\\share\\dir\\a.jxr", "\\\\srv\\share\\dir\\b.jxr"}
            << QString("\\\\srv\\share\\dir") + kNul + "a.jxr" + kNul + "b.jxr"
            << QStringList{"\\\\srv\\share\\dir\\a.jxr", "\\\\srv\\share\\dir\\b.jxr"};
        // A name that lies below the folder keeps its relative subfolder in the text.
        QTest::newRow("typed name in another folder")
            << posix << QStringList{"/pics/a.jxr", "/pics/old/b.jxr"}
            << QString("/pics") + kNul + "a.jxr" + kNul + "old/b.jxr"
            << QStringList{"/pics/a.jxr", "/pics/old/b.jxr"};
    }

    void explorerTextAndRows() {
        QFETCH(int, style);
        QFETCH(QStringList, chosen);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        // The style travels as an int in the data table and is cast back here.
        const auto s = static_cast<PathStyle>(style);
        QCOMPARE(ExplorerFileNameText(chosen, s), text);
        QCOMPARE(RowsOfFileNameText(text, s), rows);
    }

    // The limit is inclusive: 30000 characters fit and 30001 do not.
    void fileNameBufferHolds30000Characters() {
        QVERIFY(!ExceedsFileNameBuffer(QString(30000, QLatin1Char('a'))));
        QVERIFY(ExceedsFileNameBuffer(QString(30001, QLatin1Char('a'))));
    }

    // Bar-separated description and pattern pairs become "description (patterns)" joined by ";;",
    // and a trailing bar adds no entry. A description that already shows its patterns is kept as
    // it is. Otherwise the patterns are appended with spaces in place of semicolons.
    void filterInTheToolkitsForm_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("toolkit");
        QTest::newRow("program's filter")
            << "JXR Files (*.jxr *.wdp *.hdp)|*.jxr;*.wdp;*.hdp|All Files (*)|*|"
            << "JXR Files (*.jxr *.wdp *.hdp);;All Files (*)";
        QTest::newRow("no trailing bar") << "JXR Files (*.jxr)|*.jxr"
                                         << "JXR Files (*.jxr)";
        QTest::newRow("pattern added") << "Images|*.jxr;*.wdp|All|*.*"
                                       << "Images (*.jxr *.wdp);;All (*.*)";
    }

    void filterInTheToolkitsForm() {
        QFETCH(QString, filter);
        QFETCH(QString, toolkit);
        QCOMPARE(ToolkitFilter(filter), toolkit);
    }
};

// Supplies main with a non-GUI application object. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestIntakeText)
#include "test_intake_text.moc"
