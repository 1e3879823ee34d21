/*
 * Registers the handlers that answer for a sensor's parameters. Each fixed key outside the
 * amplifier settings gets a reading and a writing handler, while the remaining param. entries are
 * counted, listed by index and read by name. OwnParameters filters those entries anew at each
 * count or index question, so both rest on the same list. The handlers capture only the name and
 * look up the value when called, so a value written later is the one the next question reads.
 */
#include "SimParameters.h"

#include <algorithm>

#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

// Answered by the amplifier settings of the calibration commands.
bool IsAmplifierKey(const std::string& name) {
    return name == "GAIN_ST1" || name == "GAIN_ST2" || name == "OUT_OFFSET";
}

SimSensor::Reply RejectedCommand() {
    // The status travels as one raw byte of value 2, not as the digit '2'.
    return {SimSensor::Reply::Rejected, std::string(1, static_cast<char>(NO_PARAMETER_STATUS))};
}

// The sensor's own parameters: its param. entries that are no fixed key, in name order.
std::vector<std::string> OwnParameters(const SimSensor& s) {
    std::vector<std::string> names;
    for (const auto& [name, value] : s.Config().params)
        if (!IsFixedParameterKey(name)) names.push_back(name);
    return names;
}

}  // namespace

const std::vector<std::string>& FixedParameterKeys() {
    // Built once, on the first call, so callers may keep the returned reference.
    static const std::vector<std::string> keys = {
        "ID",           "GAIN_ST1",      "GAIN_ST2",     "OUT_OFFSET",  "NOISE",        "MATERIAL",
        "CALIBR",       "CORRECTOR_1",   "CORRECTOR_2",  "CORRECTOR_5", "CORRECTOR_10", "CORRECTOR_20",
        "CORRECTOR_50", "CORRECTOR_100", "PRECISION",    "FILTER",      "LIMIT",        "HALL",
        "STEPS",        "SPEED",         "SECTORS",      "MAXIMUM",     "ZERO",         "SLOPE",
        "SRC_ID",       "SRC_CH",        "RECV_PACKETS", "LOST_PACKETS"};
    return keys;
}

bool IsFixedParameterKey(const std::string& name) {
    const std::vector<std::string>& keys = FixedParameterKeys();
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}

void AddParameterCommands(SimSensor& sensor) {
    for (const std::string& key : FixedParameterKeys()) {
        if (IsAmplifierKey(key)) continue;
        sensor.AddCommand(key + "=?", [key](SimSensor& s, const std::string&) {
            auto it = s.Config().params.find(key);
            if (it == s.Config().params.end()) return RejectedCommand();
            return SimSensor::Reply{SimSensor::Reply::Text, it->second};
        });
        // SimSensor::Command itself writes an entry that exists when the text has '=', so
        // "NOISE=3" comes here only for a sensor without NOISE and is then rejected.
        sensor.AddCommand(key, [key](SimSensor& s, const std::string& arg) {
            auto it = s.Config().params.find(key);
            if (it == s.Config().params.end()) return RejectedCommand();
            it->second = arg;
            return SimSensor::Reply{};
        });
    }

    sensor.AddCommand("PARAM_COUNT", [](SimSensor& s, const std::string&) {
        return SimSensor::Reply{SimSensor::Reply::Text, std::to_string(OwnParameters(s).size())};
    });
    sensor.AddCommand("PARAM", [](SimSensor& s, const std::string& arg) {
        // With the entries NOISE, OFFS and TEMP the list is OFFS, TEMP: index 0 names OFFS, 1
        // names TEMP, and 2 or a negative index gets an empty text.
        const std::vector<std::string> names = OwnParameters(s);
        int i = -1;
        const bool named = sim::ToInt(arg, i, 10) && i >= 0 && static_cast<size_t>(i) < names.size();
        return SimSensor::Reply{SimSensor::Reply::Text, named ? names[static_cast<size_t>(i)] : std::string()};
    });
    // Their values come as variable-length replies; writing goes by the sensor's parameter rule.
    for (const std::string& name : OwnParameters(sensor))
        sensor.AddCommand(name + "=?", [name](SimSensor& s, const std::string&) {
            // Looked up again at each question; an entry no longer there reads as empty.
            auto it = s.Config().params.find(name);
            return SimSensor::Reply{SimSensor::Reply::Variable,
                                    it == s.Config().params.end() ? std::string() : it->second};
        });
}

}  // namespace sim
