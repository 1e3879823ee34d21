/*
 * Lets one sensor present several quantities, each with its own caption, units and range.
 * SetSubChannelKey builds the list from the device keys, and AddSubChannelCommands adds handlers
 * that move the current index or describe the entry it points to. The list has to be filled first,
 * since an empty one gets no commands. SubChannelValue picks its entry by the stream channel, so
 * the current selection does not affect the samples.
 */
#include "SimSubChannels.h"

#include <sstream>

#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

// An empty item between commas is kept so that later ones hold their index: "a,,c" puts c at 2. A
// trailing comma adds no item.
std::vector<std::string> SplitList(const std::string& v) {
    std::vector<std::string> items;
    std::stringstream in(v);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t b = item.find_first_not_of(' ');
        const size_t e = item.find_last_not_of(' ');
        items.push_back(b == std::string::npos ? std::string() : item.substr(b, e - b + 1));
    }
    return items;
}

// Never shrinks, so the keys can come in any order and with lists of different lengths; entries
// not named keep their defaults.
void Grow(SubChannelConfig& c, size_t n) {
    if (c.list.size() < n) c.list.resize(n);
}

}  // namespace

void AddSubChannelCommands(SimSensor& sensor) {
    if (sensor.Config().subChannels.list.empty()) return;
    auto text = [](const std::string& s) { return SimSensor::Reply{SimSensor::Reply::Text, s}; };
    auto current = [](SimSensor& s) -> SubChannel& {
        SubChannelConfig& c = s.Config().subChannels;
        // The index fits because the list is not empty, current starts at 0 and SUB_CHANNEL stores
        // only numbers below the list's size.
        return c.list[static_cast<size_t>(c.current)];
    };
    sensor.AddCommand("SUB_CHANNEL", [](SimSensor& s, const std::string& arg) {
        SubChannelConfig& c = s.Config().subChannels;
        if (arg == "?") return SimSensor::Reply{SimSensor::Reply::Text, std::to_string(c.current)};
        // With three entries "2" is taken, while "3" or "x" keeps the selection; the reply is
        // empty either way.
        if (int n = -1; sim::ToInt(arg, n, 10) && n >= 0 && static_cast<size_t>(n) < c.list.size())
            c.current = n;
        return SimSensor::Reply{};
    });
    sensor.AddCommand("SUB_CHANNEL=?", [text](SimSensor& s, const std::string&) {
        return text(std::to_string(s.Config().subChannels.current));
    });
    sensor.AddCommand("MIN_VALUE=?", [text, current](SimSensor& s, const std::string&) {
        return text(StreamNumber(current(s).minValue));
    });
    sensor.AddCommand("MAX_VALUE=?", [text, current](SimSensor& s, const std::string&) {
        return text(StreamNumber(current(s).maxValue));
    });
    sensor.AddCommand("CAPTION=?",
                      [text, current](SimSensor& s, const std::string&) { return text(current(s).caption); });
    sensor.AddCommand("UNITS=?",
                      [text, current](SimSensor& s, const std::string&) { return text(current(s).units); });
}

bool SetSubChannelKey(SensorConfig& s, const std::string& key, const std::string& v) {
    SubChannelConfig& c = s.subChannels;
    if (key == "sub_captions" || key == "sub_units") {
        const std::vector<std::string> items = SplitList(v);
        Grow(c, items.size());
        for (size_t i = 0; i < items.size(); ++i)
            (key == "sub_captions" ? c.list[i].caption : c.list[i].units) = items[i];
        return true;
    }
    if (key == "sub_ranges") {
        const std::vector<std::string> items = SplitList(v);
        Grow(c, items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const size_t colon = items[i].find(':');
            if (colon == std::string::npos) return false;
            // stod throws when a side has no number or one too large for a double, which makes the
            // key fail. "-40:60" gives -40 and 60.
            try {
                c.list[i].minValue = std::stod(items[i].substr(0, colon));
                c.list[i].maxValue = std::stod(items[i].substr(colon + 1));
            } catch (...) {
                return false;
            }
        }
        return true;
    }
    return false;
}

double SubChannelValue(const SimSensor& sensor, uint64_t, int channel, double wave) {
    const std::vector<SubChannel>& list = sensor.Config().subChannels.list;
    // A channel without an entry passes the wave through unchanged.
    if (channel < 0 || static_cast<size_t>(channel) >= list.size()) return wave;
    const SubChannel& sc = list[static_cast<size_t>(channel)];
    const double amplitude = sensor.Config().amplitude;
    // The wave's swing, relative to its amplitude, spread over a quarter of the range.
    const double relative = amplitude != 0 ? (wave - sensor.Config().offset) / amplitude : 0;
    // For a range of 0 to 100, offset 20 and amplitude 5, a wave of 25 gives relative 1 and 50 +
    // 25 = 75, and a wave of 15 gives 25. Zero amplitude gives a steady 50 instead of a division
    // by zero.
    return (sc.minValue + sc.maxValue) / 2 + relative * (sc.maxValue - sc.minValue) / 4;
}

}  // namespace sim
