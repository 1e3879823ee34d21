/*
 * Gives a simulated sensor its second channel: commands that select and query it, configuration
 * keys that describe it, and stream bytes that carry both. The selected channel's range, texts and
 * tables lie in the SensorConfig itself and the other's in its twoQuantity; a selection swaps
 * them. The commands change the configuration that TwoQuantitySample reads, so a selection also
 * decides which table converts which channel.
 */
#include "SimTwoQuantity.h"

#include <cmath>
#include <utility>

#include "SimCoding.h"
#include "SimConfig.h"
#include "SimReplies.h"
#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

bool ToSixDigits(const std::string& s, int& v) {
    return ToDigits(s, 6, v);
}

// The top-level range, texts and tables become the selected channel's.
void SelectChannel(SensorConfig& s, int channel) {
    TwoQuantityConfig& t = s.twoQuantity;
    // Swapping is its own inverse, so selecting the same channel twice must do nothing, or the
    // second call would hand over the other channel's settings. The gains need no swap, being
    // indexed by channel.
    if (channel == t.selected) return;
    std::swap(s.minValue, t.minValue);
    std::swap(s.maxValue, t.maxValue);
    std::swap(s.caption, t.caption);
    std::swap(s.units, t.units);
    std::swap(s.calibration, t.calibration);
    t.selected = channel;
}

double Wave(double t, double period, double offset, double amplitude, const std::string& wave) {
    // The phase runs from 0 up to 1 in each period. With offset 20, amplitude 10 and period 1000,
    // t = 250 gives phase 0.25: the ramp is at 15 and the sine at its peak of 30.
    const double phase = std::fmod(t / period, 1.0);
    if (wave == "ramp") return offset + amplitude * (2 * phase - 1);
    if (wave == "const") return offset;
    return offset + amplitude * std::sin(2 * M_PI * phase);
}

}  // namespace

bool IsTwoQuantityModel(const std::string& model) {
    for (const char* m :
         {"S617", "S697", "S619", "S677", "KF47", "T747", "D077", "V999", "F749", "V610", "KF49"})
        if (model == m) return true;
    return false;
}

std::string TwoQuantityChannelCommand(const std::string& model) {
    if (model == "T747" || model == "F749" || model == "V610") return "SUBCHANNEL";
    if (model == "V999") return "SUB_CHANNEL";
    return "SRC_CHANNEL";
}

void AddTwoQuantityCommands(SimSensor& sensor) {
    const std::string model = sensor.Config().model;
    if (!IsTwoQuantityModel(model)) return;
    const std::string channel = TwoQuantityChannelCommand(model);
    sensor.AddCommand(channel + "=?", [](SimSensor& s, const std::string&) {
        return Byte(static_cast<char>('0' + s.Config().twoQuantity.selected));
    });
    sensor.AddCommand(channel, [](SimSensor& s, const std::string& arg) {
        int n = 0;
        // An argument that does not parse or exceeds 1 leaves the selection as it was; the reply
        // is the same either way.
        if (ToSixDigits(arg, n) && n <= 1) SelectChannel(s.Config(), n);
        return NoData();
    });
    sensor.AddCommand("READY=?", [](SimSensor& s, const std::string&) {
        TwoQuantityConfig& t = s.Config().twoQuantity;
        // Rejection comes first and does not use up the "N" answers still to be given.
        if (t.readyRejected) return Reply{Reply::Rejected, std::string(1, '\3')};
        if (t.notReady > 0) {
            // Each question uses up one: notReady = 2 answers "N", "N", then "Y" from there on.
            --t.notReady;
            return Byte('N');
        }
        return Byte('Y');
    });
    sensor.AddCommand("GAIN=?", [](SimSensor& s, const std::string&) {
        const TwoQuantityConfig& t = s.Config().twoQuantity;
        return Byte(static_cast<char>('0' + t.gain[t.selected]));
    });
    sensor.AddCommand("GAIN", [](SimSensor& s, const std::string& arg) {
        TwoQuantityConfig& t = s.Config().twoQuantity;
        int g = 0;
        if (ToSixDigits(arg, g) && g <= 4) t.gain[t.selected] = g;
        return NoData();
    });
    if (model == "T747") {
        sensor.AddCommand("DS_MODE=?", [](SimSensor& s, const std::string&) {
            return Byte(static_cast<char>('0' + s.Config().twoQuantity.dsMode));
        });
        sensor.AddCommand("DS_MODE", [](SimSensor& s, const std::string& arg) {
            int m = 0;
            if (ToSixDigits(arg, m) && m <= 3) s.Config().twoQuantity.dsMode = m;
            return NoData();
        });
    }
}

bool SetTwoQuantityKey(SensorConfig& s, const std::string& key, const std::string& v) {
    TwoQuantityConfig& t = s.twoQuantity;
    // The comma operator assigns, then returns true for a key that was recognised.
    if (key == "ch1.min_value") return t.minValue = v, true;
    if (key == "ch1.max_value") return t.maxValue = v, true;
    if (key == "ch1.caption") return t.caption = v, true;
    if (key == "ch1.units") return t.units = v, true;
    if (key == "ch1.offset") return ToDouble(v, t.offset);
    if (key == "ch1.amplitude") return ToDouble(v, t.amplitude);
    // The period must be positive because Wave divides by it.
    if (key == "ch1.wave_period_ms") return ToDouble(v, t.wavePeriodMs) && t.wavePeriodMs > 0;
    // Only these four calibration keys are passed on, without their prefix. Other "ch1." keys fall
    // through, which "ch1.gain" below relies on.
    if (key.rfind("ch1.", 0) == 0) {
        const std::string k = key.substr(4);
        if (k == "base_table" || k == "user_table" || k == "table" || k == "mode")
            return SetCalibrationKey(t.calibration, k, v);
    }
    if (key == "ch0.gain") return ToSixDigits(v, t.gain[0]) && t.gain[0] <= 4;
    if (key == "ch1.gain") return ToSixDigits(v, t.gain[1]) && t.gain[1] <= 4;
    if (key == "not_ready") return ToSixDigits(v, t.notReady);
    if (key == "ready") return t.readyRejected = v == "reject", v == "reject" || v == "yes";
    if (key == "ds_mode") return ToSixDigits(v, t.dsMode) && t.dsMode <= 3;
    return false;
}

std::string TwoQuantitySample(const SimSensor& sensor, uint64_t index) {
    const SensorConfig& c = sensor.Config();
    const TwoQuantityConfig& t = c.twoQuantity;
    // The division by 1000 makes freq a sample interval in microseconds: at 2000, sample 3 falls
    // at 6 ms.
    const double ms = static_cast<double>(index) * c.freq / 1000.0;
    const bool rawIsCode = c.date.find('.') != std::string::npos;
    std::string out;
    for (int ch = 0; ch < 2; ++ch) {
        // Each channel converts by its own table: the selected one's is the sensor's own.
        const CalibrationConfig& table = ch == t.selected ? c.calibration : t.calibration;
        // The wave settings are not swapped by a selection, so channel 0 takes the sensor's own
        // whichever channel is selected. The wave's shape is shared.
        const double v = ch == 0 ? Wave(ms, c.wavePeriodMs, c.offset, c.amplitude, c.wave)
                                 : Wave(ms, t.wavePeriodMs, t.offset, t.amplitude, c.wave);
        // This one-argument SelectChannel gives the byte that precedes the channel's value; it is
        // not the function above that swaps the settings.
        out.push_back(SelectChannel(ch));
        out += table.mode == 'A' ? EncodeDecimal(RawOutput(table, rawIsCode, v), 0)
                                 : EncodeDecimal(v, c.decimals);
    }
    return out;
}

}  // namespace sim
