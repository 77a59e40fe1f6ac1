#include "icc_profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "color.h"

namespace vantrel {
namespace {

std::uint32_t be32(std::span<const std::uint8_t> d, std::size_t at) {
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) |
           (std::uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// The tag's bytes, or an empty span when it is missing or does not fit.
std::span<const std::uint8_t> findTag(std::span<const std::uint8_t> icc, std::string_view sig) {
    if (icc.size() < 132) {
        return {};
    }
    const std::uint32_t count = be32(icc, 128);
    for (std::uint64_t i = 0; i < count && 132 + (i + 1) * 12 <= icc.size(); ++i) {
        const std::size_t entry = 132 + static_cast<std::size_t>(i) * 12;
        if (std::equal(sig.begin(), sig.end(), icc.begin() + static_cast<std::ptrdiff_t>(entry))) {
            const std::uint64_t offset = be32(icc, entry + 4);
            const std::uint64_t size = be32(icc, entry + 8);
            if (offset + size > icc.size()) {
                return {};
            }
            return icc.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
        }
    }
    return {};
}

// The readable text of a 'desc' tag, v2 ('desc', ASCII) or v4 ('mluc', UTF-16): only the
// ASCII characters matter here.
std::string descriptionOf(std::span<const std::uint8_t> tag) {
    std::string text;
    if (tag.size() < 12) {
        return text;
    }
    const std::string_view type(reinterpret_cast<const char*>(tag.data()), 4);
    if (type == "desc") {
        const std::size_t length = std::min<std::size_t>(be32(tag, 8), tag.size() - 12);
        text.assign(reinterpret_cast<const char*>(tag.data()) + 12, length);
    } else if (type == "mluc") {
        for (std::size_t i = 16; i + 1 < tag.size(); i += 2) {
            if (tag[i] == 0 && tag[i + 1] >= 0x20 && tag[i + 1] < 0x7F) {
                text.push_back(static_cast<char>(tag[i + 1]));
            }
        }
    }
    return text;
}

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        v.push_back(static_cast<std::uint8_t>(x >> shift));
    }
}

void putText(std::vector<std::uint8_t>& v, std::string_view s) {
    v.insert(v.end(), s.begin(), s.end());
}

std::uint32_t s15Fixed16(double x) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(x * 65536.0)));
}

std::vector<std::uint8_t> xyzTag(double x, double y, double z) {
    std::vector<std::uint8_t> t;
    putText(t, "XYZ ");
    put32(t, 0);
    put32(t, s15Fixed16(x));
    put32(t, s15Fixed16(y));
    put32(t, s15Fixed16(z));
    return t;
}

std::vector<std::uint8_t> buildSrgbProfile() {
    constexpr std::string_view kName = "sRGB";
    std::vector<std::uint8_t> desc;
    putText(desc, "desc");
    put32(desc, 0);
    put32(desc, static_cast<std::uint32_t>(kName.size() + 1));
    putText(desc, kName);
    desc.push_back(0);
    desc.resize(desc.size() + 4 + 4 + 2 + 1 + 67, 0);  // no Unicode or ScriptCode text
    std::vector<std::uint8_t> cprt;
    putText(cprt, "text");
    put32(cprt, 0);
    putText(cprt, "No copyright, use freely");
    cprt.push_back(0);
    std::vector<std::uint8_t> trc;
    putText(trc, "curv");
    put32(trc, 0);
    constexpr int kPoints = 1024;
    put32(trc, kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double linear = srgbDecode(static_cast<float>(i) / (kPoints - 1));
        const auto v = static_cast<std::uint16_t>(std::lround(linear * 65535.0));
        trc.push_back(static_cast<std::uint8_t>(v >> 8));
        trc.push_back(static_cast<std::uint8_t>(v));
    }
    // sRGB primaries adapted to D50, as the profile connection space wants them.
    const std::array<std::pair<std::string_view, std::vector<std::uint8_t>>, 9> tags = {{
        {"desc", desc},
        {"cprt", cprt},
        {"wtpt", xyzTag(0.9642, 1.0, 0.8249)},
        {"rXYZ", xyzTag(0.4360747, 0.2225045, 0.0139322)},
        {"gXYZ", xyzTag(0.3850649, 0.7168786, 0.0971045)},
        {"bXYZ", xyzTag(0.1430804, 0.0606169, 0.7141733)},
        {"rTRC", trc},
        {"gTRC", {}},  // the three curves share one copy
        {"bTRC", {}},
    }};
    std::vector<std::uint8_t> table;
    std::vector<std::uint8_t> data;
    const std::size_t dataStart = 128 + 4 + tags.size() * 12;
    std::size_t trcOffset = 0;
    for (const auto& [sig, body] : tags) {
        std::size_t offset = dataStart + data.size();
        std::size_t size = body.size();
        if (body.empty()) {
            offset = trcOffset;
            size = trc.size();
        } else {
            if (sig == "rTRC") {
                trcOffset = offset;
            }
            data.insert(data.end(), body.begin(), body.end());
            data.resize((data.size() + 3) / 4 * 4, 0);
        }
        putText(table, sig);
        put32(table, static_cast<std::uint32_t>(offset));
        put32(table, static_cast<std::uint32_t>(size));
    }
    std::vector<std::uint8_t> p;
    put32(p, static_cast<std::uint32_t>(dataStart + data.size()));
    put32(p, 0);
    put32(p, 0x02100000);  // version 2.1
    putText(p, "mntrRGB XYZ ");
    p.resize(p.size() + 12, 0);  // date
    putText(p, "acsp");
    p.resize(64, 0);  // platform, flags, device, attributes
    put32(p, 0);      // rendering intent: perceptual
    put32(p, s15Fixed16(0.9642));
    put32(p, s15Fixed16(1.0));
    put32(p, s15Fixed16(0.8249));
    p.resize(128, 0);
    put32(p, static_cast<std::uint32_t>(tags.size()));
    p.insert(p.end(), table.begin(), table.end());
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

}  // namespace

bool describesRgb(std::span<const std::uint8_t> icc) {
    constexpr std::string_view kRgb = "RGB ";
    return icc.size() >= 128 && std::equal(kRgb.begin(), kRgb.end(), icc.begin() + 16);
}

bool describesPq(std::span<const std::uint8_t> icc) {
    const std::span<const std::uint8_t> cicp = findTag(icc, "cicp");
    if (cicp.size() >= 12 &&
        std::string_view(reinterpret_cast<const char*>(cicp.data()), 4) == "cicp") {
        return cicp[9] == 16;
    }
    const std::string text = descriptionOf(findTag(icc, "desc"));
    return text.find("2084") != std::string::npos || text.find("PQ") != std::string::npos;
}

const std::vector<std::uint8_t>& srgbProfile() {
    static const std::vector<std::uint8_t> profile = buildSrgbProfile();
    return profile;
}

}  // namespace vantrel
