#include "huffman_optimizer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "error.h"
#include "huffman_table.h"

namespace vantrel {
namespace {

[[noreturn]] void ioError() {
    const int err = fileErrno();
    throw ConvertError(ExitCode::OutputUnwritable, std::strerror(err != 0 ? err : EIO));
}
[[noreturn]] void badStream() {
    throw ConvertError(ExitCode::Damaged, "the intermediate JPEG could not be read back");
}

class ByteReader {
  public:
    // source(to, size) fills up to size bytes and returns how many; 0 at the end.
    using Source = std::function<std::size_t(std::uint8_t*, std::size_t)>;
    explicit ByteReader(Source source) : source_(std::move(source)) {}
    explicit ByteReader(std::FILE* f)
        : source_([f](std::uint8_t* to, std::size_t size) {
              const std::size_t n = std::fread(to, 1, size, f);
              if (n == 0 && std::ferror(f) != 0) {
                  ioError();
              }
              return n;
          }) {}
    int get() {
        if (pos_ == end_) {
            end_ = source_(buffer_.data(), buffer_.size());
            pos_ = 0;
            if (end_ == 0) {
                return -1;
            }
            delivered_ += end_;
        }
        return buffer_[pos_++];
    }
    // Bytes handed out so far.
    std::size_t consumed() const { return delivered_ - (end_ - pos_); }
    int need() {
        const int c = get();
        if (c < 0) {
            badStream();
        }
        return c;
    }

  private:
    Source source_;
    std::array<std::uint8_t, 1 << 16> buffer_{};
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t delivered_ = 0;
};

// Bytes held in memory in two pieces, read in order: a short carry from the chunk before, then
// the chunk itself.
class SpanBytes {
  public:
    void reset(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
        first_ = first;
        second_ = second;
        pos_ = 0;
    }
    int need() {
        if (pos_ < first_.size()) {
            return first_[pos_++];
        }
        const std::size_t at = pos_ - first_.size();
        if (at >= second_.size()) {
            badStream();
        }
        ++pos_;
        return second_[at];
    }
    std::size_t remaining() const { return first_.size() + second_.size() - pos_; }
    // The bytes not read yet, appended to `to`.
    void keepRest(std::vector<std::uint8_t>& to) const {
        if (pos_ < first_.size()) {
            to.insert(to.end(), first_.begin() + static_cast<std::ptrdiff_t>(pos_), first_.end());
            to.insert(to.end(), second_.begin(), second_.end());
        } else {
            to.insert(to.end(), second_.begin() + static_cast<std::ptrdiff_t>(pos_ - first_.size()),
                      second_.end());
        }
    }

  private:
    std::span<const std::uint8_t> first_;
    std::span<const std::uint8_t> second_;
    std::size_t pos_ = 0;
};

// Entropy-coded data: removes the stuffed zero after 0xFF and stops at a marker. It reads at
// most 8 bytes ahead of the bits it hands out.
template <typename Bytes>
class BitReader {
  public:
    explicit BitReader(Bytes& r) : in_(&r) {}
    std::uint32_t peek16() {
        fill();
        return static_cast<std::uint32_t>(acc_ >> (count_ - 16)) & 0xFFFFU;
    }
    void skip(unsigned n) { count_ -= n; }
    std::uint32_t take(unsigned n) {
        if (n == 0) {
            return 0;
        }
        fill();
        count_ -= n;
        return static_cast<std::uint32_t>(acc_ >> count_) & ((1U << n) - 1);
    }
    int marker() const { return marker_; }

  private:
    void fill() {
        while (count_ <= 48) {
            int byte = 0xFF;  // past a marker, feed ones (a padding pattern)
            if (marker_ < 0) {
                byte = in_->need();
                if (byte == 0xFF) {
                    const int next = in_->need();
                    if (next != 0) {
                        marker_ = next;
                        byte = 0xFF;
                    }
                }
            }
            acc_ = (acc_ << 8) | static_cast<std::uint64_t>(byte);
            count_ += 8;
        }
    }
    Bytes* in_;
    std::uint64_t acc_ = 0;
    unsigned count_ = 0;
    int marker_ = -1;
};

class BitWriter {
  public:
    explicit BitWriter(std::FILE* f) : file_(f) {}
    void put(std::uint32_t bits, unsigned n) {
        acc_ = (acc_ << n) | (bits & ((1U << n) - 1U));
        count_ += n;
        while (count_ >= 8) {
            count_ -= 8;
            byte(static_cast<std::uint8_t>(acc_ >> count_));
        }
    }
    void flush() {
        if (count_ > 0) {
            put(0x7F, 8 - count_);  // pad with ones
        }
        write();
    }
    void raw(const std::uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            out_.push_back(p[i]);
        }
        if (out_.size() >= 1 << 16) {
            write();
        }
    }

  private:
    void byte(std::uint8_t b) {
        out_.push_back(b);
        if (b == 0xFF) {
            out_.push_back(0);
        }
        if (out_.size() >= 1 << 16) {
            write();
        }
    }
    void write() {
        if (!out_.empty() && std::fwrite(out_.data(), 1, out_.size(), file_) != out_.size()) {
            ioError();
        }
        out_.clear();
    }
    std::FILE* file_;
    std::vector<std::uint8_t> out_;
    std::uint64_t acc_ = 0;
    unsigned count_ = 0;
};

struct Component {
    int id = 0;
    int h = 1;
    int v = 1;
    int dcTable = 0;
    int acTable = 0;
};

struct Layout {
    int width = 0;
    int height = 0;
    std::vector<Component> components;
    std::array<HuffmanTable, 4> dc;
    std::array<HuffmanTable, 4> ac;
    std::vector<std::uint8_t> headers;  // everything before the first DHT/SOS, DHT left out
    std::vector<std::uint8_t> sos;      // the SOS segment with its marker
};

// Reads markers up to the start of the scan; the reader is then at the entropy data.
Layout readHeaders(ByteReader& in) {
    Layout layout;
    if (in.need() != 0xFF || in.need() != 0xD8) {
        badStream();
    }
    layout.headers = {0xFF, 0xD8};
    for (;;) {
        if (in.need() != 0xFF) {
            badStream();
        }
        const int marker = in.need();
        const int length = (in.need() << 8) | in.need();
        if (length < 2) {
            badStream();
        }
        std::vector<std::uint8_t> body(static_cast<std::size_t>(length - 2));
        for (auto& b : body) {
            b = static_cast<std::uint8_t>(in.need());
        }
        const std::vector<std::uint8_t> segment = [&] {
            std::vector<std::uint8_t> s = {0xFF, static_cast<std::uint8_t>(marker),
                                           static_cast<std::uint8_t>(length >> 8),
                                           static_cast<std::uint8_t>(length & 0xFF)};
            s.insert(s.end(), body.begin(), body.end());
            return s;
        }();
        if (marker == 0xC4) {  // DHT: one or more tables
            std::size_t p = 0;
            while (p < body.size()) {
                const int tc = body[p] >> 4;
                const int th = body[p] & 15;
                if (th > 3 || p + 17 > body.size()) {
                    badStream();
                }
                HuffmanTable& t = tc == 0 ? layout.dc[static_cast<std::size_t>(th)]
                                          : layout.ac[static_cast<std::size_t>(th)];
                t = HuffmanTable{};
                std::size_t total = 0;
                for (std::size_t l = 1; l <= 16; ++l) {
                    t.bits[l] = body[p + l];
                    total += t.bits[l];
                }
                p += 17;
                if (p + total > body.size()) {
                    badStream();
                }
                t.values.assign(body.begin() + static_cast<std::ptrdiff_t>(p),
                                body.begin() + static_cast<std::ptrdiff_t>(p + total));
                p += total;
                if (!t.build()) {
                    badStream();
                }
            }
            continue;
        }
        if (marker == 0xC0 || marker == 0xC1) {  // baseline / extended sequential Huffman
            if (body.size() < 6) {
                badStream();
            }
            layout.height = (body[1] << 8) | body[2];
            layout.width = (body[3] << 8) | body[4];
            const int n = body[5];
            if (body.size() < static_cast<std::size_t>(6 + 3 * n)) {
                badStream();
            }
            for (int i = 0; i < n; ++i) {
                const std::size_t at = 6 + 3 * static_cast<std::size_t>(i);
                layout.components.push_back({body[at], body[at + 1] >> 4, body[at + 1] & 15, 0, 0});
            }
        } else if (marker == 0xDA) {
            const int n = body.empty() ? 0 : body[0];
            if (n != static_cast<int>(layout.components.size()) ||
                body.size() < static_cast<std::size_t>(1 + 2 * n)) {
                badStream();  // only the single interleaved scan libjpeg writes by default
            }
            for (int i = 0; i < n; ++i) {
                const std::size_t at = 1 + 2 * static_cast<std::size_t>(i);
                layout.components[static_cast<std::size_t>(i)].dcTable = body[at + 1] >> 4;
                layout.components[static_cast<std::size_t>(i)].acTable = body[at + 1] & 3;
            }
            layout.sos = segment;
            return layout;
        } else if (marker == 0xDD || (marker >= 0xC2 && marker <= 0xCF)) {
            badStream();  // restart intervals, progressive or arithmetic coding: not ours
        }
        layout.headers.insert(layout.headers.end(), segment.begin(), segment.end());
    }
}

long mcuCount(const Layout& layout) {
    int hmax = 1;
    int vmax = 1;
    for (const Component& c : layout.components) {
        hmax = std::max(hmax, c.h);
        vmax = std::max(vmax, c.v);
    }
    return static_cast<long>((layout.width + 8 * hmax - 1) / (8 * hmax)) *
           ((layout.height + 8 * vmax - 1) / (8 * vmax));
}

// The most bytes one MCU's entropy data can take, stuffing included, with the bit reader's
// look-ahead: 64 codes of at most 16 + 16 bits per block, every byte doubled.
std::size_t mcuBound(const Layout& layout) {
    std::size_t blocks = 0;
    for (const Component& c : layout.components) {
        blocks += static_cast<std::size_t>(c.h * c.v);
    }
    return blocks * 64 * 4 * 2 + 16;
}

// Walks the blocks of one MCU, calling onSymbol(table, symbol, extraBits, extraCount).
template <typename Bits, typename F>
void walkMcu(const Layout& layout, Bits& bits, F&& onSymbol) {
    auto decode = [&](const HuffmanTable& t) {
        const std::uint16_t entry = t.lookup[bits.peek16()];
        const unsigned length = entry >> 8;
        if (length == 0) {
            badStream();
        }
        bits.skip(length);
        return static_cast<std::uint8_t>(entry & 0xFF);
    };
    for (std::size_t ci = 0; ci < layout.components.size(); ++ci) {
        const Component& c = layout.components[ci];
        const HuffmanTable& dc = layout.dc[static_cast<std::size_t>(c.dcTable)];
        const HuffmanTable& ac = layout.ac[static_cast<std::size_t>(c.acTable)];
        for (int b = 0; b < c.h * c.v; ++b) {
            const std::uint8_t s = decode(dc);
            if (s > 15) {
                badStream();
            }
            onSymbol(0, c.dcTable, s, bits.take(s), s);
            for (int k = 1; k < 64;) {
                const std::uint8_t rs = decode(ac);
                const unsigned size = rs & 15U;
                onSymbol(1, c.acTable, rs, bits.take(size), size);
                if (size == 0) {
                    if (rs != 0xF0) {
                        break;  // end of block
                    }
                    k += 16;
                } else {
                    k += (rs >> 4) + 1;
                }
            }
        }
    }
}

// Walks every block of the scan.
template <typename Bits, typename F>
void walkScan(const Layout& layout, Bits& bits, F&& onSymbol) {
    const long mcus = mcuCount(layout);
    for (long m = 0; m < mcus; ++m) {
        walkMcu(layout, bits, onSymbol);
    }
}

// In libjpeg's order: per component of the scan, its DC table then its AC table, each once.
void writeTables(const Layout& layout, const std::array<HuffmanTable, 4>& dc,
                 const std::array<HuffmanTable, 4>& ac, BitWriter& out) {
    std::array<bool, 4> dcDone{};
    std::array<bool, 4> acDone{};
    auto emit = [&](int cls, std::size_t id, const HuffmanTable& t) {
        const std::size_t length = 2 + 1 + 16 + t.values.size();
        std::vector<std::uint8_t> seg = {
            0xFF, 0xC4, static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length & 0xFF),
            static_cast<std::uint8_t>((cls << 4) | static_cast<int>(id))};
        seg.insert(seg.end(), t.bits.begin() + 1, t.bits.end());
        seg.insert(seg.end(), t.values.begin(), t.values.end());
        out.raw(seg.data(), seg.size());
    };
    for (const Component& c : layout.components) {
        const auto d = static_cast<std::size_t>(c.dcTable);
        const auto a = static_cast<std::size_t>(c.acTable);
        if (!dcDone[d]) {
            emit(0, d, dc[d]);
            dcDone[d] = true;
        }
        if (!acDone[a]) {
            emit(1, a, ac[a]);
            acDone[a] = true;
        }
    }
}

// The tables each component of the scan uses, which must all be there.
void markUsed(const Layout& layout, SymbolCounts& counts) {
    for (const Component& c : layout.components) {
        if (!layout.dc[static_cast<std::size_t>(c.dcTable)].present ||
            !layout.ac[static_cast<std::size_t>(c.acTable)].present) {
            badStream();
        }
        counts.dcUsed[static_cast<std::size_t>(c.dcTable)] = true;
        counts.acUsed[static_cast<std::size_t>(c.acTable)] = true;
    }
}

auto counting(SymbolCounts& counts) {
    return [&counts](int cls, int table, std::uint8_t symbol, std::uint32_t, unsigned) {
        auto& tables = cls == 0 ? counts.dc : counts.ac;
        ++tables[static_cast<std::size_t>(table)][symbol];
    };
}

SymbolCounts countSymbols(ByteReader& bytes) {
    SymbolCounts counts;
    const Layout layout = readHeaders(bytes);
    markUsed(layout, counts);
    BitReader bits(bytes);
    walkScan(layout, bits, counting(counts));
    return counts;
}

}  // namespace

// Thrown by the header source when the headers go on beyond the bytes pushed so far.
struct NeedMore {};

struct SymbolCounter::State {
    std::vector<std::uint8_t> head;  // until the scan starts
    std::optional<Layout> layout;
    std::size_t bound = 0;
    long mcus = 0;
    long done = 0;
    std::vector<std::uint8_t> carry;  // what the last chunk left unread, under one MCU's bound
    SpanBytes bytes;
    BitReader<SpanBytes> bits{bytes};
    bool stopped = false;  // counted, or failed; what comes later (the EOI) is dropped

    // Parses the headers once they are all there; the rest of `head` then starts the scan.
    void readHead() {
        std::size_t given = 0;
        ByteReader reader([&](std::uint8_t* to, std::size_t size) -> std::size_t {
            if (given == head.size()) {
                throw NeedMore{};
            }
            const std::size_t n = std::min(size, head.size() - given);
            std::memcpy(to, head.data() + given, n);
            given += n;
            return n;
        });
        try {
            layout = readHeaders(reader);
        } catch (const NeedMore&) {
            return;
        }
        bound = mcuBound(*layout);
        mcus = mcuCount(*layout);
        carry.assign(head.begin() + static_cast<std::ptrdiff_t>(reader.consumed()), head.end());
        head = {};
    }

    // Walks whole MCUs while the bytes there surely hold them, or all that are left at the end.
    void walk(std::span<const std::uint8_t> chunk, bool last, SymbolCounts& counts) {
        bytes.reset(carry, chunk);
        auto count = counting(counts);
        while (done < mcus && (last || bytes.remaining() >= bound)) {
            walkMcu(*layout, bits, count);
            ++done;
        }
        std::vector<std::uint8_t> rest;
        if (done < mcus) {
            bytes.keepRest(rest);
        } else {
            stopped = true;
        }
        carry.swap(rest);
    }
};

SymbolCounter::SymbolCounter() : state_(std::make_unique<State>()) {}

SymbolCounter::~SymbolCounter() = default;

void SymbolCounter::push(std::span<const std::uint8_t> bytes) {
    State& st = *state_;
    if (st.stopped || bytes.empty()) {
        return;
    }
    try {
        if (!st.layout) {
            st.head.insert(st.head.end(), bytes.begin(), bytes.end());
            st.readHead();
            if (st.layout) {
                markUsed(*st.layout, counts_);
                st.walk({}, false, counts_);
            }
            return;
        }
        st.walk(bytes, false, counts_);
    } catch (...) {
        failure_ = std::current_exception();
        st.stopped = true;
    }
}

SymbolCounts SymbolCounter::finish() {
    State& st = *state_;
    if (!st.stopped) {
        try {
            if (!st.layout) {
                badStream();
            }
            st.walk({}, true, counts_);
        } catch (...) {
            failure_ = std::current_exception();
        }
        st.stopped = true;
    }
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    return counts_;
}

void optimizeHuffman(std::FILE* in, std::FILE* out) {
    std::rewind(in);
    ByteReader bytes(in);
    optimizeHuffman(in, out, countSymbols(bytes));
}

void optimizeHuffman(std::FILE* in, std::FILE* out, const SymbolCounts& counts) {
    std::array<HuffmanTable, 4> dc;
    std::array<HuffmanTable, 4> ac;
    for (std::size_t i = 0; i < 4; ++i) {
        if (counts.dcUsed[i]) {
            makeOptimalTable(counts.dc[i], dc[i]);
        }
        if (counts.acUsed[i]) {
            makeOptimalTable(counts.ac[i], ac[i]);
        }
    }
    std::rewind(in);
    ByteReader bytes(in);
    const Layout layout = readHeaders(bytes);
    BitWriter writer(out);
    writer.raw(layout.headers.data(), layout.headers.size());
    writeTables(layout, dc, ac, writer);
    writer.raw(layout.sos.data(), layout.sos.size());
    BitReader bits(bytes);
    walkScan(
        layout, bits,
        [&](int cls, int table, std::uint8_t symbol, std::uint32_t extra, unsigned extraCount) {
            const HuffmanTable& t = cls == 0 ? dc[static_cast<std::size_t>(table)]
                                             : ac[static_cast<std::size_t>(table)];
            writer.put(t.code[symbol], t.length[symbol]);
            if (extraCount > 0) {
                writer.put(extra, extraCount);
            }
        });
    writer.flush();
    const std::uint8_t eoi[2] = {0xFF, 0xD9};
    if (std::fwrite(eoi, 1, 2, out) != 2) {
        ioError();
    }
}

}  // namespace vantrel
