/*
 * Turns runs of measurement bytes into numbers appended to one list per channel. On/off bytes come
 * through ScanStates, whose callback splits each into two samples; decimal bytes are cut into
 * 4-bit symbols, gathered in a DecimalValue until an end symbol appends it. Between decimal runs
 * only the selected channel survives, in the caller's variable.
 */
#include "tStreamDecoder.h"

namespace {

// One value of the nibble-decimal coding while it is being spelt. The whole part and the fraction
// digits are each held in 32 bits, so each side takes at most nine digits.
struct DecimalValue {
    static constexpr int kMaxDigits = 9;
    static constexpr int32_t kNineDigits = 100000000;  // a whole part at or above it has nine digits
    int32_t whole = 0;
    int32_t fraction = 0;
    int fractionDigits = 0;
    bool negative = false;
    bool point = false;
    bool tooLong = false;

    void Digit(int d) {
        if (!point) {
            // Testing the value instead of counting digits leaves leading zeros out, and stops a
            // tenth digit before the multiplication could overflow 32 bits.
            if (whole >= kNineDigits)
                tooLong = true;
            else
                whole = whole * 10 + d;
        } else {
            if (fractionDigits >= kMaxDigits) {
                tooLong = true;
            } else {
                fraction = fraction * 10 + d;
                ++fractionDigits;
            }
        }
    }
    double Value() const {
        static constexpr double kPowers[kMaxDigits + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        // Zeros after the point count as digits: 3.05 is whole 3, fraction 5 and two digits, so 3
        // + 5 / 100.
        const double v = whole + fraction / kPowers[fractionDigits];
        return negative ? -v : v;
    }
};

}  // namespace

void tStreamDecoder::DecodeStates(const unsigned char* bytes, size_t count, tStateValues& values,
                                  const tNotices& notices) {
    ScanStates(bytes, count, notices, [&values](unsigned char b) {
        // 0x5C has bits 6 and 4 set and bit 5 clear: channel 2 gets 1, channel 3 gets 0.
        const int first = (b & 0x40) ? 2 : 0;
        values[first].push_back((b & 0x10) ? 1.0 : 0.0);
        values[first + 1].push_back((b & 0x20) ? 1.0 : 0.0);
    });
}

void tStreamDecoder::DecodeDecimal(const unsigned char* bytes, size_t count, int& channel,
                                   tDecimalValues& values, const tNotices& notices) {
    DecimalValue value;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char b = bytes[i];
        if (b >= 0xF0) {
            if (b == kEnd) return;
            if (b == kSensorLost) {
                if (notices.SensorLost) notices.SensorLost();
            } else if (b != kEmptyRead) {
                ReportSymbol(notices, "Data parser", b, 2);
            }
            continue;
        }
        if ((b & 0xF0) == 0xD0) {
            channel = b & 0x0F;
            // Selecting a channel discards a value still being spelt; the control bytes above let
            // it go on.
            value = DecimalValue();
            continue;
        }
        // After 0xD3, the bytes 0x12 0xB5 0xC0 spell 1, 2, point, 5, end: 12.5 goes to channel 3.
        for (int half = 0; half < 2; ++half) {
            const int symbol = half == 0 ? b >> 4 : b & 0x0F;
            if (symbol <= 9) {
                value.Digit(symbol);
            } else if (symbol == 0xA) {
                value.negative = true;
            } else if (symbol == 0xB) {
                value.point = true;
            } else if (symbol == 0xE) {
                value.negative = false;
            } else if (symbol == 0xC) {
                if (!value.tooLong)
                    values[channel].push_back(value.Value());
                else if (notices.Error)
                    notices.Error(
                        QStringLiteral("Data parser error: Value of more than nine digits dropped."));
                value = DecimalValue();
                break;  // an end symbol in the high half ends the byte
            } else {
                // Only 0xD and 0xF in the low half get here, as bytes with either in the high half
                // were handled above.
                ReportSymbol(notices, "Data parser", symbol, 1);
            }
        }
    }
}
