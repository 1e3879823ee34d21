// The simulated stream sensors found by their model code in the model table: the temperature
// sensor's resolution, the syringe's plunger and diameter, the rotation sensor's unit letters with
// their ranges, and the model's own device-file keys.
#include <gtest/gtest.h>

#include <cmath>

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

std::string TextOf(const SimSensor::Reply& r) {
    return r.data;
}

}  // namespace

TEST(StreamSimModels, TableFindsModelsByCode) {
    const SimModelTable& table = SimModelTable::Instance();
    for (const char* code : {"F727", "L747", "G947"}) EXPECT_NE(table.Find(code), nullptr) << code;
    EXPECT_EQ(table.Find("T001"), nullptr);
    EXPECT_TRUE(table.KnowsKey("unit"));
    EXPECT_FALSE(table.KnowsKey("no_such_key"));
    // A model's key is refused nowhere, and means nothing to other models.
    std::vector<std::string> errors;
    ParseConfig("[device]\nkind = sensor\nmodel = T001\nunit = R\n", &errors);
    EXPECT_TRUE(errors.empty());
}

// The resolution steps: 0.5 °C at 9 bits, halved with each further bit.
TEST(StreamSimModels, TemperatureFollowsTheResolution) {
    SimSensor s = Sensor("model = F727\nwave = const\noffset = 22.3\n");
    const std::pair<const char*, double> cases[] = {
        {"MODE=0", 22.5}, {"MODE=1", 22.25}, {"MODE=2", 22.25}, {"MODE=3", 22.3125}, {"MODE=9", 22.3125}};
    for (const auto& [command, value] : cases) {
        EXPECT_EQ(s.Command(command).kind, SimSensor::Reply::None);
        EXPECT_DOUBLE_EQ(s.Value(0, 0), value) << command;
    }
    EXPECT_EQ(TextOf(s.Command("MODE=?")), "3");
}

// The syringe's volume follows each DOWN and UP by the cross-section of its diameter; ZERO makes the
// present volume the zero; a diameter that is no number is refused and changes nothing.
TEST(StreamSimModels, SyringeFollowsThePlunger) {
    SimSensor s = Sensor("model = L747\noffset = 5\n");
    EXPECT_DOUBLE_EQ(s.Value(0, 0), 5);
    const double step10 = M_PI * 25 * 0.5 / 1000;
    s.Command("DOWN");
    s.Command("DOWN");
    EXPECT_NEAR(s.Value(7, 0), 5 - 2 * step10, 1e-12);
    s.Command("ZERO");
    EXPECT_NEAR(s.Value(8, 0), 0, 1e-12);
    EXPECT_EQ(s.Command("DIAMETER=12,5").kind, SimSensor::Reply::None);
    s.Command("UP");
    EXPECT_NEAR(s.Value(9, 0), M_PI * 12.5 * 12.5 / 4 * 0.5 / 1000, 1e-12);
    EXPECT_EQ(TextOf(s.Command("DIAMETER=?")), "12.5");
    EXPECT_EQ(s.Command("DIAMETER=abc").kind, SimSensor::Reply::Rejected);
    EXPECT_EQ(TextOf(s.Command("DIAMETER=?")), "12.5");
}

// The unit letters answer one byte, the letter in force; the ranges and periods follow the unit and the
// stream is in radians per second after "R".
TEST(StreamSimModels, RotationUnits) {
    SimSensor s = Sensor("model = G947\nwave = const\noffset = 2\n");
    struct Case {
        const char* command;
        char letter;
        const char* maxValue;
        const char* minFreq;
        double value;
    } cases[] = {
        {"MEASURE=?", 'N', "50", "20000", 2},
        {"MEASURE=R", 'R', "320", "40000", 4 * M_PI},
        {"MEASURE=X", 'R', "320", "40000", 4 * M_PI},
        {"MEASURE=N", 'N', "50", "20000", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const SimSensor::Reply r = s.Command(c.command);
        EXPECT_EQ(r.kind, SimSensor::Reply::Byte);
        EXPECT_EQ(r.data, std::string(1, c.letter));
        EXPECT_EQ(TextOf(s.Command("MAX_VALUE=?")), c.maxValue);
        EXPECT_EQ(TextOf(s.Command("MIN_FREQ=?")), c.minFreq);
        EXPECT_DOUBLE_EQ(s.Value(0, 0), c.value);
    }
    EXPECT_EQ(s.Command("TYPE=T").data, "T");
    EXPECT_EQ(s.Command("TYPE=?").data, "T");
    SimSensor radians = Sensor("model = G947\nunit = R\n");
    EXPECT_EQ(radians.Command("MEASURE=?").data, "R");
}
