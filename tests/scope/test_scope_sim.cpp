// The simulated oscilloscopes keep their settings and shape whole sweeps: a waiting packet starts its
// history before the trigger level's crossing, the channel mask decides what is sent, the voltage
// sensor answers its ranges and sweep length, L199's level mode sends levels in dB; the packet sensor
// L147 keeps one channel and its range follows its mode; the voltage oscilloscopes code their volts
// in each channel's gain range and answer the channel mask as a byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "SimSensor.h"

namespace {

sim::SimSensor Sensor(const char* model) {
    sim::SensorConfig config;
    config.model = model;
    config.coding = "decimal";
    return sim::SimSensor(config);
}

std::string Answer(sim::SimSensor& s, const std::string& command) {
    const std::string data = s.Command(command).data;
    const size_t end = data.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : data.substr(0, end + 1);
}

TEST(SimScope, WaitingPacketStartsItsHistoryBeforeTheCrossing) {
    struct Case {
        const char* direction;
        int level;
    };
    for (const Case c : {Case{"U", 2048}, Case{"D", 2048}, Case{"U", 3000}}) {
        sim::SimSensor s = Sensor("L149");
        for (const std::string& command :
             {std::string("CHANNELS=1"), std::string("PACKET_SIZE=251"), std::string("HISTORY_SIZE=75"),
              std::string("START_CHANNEL=0"), std::string("DIRECTION=") + c.direction,
              "START_LEVEL=" + std::to_string(c.level)})
            s.Command(command);
        EXPECT_EQ(s.Config().channels, 1);
        EXPECT_EQ(Answer(s, "PACKET_SIZE=?"), "251");
        for (uint64_t packet = 0; packet < 3; ++packet) {
            const uint64_t at = packet * 251 + 75;
            const double before = s.Value(at - 1, 0), after = s.Value(at + 1, 0);
            if (*c.direction == 'U')
                EXPECT_TRUE(before < c.level && after > c.level) << c.level << " " << before << " " << after;
            else
                EXPECT_TRUE(before > c.level && after < c.level) << c.level << " " << before << " " << after;
        }
    }
}

TEST(SimScope, CodesStayTwelveBitAndChannelsFollowTheMask) {
    sim::SimSensor s = Sensor("L179");
    EXPECT_EQ(s.Config().channels, 2);
    for (uint64_t i = 0; i < 500; ++i)
        for (int ch = 0; ch < 2; ++ch) {
            const double v = s.Value(i, ch);
            EXPECT_TRUE(v >= 0 && v <= 4095 && v == static_cast<int>(v)) << v;
        }
    s.Command("CHANNELS=1");
    EXPECT_EQ(s.Config().channels, 1);
    EXPECT_EQ(s.Command("CHANNELS=?").data, "1");
}

TEST(SimScope, VoltageSensorKeepsItsSettings) {
    sim::SimSensor s = Sensor("Y747");
    EXPECT_EQ(Answer(s, "MINMAX 3"), "None.");
    EXPECT_EQ(Answer(s, "MINMAX 4"), "-2,2");
    s.Command("SCOPE=4");
    EXPECT_EQ(s.Command("SCOPE=?").data, "4");
    EXPECT_EQ(Answer(s, "MAX_VALUE=?"), "2");
    s.Command("SAMPLE=200");
    EXPECT_EQ(Answer(s, "SAMPLE=?"), "200");
    s.Command("FREQ=50");
    EXPECT_EQ(Answer(s, "FREQ=?"), "50");
    s.Command("LIMIT_3=1,25");
    EXPECT_EQ(Answer(s, "LIMIT_3=?"), "1,25");
    for (uint64_t i = 0; i < 201; ++i) EXPECT_LE(std::abs(s.Value(i, 0)), 2.0);
}

TEST(SimScope, LevelModeSendsDecibels) {
    sim::SimSensor s = Sensor("L199");
    s.Command("LEVEL=1");
    EXPECT_EQ(s.Command("LEVEL=?").data, "1");
    for (uint64_t i = 0; i < 1000; i += 7) {
        EXPECT_GE(s.Value(i, 0), 20);
        EXPECT_LE(s.Value(i, 1), 110);
    }
}

TEST(SimScope, PacketSensorModes) {
    sim::SimSensor s = Sensor("L147");
    EXPECT_EQ(s.Config().channels, 1);
    EXPECT_EQ(Answer(s, "PACKET_SIZE=?"), "101");
    EXPECT_EQ(Answer(s, "MIN_VALUE=?"), "-0.5");
    EXPECT_EQ(s.Command("LEVEL=?").data, "0");
    s.Command("LEVEL=1");
    EXPECT_EQ(s.Command("LEVEL=?").data, "1");
    EXPECT_EQ(Answer(s, "MAX_VALUE=?"), "110");
    for (uint64_t i = 0; i < 1000; i += 7) EXPECT_GE(s.Value(i, 0), 20);
}

TEST(SimScope, VoltageScopeCodesItsVoltsByGain) {
    sim::SimSensor s = Sensor("V949");
    EXPECT_EQ(s.Command("CHANNELS=?").data, std::string(1, '\x03'));
    EXPECT_EQ(s.Command("GAIN0=?").data, "2");
    EXPECT_EQ(s.Command("CHANNEL1=?").data, "D");
    // ±5 V: channel 1 swings 2 V around 0.5 V; ±100 V squeezes it near the middle.
    auto span = [&s](int channel) {
        double lo = 4095, hi = 0;
        for (uint64_t i = 0; i < 202; ++i) {
            lo = std::min(lo, s.Value(i, channel));
            hi = std::max(hi, s.Value(i, channel));
        }
        return std::pair{lo, hi};
    };
    EXPECT_NEAR(span(0).second, (2.5 + 5) * 409.5, 20);
    s.Command("GAIN0=0");
    s.Command("CHANNEL0=A");
    EXPECT_NEAR(span(0).second, (2 + 100) * 20.475, 3);
    s.Command("CHANNELS=2");
    EXPECT_EQ(s.Command("CHANNELS=?").data, std::string(1, '\x02'));

    sim::SimSensor one = Sensor("Y947");
    one.Command("CHANNELS=3");
    for (uint64_t i = 0; i < 300; i += 13) EXPECT_EQ(one.Value(i, 1), 2048);
}

}  // namespace
