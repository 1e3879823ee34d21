/*
 * Simulates motion sensors by computing each channel's value from the sample index and the current
 * settings, so no samples are stored. SetMotionKey fills the sensor's MotionConfig from the device
 * file, and the handlers that AddMotionCommands registers change the same struct at run time.
 * MotionValue reads it afresh for each value, so a new range, mode or zero level shows from the
 * next sample on. MotionSample encodes those values for the stream, while the CURRENT_ commands
 * ask MotionValue directly, at an index taken from the clock.
 */
#include "SimMotion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "SimCoding.h"
#include "SimReplies.h"
#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

bool IsRateModel(const std::string& model) {
    return model == "R777" || model == "R770";
}

// Full scale of the range digit: 2 g to 16 g in m/s^2.
double FullScale(char range) {
    // Each step doubles the range: '0' gives 19.6, '2' gives 19.6 * 4 = 78.4. The digit must not
    // be below '0', as a negative shift is undefined; the setters here admit '0' to '3' only.
    return 19.6 * (1 << (range - '0'));
}

// The whole text must be a number: "1.5x" gives the fallback, and so does empty or out-of-range
// text, for which std::stod throws.
double NumberOr(const std::string& text, double fallback) {
    try {
        size_t used = 0;
        const double v = std::stod(text, &used);
        return used == text.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

// The live readings follow the sensor's own clock.
uint64_t NowIndex(const SimSensor& s) {
    // Set at the first call and shared by all sensors, so the first live reading falls at about
    // index 0.
    static const auto start = std::chrono::steady_clock::now();
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count();
    // freq is the sample period in µs: two seconds at 10000 give index 200. A period of 0 or less
    // counts as 1, which avoids a division by zero.
    return static_cast<uint64_t>(us) / static_cast<uint64_t>(s.Config().freq > 0 ? s.Config().freq : 1);
}

// The combined sensors' limits of each range digit.
double AccFullScale(char range) {
    return FullScale(range);
}
double GyroFullScale(char range) {
    static const double scales[] = {2.18, 4.36, 8.72, 17.4, 34.8};
    // A digit outside '0' to '4' takes the smallest scale instead of reading past the table.
    return scales[range >= '0' && range <= '4' ? range - '0' : 0];
}

// A limit as the combined sensors write it, with a decimal comma.
std::string CommaNumber(double v) {
    std::string text = StreamNumber(v);
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

// A list from the device file wins over the model's own; the combined models' own list has no
// channel 15.
std::vector<int> Channels(const SensorConfig& c) {
    if (!c.motion.channels.empty()) return c.motion.channels;
    if (IsAccGyroModel(c.model)) return {0, 1, 2, 3, 4, 5};
    if (IsRateModel(c.model)) return {0, 1, 2, 3, 4, 5, 15};
    return {0, 1, 2, 15};
}

}  // namespace

bool IsAccGyroModel(const std::string& model) {
    return model == "R773" || model == "R447" || model == "R273";
}

bool IsMotionModel(const std::string& model) {
    return model == "R747" || model == "R740" || model == "R746" || IsRateModel(model) ||
           IsAccGyroModel(model);
}

// The order of the steps matters: combined models are clamped and returned first, while for the
// others the zero level comes off before the raw coding, so the code is that of the corrected
// value. In mode 'A' with range '0', 9.8 gives 2048 + 0.5 * 2047 = 3071.5, rounded to 3072.
double MotionValue(const SimSensor& sensor, uint64_t index, int channel) {
    const SensorConfig& c = sensor.Config();
    const MotionConfig& m = c.motion;
    MotionWave w;
    if (auto it = m.waves.find(channel); it != m.waves.end()) {
        w = it->second;
    } else if (channel == 15) {
        w.wave = "const";
        w.offset = 80;
    } else {
        w.offset = channel == 2 ? 9.8 : 0;
        // The combined sensors' rates are in rad/s, within their smallest range.
        w.amplitude = channel >= 3 ? (IsAccGyroModel(c.model) ? 1.5 : 30) : 3;
    }
    // With freq in µs, t is in milliseconds, the unit of periodMs.
    const double t = static_cast<double>(index) * c.freq / 1000.0;
    // Each channel runs a quarter period ahead of the one before. With the default 2000 ms, t =
    // 500 puts channel 0 at phase 0.25, the sine's peak, and channel 2 at 0.75, its trough: 9.8 -
    // 3 = 6.8.
    const double phase = std::fmod(t / (w.periodMs > 0 ? w.periodMs : 1000) + channel * 0.25, 1.0);
    // The sine is the fallback: a wave name that matches none of the tests below keeps it.
    double v = w.offset + w.amplitude * std::sin(2 * M_PI * phase);
    if (w.wave == "ramp") v = w.offset + w.amplitude * (2 * phase - 1);
    if (w.wave == "square") v = phase < 0.5 ? w.offset + w.amplitude : w.offset - w.amplitude;
    if (w.wave == "const") v = w.offset;
    // The level skips the clamp, the zero levels and the raw coding below.
    if (channel == 15) return v;
    if (IsAccGyroModel(c.model)) {
        // A combined sensor saturates at the limits of its range.
        const double f = channel <= 2 ? AccFullScale(m.accRange) : GyroFullScale(m.gyroRange);
        return std::clamp(v, -f, f);
    }
    // Only the axes have zero levels, and the array has just three entries; text that is no number
    // counts as 0.
    if (channel <= 2) v -= NumberOr(m.zero[channel], 0);
    // Raw output: the ADC code of the value within the range.
    if (m.mode == 'A') return std::round(2048 + v / FullScale(m.range) * 2047);
    return v;
}

std::string MotionSample(const SimSensor& sensor, uint64_t index) {
    std::string out;
    // Raw codes are whole numbers, so mode 'A' sends no decimals.
    const int decimals = sensor.Config().motion.mode == 'A' ? 0 : sensor.Config().decimals;
    for (int ch : Channels(sensor.Config())) {
        out.push_back(SelectChannel(ch));
        out += EncodeDecimal(MotionValue(sensor, index, ch), ch == 15 ? 0 : decimals);
    }
    return out;
}

namespace {

void AddAccGyroCommands(SimSensor& sensor) {
    // A pointer to member lets one handler serve both digits; last is the highest digit taken.
    // Another argument leaves the digit as it was, and the reply is the same.
    auto range = [](char MotionConfig::*member, char last) {
        return [member, last](SimSensor& s, const std::string& arg) {
            char& digit = s.Config().motion.*member;
            if (arg == "?") return Byte(digit);
            if (arg.size() == 1 && arg[0] >= '0' && arg[0] <= last) digit = arg[0];
            return NoData();
        };
    };
    sensor.AddCommand("ACC_RANGE", range(&MotionConfig::accRange, '3'));
    sensor.AddCommand("GYRO_RANGE", range(&MotionConfig::gyroRange, '4'));
    // The scale is looked up when the question comes, so the limits follow the latest range
    // command: gyro range '2' gives -8.72 and 8.72.
    auto limit = [](bool gyro, bool max) {
        return [gyro, max](SimSensor& s, const std::string&) {
            const MotionConfig& m = s.Config().motion;
            const double f = gyro ? GyroFullScale(m.gyroRange) : AccFullScale(m.accRange);
            return Text(CommaNumber(max ? f : -f));
        };
    };
    sensor.AddCommand("ACC_MIN_VALUE=?", limit(false, false));
    sensor.AddCommand("ACC_MAX_VALUE=?", limit(false, true));
    sensor.AddCommand("GYRO_MIN_VALUE=?", limit(true, false));
    sensor.AddCommand("GYRO_MAX_VALUE=?", limit(true, true));
}

}  // namespace

// The combined models get their own command set alone, without MODE, ZERO_ or CURRENT_; this
// matches MotionValue, which returns for them before it looks at mode and zero level.
void AddMotionCommands(SimSensor& sensor) {
    if (!IsMotionModel(sensor.Config().model)) return;
    if (IsAccGyroModel(sensor.Config().model)) {
        AddAccGyroCommands(sensor);
        return;
    }
    const bool hasRange = sensor.Config().model != "R746";
    sensor.AddCommand("ADC_REF", [](SimSensor&, const std::string&) { return Text("3.3"); });
    sensor.AddCommand("ADC_DROP", [](SimSensor&, const std::string&) { return Text("4096"); });
    sensor.AddCommand("MODE", [](SimSensor& s, const std::string& arg) {
        MotionConfig& m = s.Config().motion;
        if (arg == "?") return Byte(m.mode);
        if (arg == "N" || arg == "A") m.mode = arg[0];
        return NoData();
    });
    // Mode comes first: raw codes span 0 to 4095 whatever the range. After that a model without
    // RANGE gives its configured limits, and the others plus or minus the full scale, 39.2 for
    // range '1'.
    auto limit = [hasRange](bool max) {
        return [max, hasRange](SimSensor& s, const std::string&) {
            const MotionConfig& m = s.Config().motion;
            if (m.mode == 'A') return Text(max ? "4095" : "0");
            if (!hasRange) return Text(max ? s.Config().maxValue : s.Config().minValue);
            const double f = FullScale(m.range);
            return Text(StreamNumber(max ? f : -f));
        };
    };
    sensor.AddCommand("MIN_VALUE=?", limit(false));
    sensor.AddCommand("MAX_VALUE=?", limit(true));
    if (hasRange)
        sensor.AddCommand("RANGE", [](SimSensor& s, const std::string& arg) {
            MotionConfig& m = s.Config().motion;
            if (arg == "?") return Byte(m.range);
            if (arg.size() == 1 && arg[0] >= '0' && arg[0] <= '3') m.range = arg[0];
            return NoData();
        });
    for (int axis = 0; axis < 3; ++axis) {
        const std::string letter(1, static_cast<char>('X' + axis));
        // The text is kept unchecked and given back as it came; MotionValue turns it into a number
        // at each use.
        sensor.AddCommand("ZERO_" + letter, [axis](SimSensor& s, const std::string& arg) {
            std::string& zero = s.Config().motion.zero[axis];
            if (arg == "?") return Text(zero);
            zero = arg;
            return NoData();
        });
        // The value passes through zero level and mode like a streamed one, then is rounded to two
        // decimals: 6.8049 becomes 6.8.
        sensor.AddCommand("CURRENT_" + letter + "=?", [axis](SimSensor& s, const std::string&) {
            return Text(StreamNumber(std::round(MotionValue(s, NowIndex(s), axis) * 100) / 100));
        });
    }
    if (IsRateModel(sensor.Config().model)) {
        auto setting = [](std::string MotionConfig::*member) {
            return [member](SimSensor& s, const std::string& arg) {
                std::string& value = s.Config().motion.*member;
                if (arg == "?") return Text(value);
                value = arg;
                return NoData();
            };
        };
        sensor.AddCommand("GYRO_THRESHOLD", setting(&MotionConfig::gyroThreshold));
        sensor.AddCommand("GYRO_NOISE", setting(&MotionConfig::gyroNoise));
    }
}

bool SetMotionKey(SensorConfig& s, const std::string& key, const std::string& v) {
    MotionConfig& m = s.motion;
    if (key == "channel_list") {
        // A new list replaces the former one: "0, 1,15" gives 0, 1 and 15. A blank item between
        // commas is refused, and an empty value leaves no channels, which makes Channels use the
        // model's own list.
        m.channels.clear();
        std::istringstream in(v);
        std::string item;
        while (std::getline(in, item, ',')) {
            const size_t b = item.find_first_not_of(' '), e = item.find_last_not_of(' ');
            int ch = -1;
            if (b == std::string::npos || !ToInt(item.substr(b, e - b + 1), ch, 10) || ch < 0 || ch > 15)
                return false;
            m.channels.push_back(ch);
        }
        return true;
    }
    // A key with a dot belongs to one channel: "offset.3" splits into "offset" and 3.
    const size_t dot = key.find('.');
    if (dot != std::string::npos) {
        const std::string name = key.substr(0, dot);
        int ch = -1;
        if (!ToInt(key.substr(dot + 1), ch, 10) || ch < 0 || ch > 15) return false;
        // Creates a missing entry with MotionWave's own defaults, and the entry replaces the
        // channel's default as a whole: after "amplitude.2 = 1" alone, channel 2 swings around 0,
        // not 9.8.
        MotionWave& w = m.waves[ch];
        if (name == "wave") return w.wave = v, true;
        double x = 0;
        try {
            size_t used = 0;
            x = std::stod(v, &used);
            if (used != v.size()) return false;
        } catch (...) {
            return false;
        }
        if (name == "offset") return w.offset = x, true;
        if (name == "amplitude") return w.amplitude = x, true;
        if (name == "period_ms") return w.periodMs = x, x > 0;
        return false;
    }
    // Here and in the range keys the tests stand before the assignment, so a bad value leaves the
    // setting as it was; the comma operator then yields true.
    if (key == "motion_mode") return (v == "N" || v == "A") && (m.mode = v[0], true);
    if (key == "motion_range") return v.size() == 1 && v[0] >= '0' && v[0] <= '3' && (m.range = v[0], true);
    if (key == "zero_x") return m.zero[0] = v, true;
    if (key == "zero_y") return m.zero[1] = v, true;
    if (key == "zero_z") return m.zero[2] = v, true;
    if (key == "gyro_threshold") return m.gyroThreshold = v, true;
    if (key == "gyro_noise") return m.gyroNoise = v, true;
    if (key == "acc_range") return v.size() == 1 && v[0] >= '0' && v[0] <= '3' && (m.accRange = v[0], true);
    if (key == "gyro_range") return v.size() == 1 && v[0] >= '0' && v[0] <= '4' && (m.gyroRange = v[0], true);
    return false;
}

}  // namespace sim
