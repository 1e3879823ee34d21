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
    static constexpr unsigned char kEmptyRead = 0xF4;
    static constexpr unsigned char kSensorLost = 0xF6;
    static constexpr unsigned char kEnd = 0xF7;
    using tStateValues = std::array<std::vector<double>, kStateChannels>;
    using tDecimalValues = std::array<std::vector<double>, kDecimalChannels>;

    // What a run may report besides values; either may be left empty.
    struct tNotices {
        std::function<void(const QString& text)> Error;  // one line per unrecognised byte or symbol
        std::function<void()> SensorLost;                // once per 0xF6 byte
    };

    // The digital-state coding's scan of a run: state(b) for each state byte (bits 2 and 3 set; 0xFC to
    // 0xFF are states, not control bytes), the control bytes as above, any other byte reported.
    template <class State>
    static void ScanStates(const unsigned char* bytes, size_t count, const tNotices& notices, State&& state);
    // "<parser> error: Unknown data symbol (0x<value in hexadecimal, digits wide>)."
    static void ReportSymbol(const tNotices& notices, const char* parser, unsigned value, int digits) {
        if (!notices.Error) return;
        notices.Error(QString::fromLatin1(parser) + QStringLiteral(" error: Unknown data symbol (0x") +
                      QString::number(value, 16).toUpper().rightJustified(digits, u'0') +
                      QStringLiteral(")."));
    }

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

template <class State>
void tStreamDecoder::ScanStates(const unsigned char* bytes, size_t count, const tNotices& notices,
                                State&& state) {
    for (size_t i = 0; i < count; ++i) {
        const unsigned char b = bytes[i];
        if ((b & 0x0C) == 0x0C) {
            state(b);
        } else if (b == kEmptyRead) {
        } else if (b == kSensorLost) {
            if (notices.SensorLost) notices.SensorLost();
        } else if (b == kEnd) {
            return;
        } else {
            ReportSymbol(notices, "Binary parser", b, 2);
        }
    }
}
