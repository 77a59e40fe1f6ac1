// Builds the gain map image beside the primary one and appends it to the output at the end:
// the map is compressed into a nameless scratch file while the primary is written, follows
// the picture's orientation exactly as the primary does, and is indexed once both sizes are
// known.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "gain_map.h"
#include "huffman_optimizer.h"
#include "jpeg_writer.h"
#include "jxr_decoder.h"
#include "oriented_picture.h"
#include "scratch_file.h"

namespace vantrel {

class GainMapOutput {
  public:
    // `width` x `height` is the picture as stored, before orientation; `memoryBudget` (bytes)
    // is what the map may keep in memory.
    GainMapOutput(const GainMapParams& params, std::uint32_t width, std::uint32_t height,
                  Orientation orientation, std::uint64_t memoryBudget,
                  const std::string& scratchFolder);

    // Feed it every row of the picture, as stored.
    GainMapBuilder& builder() { return builder_; }

    // After the primary's last byte is written: appends the map and fills in the index.
    // Throws ConvertError.
    void appendTo(std::FILE* out, long primaryStart);

  private:
    void takeRow(const std::uint8_t* rgb);

    Orientation orientation_;
    std::vector<std::uint8_t> xmp_;
    std::vector<std::uint8_t> iso_;
    ScratchFile scratch_;
    std::optional<SymbolCounter> counter_;  // when streamed; outlives the writer that feeds it
    std::optional<JpegWriter> writer_;
    bool streamed_ = false;                  // standard tables first, optimised while appending
    std::optional<OrientedPicture> turned_;  // the map, when it must be turned
    GainMapBuilder builder_;
};

}  // namespace vantrel
