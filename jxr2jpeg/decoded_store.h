// The first pass's decoded bands kept in memory for the second, where they fit in half of the
// memory budget (a 1080p half-float capture takes 16.6 MB): the decoder then runs once. The
// bands are kept as the decoder wrote them, so the second pass sees the very same samples.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel {

class DecodedStore {
  public:
    DecodedStore(std::size_t stride, std::uint32_t height);
    static std::uint64_t bytesFor(std::size_t stride, std::uint32_t height) {
        return std::uint64_t{stride} * height;
    }
    // Bands in order.
    void append(const std::uint8_t* rows, std::uint32_t count);
    const std::uint8_t* row(std::uint32_t y) const { return bytes_.data() + stride_ * y; }

  private:
    std::size_t stride_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace vantrel
