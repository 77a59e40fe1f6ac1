// Thumbnailers are a Linux desktop's; Windows shows JPEG XR thumbnails itself.
#include "error.h"
#include "thumbnail.h"

namespace vantrel {

void makeThumbnail(const std::string& /*input*/, const std::string& /*output*/, int /*size*/,
                   const ConvertOptions& /*options*/) {
    throw ConvertError(ExitCode::Usage, "--thumbnail is for Linux file managers");
}

unsigned thumbnailScaleLog2(std::uint32_t /*width*/, std::uint32_t /*height*/, int /*size*/) {
    return 0;
}

}  // namespace vantrel
