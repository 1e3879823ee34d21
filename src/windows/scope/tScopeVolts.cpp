/*
 * Converts between sensor codes, volts and screen positions, and maps list indices to ranges and
 * gain codes. The functions keep no state; the callers pass in the range, the zero line and
 * whether the trace is stretched, and must use the same zero and stretch in PlotValue and
 * PlotToCode for one to undo the other.
 */
#include "tScopeVolts.h"

#include <algorithm>
#include <cmath>

#include "FormatFloat.h"
#include "NumberFormat.h"
#include "Utils.h"

namespace {

constexpr double kStretch = 1024.0 / 931.0;  // ±1.5 V of the 1.65 V range over ±5 divisions
constexpr double kShrink = 0.9091796875;     // its inverse as the sensor's constants give it

}  // namespace

double tScopeVolts::RangeOfSensitivity(int index) {
    static const double ranges[] = {1.65, 2, 5, 25, 100};
    return index >= 0 && index < 5 ? ranges[index] : 0;
}

double tScopeVolts::RangeOfGainCode(int code) {
    static const double ranges[] = {100, 25, 5, 2};
    return code >= 0 && code < 4 ? ranges[code] : 0;
}

int tScopeVolts::GainCodeOfSensitivity(int index) {
    // The most sensitive item has a code outside the 0 to 3 that RangeOfGainCode knows, so its
    // range comes from RangeOfSensitivity alone.
    if (index == 0) return 5;
    if (index >= 1 && index <= 4) return 4 - index;
    return -1;
}

double tScopeVolts::CodeToVolts(double code, double range) {
    return code * (2 * range / 4095) - range;
}

int tScopeVolts::VoltsToCode(double volts, double range) {
    if (range <= 0) return 0;
    // In the ±5 V range 0 V comes to 2047.5 and is cut to 2047.
    const double code = std::trunc((volts + range) * (4095 / (2 * range)));
    return static_cast<int>(std::clamp(code, 0.0, 4095.0));
}

int tScopeVolts::ZeroLinePosition(int index) {
    return 4096 - (index * 40960 / 100);
}

int tScopeVolts::ZeroLineIndex(double position) {
    // Rounding undoes the integer division in ZeroLinePosition: index 1 is placed at 4096 - 409 =
    // 3687, which comes back as 0.998 and rounds to 1.
    return RoundToInt((4096 - position) * 10 / 4096);
}

double tScopeVolts::PlotValue(double code, double zero, bool stretched) {
    return stretched ? zero + (code - 2048) * kStretch : code + zero - 2048;
}

double tScopeVolts::PlotToCode(double y, double zero, bool stretched) {
    return stretched ? (y - zero) * kShrink + 2048 : y - zero + 2048;
}

QString tScopeVolts::LevelText(const QString& typed, double volts) {
    const int separator = typed.indexOf(DecimalSeparator());
    const int decimals = separator < 0 ? typed.size() : typed.size() - (separator + 1);
    return FormatFloat(QStringLiteral("0.") + QString(std::max(0, decimals), u'0'), volts);
}
