/*
 * Gives the drive sensor, the photometer, the air-quality sensor and the turbidity sensor their
 * commands and, for the drive, the streamed value. The register function puts these into the model
 * table, from which SimSensor takes its model and runs the command hook at the end of its
 * constructor. Handlers keep what they must remember in the sensor's ModelState, so each sensor
 * has its own drive position or balancing count. The drive's commands change that state and
 * L947Value turns it into the stream.
 */
#include "SimPositionModels.h"

#include <string>

#include "SimModelTable.h"
#include "SimReplies.h"
#include "SimText.h"
#include "SimSensor.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

int IntKey(const SimSensor& s, const char* key, int def) {
    int value = def;
    // The default goes in as text, so a missing key takes the same path as a given one. The
    // temporary behind c_str() lives until the whole expression ends, and ModelKey returns a
    // string of its own.
    sim::ToInt(sim::Trim(ModelKey(s, key, std::to_string(def).c_str())), value, 10);
    return value;
}

// The readiness answer of the key ready_reply.
Reply ReadyReply(const SimSensor& s) {
    const std::string reply = ModelKey(s, "ready_reply", "Y");
    if (reply == "reject") return Reply{Reply::Rejected, std::string(1, '\3')};
    // An empty key counts as "none", so the last line has at least one character to send.
    if (reply == "none" || reply.empty()) return Reply{Reply::Byte, std::string(1, '\0')};
    return Reply{Reply::Byte, reply.substr(0, 1)};
}

// L947: the drive's position in steps of kStepMm, and the zero.
constexpr double kStepMm = 0.5;

// The position is steps * kStepMm from the start; zeroMm is only subtracted on output and does not
// move the end stops.
struct DriveState {
    int steps = 0;
    double zeroMm = 0;
    int inits = 0;
};

Reply Step(SimSensor& s, int direction) {
    DriveState& d = s.ModelState<DriveState>();
    // The default travel of 20 mm gives 20 / 0.5 = 40, so steps runs from 0 to 40, both ends
    // included.
    const int last = static_cast<int>(IntKey(s, "travel", 20) / kStepMm);
    const int next = d.steps + direction;
    // At an end stop the step is refused.
    if (next < 0 || next > last) return Reply{Reply::Rejected, std::string(1, '\5')};
    d.steps = next;
    return NoData();
}

void AddL947(SimSensor& sensor) {
    // Makes the state exist before the first command, as L947Value sees a const sensor and can
    // only look for it.
    sensor.ModelState<DriveState>();
    sensor.AddCommand("INIT", [](SimSensor& s, const std::string&) {
        DriveState& d = s.ModelState<DriveState>();
        d.steps = 0;
        d.zeroMm = 0;
        ++d.inits;
        return NoData();
    });
    // Replaces the handler of the fixed parameter key ZERO, since the model's commands are added
    // last.
    sensor.AddCommand("ZERO", [](SimSensor& s, const std::string&) {
        DriveState& d = s.ModelState<DriveState>();
        // At step 7 the zero becomes 3.5 mm; one step up then reads 4.0 - 3.5 = 0.5 and two steps
        // down from the zero read -1.0.
        d.zeroMm = d.steps * kStepMm;
        return NoData();
    });
    sensor.AddCommand("READY=?", [](SimSensor& s, const std::string&) { return ReadyReply(s); });
    // The names with '=' are matched as whole texts, so "STEP=+" needs no parsing of its sign.
    sensor.AddCommand("STEP=+", [](SimSensor& s, const std::string&) { return Step(s, +1); });
    sensor.AddCommand("STEP=-", [](SimSensor& s, const std::string&) { return Step(s, -1); });
}

double L947Value(const SimSensor& sensor, uint64_t, int, double) {
    const DriveState* d = sensor.ModelState<DriveState>();
    return d ? d->steps * kStepMm - d->zeroMm : 0;
}

void AddAdc(SimSensor& sensor) {
    sensor.AddCommand("ADC_REF", [](SimSensor&, const std::string&) { return Text("3.3"); });
    sensor.AddCommand("ADC_DROP", [](SimSensor&, const std::string&) { return Text("4096"); });
}

void AddR140(SimSensor& sensor) {
    AddAdc(sensor);
    sensor.AddCommand("READY=?", [](SimSensor& s, const std::string&) { return ReadyReply(s); });
    // The tuning itself runs in the device; the command has no reply data.
    sensor.AddCommand("TUNING", [](SimSensor&, const std::string&) { return NoData(); });
}

// R564: questions answered since the last "BALANCE"; -1 before any balancing.
struct BalanceState {
    int asked = -1;
};

void AddTurbidity(SimSensor& sensor) {
    sensor.AddCommand("BALANCE", [](SimSensor& s, const std::string&) {
        s.ModelState<BalanceState>().asked = 0;
        return NoData();
    });
    sensor.AddCommand("READY=?", [](SimSensor& s, const std::string&) {
        BalanceState& b = s.ModelState<BalanceState>();
        if (b.asked < 0) return Reply{Reply::Byte, "2"};
        // With the default of 3, the questions after "BALANCE" get '1', '1', '1' and from the
        // fourth on the result; another "BALANCE" starts the count again. A count of 0 gives the
        // result at once.
        if (b.asked < IntKey(s, "balance_busy", 3)) {
            ++b.asked;
            return Reply{Reply::Byte, "1"};
        }
        return Reply{Reply::Byte, ModelKey(s, "balance_result", "2").substr(0, 1)};
    });
}

}  // namespace

void RegisterPositionModels(SimModelTable& table) {
    table.Add({"L947"}, {AddL947, L947Value, {"ready_reply", "travel"}});
    table.Add({"R140"}, {AddR140, nullptr, {"ready_reply"}});
    table.Add({"U076"}, {AddAdc, nullptr, {}});
    // R564 with a dotted date is the optical sensor registered before.
    const SimModel* optical = table.Find("R564");
    // Starts from a copy of the optical entry, so its keys and value function carry over and only
    // the command hook is wrapped.
    SimModel turbidity = optical ? *optical : SimModel{};
    const auto opticalCommands = turbidity.addCommands;
    turbidity.addCommands = [opticalCommands](SimSensor& s) {
        if (opticalCommands) opticalCommands(s);
        // Runs after the optical commands, so for a date without '.' this "READY=?" replaces
        // theirs.
        if (s.Config().date.find('.') == std::string::npos) AddTurbidity(s);
    };
    turbidity.keys.push_back("balance_busy");
    turbidity.keys.push_back("balance_result");
    table.Add({"R564"}, turbidity);
}

}  // namespace sim
