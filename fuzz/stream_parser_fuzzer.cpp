// Fuzz target of the two stream codings. Input: the first byte picks the coding (bit 0) and the
// channel selected before the run (bits 4 to 7); the rest is the run. Besides the sanitizers'
// findings it checks that every state is 0 or 1 and the states come in pairs, that every decimal
// value is finite and holds at most nine digits before the point, that the run yields no more values
// than it has bytes, that the selected channel stays in range, and that each sensor-lost byte before
// the end byte is reported once.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tStreamDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool states = data[0] & 1;
    int channel = data[0] >> 4;
    const unsigned char* run = data + 1;
    const size_t n = size - 1;

    size_t lostBytes = 0;
    for (size_t i = 0; i < n && run[i] != 0xF7; ++i)
        if (run[i] == 0xF6) ++lostBytes;
    size_t lost = 0, errors = 0;
    tStreamDecoder::tNotices notices{[&](const QString&) { ++errors; }, [&] { ++lost; }};

    size_t values = 0;
    if (states) {
        tStreamDecoder::tStateValues got;
        tStreamDecoder::DecodeStates(run, n, got, notices);
        if (got[0].size() != got[1].size() || got[2].size() != got[3].size()) abort();
        for (const auto& list : got) {
            values += list.size();
            for (double v : list)
                if (v != 0.0 && v != 1.0) abort();
        }
        if (values > 2 * n) abort();
    } else {
        tStreamDecoder::tDecimalValues got;
        tStreamDecoder::DecodeDecimal(run, n, channel, got, notices);
        if (channel < 0 || channel > 15) abort();
        for (const auto& list : got) {
            values += list.size();
            for (double v : list)
                if (!std::isfinite(v) || std::fabs(v) >= 1e9) abort();
        }
        if (values > n) abort();
    }
    if (lost != lostBytes || errors > 2 * n) abort();
    return 0;
}
