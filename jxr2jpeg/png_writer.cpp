#include "png_writer.h"

#include <png.h>

#include <csetjmp>
#include <string>

#include "error.h"

namespace vantrel {
namespace {

struct PngError {
    std::jmp_buf jump;
    std::string message;
};

extern "C" void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    error->message = message;
    std::longjmp(error->jump, 1);
}

extern "C" void onPngWarning(png_structp, png_const_charp) {}

// Holds no object with a destructor between setjmp and longjmp.
bool write(png_structp png, png_infop info, PngError& error, std::FILE* out, std::uint32_t width,
           std::uint32_t height, const std::vector<std::uint8_t>& rgb) {
    if (setjmp(error.jump) != 0) {
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y) {
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * width * 3);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

void writePng(std::FILE* out, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint8_t>& rgb) {
    PngError error;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throwOutOfMemory();
    }
    const bool written = write(png, info, error, out, width, height, rgb);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        throw ConvertError(ExitCode::OutputUnwritable,
                           "the thumbnail cannot be written (" + error.message + ")");
    }
}

}  // namespace vantrel
