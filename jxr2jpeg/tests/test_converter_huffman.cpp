// Symbols counted while the encoder writes give the very file that counting them by reading
// the written JPEG back gives, in whatever pieces the bytes come; a stream the counter cannot
// read fails without stalling the encoder that feeds it.
#include <QtTest>
#include <cstdio>
#include <memory>
#include <vector>

#include "error.h"
#include "huffman_optimizer.h"
#include "jpeg_writer.h"

using namespace vantrel;

namespace {

// Deleter for the File alias, so each tmpfile is closed when its owner leaves scope; unique_ptr
// never calls it for a null pointer, so a failed tmpfile is not passed to fclose.
struct FileClose {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// Rewinds first, because the writer or optimizeHuffman leaves the position at the end; then reads
// 64 KiB blocks until fread returns 0, which happens at end of file or on a read error.
QByteArray contents(std::FILE* f) {
    std::rewind(f);
    QByteArray bytes;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
        bytes.append(buffer, static_cast<qsizetype>(n));
    }
    return bytes;
}

// A noisy gradient, so the entropy data spans many of the writer's chunks.
void writePicture(std::FILE* out, int quality, const JpegTap& tap) {
    JpegSettings s;
    s.width = 1000;
    s.height = 700;
    s.quality = quality;
    // Huffman optimisation inside the writer is off; the test runs optimizeHuffman itself on the
    // written file, once from a read-back and once from the counts.
    s.optimizeCoding = false;
    // A 3000-byte EXIF payload puts marker data ahead of the entropy data, and the counter is fed
    // those bytes too.
    const std::vector<std::uint8_t> exif(3000, 0x2A);
    s.exif = exif;
    JpegWriter writer(out, s, tap);
    std::vector<std::uint8_t> row(3 * s.width);
    std::uint32_t seed = 7;
    for (std::uint32_t y = 0; y < s.height; ++y) {
        for (std::uint32_t x = 0; x < s.width; ++x) {
            // Linear congruential step that wraps modulo 2^32 through unsigned arithmetic; noise
            // keeps the top 5 bits, so it ranges over 0..31.
            seed = seed * 1664525U + 1013904223U;
            const std::uint32_t noise = seed >> 27;
            // For example x = 400 and noise = 10 give 100 + 10 = 110; the & 0xFF wraps any sum
            // above 255.
            row[3 * x] = static_cast<std::uint8_t>((x / 4 + noise) & 0xFF);
            row[3 * x + 1] = static_cast<std::uint8_t>((y / 3 + 2U * noise) & 0xFF);
            row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) / 8) & 0xFF);
        }
        // writeRows takes an array of row pointers and a count, so each call hands over one row.
        std::uint8_t* rows[] = {row.data()};
        writer.writeRows(rows, 1);
    }
    writer.finish();
}

}  // namespace

class HuffmanTest : public QObject {
    Q_OBJECT

  private slots:
    void countedWhileWrittenMatchesReadBack_data() {
        QTest::addColumn<int>("quality");
        // The row names are only tags: quality is the only value that reaches writePicture.
        QTest::newRow("4:2:0") << 80;
        QTest::newRow("4:4:4") << 95;
    }

    void countedWhileWrittenMatchesReadBack() {
        QFETCH(int, quality);
        const File scratch(std::tmpfile());
        // tmpfile returns null when it fails, and this check stops the test before that pointer is
        // used.
        QVERIFY(scratch);
        SymbolCounter counter;
        QByteArray tapped;
        // The tap both keeps a copy of every byte and feeds the counter, so the two can later be
        // checked against the file itself.
        writePicture(scratch.get(), quality, [&](std::span<const std::uint8_t> bytes) {
            tapped.append(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
            counter.push(bytes);
        });
        QVERIFY(tapped.size() > 200000);
        // The tap must have seen exactly the bytes that reached the file, in the same order.
        QCOMPARE(tapped, contents(scratch.get()));

        const File readBack(std::tmpfile());
        const File counted(std::tmpfile());
        optimizeHuffman(scratch.get(), readBack.get());
        // Both calls read the same scratch file: the first counts symbols by reading it, the
        // second uses the counter's totals, and their outputs must be byte-identical.
        optimizeHuffman(scratch.get(), counted.get(), counter.finish());
        const QByteArray expected = contents(readBack.get());
        // The optimized file must be smaller than the one the writer produced.
        QVERIFY(expected.size() > 1000 && expected.size() < tapped.size());
        QCOMPARE(contents(counted.get()), expected);

        // However the bytes come: one at a time, in odd pieces, or in large ones.
        for (const qsizetype piece :
             {qsizetype{1}, qsizetype{7}, qsizetype{4099}, qsizetype{70000}}) {
            // Each piece size gets a fresh counter; the last piece is shorter, so 250000 bytes in
            // 70000-byte pieces arrive as 70000, 70000, 70000 and 40000.
            SymbolCounter again;
            for (qsizetype at = 0; at < tapped.size(); at += piece) {
                const qsizetype n = std::min(piece, tapped.size() - at);
                again.push(std::span(reinterpret_cast<const std::uint8_t*>(tapped.constData() + at),
                                     static_cast<std::size_t>(n)));
            }
            const File pieces(std::tmpfile());
            optimizeHuffman(scratch.get(), pieces.get(), again.finish());
            // The piece size is printed when this check fails.
            QVERIFY2(contents(pieces.get()) == expected, qPrintable(QString::number(piece)));
        }
    }

    void unreadableStreamFailsWithoutStalling() {
        SymbolCounter counter;
        const File written(std::tmpfile());
        QVERIFY(written);
        const std::vector<std::uint8_t> junk(1 << 16, 0x55);
        // Sixty-four pushes of a 64 KiB block give the counter 4 MiB that hold no JPEG structure
        // at all.
        for (int i = 0; i < 64; ++i) {
            counter.push(junk);
            std::fwrite(junk.data(), 1, junk.size(), written.get());
        }
        std::fflush(written.get());
        try {
            counter.finish();
            // This line runs only if finish returned instead of throwing.
            QFAIL("a stream that is no JPEG was counted");
        } catch (const ConvertError& e) {
            // The rejection must be reported as damage, not as some other kind of error.
            QCOMPARE(e.code(), ExitCode::Damaged);
        }
    }

    // An encoder that fails midway leaves a counter that is never finished; it still ends.
    void abandonedCounterEnds() {
        const File scratch(std::tmpfile());
        QVERIFY(scratch);
        // An empty tap is passed, so this picture is written without any counting.
        writePicture(scratch.get(), 90, {});
        const QByteArray bytes = contents(scratch.get());
        SymbolCounter counter;
        // Only half of a real JPEG is pushed, and finish is never called; the test passes if the
        // counter's destructor returns.
        counter.push(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size() / 2)));
    }
};

QTEST_GUILESS_MAIN(HuffmanTest)
#include "test_converter_huffman.moc"
