/*
 * Sorts the channel bits of the state bytes that the shared scanner passes on into per-channel
 * sample lists.
 */
#include "tQuadStateStream.h"

void tQuadStateStream::Decode(const unsigned char* bytes, size_t count, bool cooperative, tValues& values,
                              const tStreamDecoder::tNotices& notices) {
    tStreamDecoder::ScanStates(bytes, count, notices, [&values, cooperative](unsigned char b) {
        if (cooperative) {
            values[0].push_back((b & 0x10) ? 1.0 : 0.0);
        } else {
            // 0x9C has bits 7 and 4 set and bit 5 clear, so channel 2 gets 1 and channel 3 gets 0.
            const int first = (b & 0x80) ? 2 : 0;
            values[first].push_back((b & 0x10) ? 1.0 : 0.0);
            values[first + 1].push_back((b & 0x20) ? 1.0 : 0.0);
        }
    });
}
