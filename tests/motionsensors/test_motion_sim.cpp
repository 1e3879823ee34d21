// The simulated motion sensors: their commands, the range that sets the value limits, the zero
// levels the axes are measured from, the gyroscope settings, and the channels of their stream.
#include <gtest/gtest.h>

#include "SimConfig.h"
#include "SimMotion.h"
#include "SimSensor.h"

namespace {

// Sets just the model and the frequency; the rest keeps the SensorConfig defaults, and tests that
// need more change the returned copy through SetMotionKey before building the sensor.
sim::SensorConfig Motion(const std::string& model) {
    sim::SensorConfig c;
    c.model = model;
    c.freq = 10000;
    return c;
}

// Drops the kind of the reply, so a test that cares whether a command answers with a byte or with
// nothing calls Command itself.
std::string Reply(sim::SimSensor& s, const std::string& command) {
    const sim::SimSensor::Reply r = s.Command(command);
    return r.data;
}

// The channel select bytes of one sample, in their order.
std::vector<int> SelectedChannels(const std::string& sample) {
    std::vector<int> channels;
    // A byte with the high nibble 0xD selects the channel in its low nibble: 0xD3 gives 3. All
    // bytes are scanned, so the expected lists hold only while no other byte of the sample falls
    // in 0xD0 to 0xDF.
    for (unsigned char b : sample)
        if ((b & 0xF0) == 0xD0) channels.push_back(b & 0x0F);
    return channels;
}

}  // namespace

TEST(MotionSim, AccelerometerAnswersAndItsRangeSetsTheLimits) {
    sim::SimSensor s(Motion("R747"));
    EXPECT_EQ(Reply(s, "ADC_REF"), "3.3");
    EXPECT_EQ(Reply(s, "ADC_DROP"), "4096");
    EXPECT_EQ(s.Command("MODE=?").kind, sim::SimSensor::Reply::Byte);
    EXPECT_EQ(Reply(s, "MODE=?"), "N");
    EXPECT_EQ(Reply(s, "RANGE=?"), "0");
    EXPECT_EQ(Reply(s, "MAX_VALUE=?"), "19.6");
    EXPECT_EQ(s.Command("RANGE=2").kind, sim::SimSensor::Reply::None);
    EXPECT_EQ(Reply(s, "RANGE=?"), "2");
    EXPECT_EQ(Reply(s, "MIN_VALUE=?"), "-78.4");
    // Range 2 is set beforehand so that a refused 9 can be told from a fall back to the initial 0.
    s.Command("RANGE=9");
    EXPECT_EQ(Reply(s, "RANGE=?"), "2");
    // Comes last because mode A replaces the limits that follow the range: the maximum becomes
    // 4095, one below ADC_DROP.
    s.Command("MODE=A");
    EXPECT_EQ(Reply(s, "MODE=?"), "A");
    EXPECT_EQ(Reply(s, "MAX_VALUE=?"), "4095");
}

TEST(MotionSim, ZeroLevelsAreSettableAndShiftTheLiveReadings) {
    sim::SensorConfig c = Motion("R740");
    // A constant wave makes the reading independent of time, so 2.5 less the zero level 0.5 must
    // give exactly 2.
    sim::SetMotionKey(c, "wave.0", "const");
    sim::SetMotionKey(c, "offset.0", "2.5");
    sim::SimSensor s(c);
    EXPECT_EQ(Reply(s, "ZERO_X=?"), "0");
    EXPECT_EQ(Reply(s, "CURRENT_X=?"), "2.5");
    s.Command("ZERO_X=0.5");
    EXPECT_EQ(Reply(s, "ZERO_X=?"), "0.5");
    EXPECT_EQ(Reply(s, "CURRENT_X=?"), "2");
}

TEST(MotionSim, StreamsTheModelsChannelsOrTheListOfTheDeviceFile) {
    EXPECT_EQ(SelectedChannels(sim::SimSensor(Motion("R747")).Sample(3)), (std::vector<int>{0, 1, 2, 15}));
    EXPECT_EQ(SelectedChannels(sim::SimSensor(Motion("R777")).Sample(3)),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 15}));
    sim::SensorConfig c = Motion("R746");
    EXPECT_TRUE(sim::SetMotionKey(c, "channel_list", "2, 15"));
    // Channel 16 does not fit the four bits of a select byte, and one bad entry refuses the whole
    // list.
    EXPECT_FALSE(sim::SetMotionKey(c, "channel_list", "2, 16"));
    // Sets the good list again, so the sample check does not depend on what the refused call left
    // behind.
    EXPECT_TRUE(sim::SetMotionKey(c, "channel_list", "2, 15"));
    EXPECT_EQ(SelectedChannels(sim::SimSensor(c).Sample(0)), (std::vector<int>{2, 15}));
    sim::SimSensor gyro(c);
    EXPECT_EQ(gyro.Command("RANGE=?").data, "UNKNOWN COMMAND");
}

TEST(MotionSim, DeviceFileKeysAndGyroSettings) {
    const sim::Config cfg = sim::ParseConfig(
        "[device]\ntransport = ftdi\nid = 7\nkind = sensor\nmodel = R770\nchannel_list = 0,3,15\n"
        "wave.15 = const\noffset.15 = 55\ngyro_noise = 0.25\nmotion_range = 3\n");
    // Must stop the test on failure, since the next line indexes the first device.
    ASSERT_EQ(cfg.devices.size(), 1u);
    sim::SimSensor s(cfg.devices[0].sensors.at(0));
    EXPECT_EQ(Reply(s, "GYRO_NOISE=?"), "0.25");
    s.Command("GYRO_THRESHOLD=3");
    EXPECT_EQ(Reply(s, "GYRO_THRESHOLD=?"), "3");
    EXPECT_EQ(Reply(s, "RANGE=?"), "3");
    EXPECT_DOUBLE_EQ(sim::MotionValue(s, 10, 15), 55);
    EXPECT_EQ(SelectedChannels(s.Sample(1)), (std::vector<int>{0, 3, 15}));
}

TEST(MotionSim, CombinedSensorsGiveEachRangesLimitsWithACommaAndStreamSixChannelsInside) {
    for (const char* model : {"R773", "R447", "R273"}) {
        sim::SimSensor s(Motion(model));
        EXPECT_EQ(s.Command("ACC_RANGE=?").kind, sim::SimSensor::Reply::Byte);
        EXPECT_EQ(Reply(s, "ACC_RANGE=?"), "0");
        EXPECT_EQ(Reply(s, "GYRO_RANGE=?"), "0");
        EXPECT_EQ(Reply(s, "ACC_MIN_VALUE=?"), "-19,6");
        EXPECT_EQ(Reply(s, "GYRO_MAX_VALUE=?"), "2,18");
        EXPECT_EQ(s.Command("ACC_RANGE=2").kind, sim::SimSensor::Reply::None);
        // The two ranges are separate lists: 4 is accepted here, while the accelerometer refuses
        // it below.
        EXPECT_EQ(s.Command("GYRO_RANGE=4").kind, sim::SimSensor::Reply::None);
        EXPECT_EQ(Reply(s, "ACC_RANGE=?"), "2");
        EXPECT_EQ(Reply(s, "ACC_MAX_VALUE=?"), "78,4");
        EXPECT_EQ(Reply(s, "GYRO_MIN_VALUE=?"), "-34,8");
        // A digit beyond the list leaves the range.
        s.Command("ACC_RANGE=4");
        s.Command("GYRO_RANGE=5");
        EXPECT_EQ(Reply(s, "ACC_RANGE=?"), "2");
        EXPECT_EQ(Reply(s, "GYRO_RANGE=?"), "4");
        EXPECT_EQ(Reply(s, "MIN_FREQ=?"), "1000");
        // Unlike R777, these models send no channel 15.
        EXPECT_EQ(SelectedChannels(s.Sample(0)), (std::vector<int>{0, 1, 2, 3, 4, 5})) << model;
    }
    // A value beyond the range saturates at its limit.
    sim::SensorConfig c = Motion("R773");
    ASSERT_TRUE(sim::SetMotionKey(c, "wave.3", "const"));
    ASSERT_TRUE(sim::SetMotionKey(c, "offset.3", "3"));
    ASSERT_TRUE(sim::SetMotionKey(c, "gyro_range", "1"));
    // Refused keys must leave range 1 in place; at range 0 the constant 3 would already read 2.18
    // in the first check.
    ASSERT_FALSE(sim::SetMotionKey(c, "gyro_range", "5"));
    ASSERT_FALSE(sim::SetMotionKey(c, "acc_range", "4"));
    sim::SimSensor s(c);
    EXPECT_DOUBLE_EQ(sim::MotionValue(s, 0, 3), 3);
    // The limit follows the current range at each reading, so the same constant 3 is now cut to
    // 2.18.
    s.Command("GYRO_RANGE=0");
    EXPECT_DOUBLE_EQ(sim::MotionValue(s, 0, 3), 2.18);
}
