// The thumbnailer: a PNG of at most SIZE x SIZE pixels for file managers, decoded at reduced
// resolution, tone-mapped as the JPEG is, turned upright. Its only scratch file lives in the
// output's folder, the one folder a sandboxed thumbnailer may write.
#pragma once

#include <cstdint>
#include <string>

#include "convert.h"

namespace vantrel {

// The reduction (a power of two, at most 16) that still decodes at least `size` pixels on the
// longer side.
unsigned thumbnailScaleLog2(std::uint32_t width, std::uint32_t height, int size);

// --thumbnail SIZE -o OUTPUT.png INPUT. An existing OUTPUT is replaced: thumbnailers are
// handed a name made for them. Enters the sandbox as convertFile does. Throws ConvertError.
void makeThumbnail(const std::string& input, const std::string& output, int size,
                   const ConvertOptions& options);

}  // namespace vantrel
