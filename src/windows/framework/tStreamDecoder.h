#pragma once
// The two symbol codings of the measurement stream, decoded without a window:
// - the digital-state coding: a byte with bits 2 and 3 set carries two of four on/off channels
//   (bit 6 picks channels 0/1 or 2/3, bits 4 and 5 their states);
// - the nibble-decimal coding: 4-bit symbols (digits, minus, point, end of value, plus) spell decimal
//   numbers, and a byte 0xD0..0xDF selects one of sixteen channels.
// Both share the control bytes 0xF4 (empty read, ignored), 0xF6 (sensor lost) and 0xF7 (end of the
// run). Values are appended to one list per channel, in stream order.
#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

class tStreamDecoder {
public:
    static constexpr int kStateChannels = 4;
    static constexpr int kDecimalChannels = 16;
    using tStateValues = std::array<std::vector<double>, kStateChannels>;
    using tDecimalValues = std::array<std::vector<double>, kDecimalChannels>;

    // What a run may report besides values; either may be left empty.
    struct tNotices {
        std::function<void(const QString& text)> Error;  // one line per unrecognised byte or symbol
        std::function<void()> SensorLost;                // once per 0xF6 byte
    };

    // Appends the states of a run to values (channels 0 to 3).
    static void DecodeStates(const unsigned char* bytes, size_t count, tStateValues& values,
                             const tNotices& notices);
    // Appends the values of a run to values (channels 0 to 15). channel is the channel selected by the
    // last select byte: read at the start, left at the last selection. A value whose end symbol has not
    // arrived when the run ends is dropped. A value of more than nine digits before or after the point
    // (leading zeros of the whole part not counted) cannot be held exactly: it is reported and dropped.
    static void DecodeDecimal(const unsigned char* bytes, size_t count, int& channel, tDecimalValues& values,
                              const tNotices& notices);
};
