#include "test_support.h"

#include <jpeglib.h>
#include <sys/resource.h>

#include <QFile>
#include <QProcess>
#include <cmath>
#include <csetjmp>
#include <cstring>

namespace vantrel::test {
namespace {

struct ErrorJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

extern "C" void jumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

// Holds no object with a destructor between setjmp and longjmp.
bool decode(const unsigned char* data, unsigned long size, DecodedJpeg* out,
            jpeg_decompress_struct* cinfo, ErrorJump* err) {
    cinfo->err = jpeg_std_error(&err->pub);
    err->pub.error_exit = jumpOnError;
    if (setjmp(err->jump) != 0) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, size);
    for (int m = 0; m < 16; ++m) {
        jpeg_save_markers(cinfo, JPEG_APP0 + m, 0xFFFF);
    }
    jpeg_read_header(cinfo, TRUE);
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    out->width = static_cast<int>(cinfo->output_width);
    out->height = static_cast<int>(cinfo->output_height);
    out->lumaSampling = cinfo->comp_info[0].h_samp_factor;
    out->densityUnit = cinfo->density_unit;
    out->xDensity = cinfo->X_density;
    out->rgb.resize(std::size_t{cinfo->output_width} * cinfo->output_height * 3);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row =
            out->rgb.data() + std::size_t{cinfo->output_scanline} * cinfo->output_width * 3;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
        out->markers.emplace_back(
            m->marker - JPEG_APP0,
            QByteArray(reinterpret_cast<const char*>(m->data), static_cast<int>(m->data_length)));
    }
    JOCTET* icc = nullptr;
    unsigned int iccSize = 0;
    if (jpeg_read_icc_profile(cinfo, &icc, &iccSize)) {
        out->icc = QByteArray(reinterpret_cast<const char*>(icc), static_cast<int>(iccSize));
        std::free(icc);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

}  // namespace

DecodedJpeg readJpeg(const QString& path) {
    DecodedJpeg result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return result;
    }
    const QByteArray bytes = file.readAll();
    jpeg_decompress_struct cinfo{};
    ErrorJump err{};
    result.ok = decode(reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long>(bytes.size()), &result, &cinfo, &err);
    return result;
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        sum += d * d;
    }
    if (sum == 0.0) {
        return 999.0;
    }
    return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.size())));
}

QString converterProgram() {
    const QString chosen = qEnvironmentVariable("VANTREL_TEST_CONVERTER");
    return chosen.isEmpty() ? QStringLiteral(VANTREL_BIN_DIR "/vantrel-convert") : chosen;
}

bool converterIsWindowsProgram() {
    return qEnvironmentVariable("VANTREL_TEST_CONVERTER_WINDOWS") == "1";
}

QString crashProbeProgram() {
    const QString chosen = qEnvironmentVariable("VANTREL_TEST_CRASH_PROBE");
    return chosen.isEmpty() ? QStringLiteral(VANTREL_TEST_BIN_DIR "/vantrel-crash-probe") : chosen;
}

RunResult runConverter(const QStringList& args, std::uint64_t addressSpaceLimit,
                       std::uint64_t fileSizeLimit) {
    return runProgram(converterProgram(), args, addressSpaceLimit, fileSizeLimit);
}

RunResult runProgram(const QString& program, const QStringList& args,
                     std::uint64_t addressSpaceLimit, std::uint64_t fileSizeLimit) {
    QProcess process;
    if (addressSpaceLimit != 0 || fileSizeLimit != 0) {
        // In the child, between fork and exec: the limits are the program's from its start.
        process.setChildProcessModifier([addressSpaceLimit, fileSizeLimit] {
            if (addressSpaceLimit != 0) {
                const rlimit limit{addressSpaceLimit, addressSpaceLimit};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            if (fileSizeLimit != 0) {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
        });
    }
    process.start(program, args);
    process.waitForFinished(60000);
    RunResult r;
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

QStringList guiArgs(const QString& input, const QString& output, int quality) {
    return {"-q", QString::number(quality), "-out", "jpeg", "-truecolors", "-o", output, input};
}

QString testDataFile(const char* name) {
    return QStringLiteral(VANTREL_TESTDATA_DIR "/") + QString::fromUtf8(name);
}

float srgbEncodeRef(float v) {
    return v <= 0.0031308F ? 12.92F * v : 1.055F * std::pow(v, 1.0F / 2.4F) - 0.055F;
}

float srgbDecodeRef(float c) {
    return c <= 0.04045F ? c / 12.92F : std::pow((c + 0.055F) / 1.055F, 2.4F);
}

std::uint16_t floatToHalf(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    const std::uint32_t sign = (bits >> 16) & 0x8000U;
    const int exponent = static_cast<int>((bits >> 23) & 0xFFU) - 127 + 15;
    std::uint32_t mantissa = bits & 0x7FFFFFU;
    if (exponent <= 0) {
        if (exponent < -10) {
            return static_cast<std::uint16_t>(sign);
        }
        mantissa |= 0x800000U;
        const auto shift = static_cast<std::uint32_t>(14 - exponent);
        return static_cast<std::uint16_t>(sign | ((mantissa + (1U << (shift - 1))) >> shift));
    }
    if (exponent >= 31) {
        return static_cast<std::uint16_t>(sign | 0x7C00U);
    }
    const std::uint32_t rounded =
        ((static_cast<std::uint32_t>(exponent) << 10) | (mantissa >> 13)) + ((mantissa >> 12) & 1U);
    return static_cast<std::uint16_t>(sign | rounded);
}

float pqEncodeRef(float nits) {
    constexpr float m1 = 2610.0F / 16384.0F;
    constexpr float m2 = 2523.0F / 4096.0F * 128.0F;
    constexpr float c1 = 3424.0F / 4096.0F;
    constexpr float c2 = 2413.0F / 4096.0F * 32.0F;
    constexpr float c3 = 2392.0F / 4096.0F * 32.0F;
    const float y = std::pow(std::max(nits, 0.0F) / 10000.0F, m1);
    return std::pow((c1 + c2 * y) / (1.0F + c3 * y), m2);
}

std::vector<std::uint8_t> pqProfileRef() {
    const std::string text = "Rec2020 ST.2084";
    std::vector<std::uint8_t> icc;
    const auto put32 = [&](std::size_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            icc.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    const auto putText = [&](const std::string& t) { icc.insert(icc.end(), t.begin(), t.end()); };
    const std::size_t tagSize = 12 + text.size() + 1 + 79;
    put32(144 + tagSize);  // profile size
    put32(0);
    put32(0x02100000);
    putText("mntrRGB XYZ ");
    icc.resize(36, 0);
    putText("acsp");
    icc.resize(128, 0);
    put32(1);  // one tag: the description
    putText("desc");
    put32(144);
    put32(tagSize);
    putText("desc");
    put32(0);
    put32(text.size() + 1);
    putText(text);
    icc.resize(144 + tagSize, 0);
    return icc;
}

}  // namespace vantrel::test
