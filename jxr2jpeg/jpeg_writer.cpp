#include "jpeg_writer.h"

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs its types.
#include <jerror.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "error.h"

namespace vantrel {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int savedErrno;
};

extern "C" void onJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->savedErrno = fileErrno();
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

extern "C" void onJpegMessage(j_common_ptr /*cinfo*/) {}

ErrorManager& errorsOf(j_compress_ptr c) {
    return *reinterpret_cast<ErrorManager*>(c->err);
}

// The guarded calls below hold no object with a destructor, so longjmp out of libjpeg
// skips nothing that needs cleaning up.
bool guardedCreate(j_compress_ptr c) {
    // Its memory manager is the first thing libjpeg allocates, and may be refused.
    if (setjmp(errorsOf(c).jump) != 0) {
        return false;
    }
    jpeg_create_compress(c);
    return true;
}

bool guardedStart(j_compress_ptr c) {
    if (setjmp(errorsOf(c).jump) != 0) {
        return false;
    }
    jpeg_start_compress(c, TRUE);
    return true;
}

bool guardedMarker(j_compress_ptr c, int marker, const JOCTET* data, unsigned size) {
    if (setjmp(errorsOf(c).jump) != 0) {
        return false;
    }
    jpeg_write_marker(c, marker, data, size);
    return true;
}

bool guardedIcc(j_compress_ptr c, const JOCTET* data, unsigned size) {
    if (setjmp(errorsOf(c).jump) != 0) {
        return false;
    }
    jpeg_write_icc_profile(c, data, size);
    return true;
}

// Returns the rows written, or -1 after a libjpeg error.
long guardedWrite(j_compress_ptr c, JSAMPARRAY rows, JDIMENSION count) {
    if (setjmp(errorsOf(c).jump) != 0) {
        return -1;
    }
    return static_cast<long>(jpeg_write_scanlines(c, rows, count));
}

bool guardedFinish(j_compress_ptr c) {
    if (setjmp(errorsOf(c).jump) != 0) {
        return false;
    }
    jpeg_finish_compress(c);
    return true;
}

// 4:2:0 below quality 90, 4:4:4 from 90.
int lumaSampling(const JpegSettings& s) {
    return s.quality < 90 || s.halfChroma ? 2 : 1;
}

bool guardedSetup(j_compress_ptr c, const JpegSettings& s) {
    if (setjmp(errorsOf(c).jump) != 0) {
        return false;
    }
    c->image_width = s.width;
    c->image_height = s.height;
    switch (s.layout) {
        case RowLayout::Rgb:
            c->in_color_space = JCS_EXT_RGB;
            c->input_components = 3;
            break;
        case RowLayout::Bgr:
            c->in_color_space = JCS_EXT_BGR;
            c->input_components = 3;
            break;
        case RowLayout::Rgbx:
            c->in_color_space = JCS_EXT_RGBX;
            c->input_components = 4;
            break;
        case RowLayout::Bgrx:
            c->in_color_space = JCS_EXT_BGRX;
            c->input_components = 4;
            break;
    }
    jpeg_set_defaults(c);
    jpeg_set_quality(c, std::clamp(s.quality, 1, 100), TRUE);
    const int sampling = lumaSampling(s);
    c->comp_info[0].h_samp_factor = sampling;
    c->comp_info[0].v_samp_factor = sampling;
    c->optimize_coding = s.optimizeCoding ? TRUE : FALSE;
    c->write_JFIF_header = TRUE;
    c->density_unit = 1;  // dots per inch
    c->X_density = static_cast<UINT16>(std::clamp(s.dpiX + 0.5F, 1.0F, 65535.0F));
    c->Y_density = static_cast<UINT16>(std::clamp(s.dpiY + 0.5F, 1.0F, 65535.0F));
    return true;
}

// Like libjpeg's stdio destination, and hands every written chunk to the tap as well.
struct Destination {
    jpeg_destination_mgr pub{};
    std::FILE* file = nullptr;
    JpegTap tap;
    bool tapOutOfMemory = false;
    std::array<JOCTET, 1 << 14> buffer{};
};

Destination& destinationOf(j_compress_ptr c) {
    return *reinterpret_cast<Destination*>(c->dest);
}

void deliver(j_compress_ptr c, std::size_t size) {
    Destination& d = destinationOf(c);
    if (size > 0 && std::fwrite(d.buffer.data(), 1, size, d.file) != size) {
        ERREXIT(c, JERR_FILE_WRITE);
    }
    if (d.tap && size > 0) {
        bool failed = false;
        try {
            d.tap(std::span<const std::uint8_t>(d.buffer.data(), size));
        } catch (const std::bad_alloc&) {
            d.tapOutOfMemory = true;
            failed = true;
        } catch (...) {
            failed = true;  // no exception may cross libjpeg's frames
        }
        if (failed) {
            ERREXIT(c, JERR_FILE_WRITE);
        }
    }
    d.pub.next_output_byte = d.buffer.data();
    d.pub.free_in_buffer = d.buffer.size();
}

extern "C" void initDestination(j_compress_ptr c) {
    deliver(c, 0);
}

extern "C" boolean emptyDestination(j_compress_ptr c) {
    deliver(c, destinationOf(c).buffer.size());
    return TRUE;
}

extern "C" void termDestination(j_compress_ptr c) {
    Destination& d = destinationOf(c);
    deliver(c, d.buffer.size() - d.pub.free_in_buffer);
    if (std::fflush(d.file) != 0 || std::ferror(d.file) != 0) {
        ERREXIT(c, JERR_FILE_WRITE);
    }
}

struct CompressDestroy {
    void operator()(jpeg_compress_struct* c) const noexcept { jpeg_destroy_compress(c); }
};

constexpr char kExifId[] = "Exif\0";  // six bytes with the implicit terminator
constexpr char kXmpId[] = "http://ns.adobe.com/xap/1.0/";
constexpr std::size_t kMaxSegment = 65533;

}  // namespace

struct JpegWriter::State {
    ErrorManager errors{};
    Destination destination;
    jpeg_compress_struct cinfo{};
    std::unique_ptr<jpeg_compress_struct, CompressDestroy> guard;

    [[noreturn]] void fail() const {
        if (errors.pub.msg_code == JERR_OUT_OF_MEMORY || destination.tapOutOfMemory) {
            throwOutOfMemory();
        }
        const std::string reason = errors.pub.msg_code == JERR_FILE_WRITE && errors.savedErrno != 0
                                       ? std::strerror(errors.savedErrno)
                                       : errors.message;
        throw ConvertError(ExitCode::OutputUnwritable, reason);
    }
};

std::uint64_t coefficientBytes(const JpegSettings& s) {
    const std::uint64_t blocks =
        ((std::uint64_t{s.width} + 15) / 16) * ((std::uint64_t{s.height} + 15) / 16);
    // Per 16x16 area: four luma blocks, plus four or one per chroma component; 128 bytes each.
    const std::uint64_t perArea = lumaSampling(s) == 1 ? 12 : 6;
    return blocks * perArea * 128;
}

JpegWriter::JpegWriter(std::FILE* out, const JpegSettings& s, JpegTap tap)
    : state_(std::make_unique<State>()) {
    State& st = *state_;
    st.cinfo.err = jpeg_std_error(&st.errors.pub);
    st.errors.pub.error_exit = onJpegError;
    st.errors.pub.output_message = onJpegMessage;
    const bool created = guardedCreate(&st.cinfo);
    // Destroying a half-made object is safe: libjpeg frees only what it got.
    st.guard.reset(&st.cinfo);
    if (!created) {
        st.fail();
    }
    st.destination.file = out;
    st.destination.tap = std::move(tap);
    st.destination.pub.init_destination = initDestination;
    st.destination.pub.empty_output_buffer = emptyDestination;
    st.destination.pub.term_destination = termDestination;
    st.cinfo.dest = &st.destination.pub;
    j_compress_ptr c = &st.cinfo;
    if (!guardedSetup(c, s) || !guardedStart(c)) {
        st.fail();
    }
    if (!s.exif.empty() && s.exif.size() + sizeof kExifId <= kMaxSegment) {
        std::vector<JOCTET> block(kExifId, kExifId + sizeof kExifId);
        block.insert(block.end(), s.exif.begin(), s.exif.end());
        if (!guardedMarker(c, JPEG_APP0 + 1, block.data(), static_cast<unsigned>(block.size()))) {
            st.fail();
        }
    }
    if (!s.icc.empty() && !guardedIcc(c, s.icc.data(), static_cast<unsigned>(s.icc.size()))) {
        st.fail();
    }
    if (!s.xmp.empty() && s.xmp.size() + sizeof kXmpId <= kMaxSegment) {
        std::vector<JOCTET> block(kXmpId, kXmpId + sizeof kXmpId);
        block.insert(block.end(), s.xmp.begin(), s.xmp.end());
        if (!guardedMarker(c, JPEG_APP0 + 1, block.data(), static_cast<unsigned>(block.size()))) {
            st.fail();
        }
    }
    for (const std::span<const std::uint8_t> block : s.app2) {
        if (!guardedMarker(c, JPEG_APP0 + 2, block.data(), static_cast<unsigned>(block.size()))) {
            st.fail();
        }
    }
}

JpegWriter::~JpegWriter() = default;

void JpegWriter::writeRows(std::uint8_t* const* rows, std::uint32_t count) {
    auto array = const_cast<JSAMPARRAY>(rows);
    while (count > 0) {
        const long done = guardedWrite(&state_->cinfo, array, count);
        if (done <= 0) {
            state_->fail();
        }
        array += done;
        count -= static_cast<std::uint32_t>(done);
    }
}

void JpegWriter::finish() {
    if (!guardedFinish(&state_->cinfo)) {
        state_->fail();
    }
}

}  // namespace vantrel
