// Multi-sensor devices and a direct sensor's tuning in the simulated device model.
#include <gtest/gtest.h>

#include "SimConfig.h"
#include "SimDevice.h"
#include "SimTestText.h"

using namespace sim;

namespace {

// A relayed sensor command in the direct dialect: "C <length> <text>".
std::string Relay(SimDevice& d, const std::string& command, uint64_t now = 0) {
    d.Input(Z("C " + std::to_string(command.size()) + " " + command), now);
    std::string out;
    d.Output(out, now);
    return out;
}

// The text of a 39-byte reply after the status and length bytes.
std::string TextOf(const std::string& reply) {
    if (reply.size() < 2) return "<short>";
    return reply.substr(2, static_cast<unsigned char>(reply[1]));
}

SimDevice DirectSensor(const std::string& keys) {
    std::vector<std::string> errors;
    Config cfg = ParseConfig("[device]\nkind=sensor\nmodel=UU01\n" + keys, &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return SimDevice(cfg.devices.at(0));
}

}  // namespace

TEST(SimMultiSensor, ListsAndSwitchesItsHardwareSensors) {
    SimDevice d = DirectSensor("hardware_sensors = T045, V347 ,G747\nactive_hardware_sensor = 1\n");
    EXPECT_EQ(TextOf(Relay(d, "HARDWARE_SENSORS_COUNT=?")), "3");
    EXPECT_EQ(TextOf(Relay(d, "HARDWARE_SENSOR=1")), "V347");
    EXPECT_EQ(TextOf(Relay(d, "HARDWARE_SENSOR=3")), "ERROR");
    EXPECT_EQ(TextOf(Relay(d, "ACTIVE_HARDWARE_SENSOR=?")), "1");
    // Accepted: the status byte and an empty reply.
    EXPECT_EQ(Relay(d, "ACTIVE_HARDWARE_SENSOR=2"), std::string(2, '\0'));
    EXPECT_EQ(TextOf(Relay(d, "ACTIVE_HARDWARE_SENSOR=?")), "2");
    EXPECT_EQ(TextOf(Relay(d, "ACTIVE_HARDWARE_SENSOR=7")), "ERROR");
    EXPECT_EQ(TextOf(Relay(d, "ACTIVE_HARDWARE_SENSOR=?")), "2");

    std::vector<std::string> errors;
    ParseConfig("[device]\nkind=sensor\ntuning_ms=-5\ntuning_result=255\nactive_hardware_sensor=x\n",
                &errors);
    EXPECT_EQ(errors.size(), 3u);
}

TEST(SimTuning, BusyBytesThenTheResultAndTStopsIt) {
    SimDevice d = DirectSensor("tuning_ms = 600\ntuning_result = 7\n");
    EXPECT_EQ(Relay(d, "TUNING", 1000), std::string(2, '\0'));
    EXPECT_EQ(d.NextOutputUs(), 1000u + 250000u);
    std::string out;
    d.Output(out, 1000 + 599999);  // busy at 250 and 500 ms
    EXPECT_EQ(out, "\xFF\xFF");
    out.clear();
    d.Output(out, 1000 + 600000);
    EXPECT_EQ(out, "\x07");
    EXPECT_EQ(d.NextOutputUs(), UINT64_MAX);

    EXPECT_EQ(Relay(d, "TUNING", 2000000), std::string(2, '\0'));
    d.Input(Z("T"), 2100000);
    out.clear();
    d.Output(out, 5000000);
    EXPECT_EQ(out, "");
}
