/*
 * Lets a client count, name and switch the hardware sensors behind one simulated sensor.
 * SetMultiSensorKey fills the names and the active index from the device file, and the command
 * handlers read them from the sensor's configuration at each call. Of the commands, only
 * ACTIVE_HARDWARE_SENSOR with an index changes that state.
 */
#include "SimMultiSensor.h"

#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

bool ToIndex(const std::string& s, int& v) {
    return ToDigits(s, 9, v);
}

}  // namespace

void AddMultiSensorCommands(SimSensor& sensor) {
    using Reply = SimSensor::Reply;
    sensor.AddCommand("HARDWARE_SENSORS_COUNT=?", [](SimSensor& s, const std::string&) {
        return Reply{Reply::Text, std::to_string(s.Config().hardwareSensors.size())};
    });
    sensor.AddCommand("HARDWARE_SENSOR", [](SimSensor& s, const std::string& arg) {
        const auto& names = s.Config().hardwareSensors;
        int i = 0;
        // Indexes count from 0, so two names allow 0 and 1; with an empty list every index is
        // answered with ERROR.
        if (!ToIndex(arg, i) || i >= static_cast<int>(names.size())) return Reply{Reply::Text, "ERROR"};
        return Reply{Reply::Text, names[static_cast<size_t>(i)]};
    });
    sensor.AddCommand("ACTIVE_HARDWARE_SENSOR=?", [](SimSensor& s, const std::string&) {
        return Reply{Reply::Text, std::to_string(s.Config().activeHardwareSensor)};
    });
    // A good index is stored without a reply, so an answer comes only on failure.
    sensor.AddCommand("ACTIVE_HARDWARE_SENSOR", [](SimSensor& s, const std::string& arg) {
        int i = 0;
        if (!ToIndex(arg, i) || i >= static_cast<int>(s.Config().hardwareSensors.size()))
            return Reply{Reply::Text, "ERROR"};
        s.Config().activeHardwareSensor = i;
        return Reply{Reply::None, {}};
    });
    // Accepted here; a directly attached device then streams its progress (SimDevice).
    sensor.AddCommand("TUNING", [](SimSensor&, const std::string&) { return Reply{Reply::None, {}}; });
}

bool SetMultiSensorKey(SensorConfig& s, const std::string& key, const std::string& v) {
    if (key == "hardware_sensors") {
        s.hardwareSensors.clear();
        // The end of the text counts as a last comma, and empty names are dropped: "A,,B" gives
        // two. An empty value runs the loop once and adds nothing.
        for (size_t from = 0; from <= v.size();) {
            size_t comma = v.find(',', from);
            if (comma == std::string::npos) comma = v.size();
            const std::string name = TrimBlanks(v.substr(from, comma - from));
            if (!name.empty()) s.hardwareSensors.push_back(name);
            from = comma + 1;
        }
        return true;
    }
    if (key == "active_hardware_sensor") return ToIndex(v, s.activeHardwareSensor);
    if (key == "tuning_ms") return ToIndex(v, s.tuningMs);
    // The highest result taken is 0xFE: 254 passes, 255 gives false.
    if (key == "tuning_result") return ToIndex(v, s.tuningResult) && s.tuningResult <= 0xFE;
    return false;
}

}  // namespace sim
