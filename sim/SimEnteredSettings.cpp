/*
 * Registers the models whose windows take entered values, and answers their set and query
 * commands. At setup each model's function fills an EnteredState from device-file keys or
 * defaults; afterwards the commands read and write that same per-sensor state. Most settings are
 * plain text that is only kept and returned, while the scope also changes the sensor's value
 * range.
 */
#include "SimEnteredSettings.h"

#include <map>
#include <string>

#include "SimConfig.h"
#include "SimModelTable.h"
#include "SimReplies.h"
#include "SimSensor.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

// The settings a sensor keeps, by command key.
struct EnteredState {
    std::map<std::string, std::string> values;
};

// The value ranges of the thermometer's scopes 0, 1 and 2.
const char* const kScopeMax[] = {"100", "400", "1000"};

// "<KEY>=?" answers the kept text; "<KEY>=<text>" keeps it.
void AddSetting(SimSensor& sensor, const std::string& key, const std::string& start) {
    // The start value is stored before the commands are added, so a query made before any set
    // finds it.
    sensor.ModelState<EnteredState>().values[key] = start;
    sensor.AddCommand(key + "=?", [key](SimSensor& s, const std::string&) {
        return Reply{Reply::Text, s.ModelState<EnteredState>().values[key]};
    });
    // The text is kept unchecked and unconverted, so a query returns exactly what was sent: after
    // "22.50" it answers "22.50", not "22.5". The lambda copies key because the parameter is gone
    // by the time a command runs.
    sensor.AddCommand(key, [key](SimSensor& s, const std::string& arg) {
        s.ModelState<EnteredState>().values[key] = arg;
        return Reply{Reply::None, {}};
    });
}

// scope indexes kScopeMax, so callers must pass 0 to 2. Text and range change together: scope 1
// gives -20 to 400.
void SetScope(SimSensor& s, int scope) {
    s.ModelState<EnteredState>().values["SCOPE"] = std::to_string(scope);
    s.Config().minValue = "-20";
    s.Config().maxValue = kScopeMax[scope];
}

void AddThermometerCommands(SimSensor& sensor) {
    const std::string start = ModelKey(sensor, "scope", "0");
    // A start value other than "1" or "2" falls back to scope 0. Going through SetScope sets the
    // range at start-up too.
    SetScope(sensor, start == "1" || start == "2" ? start[0] - '0' : 0);
    sensor.AddCommand("SCOPE=?", [](SimSensor& s, const std::string&) {
        return Reply{Reply::Byte, s.ModelState<EnteredState>().values["SCOPE"]};
    });
    sensor.AddCommand("SCOPE", [](SimSensor& s, const std::string& arg) {
        // Refused with status 3 before anything changes, so the old scope and range stay. The
        // exact comparison also keeps the index below within the table.
        if (arg != "0" && arg != "1" && arg != "2") return Reply{Reply::Rejected, std::string(1, '\3')};
        SetScope(s, arg[0] - '0');
        return Reply{Reply::None, {}};
    });
    AddSetting(sensor, "EXT_TEMP", ModelKey(sensor, "ext_temp", "22.0"));
}

void AddPhMeterCommands(SimSensor& sensor) {
    AddSetting(sensor, "EXT_TEMP", ModelKey(sensor, "ext_temp", "25.0"));
}

// The device-file key is magnet_power, while the command is MAGNET.
void AddMagnetCommands(SimSensor& sensor) {
    AddSetting(sensor, "MAGNET", ModelKey(sensor, "magnet_power", "0"));
}

void AddHeaterCommands(SimSensor& sensor) {
    AddSetting(sensor, "HEAT_MODE", ModelKey(sensor, "heat_mode", "0"));
    AddSetting(sensor, "TEMP_LIM", ModelKey(sensor, "temp_lim", "40"));
    AddSetting(sensor, "TEMP_LOW", ModelKey(sensor, "temp_low", "35"));
    AddSetting(sensor, "TEMP_HIGH", ModelKey(sensor, "temp_high", "45"));
}

}  // namespace

// The key names listed here must match those the setup functions pass to ModelKey.
void RegisterEnteredSettingModels(SimModelTable& table) {
    table.Add({"F547", "F540"}, {AddThermometerCommands, nullptr, {"scope", "ext_temp"}});
    table.Add({"U747"}, {AddPhMeterCommands, nullptr, {"ext_temp"}});
    table.Add({"L247"}, {AddMagnetCommands, nullptr, {"magnet_power"}});
    table.Add({"F147"}, {AddHeaterCommands, nullptr, {"heat_mode", "temp_lim", "temp_low", "temp_high"}});
}

}  // namespace sim
