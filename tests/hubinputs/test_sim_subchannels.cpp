// The simulated weather station: its sub-channels chosen by "SUB_CHANNEL=n", each answering its own
// caption, units and range (texts go out in the device's code page; plain ones here), and stream channel n
// swinging inside sub-channel n's range.
#include <gtest/gtest.h>

#include "SimConfig.h"
#include "SimSensor.h"

namespace {

sim::SimSensor Station(const std::string& extra = {}) {
    std::vector<std::string> errors;
    const sim::Config config = sim::ParseConfig(
        "[device]\ntransport=pty\nkind=sensor\nmodel=L547\nchannels=6\nwave=sine\noffset=0\namplitude=1\n"
        "sub_captions = Temperature, Humidity, Pressure, Wind speed, Wind direction, Rain\n"
        "sub_units = C, %, kPa, m/s, deg, mm\n"
        "sub_ranges = -20:40, 0:100, 95:105, 0:20, 0:360, 0:50\n" +
            extra,
        &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return sim::SimSensor(config.devices.at(0).sensors.at(0));
}

}  // namespace

TEST(SimSubChannels, EachSubChannelDescribesItsQuantity) {
    sim::SimSensor s = Station();
    struct Case {
        int sub;
        const char *caption, *units, *min, *max;
    };
    const Case cases[] = {{0, "Temperature", "C", "-20", "40"},
                          {2, "Pressure", "kPa", "95", "105"},
                          {5, "Rain", "mm", "0", "50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        EXPECT_EQ(s.Command("SUB_CHANNEL=" + std::to_string(c.sub)).kind, sim::SimSensor::Reply::None);
        EXPECT_EQ(s.Command("SUB_CHANNEL=?").data, std::to_string(c.sub));
        EXPECT_EQ(s.Command("CAPTION=?").data, c.caption);
        EXPECT_EQ(s.Command("UNITS=?").data, c.units);
        EXPECT_EQ(s.Command("MIN_VALUE=?").data, c.min);
        EXPECT_EQ(s.Command("MAX_VALUE=?").data, c.max);
    }
    // A sub-channel the station does not have leaves the current one.
    s.Command("SUB_CHANNEL=9");
    EXPECT_EQ(s.Command("SUB_CHANNEL=?").data, "5");
}

TEST(SimSubChannels, StreamChannelsStayInTheirRanges) {
    sim::SimSensor s = Station();
    const std::pair<double, double> ranges[] = {{-20, 40}, {0, 100}, {95, 105}, {0, 20}, {0, 360}, {0, 50}};
    std::string bytes;
    s.StartStream();
    // Six values a sample, each after its channel's select byte.
    EXPECT_EQ(s.TakeSamples(0, bytes), 1u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xD0);
    for (int c = 0; c < 6; ++c) {
        const double wave = s.Value(0, c);
        const double v = sim::SubChannelValue(s, 0, c, wave);
        EXPECT_GE(v, ranges[c].first) << c;
        EXPECT_LE(v, ranges[c].second) << c;
    }
}

TEST(SimSubChannels, ASensorWithoutSubChannelsKeepsItsOwnAnswers) {
    std::vector<std::string> errors;
    const sim::Config config = sim::ParseConfig(
        "[device]\ntransport=pty\nkind=sensor\nmodel=X744\nchannels=16\ncaption=F\nmin_value=0\n", &errors);
    sim::SimSensor s(config.devices.at(0).sensors.at(0));
    EXPECT_EQ(s.Command("CAPTION=?").data, "F");
    EXPECT_EQ(s.Command("MIN_VALUE=?").data, "0");
}
