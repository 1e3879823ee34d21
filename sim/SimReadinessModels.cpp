/*
 * Adds the commands of the optical, volume, CO2 and heating models to the model table. The LED
 * models build on the readiness commands, and the other groups stand alone. What a command changes
 * is kept in one ReadinessState per sensor, reached through ReadinessStateOf so that the device
 * file's start values are in place before the first read or write. The readiness answer is read
 * from the model keys at each question and needs no state.
 */
#include "SimReadinessModels.h"

#include <string>

#include "SimModelTable.h"
#include "SimReplies.h"
#include "SimSensor.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

// One type serves these models, each using only its own fields. Values stay as text, so a question
// returns exactly what was written, without rounding or a change of format.
struct ReadinessState {
    bool read = false;
    std::string led;
    std::string concentration;
    int calibrations = 0;
    std::string power;
    std::string time;
    bool stopped = false;
    bool cooling = false;
};

// The state, its start values taken from the device file on first use.
ReadinessState& ReadinessStateOf(SimSensor& s) {
    ReadinessState& state = s.ModelState<ReadinessState>();
    // Loaded once, or each call would undo earlier writes: with power "50" in the file, "POWER=70"
    // first loads "50", then stores "70", and "POWER=?" answers "70".
    if (!state.read) {
        state.read = true;
        state.led = ModelKey(s, "led", "0");
        state.concentration = ModelKey(s, "concentration", "400");
        state.power = ModelKey(s, "power", "50");
        state.time = ModelKey(s, "time", "10");
    }
    return state;
}

void AddReadiness(SimSensor& sensor) {
    sensor.AddCommand("READY=?", [](SimSensor& s, const std::string&) {
        // "reject" and "none" are tested as whole words first, as otherwise they would be sent as
        // 'r' and 'n'; any other text gives its first character.
        const std::string reply = ModelKey(s, "ready_reply", "Y");
        if (reply == "reject") return Reply{Reply::Rejected, std::string(1, '\3')};
        if (reply == "none") return Reply{Reply::Byte, std::string(1, '\0')};
        return Reply{Reply::Byte, reply.substr(0, 1)};
    });
    // The tuning itself runs in the device (SimTuning); the command has no reply data.
    sensor.AddCommand("TUNING", [](SimSensor&, const std::string&) { return NoData(); });
}

void AddLed(SimSensor& sensor) {
    AddReadiness(sensor);
    sensor.AddCommand("LED_SELECT=?",
                      [](SimSensor& s, const std::string&) { return Text(ReadinessStateOf(s).led); });
    // The question is matched as a whole text, while "LED_SELECT=2" is split at '=' and arrives
    // here with the argument "2".
    sensor.AddCommand("LED_SELECT", [](SimSensor& s, const std::string& arg) {
        // Takes one digit from 0 to 2. "3", "12" or an empty argument leaves the LED as it was,
        // and the reply is the same either way.
        if (arg.size() == 1 && arg[0] >= '0' && arg[0] <= '2') ReadinessStateOf(s).led = arg;
        return NoData();
    });
}

void AddCarbonDioxide(SimSensor& sensor) {
    sensor.AddCommand("Concentration(ppm)=?", [](SimSensor& s, const std::string&) {
        return Text(ReadinessStateOf(s).concentration);
    });
    // The name is cut at the first '=' or space, so its brackets are part of the name:
    // "Concentration(ppm)=450" arrives with "450".
    sensor.AddCommand("Concentration(ppm)", [](SimSensor& s, const std::string& arg) {
        ReadinessStateOf(s).concentration = arg;
        return NoData();
    });
    sensor.AddCommand("Calibr", [](SimSensor& s, const std::string& arg) {
        // Only the argument "1" counts; others get the same reply without data.
        if (arg == "1") ++ReadinessStateOf(s).calibrations;
        return NoData();
    });
}

void AddHeatingUnit(SimSensor& sensor) {
    sensor.AddCommand("POWER=?",
                      [](SimSensor& s, const std::string&) { return Text(ReadinessStateOf(s).power); });
    sensor.AddCommand("TIME=?",
                      [](SimSensor& s, const std::string&) { return Text(ReadinessStateOf(s).time); });
    sensor.AddCommand("POWER", [](SimSensor& s, const std::string& arg) {
        // Stored as sent, with no check of form or range.
        ReadinessStateOf(s).power = arg;
        return NoData();
    });
    sensor.AddCommand("TIME", [](SimSensor& s, const std::string& arg) {
        ReadinessStateOf(s).time = arg;
        return NoData();
    });
    // Sent as a bare word, so the argument is empty and not looked at.
    sensor.AddCommand("STOP", [](SimSensor& s, const std::string&) {
        ReadinessStateOf(s).stopped = true;
        return NoData();
    });
    sensor.AddCommand("COOLING", [](SimSensor& s, const std::string&) {
        ReadinessStateOf(s).cooling = true;
        return NoData();
    });
}

}  // namespace

void RegisterReadinessModels(SimModelTable& table) {
    SimModel optical;
    optical.addCommands = AddReadiness;
    optical.keys = {"ready_reply"};
    // RegisterPositionModels looks up this R564 entry and extends it, so this registration has to
    // come before that one.
    table.Add({"R617", "R619", "R610", "R616", "R564", "S647"}, optical);
    SimModel led;
    led.addCommands = AddLed;
    // The model lists ready_reply as well, because AddLed also adds the readiness commands that
    // read it.
    led.keys = {"ready_reply", "led"};
    table.Add({"R611", "R613"}, led);
    SimModel co2;
    co2.addCommands = AddCarbonDioxide;
    co2.keys = {"concentration"};
    table.Add({"U079"}, co2);
    SimModel unit;
    unit.addCommands = AddHeatingUnit;
    unit.keys = {"power", "time"};
    table.Add({"J449"}, unit);
}

}  // namespace sim
