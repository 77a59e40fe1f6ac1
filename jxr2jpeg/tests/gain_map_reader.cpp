#include "gain_map_reader.h"

#include <QTemporaryFile>
#include <cmath>

namespace vantrel::test {
namespace {

std::uint32_t be16(const QByteArray& b, qsizetype at) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) << 8) |
           static_cast<std::uint8_t>(b[at + 1]);
}
std::uint32_t be32(const QByteArray& b, qsizetype at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}

// Segments of the image starting at `at`, until the first scan: (marker, payload offset, size).
struct Segment {
    int marker;
    qsizetype payload;
    qsizetype size;
};
std::vector<Segment> segmentsOf(const QByteArray& file, qsizetype at) {
    std::vector<Segment> out;
    qsizetype p = at + 2;
    while (p + 4 <= file.size() && static_cast<std::uint8_t>(file[p]) == 0xFF) {
        const int marker = static_cast<std::uint8_t>(file[p + 1]);
        const qsizetype length = be16(file, p + 2);
        out.push_back({marker, p + 4, length - 2});
        if (marker == 0xDA) {
            break;
        }
        p += 2 + length;
    }
    return out;
}

float rational(const QByteArray& b, qsizetype at, bool isSigned) {
    const std::uint32_t n = be32(b, at);
    const double num = isSigned ? static_cast<double>(static_cast<std::int32_t>(n)) : n;
    return static_cast<float>(num / be32(b, at + 4));
}

const QByteArray kIsoId("urn:iso:std:iso:ts:21496:-1\0", 28);
const QByteArray kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);

}  // namespace

qsizetype mpfHeaderOffset(const QByteArray& file) {
    for (const Segment& s : segmentsOf(file, 0)) {
        if (s.marker == 0xE2 && file.mid(s.payload, 4) == QByteArray("MPF\0", 4)) {
            return s.payload + 4;
        }
    }
    return -1;
}

GainMapJpeg readGainMapJpeg(const QString& path) {
    GainMapJpeg g;
    const QByteArray file = readBytes(path);
    g.primary = readJpeg(path);
    const qsizetype mpf = mpfHeaderOffset(file);
    if (!g.primary.ok || mpf < 0) {
        g.error = "no MPF index";
        return g;
    }
    // Big-endian TIFF header, first directory at 8; entry 0xB002 points at the image list.
    const qsizetype ifd = mpf + be32(file, mpf + 4);
    qsizetype entries = -1;
    for (std::uint32_t i = 0; i < be16(file, ifd); ++i) {
        const qsizetype e = ifd + 2 + 12 * static_cast<qsizetype>(i);
        if (be16(file, e) == 0xB002) {
            entries = mpf + be32(file, e + 8);
        }
    }
    if (entries < 0) {
        g.error = "no MP entries";
        return g;
    }
    const qsizetype primarySize = be32(file, entries + 4);
    const qsizetype mapSize = be32(file, entries + 16 + 4);
    g.mapOffset = mpf + be32(file, entries + 16 + 8);
    g.mapStartsWithSoi = g.mapOffset + 2 <= file.size() &&
                         static_cast<std::uint8_t>(file[g.mapOffset]) == 0xFF &&
                         static_cast<std::uint8_t>(file[g.mapOffset + 1]) == 0xD8 &&
                         primarySize == g.mapOffset && g.mapOffset + mapSize == file.size();
    for (const Segment& s : segmentsOf(file, 0)) {
        if (s.marker == 0xE1 && file.mid(s.payload, kXmpId.size()) == kXmpId) {
            g.primaryXmp = file.mid(s.payload + kXmpId.size(), s.size - kXmpId.size());
        }
    }
    QTemporaryFile mapFile;
    if (!mapFile.open()) {
        g.error = "no temporary file";
        return g;
    }
    mapFile.write(file.mid(g.mapOffset, mapSize));
    mapFile.close();
    g.map = readJpeg(mapFile.fileName());
    bool iso = false;
    for (const Segment& s : segmentsOf(file, g.mapOffset)) {
        if (s.marker == 0xE1 && file.mid(s.payload, kXmpId.size()) == kXmpId) {
            g.mapXmp = file.mid(s.payload + kXmpId.size(), s.size - kXmpId.size());
        }
        if (s.marker == 0xE2 && file.mid(s.payload, kIsoId.size()) == kIsoId) {
            const qsizetype b = s.payload + kIsoId.size();
            const int flags = static_cast<std::uint8_t>(file[b + 4]);
            if (be16(file, b) != 0 || (flags & 0x80) != 0 || s.size < kIsoId.size() + 61) {
                g.error = "unexpected ISO 21496-1 block";
                return g;
            }
            g.headroom = rational(file, b + 13, false);
            g.minLog2 = rational(file, b + 21, true);
            g.maxLog2 = rational(file, b + 29, true);
            g.gamma = rational(file, b + 37, false);
            g.offsetSdr = rational(file, b + 45, true);
            g.offsetHdr = rational(file, b + 53, true);
            iso = true;
        }
    }
    if (!g.map.ok || !iso) {
        g.error = "gain map image unreadable or without ISO 21496-1 metadata";
    }
    return g;
}

std::vector<float> rebuildHdr(const GainMapJpeg& g) {
    const auto w = static_cast<std::size_t>(g.primary.width);
    const auto h = static_cast<std::size_t>(g.primary.height);
    const auto mw = static_cast<std::size_t>(g.map.width);
    const auto mh = static_cast<std::size_t>(g.map.height);
    std::vector<float> out(w * h * 3);
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t mx = std::min(x * mw / w, mw - 1);
            const std::size_t my = std::min(y * mh / h, mh - 1);
            for (std::size_t c = 0; c < 3; ++c) {
                const std::size_t i = (y * w + x) * 3 + c;
                const float code = g.map.rgb[(my * mw + mx) * 3 + c] / 255.0F;
                const float boost =
                    g.minLog2 + (g.maxLog2 - g.minLog2) * std::pow(code, 1.0F / g.gamma);
                const float sdr = srgbDecodeRef(g.primary.rgb[i] / 255.0F);
                out[i] = (sdr + g.offsetSdr) * std::exp2(boost) - g.offsetHdr;
            }
        }
    }
    return out;
}

QByteArray firstScanData(const QByteArray& file) {
    const std::vector<Segment> s = segmentsOf(file, 0);
    if (s.empty() || s.back().marker != 0xDA) {
        return {};
    }
    const qsizetype from = s.back().payload - 4;
    const qsizetype end = file.indexOf(QByteArray("\xFF\xD9", 2), from);
    return end < 0 ? QByteArray() : file.mid(from, end + 2 - from);
}

}  // namespace vantrel::test
