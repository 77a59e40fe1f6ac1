#include "container.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "error.h"
#include "tiff_reader.h"

namespace vantrel {
namespace {

constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTagExifIfd = 0x8769;
constexpr std::uint16_t kTagGpsIfd = 0x8825;
constexpr std::uint16_t kTagInteropIfd = 0xA005;
constexpr std::uint16_t kTagXmp = 0x02BC;
constexpr std::uint16_t kTagIcc = 0x8773;
constexpr std::uint16_t kTagPixelFormat = 0xBC01;
constexpr std::uint16_t kTagTransformation = 0xBC02;
constexpr std::uint16_t kTagImageOffset = 0xBCC0;
constexpr std::uint16_t kTagAlphaOffset = 0xBCC2;
constexpr std::uint16_t kTagCaption = 0x9C9B;
constexpr std::size_t kMaxExifBytes = 65000;  // what one APP1 segment can carry

// Descriptive tags jxrlib reads itself, with the one type it accepts for each; all are carried
// into the JPEG when intact.
struct DescriptiveTag {
    std::uint16_t tag;
    std::uint16_t type;
};
constexpr std::array kDescriptiveTags = {
    DescriptiveTag{0x010D, 2},  // DocumentName
    DescriptiveTag{0x010E, 2},  // ImageDescription
    DescriptiveTag{0x010F, 2},  // Make
    DescriptiveTag{0x0110, 2},  // Model
    DescriptiveTag{0x011D, 2},  // PageName
    DescriptiveTag{0x0129, 4},  // PageNumber
    DescriptiveTag{0x0131, 2},  // Software
    DescriptiveTag{0x0132, 2},  // DateTime
    DescriptiveTag{0x013B, 2},  // Artist
    DescriptiveTag{0x013C, 2},  // HostComputer
    DescriptiveTag{0x4746, 3},  // Rating (stars)
    DescriptiveTag{0x4749, 3},  // Rating (percent)
    DescriptiveTag{0x8298, 2},  // Copyright
};
// Windows' own text tags (title, comment, author, keywords, subject; the first one jxrlib
// knows as its caption): UTF-16 in bytes, ending in a 16-bit zero.
constexpr std::uint16_t kFirstWindowsText = kTagCaption;
constexpr std::uint16_t kLastWindowsText = 0x9C9F;

bool isWindowsText(std::uint16_t tag) {
    return tag >= kFirstWindowsText && tag <= kLastWindowsText;
}

bool windowsTextIsSound(std::span<const std::uint8_t> d, const IfdEntry& e) {
    const auto data = entryData(d, e);
    return (e.type == 1 || e.type == 7) && e.count >= 2 && e.count % 2 == 0 && data &&
           (*data)[e.count - 1] == 0 && (*data)[e.count - 2] == 0;
}

[[noreturn]] void damaged() {
    throw ConvertError(ExitCode::Damaged, defaultMessage(ExitCode::Damaged));
}

std::vector<IfdEntry> readEntries(std::span<const std::uint8_t> d, std::uint32_t offset) {
    if (std::uint64_t{offset} + 2 > d.size()) {
        return {};
    }
    const std::uint16_t count = readU16(d, offset);
    if (std::uint64_t{offset} + 2 + std::uint64_t{count} * 12 > d.size()) {
        return {};
    }
    std::vector<IfdEntry> entries(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint32_t at = offset + 2 + 12U * i;
        entries[i] = {readU16(d, at), readU16(d, at + 2), readU32(d, at + 4), readU32(d, at + 8),
                      at + 8};
    }
    return entries;
}

bool isDirectoryPointer(std::uint16_t tag) {
    return tag == kTagExifIfd || tag == kTagGpsIfd || tag == kTagInteropIfd;
}

// A TIFF directory being rebuilt for the JPEG: entries own their data, pointers name a child.
struct OutEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> bytes;
    int child = -1;
};
using OutIfd = std::vector<OutEntry>;

// Every entry may name the whole file as its data, so the sum is checked before each copy:
// a block whose data alone outgrows one APP1 segment is dropped anyway.
bool copyData(std::span<const std::uint8_t> data, std::size_t& total,
              std::vector<std::uint8_t>& to) {
    total += data.size();
    if (total > kMaxExifBytes) {
        return false;
    }
    to.assign(data.begin(), data.end());
    return true;
}

int copyDirectory(std::span<const std::uint8_t> d, std::uint32_t offset, int depth,
                  std::vector<OutIfd>& all, std::size_t& total) {
    if (depth > 3 || all.size() > 8) {
        return -1;
    }
    const auto entries = readEntries(d, offset);
    if (entries.empty() || entries.size() > 1000) {
        return -1;
    }
    const int index = static_cast<int>(all.size());
    all.emplace_back();
    for (const IfdEntry& e : entries) {
        if (e.tag == kTagOrientation) {
            continue;
        }
        OutEntry out{e.tag, e.type, e.count, {}, -1};
        if (isDirectoryPointer(e.tag)) {
            out.child = copyDirectory(d, e.value, depth + 1, all, total);
            if (out.child < 0) {
                continue;
            }
            out.type = 4;
            out.count = 1;
        } else {
            const auto data = entryData(d, e);
            if (!data || !copyData(*data, total, out.bytes)) {
                continue;  // a broken entry is dropped, the rest is kept
            }
        }
        all[static_cast<std::size_t>(index)].push_back(std::move(out));
    }
    return index;
}

void putU16(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    v[at] = static_cast<std::uint8_t>(x);
    v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}
void putU32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    putU16(v, at, x & 0xFFFFU);
    putU16(v, at + 2, x >> 16);
}

std::uint32_t writeDirectory(std::vector<OutIfd>& all, int index, std::vector<std::uint8_t>& out) {
    OutIfd& ifd = all[static_cast<std::size_t>(index)];
    std::sort(ifd.begin(), ifd.end(),
              [](const OutEntry& a, const OutEntry& b) { return a.tag < b.tag; });
    const auto start = static_cast<std::uint32_t>(out.size());
    out.resize(out.size() + 2 + 12 * ifd.size() + 4, 0);
    putU16(out, start, static_cast<std::uint32_t>(ifd.size()));
    for (std::size_t i = 0; i < ifd.size(); ++i) {
        const std::size_t at = start + 2 + 12 * i;
        putU16(out, at, ifd[i].tag);
        putU16(out, at + 2, ifd[i].type);
        putU32(out, at + 4, ifd[i].count);
        if (ifd[i].child >= 0) {
            continue;  // patched below, once the child's place is known
        }
        if (ifd[i].bytes.size() <= 4) {
            std::copy(ifd[i].bytes.begin(), ifd[i].bytes.end(),
                      out.begin() + static_cast<std::ptrdiff_t>(at + 8));
        } else {
            if (out.size() % 2 != 0) {
                out.push_back(0);
            }
            putU32(out, at + 8, static_cast<std::uint32_t>(out.size()));
            out.insert(out.end(), ifd[i].bytes.begin(), ifd[i].bytes.end());
        }
    }
    for (std::size_t i = 0; i < ifd.size(); ++i) {
        if (ifd[i].child >= 0) {
            if (out.size() % 2 != 0) {
                out.push_back(0);
            }
            const std::uint32_t childAt = writeDirectory(all, ifd[i].child, out);
            putU32(out, start + 2 + 12 * i + 8, childAt);
        }
    }
    return start;
}

std::vector<std::uint8_t> buildExif(std::span<const std::uint8_t> d,
                                    const std::vector<IfdEntry>& container) {
    std::vector<OutIfd> all(1);
    std::size_t total = 0;
    bool anything = false;
    for (const IfdEntry& e : container) {
        const bool pointer = e.tag == kTagExifIfd || e.tag == kTagGpsIfd;
        const bool descriptive =
            isWindowsText(e.tag) ||
            std::any_of(kDescriptiveTags.begin(), kDescriptiveTags.end(),
                        [&](const DescriptiveTag& t) { return t.tag == e.tag; });
        if (pointer) {
            const int child = copyDirectory(d, e.value, 1, all, total);
            if (child >= 0) {
                all[0].push_back({e.tag, 4, 1, {}, child});
                anything = true;
            }
        } else if (descriptive) {
            const auto data = entryData(d, e);
            OutEntry out{e.tag, e.type, e.count, {}, -1};
            if (data && copyData(*data, total, out.bytes)) {
                all[0].push_back(std::move(out));
                anything = true;
            }
        }
    }
    if (!anything || total > kMaxExifBytes) {
        return {};
    }
    all[0].push_back({kTagOrientation, 3, 1, {1, 0}, -1});
    std::vector<std::uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    writeDirectory(all, 0, out);
    if (out.size() > kMaxExifBytes) {
        return {};
    }
    return out;
}

// jxrlib sizes the EXIF and GPS directories by recursing into every sub-directory pointer
// with no guard: a pointer back to an enclosing directory recurses until the stack runs out.
bool directoryTreeIsSound(std::span<const std::uint8_t> d, std::uint32_t offset,
                          std::vector<std::uint32_t>& path) {
    if (std::find(path.begin(), path.end(), offset) != path.end() || path.size() > 8) {
        return false;
    }
    path.push_back(offset);
    for (const IfdEntry& e : readEntries(d, offset)) {
        if (isDirectoryPointer(e.tag) && !directoryTreeIsSound(d, e.value, path)) {
            return false;
        }
    }
    path.pop_back();
    return true;
}

enum class Verdict { Sound, Drop, Damaged };

// Entries that make jxrlib assert or misread (see ParsePFDEntry in jxrlib): the ones the decode
// needs make the file damaged; an optional one (text, metadata) is only dropped.
Verdict judgeEntry(std::span<const std::uint8_t> d, const IfdEntry& e) {
    switch (e.tag) {
        case kTagPixelFormat:
            return std::uint64_t{e.value} + 16 > d.size() ? Verdict::Damaged : Verdict::Sound;
        case kTagTransformation:
            return e.count != 1 || e.value > 7 ? Verdict::Damaged : Verdict::Sound;
        case kTagImageOffset:
        case kTagAlphaOffset:
            return e.value >= d.size() ? Verdict::Damaged : Verdict::Sound;
        case kTagExifIfd:
        case kTagGpsIfd: {
            std::vector<std::uint32_t> path;
            return directoryTreeIsSound(d, e.value, path) ? Verdict::Sound : Verdict::Drop;
        }
        default:
            break;
    }
    if (isWindowsText(e.tag)) {
        return windowsTextIsSound(d, e) ? Verdict::Sound : Verdict::Drop;
    }
    for (const DescriptiveTag& t : kDescriptiveTags) {
        if (t.tag != e.tag) {
            continue;
        }
        const auto data = entryData(d, e);
        if (e.type != t.type || e.count == 0 || !data ||
            (t.type == 2 && (*data)[e.count - 1] != 0)) {
            return Verdict::Drop;
        }
    }
    return Verdict::Sound;
}

std::span<const std::uint8_t> blob(std::span<const std::uint8_t> d, const IfdEntry& e) {
    if (e.count == 0 || std::uint64_t{e.value} + e.count > d.size()) {
        return {};
    }
    return d.subspan(e.value, e.count);
}

}  // namespace

ContainerInfo readContainer(std::span<const std::uint8_t> d) {
    if (d.size() < 8 || d[0] != 'I' || d[1] != 'I' || d[2] != 0xBC) {
        throw ConvertError(ExitCode::NotJxr, defaultMessage(ExitCode::NotJxr));
    }
    if (d[3] > 1) {
        damaged();
    }
    const std::uint32_t ifd = readU32(d, 4);
    if (std::uint64_t{ifd} + 2 > d.size()) {
        damaged();
    }
    const std::uint16_t count = readU16(d, ifd);
    if (count == 0 || count == 0xFFFF) {
        damaged();
    }
    const auto entries = readEntries(d, ifd);
    if (entries.size() != count) {
        damaged();
    }
    ContainerInfo info;
    std::vector<IfdEntry> kept;
    for (const IfdEntry& e : entries) {
        const Verdict verdict = judgeEntry(d, e);
        if (verdict == Verdict::Damaged) {
            damaged();
        }
        if (verdict == Verdict::Drop) {
            info.droppedEntries.push_back(e.valueOffset - 8);
            continue;
        }
        kept.push_back(e);
        if (e.tag == kTagIcc) {
            info.icc = blob(d, e);
        } else if (e.tag == kTagXmp) {
            info.xmp = blob(d, e);
        }
    }
    info.exif = buildExif(d, kept);
    return info;
}

void resetXmpOrientation(std::vector<std::uint8_t>& xmp) {
    const std::string_view text(reinterpret_cast<const char*>(xmp.data()), xmp.size());
    for (const std::string_view key :
         {std::string_view("tiff:Orientation=\""), std::string_view("<tiff:Orientation>")}) {
        for (std::size_t at = text.find(key); at != std::string_view::npos;
             at = text.find(key, at + 1)) {
            const std::size_t digit = at + key.size();
            if (digit < xmp.size() && xmp[digit] >= '1' && xmp[digit] <= '8') {
                xmp[digit] = '1';
            }
        }
    }
}

}  // namespace vantrel
