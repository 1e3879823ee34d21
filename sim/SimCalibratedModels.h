#pragma once
// The calibrated sensor models with settings of their own: units (MEASURE), probe ranges (SENSOR),
// ranges (RANGE, and the range list MINMAX of the illuminance sensor), direct or alternating
// quantity (VOLTAGE), the one-character language of the V647/V147 voltage sensor ("0", "1", "6"),
// and the zero (ZERO) and tare (BALANCE) commands. A query of one letter or digit answers one byte,
// a set command no data; a setting changes the value range (MIN_VALUE, MAX_VALUE) and the stream.
// The device-file keys give the start-up state and a command that fails.
#include <string>

namespace sim {

class SimSensor;
struct SensorConfig;

struct ModelSettings {
    std::string measure;   // the MEASURE letter; empty: the model's default
    std::string sensor;    // the SENSOR letter
    std::string range;     // the RANGE digit
    std::string voltage;   // the VOLTAGE letter
    int valueMode = 0;     // V647/V147: 0 instantaneous values, 1 the RMS value
    int minmaxCount = 3;   // G047: ranges listed by "MINMAX i"; -1: every request is answered
    std::string failHead;  // a command head (or whole one-character command) rejected with failStatus
    int failStatus = 3;
    bool applied = false;  // the start-up state has been applied to the value range and stream
};

// The commands of the sensor's model (nothing for models without settings).
void AddCalibratedModelCommands(SimSensor& sensor);
// measure, sensor, range, voltage, value_mode, minmax_count, fail ("HEAD" or "HEAD:status"); key in
// lower case.
bool SetCalibratedModelKey(SensorConfig& s, const std::string& key, const std::string& v);

}  // namespace sim
