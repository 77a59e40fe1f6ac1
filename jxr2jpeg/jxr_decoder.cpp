// The only file that includes jxrlib's headers: they define min, max and other macros.
#include "jxr_decoder.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "codestream_header.h"
#include "error.h"
#include "jxr_stream.h"

// After the standard headers: it defines min and max as macros.
#include <JXRGlue.h>
#undef min
#undef max

namespace vantrel {
namespace {

struct FormatEntry {
    const GUID* guid;
    PixelFormat format;
};

constexpr ColorModel kGray = ColorModel::Gray;
constexpr ColorModel kRgb = ColorModel::Rgb;
constexpr ColorModel kBgr = ColorModel::Bgr;
constexpr ColorModel kCmyk = ColorModel::Cmyk;

// Every pixel format the decoder writes: name, sample, colour model, channels, alpha,
// premultiplied, bits per pixel.
const std::array kFormats = {
    FormatEntry{&GUID_PKPixelFormatBlackWhite,
                {"BlackWhite", SampleKind::Bit1, kGray, 1, false, false, 1}},
    FormatEntry{&GUID_PKPixelFormat8bppGray,
                {"8bppGray", SampleKind::U8, kGray, 1, false, false, 8}},
    FormatEntry{&GUID_PKPixelFormat16bppGray,
                {"16bppGray", SampleKind::U16, kGray, 1, false, false, 16}},
    FormatEntry{&GUID_PKPixelFormat16bppGrayFixedPoint,
                {"16bppGrayFixedPoint", SampleKind::Fixed16, kGray, 1, false, false, 16}},
    FormatEntry{&GUID_PKPixelFormat16bppGrayHalf,
                {"16bppGrayHalf", SampleKind::Half, kGray, 1, false, false, 16}},
    FormatEntry{&GUID_PKPixelFormat32bppGrayFixedPoint,
                {"32bppGrayFixedPoint", SampleKind::Fixed32, kGray, 1, false, false, 32}},
    FormatEntry{&GUID_PKPixelFormat32bppGrayFloat,
                {"32bppGrayFloat", SampleKind::Float, kGray, 1, false, false, 32}},
    FormatEntry{&GUID_PKPixelFormat24bppRGB,
                {"24bppRGB", SampleKind::U8, kRgb, 3, false, false, 24}},
    FormatEntry{&GUID_PKPixelFormat24bppBGR,
                {"24bppBGR", SampleKind::U8, kBgr, 3, false, false, 24}},
    FormatEntry{&GUID_PKPixelFormat32bppRGB,
                {"32bppRGB", SampleKind::U8, kRgb, 4, false, false, 32}},
    FormatEntry{&GUID_PKPixelFormat32bppBGR,
                {"32bppBGR", SampleKind::U8, kBgr, 4, false, false, 32}},
    FormatEntry{&GUID_PKPixelFormat48bppRGB,
                {"48bppRGB", SampleKind::U16, kRgb, 3, false, false, 48}},
    FormatEntry{&GUID_PKPixelFormat48bppRGBFixedPoint,
                {"48bppRGBFixedPoint", SampleKind::Fixed16, kRgb, 3, false, false, 48}},
    FormatEntry{&GUID_PKPixelFormat48bppRGBHalf,
                {"48bppRGBHalf", SampleKind::Half, kRgb, 3, false, false, 48}},
    FormatEntry{&GUID_PKPixelFormat64bppRGBFixedPoint,
                {"64bppRGBFixedPoint", SampleKind::Fixed16, kRgb, 4, false, false, 64}},
    FormatEntry{&GUID_PKPixelFormat64bppRGBHalf,
                {"64bppRGBHalf", SampleKind::Half, kRgb, 4, false, false, 64}},
    FormatEntry{&GUID_PKPixelFormat96bppRGBFixedPoint,
                {"96bppRGBFixedPoint", SampleKind::Fixed32, kRgb, 3, false, false, 96}},
    FormatEntry{&GUID_PKPixelFormat96bppRGBFloat,
                {"96bppRGBFloat", SampleKind::Float, kRgb, 3, false, false, 96}},
    FormatEntry{&GUID_PKPixelFormat128bppRGBFixedPoint,
                {"128bppRGBFixedPoint", SampleKind::Fixed32, kRgb, 4, false, false, 128}},
    FormatEntry{&GUID_PKPixelFormat128bppRGBFloat,
                {"128bppRGBFloat", SampleKind::Float, kRgb, 4, false, false, 128}},
    FormatEntry{&GUID_PKPixelFormat32bppBGRA,
                {"32bppBGRA", SampleKind::U8, kBgr, 4, true, false, 32}},
    FormatEntry{&GUID_PKPixelFormat32bppRGBA,
                {"32bppRGBA", SampleKind::U8, kRgb, 4, true, false, 32}},
    FormatEntry{&GUID_PKPixelFormat64bppRGBA,
                {"64bppRGBA", SampleKind::U16, kRgb, 4, true, false, 64}},
    FormatEntry{&GUID_PKPixelFormat64bppRGBAFixedPoint,
                {"64bppRGBAFixedPoint", SampleKind::Fixed16, kRgb, 4, true, false, 64}},
    FormatEntry{&GUID_PKPixelFormat64bppRGBAHalf,
                {"64bppRGBAHalf", SampleKind::Half, kRgb, 4, true, false, 64}},
    FormatEntry{&GUID_PKPixelFormat128bppRGBAFixedPoint,
                {"128bppRGBAFixedPoint", SampleKind::Fixed32, kRgb, 4, true, false, 128}},
    FormatEntry{&GUID_PKPixelFormat128bppRGBAFloat,
                {"128bppRGBAFloat", SampleKind::Float, kRgb, 4, true, false, 128}},
    FormatEntry{&GUID_PKPixelFormat32bppPBGRA,
                {"32bppPBGRA", SampleKind::U8, kBgr, 4, true, true, 32}},
    FormatEntry{&GUID_PKPixelFormat32bppPRGBA,
                {"32bppPRGBA", SampleKind::U8, kRgb, 4, true, true, 32}},
    FormatEntry{&GUID_PKPixelFormat64bppPRGBA,
                {"64bppPRGBA", SampleKind::U16, kRgb, 4, true, true, 64}},
    FormatEntry{&GUID_PKPixelFormat128bppPRGBAFloat,
                {"128bppPRGBAFloat", SampleKind::Float, kRgb, 4, true, true, 128}},
    FormatEntry{&GUID_PKPixelFormat16bppRGB555,
                {"16bppRGB555", SampleKind::Rgb555, kRgb, 3, false, false, 16}},
    FormatEntry{&GUID_PKPixelFormat16bppRGB565,
                {"16bppRGB565", SampleKind::Rgb565, kRgb, 3, false, false, 16}},
    FormatEntry{&GUID_PKPixelFormat32bppRGB101010,
                {"32bppRGB101010", SampleKind::Rgb101010, kRgb, 3, false, false, 32}},
    FormatEntry{&GUID_PKPixelFormat32bppRGBE,
                {"32bppRGBE", SampleKind::Rgbe, kRgb, 4, false, false, 32}},
    FormatEntry{&GUID_PKPixelFormat32bppCMYK,
                {"32bppCMYK", SampleKind::U8, kCmyk, 4, false, false, 32}},
    FormatEntry{&GUID_PKPixelFormat40bppCMYKAlpha,
                {"40bppCMYKAlpha", SampleKind::U8, kCmyk, 5, true, false, 40}},
    FormatEntry{&GUID_PKPixelFormat64bppCMYK,
                {"64bppCMYK", SampleKind::U16, kCmyk, 4, false, false, 64}},
    FormatEntry{&GUID_PKPixelFormat80bppCMYKAlpha,
                {"80bppCMYKAlpha", SampleKind::U16, kCmyk, 5, true, false, 80}},
};

const PixelFormat* lookupFormat(const GUID& guid) {
    for (const auto& entry : kFormats) {
        if (std::memcmp(entry.guid, &guid, sizeof(GUID)) == 0) {
            return &entry.format;
        }
    }
    return nullptr;
}

[[noreturn]] void damaged() {
    throw ConvertError(ExitCode::Damaged, defaultMessage(ExitCode::Damaged));
}

// The result of a jxrlib call made right after errno was cleared. Most of jxrlib reports an
// allocation it could not make as any other failure (WMP_errFail); the ENOMEM that malloc
// leaves behind tells memory running out from damage.
void check(ERR err) {
    if (!Failed(err)) {
        return;
    }
    if (err == WMP_errOutOfMemory || errno == ENOMEM) {
        throwOutOfMemory();
    }
    damaged();
}

// A decode that stops early (damaged data) leaves jxrlib's codec contexts open; its release
// function does not close them. A context is finished once its row counter passed the image.
bool finished(const PKImageDecode* d, std::size_t mbRow) {
    std::size_t scale = 1;  // as PKImageDecode_Copy_WMP works it out
    while (d->WMP.wmiI.cThumbnailWidth > 0 && scale * d->WMP.wmiI.cThumbnailWidth < d->uWidth) {
        scale <<= 1;
    }
    const std::size_t linesPerMbRow = 16 / scale;
    return mbRow > 0 && linesPerMbRow * (mbRow - 1) >= d->WMP.wmiI.cROIHeight;
}

struct DecoderRelease {
    // Set once Initialize succeeded: before that, the fields read below may never have been
    // written.
    bool initialized = false;

    void operator()(PKImageDecode* decoder) const noexcept {
        if (!initialized) {
            decoder->Release(&decoder);
            return;
        }
        if (decoder->WMP.ctxSC != nullptr && !finished(decoder, decoder->WMP.DecoderCurrMBRow)) {
            ImageStrDecTerm(decoder->WMP.ctxSC);
        }
        if (decoder->WMP.bHasAlpha && decoder->WMP.ctxSC_Alpha != nullptr &&
            !finished(decoder, decoder->WMP.DecoderCurrAlphaMBRow)) {
            ImageStrDecTerm(decoder->WMP.ctxSC_Alpha);
        }
        decoder->Release(&decoder);
    }
};

}  // namespace

struct JxrDecoder::Impl {
    // Declared in this order so the decoder is released before its stream goes.
    std::unique_ptr<JxrStream> stream;
    std::unique_ptr<PKImageDecode, DecoderRelease> decoder;
    JxrImageInfo info;
    std::uint32_t scale = 1;
    std::uint32_t outWidth = 0;
    std::uint32_t outHeight = 0;
    std::size_t stride = 0;
    // A picture with margins in its codestream (windowing) is decoded whole: jxrlib's banded
    // decode mislays its rows against the macroblocks.
    bool windowed = false;
    std::vector<std::uint8_t> whole;
    std::uint8_t* wholeRows = nullptr;  // aligned into `whole`

    void decodeWhole(PKImageDecode* dec);
};

// Far beyond the pictures that carry margins (crops cut out by a transcoder).
constexpr std::size_t kMaxWholeBytes = std::size_t{256} << 20;

void JxrDecoder::Impl::decodeWhole(PKImageDecode* dec) {
    const std::size_t bytes = stride * (outHeight + 16) + 128;
    if (bytes > kMaxWholeBytes) {
        throw ConvertError(ExitCode::TooLarge, defaultMessage(ExitCode::TooLarge));
    }
    whole.resize(bytes);
    const auto address = reinterpret_cast<std::uintptr_t>(whole.data());
    wholeRows = whole.data() + (128 - address % 128) % 128;
    const PKRect rect{0, 0, static_cast<I32>(outWidth), static_cast<I32>(outHeight)};
    errno = 0;
    check(dec->Copy(dec, &rect, wholeRows, static_cast<U32>(stride)));
    if (stream->exhausted()) {
        damaged();
    }
}

JxrDecoder::JxrDecoder(std::span<const std::uint8_t> data, unsigned scaleLog2,
                       std::span<const std::uint32_t> hiddenEntries)
    : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.stream = std::make_unique<JxrStream>(data);
    for (const std::uint32_t entry : hiddenEntries) {
        // Retagged as the compression entry, which jxrlib passes over in silence.
        d.stream->overlay(entry, {0x03, 0xBC});
    }
    WMPStream* rawStream = d.stream->get();
    PKImageDecode* rawDecoder = nullptr;
    errno = 0;
    check(PKImageDecode_Create_WMP(&rawDecoder));
    d.decoder.reset(rawDecoder);
    PKImageDecode* dec = rawDecoder;
    // The container's signature was checked before: whatever else fails now is damage.
    errno = 0;
    check(dec->Initialize(dec, rawStream));
    d.decoder.get_deleter().initialized = true;

    const PixelFormat* format = lookupFormat(dec->guidPixFormat);
    if (format == nullptr) {
        damaged();
    }
    d.info.format = *format;
    d.info.width = dec->uWidth;
    d.info.height = dec->uHeight;
    if (d.info.width == 0 || d.info.height == 0) {
        damaged();
    }
    if (d.info.width > kMaxJpegSide || d.info.height > kMaxJpegSide) {
        throw ConvertError(ExitCode::TooLarge, "the image is too large to convert (" +
                                                   std::to_string(d.info.width) + " x " +
                                                   std::to_string(d.info.height) +
                                                   " pixels; a JPEG holds at most " +
                                                   std::to_string(kMaxJpegSide) + " on a side)");
    }
    // Even a flat picture costs a few bits per 16x16 block; far fewer bytes than that means
    // the header lies about the size, and decoding would only allocate for nothing.
    const std::uint64_t blocks =
        ((std::uint64_t{d.info.width} + 15) / 16) * ((std::uint64_t{d.info.height} + 15) / 16);
    if (blocks / 64 > data.size()) {
        damaged();
    }
    d.info.blackWhiteInverted = dec->WMP.wmiSCP.bBlackWhite != 0;
    d.info.orientation = static_cast<Orientation>(dec->WMP.wmiI.oOrientation & 7);
    Float rx = 0;
    Float ry = 0;
    if (!Failed(dec->GetResolution(dec, &rx, &ry)) && rx > 0 && ry > 0) {
        d.info.dpiX = rx;
        d.info.dpiY = ry;
    }

    // Output exactly the stored format, unrotated: we rotate ourselves, since jxrlib's banded
    // decode refuses rotations.
    PKPixelInfo pi{};
    pi.pGUIDPixFmt = &dec->guidPixFormat;
    if (Failed(PixelFormatLookup(&pi, LOOKUP_FORWARD))) {
        damaged();
    }
    // The bitstream states its own output colour format and depth; when they disagree with the
    // container's pixel format, jxrlib's output stage asserts. A consistent file never does.
    if (dec->WMP.wmiI.cfColorFormat != pi.cfColorFormat ||
        dec->WMP.wmiI.bdBitDepth != pi.bdBitDepth) {
        damaged();
    }
    dec->WMP.wmiI.cfColorFormat = pi.cfColorFormat;
    dec->WMP.wmiI.bdBitDepth = pi.bdBitDepth;
    dec->WMP.wmiI.cBitsPerUnit = pi.cbitUnit;
    dec->WMP.wmiI.bRGB = (pi.grBit & PK_pixfmtBGR) ? 0 : 1;
    dec->WMP.wmiI.oOrientation = O_NONE;
    dec->WMP.wmiSCP.uAlphaMode = format->alpha ? 2 : 0;
    dec->WMP.wmiSCP.sbSubband = SB_ALL;
    dec->WMP.bIgnoreOverlap = FALSE;
    dec->WMP.wmiI.cPostProcStrength = 0;
    dec->WMP.wmiSCP.bVerbose = FALSE;

    const CodestreamMargins margins = readMargins(data, dec->WMP.wmiDEMisc.uImageOffset);
    d.windowed = margins.top + margins.left + margins.bottom + margins.right > 0;
    d.scale = d.windowed ? 1 : 1U << (scaleLog2 > 4 ? 4 : scaleLog2);
    d.outWidth = (d.info.width + d.scale - 1) / d.scale;
    d.outHeight = (d.info.height + d.scale - 1) / d.scale;
    dec->WMP.wmiI.cThumbnailWidth = d.outWidth;
    dec->WMP.wmiI.cThumbnailHeight = d.outHeight;
    dec->WMP.wmiI.bSkipFlexbits = FALSE;
    dec->WMP.wmiI.cROILeftX = 0;
    dec->WMP.wmiI.cROITopY = 0;
    dec->WMP.wmiI.cROIWidth = d.outWidth;
    dec->WMP.wmiI.cROIHeight = d.outHeight;

    // The decoder may write whole macroblocks, so rows are padded to 16 pixels and 128 bytes.
    const std::uint32_t paddedWidth = (d.outWidth + 15) / 16 * 16;
    d.stride = (format->rowBytes(paddedWidth) + 127) / 128 * 128;
}

JxrDecoder::~JxrDecoder() = default;
JxrDecoder::JxrDecoder(JxrDecoder&&) noexcept = default;
JxrDecoder& JxrDecoder::operator=(JxrDecoder&&) noexcept = default;

const JxrImageInfo& JxrDecoder::info() const {
    return impl_->info;
}
std::uint32_t JxrDecoder::outputWidth() const {
    return impl_->outWidth;
}
std::uint32_t JxrDecoder::outputHeight() const {
    return impl_->outHeight;
}
std::uint32_t JxrDecoder::bandHeight() const {
    return 16 / impl_->scale;
}
std::size_t JxrDecoder::bandStride() const {
    return impl_->stride;
}

void JxrDecoder::decodeBand(std::uint32_t y, std::uint32_t count, std::uint8_t* dst) {
    Impl& d = *impl_;
    PKImageDecode* dec = d.decoder.get();
    if (d.windowed) {
        if (d.wholeRows == nullptr) {
            d.decodeWhole(dec);
        }
        std::memcpy(dst, d.wholeRows + y * d.stride, count * d.stride);
        return;
    }
    const PKRect rect{0, static_cast<I32>(y), static_cast<I32>(d.outWidth),
                      static_cast<I32>(count)};
    errno = 0;
    check(dec->Copy(dec, &rect, dst, static_cast<U32>(d.stride)));
    if (d.stream->exhausted()) {
        damaged();
    }
}

}  // namespace vantrel
