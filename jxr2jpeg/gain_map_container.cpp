#include "gain_map_container.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "error.h"

namespace vantrel {
namespace {

constexpr std::string_view kIsoId{"urn:iso:std:iso:ts:21496:-1\0", 28};
constexpr std::string_view kMpfId{"MPF\0", 4};
constexpr std::string_view kXmpId{"http://ns.adobe.com/xap/1.0/\0", 29};
constexpr std::string_view kLengthAttribute = "Item:Length=\"";
constexpr int kLengthDigits = 10;  // room for any 32-bit length

void put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x >> 8));
    v.push_back(static_cast<std::uint8_t>(x));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    put16(v, x >> 16);
    put16(v, x & 0xFFFFU);
}
void putText(std::vector<std::uint8_t>& v, std::string_view s) {
    v.insert(v.end(), s.begin(), s.end());
}

void putRational(std::vector<std::uint8_t>& v, float x) {
    const Rational r = toRational(x);
    put32(v, static_cast<std::uint32_t>(r.numerator));
    put32(v, r.denominator);
}

// The XMP's decimal of the same rational the ISO block stores, exact to a float.
std::string number(float x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", toRational(x).value());
    return text;
}

std::string packet(const std::string& descriptions) {
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n" +
           descriptions + "</rdf:RDF>\n</x:xmpmeta>\n";
}

[[noreturn]] void patchFailed() {
    const int err = fileErrno();
    throw ConvertError(ExitCode::OutputUnwritable,
                       err != 0 ? std::strerror(err) : "the output cannot be completed");
}

}  // namespace

std::vector<std::uint8_t> primaryXmp(std::span<const std::uint8_t> sourceXmp) {
    const std::string description =
        "<rdf:Description rdf:about=\"\"\n"
        " xmlns:hdrgm=\"http://ns.adobe.com/hdr-gain-map/1.0/\"\n"
        " xmlns:Container=\"http://ns.google.com/photos/1.0/container/\"\n"
        " xmlns:Item=\"http://ns.google.com/photos/1.0/container/item/\"\n"
        " hdrgm:Version=\"1.0\">\n"
        "<Container:Directory><rdf:Seq>\n"
        "<rdf:li rdf:parseType=\"Resource\"><Container:Item Item:Semantic=\"Primary\""
        " Item:Mime=\"image/jpeg\"/></rdf:li>\n"
        "<rdf:li rdf:parseType=\"Resource\"><Container:Item Item:Semantic=\"GainMap\""
        " Item:Mime=\"image/jpeg\" " +
        std::string(kLengthAttribute) + std::string(kLengthDigits, '0') +
        "\"/></rdf:li>\n"
        "</rdf:Seq></Container:Directory>\n"
        "</rdf:Description>\n";
    const std::string_view source(reinterpret_cast<const char*>(sourceXmp.data()),
                                  sourceXmp.size());
    const std::size_t end = source.rfind("</rdf:RDF>");
    std::string merged;
    constexpr std::size_t kMaxPacket = 65533 - kXmpId.size();
    if (end != std::string_view::npos && source.find(kLengthAttribute) == std::string_view::npos &&
        source.size() + description.size() <= kMaxPacket) {
        merged.append(source.substr(0, end)).append(description).append(source.substr(end));
    } else {
        merged = packet(description);
    }
    return {merged.begin(), merged.end()};
}

std::vector<std::uint8_t> gainMapXmp(const GainMapParams& p) {
    const std::string text = packet(
        "<rdf:Description rdf:about=\"\"\n"
        " xmlns:hdrgm=\"http://ns.adobe.com/hdr-gain-map/1.0/\"\n"
        " hdrgm:Version=\"1.0\"\n"
        " hdrgm:GainMapMin=\"" +
        number(p.minLog2) + "\"\n hdrgm:GainMapMax=\"" + number(p.maxLog2) +
        "\"\n hdrgm:Gamma=\"1\"\n hdrgm:OffsetSDR=\"" + number(p.offset) +
        "\"\n hdrgm:OffsetHDR=\"" + number(p.offset) +
        "\"\n hdrgm:HDRCapacityMin=\"0\"\n hdrgm:HDRCapacityMax=\"" + number(p.maxLog2) +
        "\"\n hdrgm:BaseRenditionIsHDR=\"False\"/>\n");
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> isoVersionBlock() {
    std::vector<std::uint8_t> v;
    putText(v, kIsoId);
    put16(v, 0);  // minimum version a reader must know
    put16(v, 0);  // writer version
    return v;
}

std::vector<std::uint8_t> isoMetadataBlock(const GainMapParams& p) {
    std::vector<std::uint8_t> v = isoVersionBlock();
    v.push_back(0x40);  // one set of values for all channels; the math in the base's colours
    put32(v, 0);        // base HDR headroom (log2): the base is SDR
    put32(v, 1);
    putRational(v, p.maxLog2);  // alternate HDR headroom (log2), unsigned but never below 0
    putRational(v, p.minLog2);
    putRational(v, p.maxLog2);
    put32(v, 1);  // gamma 1/1
    put32(v, 1);
    putRational(v, p.offset);  // base offset
    putRational(v, p.offset);  // alternate offset
    return v;
}

std::vector<std::uint8_t> mpfPlaceholder() {
    std::vector<std::uint8_t> v;
    putText(v, kMpfId);
    // A big-endian TIFF header and one directory of three entries; offsets count from "MM".
    putText(v, "MM");
    put16(v, 42);
    put32(v, 8);
    put16(v, 3);
    put16(v, 0xB000);  // MPF version
    put16(v, 7);
    put32(v, 4);
    putText(v, "0100");
    put16(v, 0xB001);  // number of images
    put16(v, 4);
    put32(v, 1);
    put32(v, 2);
    put16(v, 0xB002);  // the image entries, 16 bytes each, after the directory
    put16(v, 7);
    put32(v, 32);
    put32(v, 8 + 2 + 3 * 12 + 4);
    put32(v, 0);  // no further directory
    for (int image = 0; image < 2; ++image) {
        put32(v, image == 0 ? 0x030000U : 0U);  // baseline primary image; then a plain JPEG
        put32(v, 0);                            // size and offset: patched in
        put32(v, 0);
        put32(v, 0);  // no dependent images
    }
    return v;
}

void patchGainMapIndex(std::FILE* out, long start, std::uint32_t primarySize,
                       std::uint32_t mapSize) {
    errno = 0;
    // The segments sit between SOI and the first scan; the primary's head is read back whole.
    long segment = start + 2;
    long mpf = -1;
    long lengthField = -1;
    while (mpf < 0 || lengthField < 0) {
        std::uint8_t head[4];
        if (std::fseek(out, segment, SEEK_SET) != 0 || std::fread(head, 1, 4, out) != 4 ||
            head[0] != 0xFF || head[1] == 0xDA) {
            patchFailed();
        }
        const std::size_t length = (std::size_t{head[2]} << 8) | head[3];
        std::vector<char> payload(length > 2 ? length - 2 : 0);
        if (std::fread(payload.data(), 1, payload.size(), out) != payload.size()) {
            patchFailed();
        }
        const std::string_view text(payload.data(), payload.size());
        if (head[1] == 0xE2 && text.starts_with(kMpfId)) {
            mpf = segment + 4 + static_cast<long>(kMpfId.size());
        } else if (head[1] == 0xE1 && text.starts_with(kXmpId)) {
            const std::size_t at = text.find(kLengthAttribute);
            if (at != std::string_view::npos) {
                lengthField = segment + 4 + static_cast<long>(at + kLengthAttribute.size());
            }
        }
        segment += 2 + static_cast<long>(length);
    }
    std::vector<std::uint8_t> entries;
    put32(entries, 0x030000U);
    put32(entries, primarySize);
    put32(entries, 0);
    put32(entries, 0);
    put32(entries, 0);
    put32(entries, mapSize);
    // The gain map's offset counts from the MPF header, which lies inside the primary.
    put32(entries, primarySize - static_cast<std::uint32_t>(mpf - start));
    put32(entries, 0);
    char digits[kLengthDigits + 1];
    std::snprintf(digits, sizeof digits, "%0*u", kLengthDigits, mapSize);
    const long entriesAt = mpf + 8 + 2 + 3 * 12 + 4;
    if (std::fseek(out, entriesAt, SEEK_SET) != 0 ||
        std::fwrite(entries.data(), 1, entries.size(), out) != entries.size() ||
        std::fseek(out, lengthField, SEEK_SET) != 0 ||
        std::fwrite(digits, 1, kLengthDigits, out) != kLengthDigits ||
        std::fseek(out, 0, SEEK_END) != 0 || std::fflush(out) != 0) {
        patchFailed();
    }
}

}  // namespace vantrel
