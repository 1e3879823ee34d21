// The simulated position, photometer, turbidity and air-quality sensors: the drive's steps, end stops,
// zero and start, the readiness answers of the device file, the turbidity sensor's balancing, and the
// ADC answers.
#include <gtest/gtest.h>

#include "SimConfig.h"
#include "SimModelTable.h"
#include "SimSensor.h"

using namespace sim;

namespace {

SimSensor Sensor(const std::string& text) {
    std::vector<std::string> errors;
    Config cfg = ParseConfig("[device]\ntransport = ftdi\nid = 1\nkind = sensor\n" + text, &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return SimSensor(cfg.devices.at(0).sensors.at(0));
}

using Kind = SimSensor::Reply::Kind;

}  // namespace

// Each step moves the drive by 0.5 mm until an end of its travel, where the step is refused; ZERO
// makes the position the zero and INIT drives it back to the start.
TEST(PositionSim, DriveStepsBetweenItsEndStops) {
    SimSensor s = Sensor("model = L947\ntravel = 1\n");
    EXPECT_EQ(s.Command("STEP=-").kind, Kind::Rejected);
    EXPECT_DOUBLE_EQ(s.Value(0, 0), 0);
    EXPECT_EQ(s.Command("STEP=+").kind, Kind::None);
    EXPECT_EQ(s.Command("STEP=+").kind, Kind::None);
    EXPECT_EQ(s.Command("STEP=+").kind, Kind::Rejected);
    EXPECT_DOUBLE_EQ(s.Value(5, 0), 1);
    s.Command("ZERO");
    s.Command("STEP=-");
    EXPECT_DOUBLE_EQ(s.Value(5, 0), -0.5);
    s.Command("INIT");
    EXPECT_DOUBLE_EQ(s.Value(5, 0), 0);
}

// The readiness answer follows the device file: a letter, an empty byte, or an error reply.
TEST(PositionSim, ReadyAnswersOfTheDeviceFile) {
    const std::tuple<const char*, const char*, Kind, std::string> cases[] = {
        {"L947", "", Kind::Byte, "Y"},
        {"L947", "ready_reply = N\n", Kind::Byte, "N"},
        {"L947", "ready_reply = none\n", Kind::Byte, std::string(1, '\0')},
        {"L947", "ready_reply = reject\n", Kind::Rejected, "\3"},
        {"R140", "", Kind::Byte, "Y"}};
    for (const auto& [model, keys, kind, data] : cases) {
        SimSensor s = Sensor(std::string("model = ") + model + "\n" + keys);
        const SimSensor::Reply r = s.Command("READY=?");
        EXPECT_EQ(r.kind, kind) << model << keys;
        EXPECT_EQ(r.data, data) << model << keys;
    }
}

// The turbidity sensor is ready before balancing; after BALANCE it is busy for its count of
// questions and then gives its result. With a dotted date it is the optical sensor.
TEST(PositionSim, TurbiditySensorBalances) {
    for (const auto& [keys, result] :
         std::vector<std::pair<std::string, std::string>>{{"", "2"}, {"balance_result = 3\n", "3"}}) {
        SimSensor s = Sensor("model = R564\ndate = 2019/03/01\nbalance_busy = 2\n" + keys);
        EXPECT_EQ(s.Command("READY=?").data, "2");
        EXPECT_EQ(s.Command("BALANCE").kind, Kind::None);
        EXPECT_EQ(s.Command("READY=?").data, "1");
        EXPECT_EQ(s.Command("READY=?").data, "1");
        EXPECT_EQ(s.Command("READY=?").data, result);
    }
    SimSensor optical = Sensor("model = R564\ndate = 01.03.2019\n");
    EXPECT_EQ(optical.Command("READY=?").data, "Y");
}

// The photometer and the air-quality sensor answer the ADC questions.
TEST(PositionSim, AdcAnswers) {
    for (const char* model : {"R140", "U076"}) {
        SimSensor s = Sensor(std::string("model = ") + model + "\nchannels = 3\n");
        EXPECT_EQ(s.Command("ADC_REF").data, "3.3");
        EXPECT_EQ(s.Command("ADC_DROP").data, "4096");
    }
}
