#pragma once
// Multi-sensor devices (model codes "UU..."): several hardware sensors behind one sensor, one of them
// active. Their commands and device-file keys.
#include <string>

namespace sim {

class SimSensor;
struct SensorConfig;

// "HARDWARE_SENSORS_COUNT=?", "HARDWARE_SENSOR=<i>", "ACTIVE_HARDWARE_SENSOR=?" and "=<i>", and the
// "TUNING" command whose progress a directly attached device streams (SimTuning).
void AddMultiSensorCommands(SimSensor& sensor);
// hardware_sensors (names, comma-separated), active_hardware_sensor, tuning_ms, tuning_result; key in
// lower case. False when the key is none of them or its value is bad.
bool SetMultiSensorKey(SensorConfig& s, const std::string& key, const std::string& v);

}  // namespace sim
