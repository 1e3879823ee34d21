#pragma once
// The sensors that measure two quantities on channels 0 and 1 of one nibble-decimal stream (S617,
// S697, S619, S677, KF47, KF49, T747, D077, V999, F749, V610). A channel command ("SRC_CHANNEL",
// "SUBCHANNEL" on T747, F749 and V610, "SUB_CHANNEL" on V999; "=n" selects, "=?" answers) picks the
// channel that the channel-dependent commands concern: "MODE", the range ("MIN_VALUE", "MAX_VALUE"),
// the calibration tables ("TABLE", "OPEN", ...), "CAPTION=?", "UNITS=?" and "GAIN". Each channel keeps
// its own of these. "READY=?" answers "Y", or "N" for the first few questions; T747 also answers
// "DS_MODE".
#include <cstdint>
#include <string>

#include "SimCalibration.h"

namespace sim {

class SimSensor;
struct SensorConfig;

// What the channel not selected keeps, and the settings of both channels.
struct TwoQuantityConfig {
    int selected = 0;  // the channel the sensor's top-level range, texts and tables belong to
    // Channel 1 until it is selected (the sensor's own keys describe channel 0 until then).
    std::string minValue = "0", maxValue = "100", caption, units;
    CalibrationConfig calibration;
    // Channel 1's wave (channel 0 uses the sensor's).
    double offset = 20.0, amplitude = 10.0, wavePeriodMs = 1000.0;
    int gain[2] = {0, 0};        // "GAIN": 0 to 4 per channel
    int notReady = 0;            // "READY=?" answers "N" this many times, then "Y"
    bool readyRejected = false;  // "READY=?" is rejected (the hub relays an error text)
    int dsMode = 3;              // T747's thermometer resolution, 0 to 3
};

bool IsTwoQuantityModel(const std::string& model);
// The channel command of a model ("SRC_CHANNEL", "SUBCHANNEL" or "SUB_CHANNEL").
std::string TwoQuantityChannelCommand(const std::string& model);
// The commands of the sensor's model (nothing for other models).
void AddTwoQuantityCommands(SimSensor& sensor);
// ch1.min_value, ch1.max_value, ch1.caption, ch1.units, ch1.offset, ch1.amplitude,
// ch1.wave_period_ms, ch1.base_table, ch1.user_table, ch1.table, ch1.mode, ch0.gain, ch1.gain,
// not_ready, ready (yes / reject), ds_mode; key in lower case.
bool SetTwoQuantityKey(SensorConfig& s, const std::string& key, const std::string& v);
// The stream bytes of one sample: both channels, each behind its select byte.
std::string TwoQuantitySample(const SimSensor& sensor, uint64_t index);

}  // namespace sim
