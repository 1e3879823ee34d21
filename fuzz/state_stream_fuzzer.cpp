// Fuzz target of the two-state windows' stream parsers. Input: the first byte picks the parser
// (bit 0: the four-channel one), its cooperative mode (bit 1) and the one-channel parser's period
// (bits 2 and 3: 100, 200, 500 or 1000 us); the rest is the run. Besides the sanitizers' findings it
// checks that every state is 0 or 1, that each state byte before the end byte gives its samples (three
// at 100 and 200 us, else one; a pair of channels, or channel 0 alone in the cooperative mode), and
// that each sensor-lost byte before the end byte is reported once.
#include <cstdint>
#include <cstdlib>

#include "tQuadStateStream.h"
#include "tSingleStateStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool quad = data[0] & 1;
    const bool cooperative = data[0] & 2;
    static const int kPeriods[] = {100, 200, 500, 1000};
    const int period = kPeriods[(data[0] >> 2) & 3];
    const unsigned char* run = data + 1;
    const size_t n = size - 1;

    size_t stateBytes = 0, pairHigh = 0, lostBytes = 0;
    for (size_t i = 0; i < n && run[i] != 0xF7; ++i) {
        if ((run[i] & 0x0C) == 0x0C) {
            ++stateBytes;
            if (run[i] & 0x80) ++pairHigh;
        } else if (run[i] == 0xF6) {
            ++lostBytes;
        }
    }
    size_t lost = 0;
    tStreamDecoder::tNotices notices{[](const QString&) {}, [&] { ++lost; }};
    auto check = [](const std::vector<double>& values) {
        for (double v : values)
            if (v != 0.0 && v != 1.0) abort();
    };
    if (quad) {
        tQuadStateStream::tValues got;
        tQuadStateStream::Decode(run, n, cooperative, got, notices);
        for (const auto& list : got) check(list);
        if (cooperative) {
            if (got[0].size() != stateBytes || !got[1].empty() || !got[2].empty() || !got[3].empty()) abort();
        } else {
            if (got[0].size() != stateBytes - pairHigh || got[1].size() != got[0].size()) abort();
            if (got[2].size() != pairHigh || got[3].size() != pairHigh) abort();
        }
    } else {
        std::vector<double> got;
        tSingleStateStream::Decode(run, n, period, got, notices);
        check(got);
        if (got.size() != (tSingleStateStream::ThreeSamplesPerByte(period) ? 3 : 1) * stateBytes) abort();
    }
    if (lost != lostBytes) abort();
    return 0;
}
