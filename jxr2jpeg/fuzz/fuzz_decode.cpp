// libFuzzer target for the decoding path: container checks, jxrlib's decoder, the pixel
// conversion and tone mapping, and the JPEG writer (into the null device).
#include <cstdint>
#include <cstdio>
#include <new>
#include <span>

#include "convert.h"
#include "error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* sink = std::fopen("/dev/null", "wb");
    vantrel::ConvertOptions options;
    options.quality = 75;
    try {
        vantrel::convertImage(std::span<const std::uint8_t>(data, size), options, sink);
    } catch (const vantrel::ConvertError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
