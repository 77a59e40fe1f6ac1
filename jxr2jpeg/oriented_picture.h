// Turns a picture whose stored orientation is not upright, in bounded memory: the decoded RGB
// rows go to a nameless scratch file as they come, and the oriented rows are read back a strip
// at a time. Nothing is sized by the header before the data has filled it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orientation.h"
#include "scratch_file.h"

namespace vantrel {

class OrientedPicture {
  public:
    // `width` and `height` are the stored picture's; strips take about `stripBytes`.
    // Throws ConvertError(OutputUnwritable) when the scratch file cannot be made.
    OrientedPicture(Orientation o, std::uint32_t width, std::uint32_t height,
                    const std::string& scratchFolder, std::size_t stripBytes);

    // Stored rows, top to bottom: `count` rows of 3 * width bytes each, `stride` apart.
    void append(const std::uint8_t* rows, std::uint32_t count, std::size_t stride);

    // Output row `y` (3 bytes a pixel); rows are best asked for in order.
    const std::uint8_t* row(std::uint32_t y);

  private:
    void load(std::uint32_t y);
    void readAt(std::uint64_t offset, std::uint8_t* to, std::size_t size);

    Orientation orientation_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t rowsPerStrip_;
    ScratchFile scratch_;
    std::vector<std::uint8_t> strip_;
    StoredStrip loaded_;
    std::uint32_t firstRow_ = 0;  // output rows [firstRow_, firstRow_ + rowsInStrip_) are loaded
    std::uint32_t rowsInStrip_ = 0;
    std::vector<std::uint8_t> row_;
};

}  // namespace vantrel
