#pragma once
// A sensor's parameters: the fixed keys a configurator asks for one by one ("NOISE=?", written back
// as "NOISE=3"), answered from the device file's param. entries and rejected when the sensor has no
// such entry, and the sensor's own parameter list (PARAM_COUNT, PARAM=i), which holds its other
// param. entries and answers their values as variable-length replies.
#include <string>
#include <vector>

namespace sim {

class SimSensor;

// The fixed keys in the order a configurator asks for them.
const std::vector<std::string>& FixedParameterKeys();
bool IsFixedParameterKey(const std::string& name);
// The status byte of a fixed key the sensor does not have.
inline constexpr int NO_PARAMETER_STATUS = 2;

// Registers the fixed keys (not GAIN_ST1, GAIN_ST2 and OUT_OFFSET, which the amplifier settings answer)
// and the own parameter list.
void AddParameterCommands(SimSensor& sensor);

}  // namespace sim
