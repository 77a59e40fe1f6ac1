#include "codestream_header.h"

namespace vantrel {
namespace {

class Bits {
  public:
    Bits(std::span<const std::uint8_t> d, std::size_t byteOffset) : d_(d), bit_(byteOffset * 8) {}
    bool ok() const { return ok_; }
    std::uint32_t take(unsigned n) {
        std::uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i, ++bit_) {
            if (bit_ / 8 >= d_.size()) {
                ok_ = false;
                return 0;
            }
            v = (v << 1) | ((static_cast<unsigned>(d_[bit_ / 8]) >> (7 - bit_ % 8)) & 1U);
        }
        return v;
    }

  private:
    std::span<const std::uint8_t> d_;
    std::size_t bit_;
    bool ok_ = true;
};

}  // namespace

CodestreamMargins readMargins(std::span<const std::uint8_t> data, std::size_t offset) {
    // Eight bytes of signature, then version and flags.
    Bits bits(data, offset + 8);
    bits.take(8);  // version, hard tiling, sub-version
    const bool tiling = bits.take(1) != 0;
    bits.take(7);  // frequency order, orientation, index table, overlap
    const bool shortHeader = bits.take(1) != 0;
    bits.take(1);  // long words
    const bool windowing = bits.take(1) != 0;
    bits.take(5);  // trimmed flexbits, reserved, red/blue, alpha
    bits.take(8);  // output colour format and depth
    const unsigned sizeBits = shortHeader ? 16 : 32;
    bits.take(sizeBits);  // width - 1
    bits.take(sizeBits);  // height - 1
    if (tiling) {
        const std::uint32_t columns = bits.take(12);  // tile columns - 1
        const std::uint32_t rows = bits.take(12);     // tile rows - 1
        const unsigned tileBits = shortHeader ? 8 : 16;
        for (std::uint32_t i = 0; i < columns + rows && bits.ok(); ++i) {
            bits.take(tileBits);
        }
    }
    CodestreamMargins m;
    if (windowing) {
        m.top = bits.take(6);
        m.left = bits.take(6);
        m.bottom = bits.take(6);
        m.right = bits.take(6);
    }
    return bits.ok() ? m : CodestreamMargins{};
}

}  // namespace vantrel
