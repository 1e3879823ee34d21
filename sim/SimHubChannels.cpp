/*
 * Answers the commands of multichannel devices and shapes the value each channel streams.
 * AddHubCommands fills one HubChannel per channel from the device file's keys, then registers
 * handlers that fetch the state anew from the sensor they are given. SRC_CHANNEL moves the current
 * index, and the commands that read or change a channel's settings act on that channel alone.
 * HubValue ignores this choice and scales the wave for the channel number passed in.
 */
#include "SimHubChannels.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SimConfig.h"
#include "SimModelTable.h"
#include "SimReplies.h"
#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

constexpr int kMaxChannels = 16;
const char* const kFields[] = {"name", "hw_name", "range", "caption", "units", "table"};

bool ToIndexBelow(const std::string& s, int limit, int& v) {
    return ToDigits(s, 2, v) && v < limit;
}

// The settings range, scope, accRange and gyroRange are sent back as one digit character, so they
// must stay below 10. min and max hold a plain channel's scale; a motion block's limits are worked
// out from accRange and gyroRange instead.
struct HubChannel {
    std::string name, hw, caption, units;
    double min = 0, max = 100;
    bool table = true;
    char voltage = 'D';
    int range = 0, scope = 0, accRange = 0, gyroRange = 0, zeros = 0;
};

// current must stay a valid index into channels, because CurrentHubChannel does not check it:
// AddHubCommands makes at least one channel and SRC_CHANNEL refuses numbers past the end.
struct HubState {
    std::vector<HubChannel> channels;
    int current = 0;
};

HubState& HubStateOf(SimSensor& s) {
    return s.ModelState<HubState>();
}
HubChannel& CurrentHubChannel(SimSensor& s) {
    HubState& st = HubStateOf(s);
    return st.channels[static_cast<size_t>(st.current)];
}

// A missing key and an empty one both come back as an empty string, so callers cannot tell them
// apart. Channel 3 with field units looks up ch3.units.
std::string HubKey(const SensorConfig& c, int channel, const char* field) {
    const auto it = c.modelKeys.find("ch" + std::to_string(channel) + "." + field);
    return it == c.modelKeys.end() ? std::string() : it->second;
}

// The scale a range of a sub-sensor gives.
void ApplyRange(HubChannel& c) {
    if (c.hw == "G079") {
        static const double max[] = {1000, 20000, 180000};
        c.min = 0;
        c.max = max[c.range % 3];
    } else if (c.hw == "S047") {
        // Range 0 is the wide scale, -40 to 40; other ranges give -5 to 5. max is set first
        // because min mirrors it.
        c.max = c.range == 0 ? 40 : 5;
        c.min = -c.max;
    }
}

// Each step doubles the limit: range 0 gives 19.6 and range 3, the highest ACC_RANGE accepts,
// 156.8.
double AccLimit(int range) {
    return 19.6 * (1 << range);
}
double GyroLimit(int range) {
    return 2.18 * (1 << range);
}

void AddHubCommands(SimSensor& sensor) {
    HubState& st = HubStateOf(sensor);
    const SensorConfig& config = sensor.Config();
    st.channels.resize(static_cast<size_t>(std::max(1, config.channels)));
    for (size_t i = 0; i < st.channels.size(); ++i) {
        HubChannel& c = st.channels[i];
        const int n = static_cast<int>(i);
        c.name = HubKey(config, n, "name");
        if (c.name.empty()) c.name = "CH" + std::to_string(n);
        c.hw = HubKey(config, n, "hw_name");
        c.caption = HubKey(config, n, "caption");
        c.units = HubKey(config, n, "units");
        // Only the exact text "no" takes the tables away; a missing key leaves them.
        c.table = HubKey(config, n, "table") != "no";
        const std::string range = HubKey(config, n, "range");
        // A value without a colon leaves the scale at 0 to 100; "-5:5" gives -5 and 5.
        if (const size_t colon = range.find(':'); colon != std::string::npos) {
            c.min = std::atof(range.substr(0, colon).c_str());
            c.max = std::atof(range.substr(colon + 1).c_str());
        }
        // The index is derived from the top of the scale so that RANGE=? fits the device file: a
        // G079 top of 5000 gives 1. The scale itself stays as given until a RANGE command replaces
        // it.
        if (c.hw == "G079") c.range = c.max > 20000 ? 2 : (c.max > 1000 ? 1 : 0);
        if (c.hw == "S047") c.range = c.max > 5 ? 0 : 1;
    }
    sensor.AddCommand("SRC_CHANNEL=?", [](SimSensor& s, const std::string&) {
        return Text(std::to_string(HubStateOf(s).current));
    });
    sensor.AddCommand("SRC_CHANNEL", [](SimSensor& s, const std::string& arg) {
        HubState& h = HubStateOf(s);
        int n = 0;
        // A bad channel number is rejected and the current channel stays, whereas the settings
        // below ignore a bad argument and answer the same either way.
        if (!ToIndexBelow(arg, static_cast<int>(h.channels.size()), n))
            return Reply{Reply::Rejected, std::string(1, '\5')};
        h.current = n;
        return NoData();
    });
    sensor.AddCommand("NAME=?",
                      [](SimSensor& s, const std::string&) { return Text(CurrentHubChannel(s).name); });
    sensor.AddCommand("HW_NAME=?",
                      [](SimSensor& s, const std::string&) { return Text(CurrentHubChannel(s).hw); });
    sensor.AddCommand("MIN_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(Number(CurrentHubChannel(s).min));
    });
    sensor.AddCommand("MAX_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(Number(CurrentHubChannel(s).max));
    });
    sensor.AddCommand("CAPTION=?",
                      [](SimSensor& s, const std::string&) { return Text(CurrentHubChannel(s).caption); });
    sensor.AddCommand("UNITS=?",
                      [](SimSensor& s, const std::string&) { return Text(CurrentHubChannel(s).units); });
    sensor.AddCommand("TABLE=?", [](SimSensor& s, const std::string&) {
        return CurrentHubChannel(s).table ? Byte('B') : Reply{Reply::Rejected, std::string(1, '\5')};
    });
    sensor.AddCommand("ADC_REF", [](SimSensor&, const std::string&) { return Text("3.3"); });
    sensor.AddCommand("ADC_DROP", [](SimSensor&, const std::string&) { return Text("4096"); });
    sensor.AddCommand("VOLTAGE=?",
                      [](SimSensor& s, const std::string&) { return Byte(CurrentHubChannel(s).voltage); });
    sensor.AddCommand("VOLTAGE", [](SimSensor& s, const std::string& arg) {
        if (arg == "D" || arg == "A") CurrentHubChannel(s).voltage = arg[0];
        return NoData();
    });
    sensor.AddCommand("RANGE=?", [](SimSensor& s, const std::string&) {
        return Byte(static_cast<char>('0' + CurrentHubChannel(s).range));
    });
    sensor.AddCommand("RANGE", [](SimSensor& s, const std::string& arg) {
        int r = 0;
        if (ToIndexBelow(arg, 3, r)) {
            // The index has to be stored first, since ApplyRange reads it to set the new scale.
            CurrentHubChannel(s).range = r;
            ApplyRange(CurrentHubChannel(s));
        }
        return NoData();
    });
    sensor.AddCommand("SCOPE=?", [](SimSensor& s, const std::string&) {
        return Byte(static_cast<char>('0' + CurrentHubChannel(s).scope));
    });
    sensor.AddCommand("SCOPE", [](SimSensor& s, const std::string& arg) {
        int r = 0;
        if (ToIndexBelow(arg, 3, r)) CurrentHubChannel(s).scope = r;
        return NoData();
    });
    sensor.AddCommand("ZERO", [](SimSensor& s, const std::string&) {
        ++CurrentHubChannel(s).zeros;
        return NoData();
    });
    sensor.AddCommand("ACC_RANGE=?", [](SimSensor& s, const std::string&) {
        return Byte(static_cast<char>('0' + CurrentHubChannel(s).accRange));
    });
    sensor.AddCommand("ACC_RANGE", [](SimSensor& s, const std::string& arg) {
        int r = 0;
        if (ToIndexBelow(arg, 4, r)) CurrentHubChannel(s).accRange = r;
        return NoData();
    });
    sensor.AddCommand("GYRO_RANGE=?", [](SimSensor& s, const std::string&) {
        return Byte(static_cast<char>('0' + CurrentHubChannel(s).gyroRange));
    });
    sensor.AddCommand("GYRO_RANGE", [](SimSensor& s, const std::string& arg) {
        int r = 0;
        if (ToIndexBelow(arg, 5, r)) CurrentHubChannel(s).gyroRange = r;
        return NoData();
    });
    sensor.AddCommand("ACC_MIN_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(Number(-AccLimit(CurrentHubChannel(s).accRange)));
    });
    sensor.AddCommand("ACC_MAX_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(Number(AccLimit(CurrentHubChannel(s).accRange)));
    });
    sensor.AddCommand("GYRO_MIN_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(Number(-GyroLimit(CurrentHubChannel(s).gyroRange)));
    });
    sensor.AddCommand("GYRO_MAX_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(Number(GyroLimit(CurrentHubChannel(s).gyroRange)));
    });
    sensor.AddCommand("TUNING", [](SimSensor&, const std::string&) { return NoData(); });
}

// Each channel swings about the middle of its scale by a quarter of the scale, following the wave;
// the channels of a motion block follow their block's acceleration and rate limits.
double HubValue(const SimSensor& sensor, uint64_t, int channel, double wave) {
    // Without state, or for a channel outside the list, the wave passes through unscaled.
    const HubState* st = sensor.ModelState<HubState>();
    if (!st || channel < 0 || channel >= static_cast<int>(st->channels.size())) return wave;
    double min = st->channels[static_cast<size_t>(channel)].min;
    double max = st->channels[static_cast<size_t>(channel)].max;
    // A motion block covers six channels from the one marked R773: three follow acceleration, the
    // next three rate. With the block at channel 2, channel 4 is at offset 2 and takes AccLimit,
    // channel 5 at offset 3 takes GyroLimit. The loop runs upwards, so the nearest block wins.
    for (int b = std::max(0, channel - 5); b <= channel; ++b)
        if (st->channels[static_cast<size_t>(b)].hw == "R773") {
            const HubChannel& block = st->channels[static_cast<size_t>(b)];
            max = channel - b < 3 ? AccLimit(block.accRange) : GyroLimit(block.gyroRange);
            min = -max;
        }
    const double amplitude = sensor.Config().amplitude;
    // Takes offset and amplitude back out of the wave. A zero amplitude gives 0, the middle of the
    // scale, instead of a division by zero. On a scale of 0 to 100 a relative swing of 1 gives 75
    // and -1 gives 25.
    const double relative = amplitude != 0 ? (wave - sensor.Config().offset) / amplitude : 0;
    return (min + max) / 2 + relative * (max - min) / 4;
}

std::vector<std::string> HubKeys() {
    std::vector<std::string> keys;
    for (int c = 0; c < kMaxChannels; ++c)
        for (const char* f : kFields) keys.push_back("ch" + std::to_string(c) + "." + f);
    return keys;
}

}  // namespace

void RegisterHubChannelModels(SimModelTable& table) {
    table.Add({"LD47", "LD49"}, {AddHubCommands, HubValue, HubKeys()});
}

}  // namespace sim
