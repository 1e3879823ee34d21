#pragma once
// The sensors of the single-line, sub-channel and rig windows. The range sensors G079 and G072 list
// their ranges on "MINMAX=<n>" ("low,high", refused past the last), answer "RANGE=?" with the range
// number as a byte value and set it with "RANGE=<n>", their limits following the range. The rig KF49
// (a two-quantity sensor: force on channel 0, displacement on channel 1) answers "RANGE=?" with the
// force range as a digit, sets it with "RANGE=<n>" (the force limits follow) and tares on "BALANCE".
// The voltmeter V610 keeps per sub-channel the kind of voltage, "VOLTAGE=?" answering D or A.
#include <string>
#include <utility>
#include <vector>

namespace sim {

class SimSensor;
struct SensorConfig;

struct SingleLineConfig {
    std::vector<std::pair<std::string, std::string>> ranges;  // low and high ends by range number
    bool rangesGiven = false;                                 // "ranges" replaced the model's own
    int range = 0;
    char voltage[2] = {'D', 'D'};  // V610: the voltage kind of each sub-channel
    int balances = 0;              // KF49: the tares asked for
};

// The commands of the sensor's model (nothing for other models).
void AddSingleLineCommands(SimSensor& sensor);
// ranges ("low:high, ..."), start_range (the range set at start), voltage, ch1.voltage (D or A); key in
// lower case; false when the key is none of them or its value is bad.
bool SetSingleLineKey(SensorConfig& s, const std::string& key, const std::string& v);

}  // namespace sim
