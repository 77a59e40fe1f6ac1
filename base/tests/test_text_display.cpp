#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include "base/shortened_text.h"
#include "base/visible_text.h"

using namespace vantrel;

namespace {

// One unit per UTF-16 code unit: widths a test can count by eye.
int Units(const QString& s) {
    return static_cast<int>(s.size());
}

}  // namespace

class TestTextDisplay : public QObject {
    Q_OBJECT

  private slots:
    void visibleTextShowsWhatWouldBreakOrTurnALine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Holiday 2024.jxr"
                               << "Holiday 2024.jxr";
        QTest::newRow("line feed, return, tab") << "a\nb\rc\td.jxr"
                                                << "a\\nb\\rc\\td.jxr";
        QTest::newRow("NUL, escape, DEL") << QString("n") + QChar(0) + "e\x1B" + "d\x7F"
                                          << "n\\x00e\\x1Bd\\x7F";
        QTest::newRow("C1 next line") << QString("a") + QChar(0x85) + "b"
                                      << "a\\x85b";
        QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b"
                                        << "a\\u2028b";
        QTest::newRow("right-to-left override") << QString("x") + QChar(0x202E) + "gpj.jxr"
                                                << "x\\u202Egpj.jxr";
        QTest::newRow("byte kept as a lone surrogate") << QString("a") + QChar(0xDCE9) + "b"
                                                       << "a\\xE9b";
        QTest::newRow("other lone surrogate") << QString("a") + QChar(0xD800) + "b"
                                              << "a\\uD800b";
        QTest::newRow("accents, CJK, emoji kept")
            << QString::fromUtf8("été 写真 \xF0\x9F\x8C\x85.jxr")
            << QString::fromUtf8("été 写真 \xF0\x9F\x8C\x85.jxr");
    }
    void visibleTextShowsWhatWouldBreakOrTurnALine() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(VisibleText(text), shown);
    }

    void shortenInMiddleKeepsBothEnds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        const QString e = QString(QChar(kEllipsis));
        QTest::newRow("fits") << "short.jxr" << 9 << "short.jxr";
        QTest::newRow("one too long") << "abcdefghij" << 9 << "abcd" + e + "ghij";
        QTest::newRow("odd room goes to the start") << "abcdefghij" << 8 << "abcd" + e + "hij";
        QTest::newRow("only the ellipsis") << "abcdefghij" << 1 << e;
        QTest::newRow("not even that") << "abcdefghij" << 0 << e;
        const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character, two units
        QTest::newRow("surrogate pair whole") << clef + clef + clef + clef << 4 << clef + e;
    }
    void shortenInMiddleKeepsBothEnds() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, shown);
        QCOMPARE(ShortenInMiddle(text, width, Units), shown);
    }

    void shortenDistinctKeepsWhatTellsTextsApart_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("width");
        QTest::newRow("differ in the middle")
            << QStringList{"holiday-2024-beach-0001-final-edit.jxr",
                           "holiday-2024-beach-0002-final-edit.jxr",
                           "holiday-2024-beach-0003-final-edit.jxr"}
            << 20;
        QTest::newRow("one is the other plus a middle part")
            << QStringList{"aaaaaaaaaa-zzzzzzzzzz", "aaaaaaaaaa-x-zzzzzzzzzz"} << 8;
        QTest::newRow("differ nowhere near either end")
            << QStringList{QString(40, 'a') + "1" + QString(40, 'b'),
                           QString(40, 'a') + "2" + QString(40, 'b')}
            << 20;
        QTest::newRow("same text twice stays alike")
            << QStringList{QString(30, 'q'), QString(30, 'q'), QString(31, 'q')} << 10;
    }
    void shortenDistinctKeepsWhatTellsTextsApart() {
        QFETCH(QStringList, texts);
        QFETCH(int, width);
        VerifyDistinctAndFitting(texts, ShortenDistinct(texts, width, Units),
                                 QList<int>(texts.size(), width));
    }

    // Long texts over a two-letter alphabet collide as often as texts can.
    void shortenDistinctOnManyLikeTexts() {
        QRandomGenerator random(20261213);
        for (int round = 0; round < 200; ++round) {
            QStringList texts;
            QList<int> widths;  // each text its own, as lines with reasons of different length
            const int count = random.bounded(2, 8);
            for (int i = 0; i < count; ++i) {
                QString t;
                const int length = random.bounded(5, 40);
                for (int c = 0; c < length; ++c) {
                    t += random.bounded(8) == 0 ? 'b' : 'a';
                }
                texts << t;
                widths << random.bounded(6, 16);
            }
            const QStringList shown = ShortenDistinct(texts, widths, Units);
            VerifyDistinctAndFitting(texts, shown, widths);
            if (QTest::currentTestFailed()) {
                qWarning() << texts << widths << shown;
                return;
            }
        }
    }

  private:
    static void VerifyDistinctAndFitting(const QStringList& texts, const QStringList& shown,
                                         const QList<int>& widths) {
        QCOMPARE(shown.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QVERIFY2(Units(shown[i]) <= widths[i], qPrintable(shown[i]));
            for (qsizetype j = 0; j < i; ++j) {
                QCOMPARE(shown[i] == shown[j], texts[i] == texts[j]);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestTextDisplay)
#include "test_text_display.moc"
