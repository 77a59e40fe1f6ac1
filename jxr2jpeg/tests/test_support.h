// Helpers shared by the converter tests: running the program, reading JPEGs, colour maths.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::test {

struct DecodedJpeg {
    bool ok = false;
    int width = 0;
    int height = 0;
    int lumaSampling = 0;  // h_samp_factor of the first component
    int densityUnit = 0;
    int xDensity = 0;
    std::vector<std::uint8_t> rgb;
    std::vector<std::pair<int, QByteArray>> markers;  // APPn markers: (n, payload)
    QByteArray icc;
};

DecodedJpeg readJpeg(const QString& path);

// A whole file's bytes (empty when it cannot be read); writing reports success.
QByteArray readBytes(const QString& path);
bool writeBytes(const QString& path, const QByteArray& bytes);

double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The program under test: build/bin/vantrel-convert, or the program named by the environment
// variable VANTREL_TEST_CONVERTER (such as a wrapper that runs the Windows build under Wine).
QString converterProgram();

// True when VANTREL_TEST_CONVERTER_WINDOWS=1 says that the program is a Windows program: its
// names follow Windows rules, and it is stopped by console events rather than signals.
bool converterIsWindowsProgram();

// build/tests/vantrel-crash-probe, or the program named by VANTREL_TEST_CRASH_PROBE.
QString crashProbeProgram();

// Runs `program` with these arguments (a real argv, no shell), with its address space limited
// to `addressSpaceLimit` bytes and the files it writes to `fileSizeLimit` bytes, each when it
// is not 0.
RunResult runProgram(const QString& program, const QStringList& args,
                     std::uint64_t addressSpaceLimit = 0, std::uint64_t fileSizeLimit = 0);

// runProgram on the converter.
RunResult runConverter(const QStringList& args, std::uint64_t addressSpaceLimit = 0,
                       std::uint64_t fileSizeLimit = 0);

// The GUI's argument list.
QStringList guiArgs(const QString& input, const QString& output, int quality = 95);

QString testDataFile(const char* name);

float srgbEncodeRef(float linear);
float srgbDecodeRef(float coded);
std::uint16_t floatToHalf(float f);
float pqEncodeRef(float nits);

// A minimal RGB ICC profile whose description names BT.2100 PQ, as console captures carry.
std::vector<std::uint8_t> pqProfileRef();

}  // namespace vantrel::test
