#pragma once
// Sensors with sub-channels (the weather station L547): one device whose quantities each have a
// sub-channel, chosen with "SUB_CHANNEL=<n>" (read back with "SUB_CHANNEL=?"), behind which
// "MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?" and "UNITS=?" describe that quantity; stream channel n
// carries sub-channel n's quantity, swinging about the middle of its range.
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class SimSensor;
struct SensorConfig;

struct SubChannel {
    std::string caption, units;
    double minValue = 0, maxValue = 100;
};

struct SubChannelConfig {
    std::vector<SubChannel> list;  // empty: the sensor has no sub-channels
    int current = 0;
};

// The commands above (nothing for a sensor without sub-channels).
void AddSubChannelCommands(SimSensor& sensor);
// sub_captions, sub_units ("a, b, ...") and sub_ranges ("min:max, ..."); each entry makes a
// sub-channel. Key in lower case; false when the key is none of them or its value is bad.
bool SetSubChannelKey(SensorConfig& s, const std::string& key, const std::string& v);
// The value of a sub-channel's quantity at a sample: the middle of its range, a quarter of the range
// either way over the sensor's wave.
double SubChannelValue(const SimSensor& sensor, uint64_t index, int channel, double wave);

}  // namespace sim
