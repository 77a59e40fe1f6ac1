// A reader of our own for gain-map JPEGs: follows the MPF index to the second image, reads the
// ISO 21496-1 block and rebuilds the HDR picture the way an HDR display would at full headroom.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "test_support.h"

namespace vantrel::test {

struct GainMapJpeg {
    QString error;  // empty when the file was read
    DecodedJpeg primary;
    DecodedJpeg map;
    qsizetype mapOffset = 0;  // where the MPF index says the second image starts
    bool mapStartsWithSoi = false;
    float minLog2 = 0;
    float maxLog2 = 0;
    float gamma = 0;
    float offsetSdr = 0;
    float offsetHdr = 0;
    float headroom = 0;  // alternate HDR headroom, log2
    QByteArray primaryXmp;
    QByteArray mapXmp;
};

// The byte offset of the MPF header's TIFF start, or -1 when the primary has no MPF segment.
qsizetype mpfHeaderOffset(const QByteArray& file);

GainMapJpeg readGainMapJpeg(const QString& path);

// Linear RGB of the HDR rendition (1.0 = SDR white), three floats per primary pixel.
std::vector<float> rebuildHdr(const GainMapJpeg& g);

// The entropy-coded data of the first image: from its first SOS marker to its EOI.
QByteArray firstScanData(const QByteArray& file);

}  // namespace vantrel::test
