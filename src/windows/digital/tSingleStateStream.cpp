/*
 * Unpacks state bytes into one list of samples, one or three per byte depending on the sampling
 * period.
 */
#include "tSingleStateStream.h"

void tSingleStateStream::Decode(const unsigned char* bytes, size_t count, int periodUs,
                                std::vector<double>& values, const tStreamDecoder::tNotices& notices) {
    const bool three = ThreeSamplesPerByte(periodUs);
    // An upper bound, since bytes that are not state bytes add no samples.
    values.reserve(values.size() + (three ? 3 * count : count));
    tStreamDecoder::ScanStates(bytes, count, notices, [&values, three](unsigned char b) {
        if (three) {
            // At 100 us the byte 0x5C gives 1, 0, 1.
            values.push_back((b & 0x40) ? 1.0 : 0.0);
            values.push_back((b & 0x20) ? 1.0 : 0.0);
        }
        values.push_back((b & 0x10) ? 1.0 : 0.0);
    });
}
