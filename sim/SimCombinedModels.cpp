/*
 * Gives two sensor models their commands, stream values and device-file keys through the model
 * table. Set-up copies a model's built-in quantities into state kept with the sensor, lets
 * device-file keys override parts of them, and settles how many channels the sensor streams. The
 * command handlers and CombinedValue then share that state, so a mode set by a command changes
 * what its channel streams from then on. Set-up has to fill the channel list before any command
 * runs, because the lookup of the current channel checks no bounds.
 */
#include "SimCombinedModels.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// Built-in defaults of one channel. AddCombinedCommands copies them into a Channel, which owns its
// texts because device-file keys may replace them.
struct Quantity {
    const char* caption;
    const char* units;
    double min, max;
    bool table;
    bool logarithmic;
};

// The sensors' own descriptions, their texts in Windows-1251 as the sensors send them; the humidity
// channel of W747 and the acidity channel of W749 keep no tables.
const char* const kDegrees = "\xB0\xD1";          // °С
const char* const kKilopascals = "\xEA\xCF\xE0";  // кПа
const char* const kLux = "\xEB\xEA";              // лк
const std::vector<Quantity> kW747 = {{"t", kDegrees, -20, 110, true, false},
                                     {"P", kKilopascals, 0, 200, true, false},
                                     {"pH", "", 0, 12, true, false},
                                     {"E", kLux, 0, 200000, true, true},
                                     {"RH", "%", 0, 100, false, false}};
const std::vector<Quantity> kW749 = {{"t", kDegrees, -20, 110, true, false},
                                     {"pH", "", 0, 12, false, false},
                                     {"E", kLux, 0, 200000, true, true},
                                     {"RH", "%", 0, 100, true, false}};

// One sensor's own copy of a quantity. After set-up the commands change only its mode; the rest
// stays fixed.
struct Channel {
    std::string caption, units;
    double min = 0, max = 100;
    bool table = true;
    bool logarithmic = false;
    // 'L', 'S' or 'A'; of these only 'A' alters the streamed value.
    char mode = 'L';
};

struct CombinedState {
    std::vector<Channel> channels;
    // Index into channels. SRC_CHANNEL admits existing channels only, which keeps CurrentChannel
    // within the list.
    int current = 0;
};

CombinedState& CombinedStateOf(SimSensor& s) {
    return s.ModelState<CombinedState>();
}
Channel& CurrentChannel(SimSensor& s) {
    CombinedState& st = CombinedStateOf(s);
    return st.channels[static_cast<size_t>(st.current)];
}

// Builds the key from channel and field, so channel 2 with "range" looks up "ch2.range"; def goes
// along as the fallback.
std::string ChannelKey(const SimSensor& s, int channel, const char* field, const std::string& def) {
    const std::string key = "ch" + std::to_string(channel) + "." + field;
    return ModelKey(s, key.c_str(), def.c_str());
}

// Rejection with status byte 5: a direct sensor sends that byte, a hub turns it into "CONNECT:
// Error #18(005)".
Reply NoTable() {
    return {Reply::Rejected, std::string(1, '\5')};
}

void AddCombinedCommands(SimSensor& sensor, const std::vector<Quantity>& quantities) {
    CombinedState& st = CombinedStateOf(sensor);
    for (size_t i = 0; i < quantities.size(); ++i) {
        const Quantity& q = quantities[i];
        const int n = static_cast<int>(i);
        Channel c;
        c.caption = ChannelKey(sensor, n, "caption", q.caption);
        c.units = ChannelKey(sensor, n, "units", q.units);
        c.min = q.min;
        c.max = q.max;
        const std::string range = ChannelKey(sensor, n, "range", "");
        // "0:50" gives a scale of 0 to 50. Without a colon the built-in scale stays; atof reads a
        // part that is no number as 0.
        if (const size_t colon = range.find(':'); colon != std::string::npos) {
            c.min = std::atof(range.substr(0, colon).c_str());
            c.max = std::atof(range.substr(colon + 1).c_str());
        }
        c.table = ChannelKey(sensor, n, "table", q.table ? "yes" : "no") != "no";
        c.logarithmic = q.logarithmic;
        st.channels.push_back(c);
    }
    const int count = static_cast<int>(st.channels.size());
    const int streamed = std::atoi(ModelKey(sensor, "streamed", "0").c_str());
    // An absent, zero or too large count falls back to all channels, so streamed=5 on W749 gives
    // 4. Channels left out of the stream can still be selected and queried.
    sensor.Config().channels = streamed >= 1 && streamed <= count ? streamed : count;

    sensor.AddCommand("SRC_CHANNEL=?", [](SimSensor& s, const std::string&) {
        return Text(std::to_string(CombinedStateOf(s).current));
    });
    sensor.AddCommand("SRC_CHANNEL", [](SimSensor& s, const std::string& arg) {
        CombinedState& h = CombinedStateOf(s);
        // Exactly one character is accepted, which turns away "", "-1" and "10"; characters above
        // '9' fail the size test, as ':' counts as 10.
        if (arg.size() != 1 || arg[0] < '0' || arg[0] - '0' >= static_cast<int>(h.channels.size()))
            return NoTable();
        h.current = arg[0] - '0';
        return NoData();
    });
    sensor.AddCommand("MIN_VALUE=?",
                      [](SimSensor& s, const std::string&) { return Text(Number(CurrentChannel(s).min)); });
    sensor.AddCommand("MAX_VALUE=?",
                      [](SimSensor& s, const std::string&) { return Text(Number(CurrentChannel(s).max)); });
    sensor.AddCommand("CAPTION=?",
                      [](SimSensor& s, const std::string&) { return Text(CurrentChannel(s).caption); });
    sensor.AddCommand("UNITS=?",
                      [](SimSensor& s, const std::string&) { return Text(CurrentChannel(s).units); });
    sensor.AddCommand("TABLE=?", [](SimSensor& s, const std::string&) {
        return CurrentChannel(s).table ? Byte('B') : NoTable();
    });
    sensor.AddCommand("ADC_REF", [](SimSensor&, const std::string&) { return Text("3.3"); });
    sensor.AddCommand("ADC_DROP", [](SimSensor&, const std::string&) { return Text("4096"); });
    // One handler both reads and sets, telling the two apart by "?". The mode belongs to the
    // selected channel, so each channel keeps its own.
    sensor.AddCommand("MODE", [](SimSensor& s, const std::string& arg) {
        if (arg == "?") return Byte(CurrentChannel(s).mode);
        if (arg == "L" || arg == "S" || arg == "A") CurrentChannel(s).mode = arg[0];
        return NoData();
    });
}

// Each channel swings about the middle of its scale by a quarter of the scale, following the wave;
// the illuminance about the middle of its logarithmic scale. In mode A the converter's code.
double CombinedValue(const SimSensor& sensor, uint64_t, int channel, double wave) {
    const CombinedState* st = sensor.ModelState<CombinedState>();
    // Without state, or for a channel outside the list, the plain wave passes through.
    if (!st || channel < 0 || channel >= static_cast<int>(st->channels.size())) return wave;
    const Channel& c = st->channels[static_cast<size_t>(channel)];
    const double amplitude = sensor.Config().amplitude;
    // Undoes the sensor's offset and amplitude, so a wave within offset plus or minus amplitude
    // becomes -1 to 1. Zero amplitude would divide by zero and gives mid-scale instead.
    const double relative = amplitude != 0 ? (wave - sensor.Config().offset) / amplitude : 0;
    const double fraction = 0.5 + relative / 4;
    // At the crest fraction is 0.75, so a scale of 0 to 12 gives 9. The logarithmic scale runs
    // from 1, whose logarithm is 0, and ignores min: with max 200000 the middle is about 447. A
    // max of 1 or less has no such scale and is treated as linear.
    const double value = c.logarithmic && c.max > 1 ? std::exp(std::log(c.max) * fraction)
                                                    : c.min + fraction * (c.max - c.min);
    if (c.mode != 'A') return value;
    const double span = c.max - c.min;
    // The code is linear over the scale even for a logarithmic channel: 9 on 0 to 12 gives 3071,
    // and 447 on 0 to 200000 gives 9. An empty scale gives 0.
    return span != 0 ? std::round((value - c.min) / span * 4095) : 0;
}

// Spelled in lower case because SetSensorKey lowers a key before asking the table. Both models
// share the list, so ch4 keys are accepted for W749 too, though its set-up reads channels 0 to 3
// only.
std::vector<std::string> CombinedKeys() {
    std::vector<std::string> keys{"streamed"};
    for (int c = 0; c < 5; ++c)
        for (const char* f : {"range", "caption", "units", "table"})
            keys.push_back("ch" + std::to_string(c) + "." + f);
    return keys;
}

}  // namespace

// Each entry joins a model's set-up, its value function and its keys; the two differ only in the
// quantity list their lambda passes on.
void RegisterCombinedModels(SimModelTable& table) {
    table.Add({"W747"}, {[](SimSensor& s) { AddCombinedCommands(s, kW747); }, CombinedValue, CombinedKeys()});
    table.Add({"W749"}, {[](SimSensor& s) { AddCombinedCommands(s, kW749); }, CombinedValue, CombinedKeys()});
}

}  // namespace sim
