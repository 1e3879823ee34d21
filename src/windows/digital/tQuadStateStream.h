#pragma once
// The stream parser and step line of the four-channel two-state window (photogates and switches).
// Parser: a state byte (bits 2 and 3 set) carries two channels: bit 7 clear, channels 0 and 1 in bits
// 4 and 5; bit 7 set, channels 2 and 3. In the cooperative mode the sensor reports one state, bit 4,
// for channel 0 alone. 0xF4 is an empty read, 0xF6 reports the sensor lost, 0xF7 ends the block;
// other bytes are reported and skipped.
// Step line: the first two samples are plain points at 0 and one period; from the third on a sample
// equal to the last point's state moves that point on by one period and a change adds a vertical
// edge at the last point's time and a point one period later.
#include <array>
#include <cstddef>
#include <vector>

#include "tStreamDecoder.h"

class Tsp_XYLine;

class tQuadStateStream {
public:
    static constexpr int kChannels = 4;
    using tValues = std::array<std::vector<double>, kChannels>;

    // Appends the block's samples to values by channel.
    static void Decode(const unsigned char* bytes, size_t count, bool cooperative, tValues& values,
                       const tStreamDecoder::tNotices& notices);
    // Stores values on line, dt seconds apart. Returns the time of the last point as it was before the
    // final value was stored, NaN when the line was empty then (or no value came).
    static double Store(Tsp_XYLine* line, const std::vector<double>& values, double dt);
};
