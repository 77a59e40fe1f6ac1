// Metadata carried from the JPEG XR container into the JPEG, and what is left out of it.
#include <QTemporaryDir>
#include <QtTest>

#include "jxr_fixture.h"
#include "test_support.h"

using namespace vantrel::test;

class MetadataTest : public QObject {
    Q_OBJECT

  private slots:
    // good_ is a plain 40×24 mid-grey RGB container; two later tests edit copies of its bytes by
    // hand.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        good_ = dir_.filePath("good.jxr");
        JxrFixture fx;
        fx.format = "24bppRGB";
        fx.width = 40;
        fx.height = 24;
        // 40 × 24 × 3 = 2880 bytes, one per channel, all set to 128.
        fx.pixels.assign(std::size_t{fx.width} * fx.height * 3, 128);
        QVERIFY(writeJxr(good_.toStdString(), fx));
    }

    void metadataCarriedOver() {
        const QString out = dir_.filePath("meta.jpg");
        QCOMPARE(runConverter(guiArgs(testDataFile("kimageformats__read__orientation6.jxr"), out))
                     .exitCode,
                 0);
        const DecodedJpeg j = readJpeg(out);
        QVERIFY(j.ok);
        QVERIFY(!j.icc.isEmpty());
        // The JPEG must carry a density unit of 1.
        QCOMPARE(j.densityUnit, 1);
        bool exif = false;
        bool xmp = false;
        for (const auto& [n, payload] : j.markers) {
            // APP1 segments are those with n == 1; the length 6 is passed explicitly because the
            // literal holds NUL bytes, and a plain char* would end at the first one.
            if (n == 1 && payload.startsWith(QByteArray("Exif\0\0", 6))) {
                exif = true;
                const QByteArray tiff = payload.mid(6);
                // "II" in a TIFF header marks little-endian data, which is the byte order the u16
                // lambda assumes.
                QVERIFY(tiff.startsWith("II*"));
                // IFD0 holds orientation 1 and a valid pointer to the EXIF directory.
                const auto u16 = [&](qsizetype at) {
                    return static_cast<uchar>(tiff[at]) | (static_cast<uchar>(tiff[at + 1]) << 8);
                };
                // The IFD0 offset is read from bytes 4–5 only, which is enough while it stays
                // below 65536.
                const qsizetype ifd0 = u16(4);
                bool orientationOne = false;
                bool exifPointer = false;
                // After a 2-byte entry count, each 12-byte entry holds the tag, the type, a 4-byte
                // count and a 4-byte value, so the value starts at at + 8.
                for (int e = 0; e < u16(ifd0); ++e) {
                    const qsizetype at = ifd0 + 2 + 12 * e;
                    if (u16(at) == 0x0112) {
                        // EXIF must report orientation 1, and the XMP check below ensures it no
                        // longer says 6, so the two sources never disagree.
                        orientationOne = u16(at + 8) == 1;
                    }
                    if (u16(at) == 0x8769) {
                        // The 32-bit offset is assembled from two 16-bit halves; it counts as
                        // valid when it lies past the 8-byte header, falls inside the block and
                        // points to a non-zero entry count.
                        const qsizetype sub = u16(at + 8) | (u16(at + 10) << 16);
                        exifPointer = sub > 8 && sub + 2 < tiff.size() && u16(sub) > 0;
                    }
                }
                QVERIFY(orientationOne);
                QVERIFY(exifPointer);
            }
            if (n == 1 && payload.startsWith("http://ns.adobe.com/xap/1.0/")) {
                xmp = true;
                QVERIFY(!payload.contains("tiff:Orientation=\"6\""));
            }
        }
        QVERIFY(exif);
        QVERIFY(xmp);

        // HDR output is sRGB: the source's (float, 'mpet') profile does not describe it and is
        // left out; a picture with a gain map says sRGB.
        const QString hdr = dir_.filePath("hdr-icc.jpg");
        QCOMPARE(
            runConverter(guiArgs(testDataFile("hdrimageviewer__Jxr_HdrWithIcc.jxr"), hdr)).exitCode,
            0);
        const QByteArray icc = readJpeg(hdr).icc;
        QVERIFY(!icc.contains("mpet"));
        // An empty profile also passes; any profile that is written must name sRGB.
        QVERIFY(icc.isEmpty() || icc.contains("sRGB"));
    }

    // A profile for another colour space than the RGB we write would be misapplied by viewers.
    void iccKeptOnlyWhenItDescribesRgb_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("space");
        QTest::addColumn<bool>("kept");
        QTest::newRow("RGB profile") << "24bppRGB" << QByteArray("RGB ") << true;
        QTest::newRow("CMYK profile") << "32bppCMYK" << QByteArray("CMYK") << false;
        QTest::newRow("gray profile") << "8bppGray" << QByteArray("GRAY") << false;
    }

    void iccKeptOnlyWhenItDescribesRgb() {
        QFETCH(QString, format);
        QFETCH(QByteArray, space);
        QFETCH(bool, kept);
        JxrFixture fx;
        fx.format = format.toStdString();
        fx.width = 16;
        fx.height = 16;
        // jxrRowBytes is used because bytes per row depend on the pixel format.
        fx.pixels.assign(jxrRowBytes(fx.format, fx.width) * fx.height, 100);
        // 132 bytes is the 128-byte ICC header followed by a tag count of zero; the colour space
        // goes at offset 16 and the 'acsp' signature at offset 36.
        fx.icc.assign(132, 0);
        // A size of 132 fits in the lowest byte of the big-endian size field at bytes 0–3.
        fx.icc[3] = 132;  // profile size, big-endian
        std::copy(space.begin(), space.end(), fx.icc.begin() + 16);
        const QByteArray signature("acsp");
        std::copy(signature.begin(), signature.end(), fx.icc.begin() + 36);
        const QString in = dir_.filePath("icc-" + format + ".jxr");
        const QString out = in + ".jpg";
        QVERIFY(writeJxr(in.toStdString(), fx));
        QCOMPARE(runConverter(guiArgs(in, out)).exitCode, 0);
        const DecodedJpeg j = readJpeg(out);
        QVERIFY(j.ok);
        QCOMPARE(!j.icc.isEmpty(), kept);
    }

    // The container's descriptive tags (text, ratings, and the title, comment and keywords
    // Windows Explorer shows) reach the JPEG's EXIF as they were; a broken one stays behind.
    void descriptiveTagsCarriedIntoExif() {
        // data holds the bytes exactly as stored in the file, and kept says whether they must
        // reappear in the JPEG.
        struct Tag {
            quint16 tag;
            quint16 type;
            QByteArray data;
            bool kept;
        };
        // Little-endian UTF-16 plus two NUL bytes; for example u"Ada" becomes 6 bytes, then 8 with
        // the terminator.
        auto utf16 = [](const char16_t* text) {
            QByteArray b;
            for (const char16_t* c = text; *c != 0; ++c) {
                b.append(static_cast<char>(*c & 0xFF)).append(static_cast<char>(*c >> 8));
            }
            return b.append(2, '\0');
        };
        // Each ASCII length counts its terminating NUL, so "scan 12" is 7 characters plus NUL,
        // giving 8.
        const std::vector<Tag> tags = {
            {0x010D, 2, QByteArray("scan 12", 8), true},           // DocumentName
            {0x010E, 2, QByteArray("harbour at dusk", 16), true},  // ImageDescription
            {0x011D, 2, QByteArray("page one", 9), true},          // PageName
            {0x013C, 2, QByteArray("studio-pc", 10), true},        // HostComputer
            {0x4746, 3, QByteArray("\x04\x00", 2), true},          // Rating
            {0x4749, 3, QByteArray("\x4B\x00", 2), true},          // RatingPercent
            {0x9C9B, 1, utf16(u"Harbour"), true},                  // XPTitle
            {0x9C9C, 1, QByteArray("\x41\x00\x42", 3), false},     // XPComment, odd length
            {0x9C9D, 1, utf16(u"Ada"), true},                      // XPAuthor
            {0x9C9E, 1, utf16(u"sea;boats"), true},                // XPKeywords
            {0x9C9F, 1, utf16(u"Evening \u00e9t\u00e9"), true},    // XPSubject
        };
        // A copy of the container's directory at the end of the file, with the tags added.
        QByteArray file = readBytes(good_);
        const auto u16 = [&](qsizetype at) {
            return static_cast<quint32>(static_cast<uchar>(file[at]) |
                                        (static_cast<uchar>(file[at + 1]) << 8));
        };
        auto put16 = [](QByteArray& b, quint32 v) {
            b.append(static_cast<char>(v & 0xFF)).append(static_cast<char>((v >> 8) & 0xFF));
        };
        auto put32 = [&](QByteArray& b, quint32 v) {
            put16(b, v & 0xFFFF);
            put16(b, v >> 16);
        };
        // u16 reads the file while it is still unchanged; the old IFD offset is assembled from
        // header bytes 4–7.
        const qsizetype oldIfd = u16(4) | (u16(6) << 16);
        const quint32 oldCount = u16(oldIfd);
        const auto count = static_cast<quint32>(oldCount + tags.size());
        // The new IFD goes at the end, padded to an even offset, so a 1001-byte file puts it at
        // 1002; resize fills the gap with NUL bytes.
        const auto ifd = static_cast<quint32>(file.size() + file.size() % 2);
        file.resize(ifd, '\0');
        // The old entries are copied unchanged, and any offsets they hold still point into the
        // untouched body of the file.
        QByteArray entries = file.mid(oldIfd + 2, 12 * oldCount);
        QByteArray data;
        // Out-of-line data starts after the 2-byte count, 12 bytes per entry and the 4-byte
        // next-IFD link; for example 10 old entries plus 11 new ones give ifd + 2 + 252 + 4 = ifd
        // + 258.
        quint32 dataAt = ifd + 2 + 12 * count + 4;
        for (const Tag& t : tags) {
            put16(entries, t.tag);
            put16(entries, t.type);
            // Type 3 counts 16-bit values, so the byte size is halved ("\x04\x00" gives a count of
            // 1); the other types count bytes.
            put32(entries, static_cast<quint32>(t.type == 3 ? t.data.size() / 2 : t.data.size()));
            // Values of 4 bytes or fewer are stored inline, padded with NULs, as the 3-byte
            // XPComment is.
            if (t.data.size() <= 4) {
                entries.append(t.data.leftJustified(4, '\0'));
            } else {
                put32(entries, dataAt + static_cast<quint32>(data.size()));
                data.append(t.data);
                // Each value's offset is kept even by padding odd lengths.
                if (data.size() % 2 != 0) {
                    data.append('\0');
                }
            }
        }
        put16(file, count);
        file.append(entries);
        // A next-IFD offset of 0 ends the chain.
        put32(file, 0);
        file.append(data);
        // The header is repointed to the new IFD, and the old one is left in place, unreferenced.
        file[4] = static_cast<char>(ifd & 0xFF);
        file[5] = static_cast<char>((ifd >> 8) & 0xFF);
        file[6] = static_cast<char>((ifd >> 16) & 0xFF);
        file[7] = static_cast<char>(ifd >> 24);
        const QString in = dir_.filePath("tags.jxr");
        QVERIFY(writeBytes(in, file));

        QCOMPARE(runConverter(guiArgs(in, in + ".jpg")).exitCode, 0);
        const DecodedJpeg j = readJpeg(in + ".jpg");
        QVERIFY(j.ok);
        QByteArray tiff;
        for (const auto& [n, payload] : j.markers) {
            if (n == 1 && payload.startsWith(QByteArray("Exif\0\0", 6))) {
                tiff = payload.mid(6);
            }
        }
        QVERIFY(tiff.startsWith("II*"));
        auto t16 = [&](qsizetype at) {
            return static_cast<quint32>(static_cast<uchar>(tiff[at]) |
                                        (static_cast<uchar>(tiff[at + 1]) << 8));
        };
        const qsizetype ifd0 = t16(4);
        for (const Tag& t : tags) {
            QByteArray found;
            for (quint32 e = 0; e < t16(ifd0); ++e) {
                const qsizetype at = ifd0 + 2 + 12 * e;
                if (t16(at) == t.tag) {
                    // n is the value's size in bytes: the count is doubled for type 3.
                    const quint32 n =
                        (t16(at + 4) | (t16(at + 6) << 16)) * (t16(at + 2) == 3 ? 2 : 1);
                    // Values of up to 4 bytes are read from the entry itself; larger ones are read
                    // through the offset.
                    const qsizetype from = n <= 4 ? at + 8 : (t16(at + 8) | (t16(at + 10) << 16));
                    found = tiff.mid(from, n);
                }
            }
            // A tag that is absent leaves found empty, which is what the dropped XPComment must
            // produce.
            QVERIFY2(found == (t.kept ? t.data : QByteArray()),
                     qPrintable(QString("tag %1: %2").arg(t.tag, 0, 16).arg(found.toHex())));
        }
    }

    // Every entry of an EXIF directory may name the whole file as its data; copying them all
    // before noticing that the block cannot fit in a JPEG would take gigabytes.
    void oversizedExifIsDroppedWithoutCopyingIt() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address space limit below does not work with the address sanitizer");
#else
        if (converterIsWindowsProgram()) {
            QSKIP("Wine does not start under an address space limit");
        }
        QByteArray file = readBytes(good_);
        const auto u16 = [&](qsizetype at) {
            return static_cast<uchar>(file[at]) | (static_cast<uchar>(file[at + 1]) << 8);
        };
        const auto put32 = [&](qsizetype at, quint32 v) {
            for (int i = 0; i < 4; ++i) {
                file[at + i] = static_cast<char>(v >> (8 * i));
            }
        };
        constexpr int kEntries = 1000;
        // Each of the 1000 entries claims kSize bytes starting at offset 0, so copying them all
        // would take about 3 GB, far beyond the 1 GiB limit set below.
        constexpr qsizetype kSize = 3 << 20;
        // The directory starts at an even offset.
        const qsizetype exifAt = file.size() + (file.size() % 2);
        file.resize(exifAt + 2 + 12 * kEntries + 4, '\0');
        file[exifAt] = static_cast<char>(kEntries & 0xFF);
        file[exifAt + 1] = static_cast<char>(kEntries >> 8);
        for (int e = 0; e < kEntries; ++e) {
            const qsizetype at = exifAt + 2 + 12 * e;
            // Tag 0xA000 + e; for example e = 999 (0x3E7) gives a high byte of 0xA3 and a low byte
            // of 0xE7.
            file[at] = static_cast<char>(e & 0xFF);  // tags 0xA000 and up, in order
            file[at + 1] = static_cast<char>(0xA0 + (e >> 8));
            file[at + 2] = 7;  // undefined bytes
            put32(at + 4, kSize);
            put32(at + 8, 0);
        }
        // The file is padded to kSize so that each entry's claimed range 0..kSize lies inside it.
        file.resize(kSize, '\0');
        // Turn the vertical resolution entry into the EXIF pointer.
        const qsizetype ifd = u16(4);
        bool pointed = false;
        for (int e = 0; e < u16(ifd); ++e) {
            const qsizetype at = ifd + 2 + 12 * e;
            if (u16(at) == 0xBC83) {
                // 0x69 then 0x87 writes tag 0x8769 in little-endian order, with type 4, a count of
                // 1 and a value of exifAt.
                file[at] = 0x69;
                file[at + 1] = static_cast<char>(0x87);
                file[at + 2] = 4;
                file[at + 3] = 0;
                put32(at + 4, 1);
                put32(at + 8, static_cast<quint32>(exifAt));
                pointed = true;
            }
        }
        QVERIFY(pointed);
        const QString in = dir_.filePath("big-exif.jxr");
        const QString out = in + ".jpg";
        QVERIFY(writeBytes(in, file));

        // 1 << 30 limits the converter to 1 GiB of address space.
        const RunResult r = runConverter(guiArgs(in, out), std::uint64_t{1} << 30);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const DecodedJpeg j = readJpeg(out);
        QVERIFY(j.ok);
        for (const auto& [n, payload] : j.markers) {
            // No EXIF APP1 of any kind may appear in the JPEG.
            QVERIFY(!(n == 1 && payload.startsWith(QByteArray("Exif\0\0", 6))));
        }
#endif
    }

    // Stopped from outside (Ctrl+C, logout, a kill), the converter still takes its
    // temporary file with it.

  private:
    QTemporaryDir dir_;
    QString good_;
};

QTEST_GUILESS_MAIN(MetadataTest)
#include "test_converter_metadata.moc"
