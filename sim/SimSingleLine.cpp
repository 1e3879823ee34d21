/*
 * Gives a sensor the range or voltage commands of its model and reads the device keys behind them.
 * AddSingleLineCommands first settles the range table, then UseRange copies the chosen range's
 * ends into the sensor's limits, as it does again on each "RANGE=<n>". The handlers capture
 * nothing and work on the config of the sensor they are passed, so they share one state. Keys have
 * to be set with SetSingleLineKey before the commands are added, because the table and the
 * starting range are applied at that point.
 */
#include "SimSingleLine.h"

#include <sstream>

#include "SimConfig.h"
#include "SimReplies.h"
#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

// Four digits at most, so the number fits an int and cannot be negative; v is kept on failure.
bool ToShortIndex(const std::string& s, int& v) {
    return ToDigits(s, 4, v);
}

bool IsRangeModel(const std::string& model) {
    return model == "G079" || model == "G072";
}

// The place in the list is the range number. The ends stay text because MINMAX sends them as
// written.
std::vector<std::pair<std::string, std::string>> ModelRanges(const std::string& model) {
    if (model == "G072") return {{"0", "1000"}, {"0", "20000"}, {"0", "200000"}};
    if (model == "G079") return {{"0", "100"}, {"0", "1000"}, {"0", "10000"}};
    if (model == "KF49") return {{"0", "1500"}, {"0", "5000"}};
    return {};
}

// The force channel's limits, wherever the channel selection keeps them.
void SetForceLimits(SensorConfig& c, const std::pair<std::string, std::string>& r) {
    // With channel 0 selected the force limits are the main ones. Otherwise they sit in
    // twoQuantity, and writing the main fields would overwrite the other channel's limits.
    if (c.twoQuantity.selected == 0) {
        c.minValue = r.first;
        c.maxValue = r.second;
    } else {
        c.twoQuantity.minValue = r.first;
        c.twoQuantity.maxValue = r.second;
    }
}

// A number outside the table changes neither the range nor the limits. For G072, n = 1 gives the
// limits 0 and 20000.
void UseRange(SensorConfig& c, int n) {
    SingleLineConfig& s = c.singleLine;
    if (n < 0 || n >= static_cast<int>(s.ranges.size())) return;
    s.range = n;
    if (c.model == "KF49")
        SetForceLimits(c, s.ranges[static_cast<size_t>(n)]);
    else {
        c.minValue = s.ranges[static_cast<size_t>(n)].first;
        c.maxValue = s.ranges[static_cast<size_t>(n)].second;
    }
}

}  // namespace

void AddSingleLineCommands(SimSensor& sensor) {
    SensorConfig& c = sensor.Config();
    const std::string model = c.model;
    if (IsRangeModel(model) || model == "KF49") {
        // A list from the device keys wins even when it is empty; UseRange then leaves the limits
        // as configured.
        if (!c.singleLine.rangesGiven) c.singleLine.ranges = ModelRanges(model);
        UseRange(c, c.singleLine.range);
    }
    if (IsRangeModel(model)) {
        sensor.AddCommand("MINMAX", [](SimSensor& s, const std::string& arg) {
            const SingleLineConfig& l = s.Config().singleLine;
            int n = 0;
            // Only the upper end needs a check, as ToShortIndex yields no negatives. With G079's
            // own table "2" answers "0,10000" and "3" is rejected with status 5.
            if (!ToShortIndex(arg, n) || n >= static_cast<int>(l.ranges.size()))
                return Reply{Reply::Rejected, std::string(1, '\5')};
            const auto& r = l.ranges[static_cast<size_t>(n)];
            return Reply{Reply::Text, r.first + "," + r.second};
        });
        sensor.AddCommand("RANGE=?", [](SimSensor& s, const std::string&) {
            // The range number itself, not its digit.
            return Byte(static_cast<char>(s.Config().singleLine.range));
        });
    }
    if (model == "KF49") {
        sensor.AddCommand("RANGE=?", [](SimSensor& s, const std::string&) {
            // Range 1 goes out as the character '1', not as the byte value 1 that the G079 and
            // G072 send.
            return Byte(static_cast<char>('0' + s.Config().singleLine.range));
        });
        sensor.AddCommand("BALANCE", [](SimSensor& s, const std::string&) {
            ++s.Config().singleLine.balances;
            return NoData();
        });
    }
    if (IsRangeModel(model) || model == "KF49") {
        sensor.AddCommand("RANGE", [](SimSensor& s, const std::string& arg) {
            int n = 0;
            // An unusable number gets the same empty reply as a good one; "RANGE=?" shows which
            // range is in force.
            if (ToShortIndex(arg, n)) UseRange(s.Config(), n);
            return NoData();
        });
    }
    if (model == "V610") {
        sensor.AddCommand("VOLTAGE=?", [](SimSensor& s, const std::string&) {
            const SensorConfig& k = s.Config();
            // The mask keeps the index inside the two-element array.
            return Byte(k.singleLine.voltage[k.twoQuantity.selected & 1]);
        });
        sensor.AddCommand("VOLTAGE", [](SimSensor& s, const std::string& arg) {
            SensorConfig& k = s.Config();
            if (arg == "D" || arg == "A") k.singleLine.voltage[k.twoQuantity.selected & 1] = arg[0];
            return NoData();
        });
    }
}

bool SetSingleLineKey(SensorConfig& s, const std::string& key, const std::string& v) {
    SingleLineConfig& l = s.singleLine;
    if (key == "ranges") {
        // Collected aside, so an item without a colon fails the key and leaves the earlier ranges
        // untouched.
        std::vector<std::pair<std::string, std::string>> list;
        std::istringstream in(v);
        std::string item;
        while (std::getline(in, item, ',')) {
            const size_t colon = item.find(':');
            if (colon == std::string::npos) return false;
            list.emplace_back(TrimBlanks(item.substr(0, colon)), TrimBlanks(item.substr(colon + 1)));
        }
        l.ranges = list;
        l.rangesGiven = true;
        return true;
    }
    // Only stored here; the limits follow when AddSingleLineCommands calls UseRange with the table
    // known.
    if (key == "start_range") return ToShortIndex(v, l.range);
    if (key == "voltage" || key == "ch1.voltage") {
        if (v != "D" && v != "A") return false;
        l.voltage[key == "voltage" ? 0 : 1] = v[0];
        return true;
    }
    return false;
}

}  // namespace sim
