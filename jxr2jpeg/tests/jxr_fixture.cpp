// The only test file that includes jxrlib's headers.
#include "jxr_fixture.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

// After the standard headers: it defines min and max as macros.
#include <JXRGlue.h>
#undef min
#undef max

namespace vantrel::test {
namespace {

// Looks up jxrlib's pixel-format GUID by the fixture's format name. The table is built once, on
// the first call. An unknown name gives nullptr, which encode and jxrRowBytes treat as a refusal.
const GUID* guidFor(const std::string& name) {
    static const std::map<std::string, const GUID*> table = {
        {"BlackWhite", &GUID_PKPixelFormatBlackWhite},
        {"8bppGray", &GUID_PKPixelFormat8bppGray},
        {"16bppGray", &GUID_PKPixelFormat16bppGray},
        {"16bppGrayFixedPoint", &GUID_PKPixelFormat16bppGrayFixedPoint},
        {"16bppGrayHalf", &GUID_PKPixelFormat16bppGrayHalf},
        {"32bppGrayFixedPoint", &GUID_PKPixelFormat32bppGrayFixedPoint},
        {"32bppGrayFloat", &GUID_PKPixelFormat32bppGrayFloat},
        {"24bppRGB", &GUID_PKPixelFormat24bppRGB},
        {"24bppBGR", &GUID_PKPixelFormat24bppBGR},
        {"32bppRGB", &GUID_PKPixelFormat32bppRGB},
        {"32bppBGR", &GUID_PKPixelFormat32bppBGR},
        {"48bppRGB", &GUID_PKPixelFormat48bppRGB},
        {"48bppRGBFixedPoint", &GUID_PKPixelFormat48bppRGBFixedPoint},
        {"48bppRGBHalf", &GUID_PKPixelFormat48bppRGBHalf},
        {"64bppRGBFixedPoint", &GUID_PKPixelFormat64bppRGBFixedPoint},
        {"64bppRGBHalf", &GUID_PKPixelFormat64bppRGBHalf},
        {"96bppRGBFixedPoint", &GUID_PKPixelFormat96bppRGBFixedPoint},
        {"96bppRGBFloat", &GUID_PKPixelFormat96bppRGBFloat},
        {"128bppRGBFixedPoint", &GUID_PKPixelFormat128bppRGBFixedPoint},
        {"128bppRGBFloat", &GUID_PKPixelFormat128bppRGBFloat},
        {"32bppBGRA", &GUID_PKPixelFormat32bppBGRA},
        {"32bppRGBA", &GUID_PKPixelFormat32bppRGBA},
        {"64bppRGBA", &GUID_PKPixelFormat64bppRGBA},
        {"64bppRGBAFixedPoint", &GUID_PKPixelFormat64bppRGBAFixedPoint},
        {"64bppRGBAHalf", &GUID_PKPixelFormat64bppRGBAHalf},
        {"128bppRGBAFixedPoint", &GUID_PKPixelFormat128bppRGBAFixedPoint},
        {"128bppRGBAFloat", &GUID_PKPixelFormat128bppRGBAFloat},
        {"32bppPBGRA", &GUID_PKPixelFormat32bppPBGRA},
        {"32bppPRGBA", &GUID_PKPixelFormat32bppPRGBA},
        {"64bppPRGBA", &GUID_PKPixelFormat64bppPRGBA},
        {"128bppPRGBAFloat", &GUID_PKPixelFormat128bppPRGBAFloat},
        {"16bppRGB555", &GUID_PKPixelFormat16bppRGB555},
        {"16bppRGB565", &GUID_PKPixelFormat16bppRGB565},
        {"32bppRGB101010", &GUID_PKPixelFormat32bppRGB101010},
        {"32bppRGBE", &GUID_PKPixelFormat32bppRGBE},
        {"32bppCMYK", &GUID_PKPixelFormat32bppCMYK},
        {"40bppCMYKAlpha", &GUID_PKPixelFormat40bppCMYKAlpha},
        {"64bppCMYK", &GUID_PKPixelFormat64bppCMYK},
        {"80bppCMYKAlpha", &GUID_PKPixelFormat80bppCMYKAlpha},
    };
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

}  // namespace

// Asks jxrlib for the format's bits per pixel (cbitUnit) and rounds each row up to whole bytes.
// With cbitUnit 24 and width 5 this gives (120 + 7) / 8 = 15; with cbitUnit 1 and width 10 it
// gives (10 + 7) / 8 = 2. An unknown name or a failed lookup gives 0.
std::size_t jxrRowBytes(const std::string& format, std::uint32_t width) {
    PKPixelInfo pi{};
    pi.pGUIDPixFmt = guidFor(format);
    if (pi.pGUIDPixFmt == nullptr || Failed(PixelFormatLookup(&pi, LOOKUP_FORWARD))) {
        return 0;
    }
    // Widening to size_t before the multiply keeps a large width times the bit count from wrapping
    // in 32 bits.
    return (static_cast<std::size_t>(pi.cbitUnit) * width + 7) / 8;
}

namespace {

// The deleters pass jxrlib the address of the pointer, since its Release and Close take a pointer
// to the handle. As unique_ptr deleters, they free each handle on every early return.
struct FactoryRelease {
    void operator()(PKFactory* p) const noexcept { p->Release(&p); }
};
struct CodecFactoryRelease {
    void operator()(PKCodecFactory* p) const noexcept { p->Release(&p); }
};
struct EncoderRelease {
    void operator()(PKImageEncode* p) const noexcept { p->Release(&p); }
};
struct StreamClose {
    void operator()(WMPStream* p) const noexcept { p->Close(&p); }
};

// jxrlib's factories and an encoder writing to a file; members go in reverse order.
struct Encoding {
    // Declared first, so it is destroyed last: the encoder is released before the codec factory,
    // and the codec factory before this factory.
    std::unique_ptr<PKFactory, FactoryRelease> factory;
    std::unique_ptr<PKCodecFactory, CodecFactoryRelease> codecs;
    std::unique_ptr<PKImageEncode, EncoderRelease> encoder;
};

// Creates the factory, the codec factory, a file stream opened "wb" at path, and an encoder
// initialised with scp. Each handle is moved into out as soon as it exists, so on a false return
// out's destructor frees whatever was made. The file may already exist by then, so callers remove
// path on failure.
bool startEncoding(const std::string& path, CWMIStrCodecParam& scp, Encoding& out) {
    PKFactory* rawFactory = nullptr;
    if (Failed(PKCreateFactory(&rawFactory, PK_SDK_VERSION))) {
        return false;
    }
    out.factory.reset(rawFactory);
    PKCodecFactory* rawCodecs = nullptr;
    if (Failed(PKCreateCodecFactory(&rawCodecs, WMP_SDK_VERSION))) {
        return false;
    }
    out.codecs.reset(rawCodecs);
    WMPStream* rawStream = nullptr;
    if (Failed(out.factory->CreateStreamFromFilename(&rawStream, path.c_str(), "wb"))) {
        return false;
    }
    // Guards the stream only until Initialize succeeds; if codec creation or Initialize fails, it
    // is closed here.
    std::unique_ptr<WMPStream, StreamClose> stream(rawStream);
    PKImageEncode* rawEncoder = nullptr;
    if (Failed(out.codecs->CreateCodec(&IID_PKImageWmpEncode,
                                       reinterpret_cast<void**>(&rawEncoder)))) {
        return false;
    }
    out.encoder.reset(rawEncoder);
    // The encoder reads scp here, so encode must fill every codec setting before calling
    // startEncoding.
    if (Failed(rawEncoder->Initialize(rawEncoder, stream.get(), &scp, sizeof scp))) {
        return false;
    }
    stream.release();  // the encoder closes it
    return true;
}

// Codec settings come from the fixture, and everything except the pixels is set on the encoder
// first. WritePixels then takes all f.height rows in one call.
bool encode(const std::string& path, const JxrFixture& f) {
    const GUID* guid = guidFor(f.format);
    if (guid == nullptr) {
        return false;
    }
    PKPixelInfo pi{};
    pi.pGUIDPixFmt = guid;
    PixelFormatLookup(&pi, LOOKUP_FORWARD);

    CWMIStrCodecParam scp{};
    // CMYK is coded as its own four channels; everything else as YUV 4:4:4.
    scp.cfColorFormat = pi.cfColorFormat == CMYK ? CMYK : YUV_444;
    scp.bdBitDepth = BD_LONG;
    scp.bfBitstreamFormat = FREQUENCY;
    scp.bProgressiveMode = TRUE;
    // Lossless coding (quantization 1) uses no overlap filter; any coarser level uses one level of
    // it.
    scp.olOverlap = f.quantization > 1 ? OL_ONE : OL_NONE;
    scp.sbSubband = SB_ALL;
    // Only formats flagged with alpha get the fixture's alpha mode. Every other format gets 0, so
    // the default of 2 is ignored for them.
    scp.uAlphaMode = (pi.grBit & PK_pixfmtHasAlpha) ? static_cast<U8>(f.alphaMode) : 0;
    scp.uiDefaultQPIndex = static_cast<U8>(f.quantization);
    scp.uiDefaultQPIndexAlpha = 1;
    scp.bBlackWhite = f.blackIsOne ? TRUE : FALSE;

    Encoding encoding;
    if (!startEncoding(path, scp, encoding)) {
        return false;
    }
    PKImageEncode* e = encoding.encoder.get();
    // In mode 2 the alpha plane has its own parameters inside the encoder, which exist only after
    // startEncoding. Its quantizer is therefore set here, to 1.
    if (scp.uAlphaMode == 2) {
        e->WMP.wmiSCP_Alpha.uiDefaultQPIndex = 1;
    }
    e->WMP.oOrientation = static_cast<ORIENTATION>(f.orientation);
    if (Failed(e->SetPixelFormat(e, *guid)) ||
        Failed(e->SetSize(e, static_cast<I32>(f.width), static_cast<I32>(f.height))) ||
        Failed(e->SetResolution(e, 72.0F, 72.0F))) {
        return false;
    }
    if (!f.icc.empty() &&
        Failed(e->SetColorContext(e, f.icc.data(), static_cast<U32>(f.icc.size())))) {
        return false;
    }
    if (!f.xmp.empty()) {
        // The encoder frees this buffer on release.
        if (Failed(PKAlloc(reinterpret_cast<void**>(&e->pbXMPMetadata), f.xmp.size()))) {
            return false;
        }
        std::memcpy(e->pbXMPMetadata, f.xmp.data(), f.xmp.size());
        e->cbXMPMetadataByteCount = static_cast<U32>(f.xmp.size());
    }
    std::vector<std::uint8_t> pixels = f.pixels;  // jxrlib takes a non-const buffer
    // The stride matches the tightly packed rows the header asks for, so f.pixels must hold at
    // least f.height times this many bytes.
    const auto stride = static_cast<U32>(jxrRowBytes(f.format, f.width));
    return !Failed(e->WritePixels(e, f.height, pixels.data(), stride));
}

struct DecoderRelease {
    void operator()(PKImageDecode* p) const noexcept { p->Release(&p); }
};

// Cuts the window out of the coded picture in the compressed domain, as jxrlib's transcoder
// does: a window that does not fall on macroblock edges is kept as margins in the codestream.
bool transcodeWindow(const std::string& from, const std::string& to, const JxrFixture& f,
                     const JxrWindow& w) {
    // The encoder starts with all-zero codec parameters; the window, bitstream order and
    // orientation travel in tc instead.
    CWMIStrCodecParam scp{};
    Encoding encoding;
    if (!startEncoding(to, scp, encoding)) {
        return false;
    }
    PKImageDecode* rawDecoder = nullptr;
    // The decoder is chosen by the file's extension, which is why writeWindowedJxr gives its
    // intermediate file a .whole.jxr name.
    if (Failed(encoding.codecs->CreateDecoderFromFile(from.c_str(), &rawDecoder))) {
        return false;
    }
    const std::unique_ptr<PKImageDecode, DecoderRelease> decoder(rawDecoder);
    PKImageEncode* e = encoding.encoder.get();
    CWMTranscodingParam tc{};
    tc.cLeftX = w.left;
    tc.cTopY = w.top;
    tc.cWidth = w.width;
    tc.cHeight = w.height;
    // The windowed copy is written in spatial order, whereas encode writes frequency order.
    tc.bfBitstreamFormat = SPATIAL;
    tc.sbSubband = SB_ALL;
    tc.oOrientation = static_cast<ORIENTATION>(f.orientation);
    // The GUID is dereferenced unchecked. That relies on writeJxr having already accepted
    // f.format, which writeWindowedJxr ensures by calling it first. The size given is the
    // window's, not the picture's.
    return !Failed(e->SetPixelFormat(e, *guidFor(f.format))) &&
           !Failed(e->SetSize(e, static_cast<I32>(w.width), static_cast<I32>(w.height))) &&
           !Failed(e->SetResolution(e, 72.0F, 72.0F)) &&
           !Failed(e->Transcode(e, decoder.get(), &tc));
}

}  // namespace

// For path "a.jxr", the whole picture goes to "a.jxr.whole.jxr" and the transcode reads it from
// there. && runs the transcode only after the whole file was written. The intermediate file is
// removed in every case, and path is removed whenever either step fails.
bool writeWindowedJxr(const std::string& path, const JxrFixture& f, const JxrWindow& window) {
    const std::string whole = path + ".whole.jxr";  // jxrlib picks its decoder by extension
    const bool ok = writeJxr(whole, f) && transcodeWindow(whole, path, f, window);
    std::remove(whole.c_str());
    if (!ok) {
        std::remove(path.c_str());
    }
    return ok;
}

// On failure, removes whatever partial file startEncoding or WritePixels left, so a false return
// leaves nothing at path.
bool writeJxr(const std::string& path, const JxrFixture& f) {
    if (!encode(path, f)) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

// The buffer holds 4000 x 3000 x 3 = 36,000,000 bytes. Each byte is (i * 7) / 3000 truncated to 8
// bits: i = 429 gives 1 and i = 3000 gives 7. The value reaches 256 at i = 109,715 and wraps to 0,
// giving repeated ramps that compress neither to nothing nor to noise.
JxrFixture largeRgbPicture() {
    JxrFixture fx;
    fx.format = "24bppRGB";
    fx.width = 4000;
    fx.height = 3000;
    fx.quantization = 40;
    fx.pixels.resize(std::size_t{fx.width} * fx.height * 3);
    for (std::size_t i = 0; i < fx.pixels.size(); ++i) {
        fx.pixels[i] = static_cast<std::uint8_t>((i * 7) / 3000);
    }
    return fx;
}

}  // namespace vantrel::test
