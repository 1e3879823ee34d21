// The oscilloscope sensors. They keep their settings and stream whole sweeps:
// - Y747, the voltage sensor: SAMPLE + 1 values in volts per sweep on channel 0, a sine within the
//   chosen input range; "MINMAX n" tells range n's limits ("None." for ranges it lacks), "SCOPE=n"
//   picks one; the trigger, sweep length, history and the service values are kept and read back.
// - L149, L179, L199, the two-channel oscilloscopes: raw 12-bit codes, PACKET_SIZE per active channel
//   (channels 0 and 1, "CHANNELS=<mask>"); in automatic mode a free-running wave, in waiting and
//   single mode each packet starts HISTORY_SIZE samples before the crossing of START_LEVEL on the
//   trigger channel in the chosen direction. L199's level mode ("LEVEL=1") sends levels in dB.
// - L147, the triggered packet sensor: the same packets on channel 0 alone; its level mode ("LEVEL=1")
//   sends levels in dB, and its value range follows the mode (the packet's normalised -0.5 .. 0.5).
// - Y749, Y949, V949 and the one-input Y947 and V947, the two-channel voltage oscilloscopes: a packet
//   of raw codes per channel of a signal in volts, coded in each channel's gain range ("GAINn=", 0
//   ±100 V, 1 ±25 V, 2 ±5 V, 3 ±2 V, 5 ±1.65 V), with a DC part only on a direct input
//   ("CHANNELn=D"); the channel mask is answered as one byte. Y947 and V947 take both channels and
//   send channel 2 flat at code 2048.
// The stream paces a sweep every fifth of a second or so, whatever the sampling period the window
// asked for; "FREQ=?" answers that period.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "SimModelTable.h"
#include "SimReplies.h"
#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

int IntOr(const std::string& text, int def) {
    ToInt(text, def, 10);
    return def;
}

constexpr int kSweepPaceUs = 200000;  // one sweep every 0.2 s
constexpr int kLevelPaceUs = 10000;   // 100 levels a second

struct ScopeState {
    // Common.
    int period = 100;  // the sampling period the window set, µs
    char mode = 'N';
    char direction = 'U';
    // Y747.
    int sample = 100;
    int scope = 0;
    std::string threshold = "0", history = "0";
    std::map<std::string, std::string> service;
    // The two-channel models.
    int packet = 101;
    int historySize = 0;
    int mask = 3;
    char startChannel = 'N';
    int startLevel = 2048;
    bool level = false;
    // The voltage oscilloscopes.
    int gain[2] = {2, 2};
    char input[2] = {'D', 'D'};
};

ScopeState& ScopeStateOf(SimSensor& s) {
    return s.ModelState<ScopeState>();
}

int SweepLength(const SimSensor& s) {
    const ScopeState* st = s.ModelState<ScopeState>();
    if (!st) return 101;
    return s.Config().model == "Y747" ? st->sample + 1 : st->packet;
}

void Pace(SimSensor& s) {
    ScopeState& st = ScopeStateOf(s);
    s.Config().freq = st.level ? kLevelPaceUs : std::max(1, kSweepPaceUs / std::max(1, SweepLength(s)));
}

// Keeps a value given with a command head ("NAME=value") and answers "NAME=?" with it.
template <class T, class Read, class Answer>
void ScopeSetting(SimSensor& sensor, const std::string& name, T ScopeState::*field, Read read,
                  Answer answer) {
    sensor.AddCommand(name, [field, read](SimSensor& s, const std::string& arg) {
        read(ScopeStateOf(s).*field, arg);
        Pace(s);
        return NoData();
    });
    sensor.AddCommand(name + "=?", [field, answer](SimSensor& s, const std::string&) {
        return answer(ScopeStateOf(s).*field);
    });
}

void ReadInt(int& field, const std::string& arg) {
    const int v = IntOr(arg, -1);
    if (v >= 0) field = v;
}
void ReadChar(char& field, const std::string& arg) {
    if (!arg.empty()) field = arg[0];
}
void ReadText(std::string& field, const std::string& arg) {
    field = arg;
}
SimSensor::Reply IntText(int v) {
    return Text(std::to_string(v));
}
SimSensor::Reply CharByte(char c) {
    return Byte(c);
}
SimSensor::Reply PlainText(const std::string& v) {
    return Text(v);
}

void AddCommon(SimSensor& sensor) {
    sensor.AddCommand("FREQ", [](SimSensor& s, const std::string& arg) {
        const int v = IntOr(arg, -1);
        if (v > 0) ScopeStateOf(s).period = v;
        Pace(s);
        return NoData();
    });
    sensor.AddCommand("FREQ=?", [](SimSensor& s, const std::string&) {
        const ScopeState& st = ScopeStateOf(s);
        return IntText(st.level ? kLevelPaceUs : st.period);
    });
    // The sweep takes any period down to a microsecond (its time bases reach 10 µs), and says so: a
    // window's stored period of its last sweep is one the sensor takes.
    sensor.AddCommand("MIN_FREQ=?", [](SimSensor&, const std::string&) { return IntText(1); });
    ScopeSetting(sensor, "MODE", &ScopeState::mode, ReadChar, CharByte);
    ScopeSetting(sensor, "DIRECTION", &ScopeState::direction, ReadChar, CharByte);
}

// Y747's input ranges by number; the others it lacks.
const std::map<int, double> kRanges = {{0, 10.0}, {1, 5.0}, {4, 2.0}, {7, 1.0}};

std::string Limit(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

void AddY747(SimSensor& sensor) {
    sensor.Config().decimals = 3;
    AddCommon(sensor);
    sensor.AddCommand("ADC_REF", [](SimSensor&, const std::string&) { return Text("3.3"); });
    sensor.AddCommand("ADC_DROP", [](SimSensor&, const std::string&) { return Text("4096"); });
    ScopeSetting(sensor, "SAMPLE", &ScopeState::sample, ReadInt, IntText);
    ScopeSetting(sensor, "THRESHOLD", &ScopeState::threshold, ReadText, PlainText);
    ScopeSetting(sensor, "HISTORY", &ScopeState::history, ReadText, PlainText);
    sensor.AddCommand("SCOPE", [](SimSensor& s, const std::string& arg) {
        const int v = IntOr(arg, -1);
        if (kRanges.count(v)) ScopeStateOf(s).scope = v;
        return NoData();
    });
    sensor.AddCommand("SCOPE=?", [](SimSensor& s, const std::string&) {
        return Byte(static_cast<char>('0' + ScopeStateOf(s).scope));
    });
    sensor.AddCommand("MINMAX", [](SimSensor&, const std::string& arg) {
        const auto it = kRanges.find(IntOr(arg, -1));
        if (it == kRanges.end()) return Text("None.");
        return Text(Limit(-it->second) + "," + Limit(it->second));
    });
    sensor.AddCommand("MIN_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(Limit(-kRanges.at(ScopeStateOf(s).scope)));
    });
    sensor.AddCommand("MAX_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(Limit(kRanges.at(ScopeStateOf(s).scope)));
    });
    std::vector<std::string> keys = {"ZERO"};
    for (int i = 0; i < 8; ++i) keys.push_back("LIMIT_" + std::to_string(i));
    for (int i = 0; i < 8; ++i) keys.push_back("ADC_" + std::to_string(i));
    for (const std::string& key : keys) {
        sensor.AddCommand(key, [key](SimSensor& s, const std::string& arg) {
            ScopeStateOf(s).service[key] = arg;
            return NoData();
        });
        sensor.AddCommand(key + "=?", [key](SimSensor& s, const std::string&) {
            const auto& service = ScopeStateOf(s).service;
            const auto it = service.find(key);
            return Text(it == service.end() ? "0" : it->second);
        });
    }
    Pace(sensor);
}

double Y747Value(const SimSensor& sensor, uint64_t index, int, double) {
    const ScopeState* st = sensor.ModelState<ScopeState>();
    const int length = SweepLength(sensor);
    const double k = static_cast<double>(index % static_cast<uint64_t>(length));
    const double range = kRanges.at(st ? st->scope : 0);
    return 0.8 * range * std::sin(2 * M_PI * k / 50.0);
}

void AddTwoChannel(SimSensor& sensor) {
    sensor.Config().decimals = 0;
    sensor.Config().channels = 2;
    AddCommon(sensor);
    ScopeSetting(sensor, "PACKET_SIZE", &ScopeState::packet, ReadInt, IntText);
    ScopeSetting(sensor, "HISTORY_SIZE", &ScopeState::historySize, ReadInt, IntText);
    ScopeSetting(sensor, "START_CHANNEL", &ScopeState::startChannel, ReadChar, CharByte);
    ScopeSetting(sensor, "START_LEVEL", &ScopeState::startLevel, ReadInt, IntText);
    sensor.AddCommand("CHANNELS", [](SimSensor& s, const std::string& arg) {
        const int v = IntOr(arg, -1);
        if (v >= 0 && v <= 3) {
            ScopeStateOf(s).mask = v;
            s.Config().channels = v & 2 ? 2 : 1;
        }
        return NoData();
    });
    sensor.AddCommand("CHANNELS=?", [](SimSensor& s, const std::string&) {
        return Byte(static_cast<char>('0' + ScopeStateOf(s).mask));
    });
    for (const char* q : {"MIN_VALUE0=?", "MIN_VALUE1=?"})
        sensor.AddCommand(q, [](SimSensor&, const std::string&) { return Text("-5"); });
    for (const char* q : {"MAX_VALUE0=?", "MAX_VALUE1=?"})
        sensor.AddCommand(q, [](SimSensor&, const std::string&) { return Text("5"); });
    if (sensor.Config().model == "L199") {
        sensor.AddCommand("LEVEL", [](SimSensor& s, const std::string& arg) {
            ScopeStateOf(s).level = arg == "1";
            Pace(s);
            return NoData();
        });
        sensor.AddCommand("LEVEL=?", [](SimSensor& s, const std::string&) {
            return Byte(ScopeStateOf(s).level ? '1' : '0');
        });
    }
    Pace(sensor);
}

double TwoChannelValue(const SimSensor& sensor, uint64_t index, int channel, double) {
    const ScopeState* st = sensor.ModelState<ScopeState>();
    const ScopeState defaults;
    const ScopeState& s = st ? *st : defaults;
    if (s.level) return std::round(60 + 15 * std::sin(2 * M_PI * index / 500.0) + 10 * channel);
    const double length = std::max(1, s.packet);
    const double cycle = length / 2.5;  // two and a half waves per sweep
    const double amplitude = channel == 0 ? 1500 : 900;
    const double shift = channel == 0 ? 0 : M_PI / 3;
    double phase;
    if (s.startChannel == 'N') {
        phase = 2 * M_PI * static_cast<double>(index) / cycle;
    } else {
        // Each packet starts its history before the trigger channel crosses the level.
        const double k = static_cast<double>(index % static_cast<uint64_t>(length)) - s.historySize;
        const double trigger = (s.startChannel == '1' ? 900 : 1500);
        const double a = std::asin(std::clamp((s.startLevel - 2048) / trigger, -1.0, 1.0));
        const double start = s.direction == 'D' ? M_PI - a : a;
        phase = start + 2 * M_PI * k / cycle + (s.startChannel == '1' ? -M_PI / 3 : 0);
    }
    return std::round(std::clamp(2048 + amplitude * std::sin(phase + shift), 0.0, 4095.0));
}

// The packet sensor with one channel and a level mode.
void AddL147(SimSensor& sensor) {
    AddTwoChannel(sensor);
    sensor.Config().channels = 1;
    sensor.AddCommand("CHANNELS", [](SimSensor&, const std::string&) { return NoData(); });
    sensor.AddCommand("LEVEL", [](SimSensor& s, const std::string& arg) {
        ScopeStateOf(s).level = arg == "1";
        Pace(s);
        return NoData();
    });
    sensor.AddCommand(
        "LEVEL=?", [](SimSensor& s, const std::string&) { return Byte(ScopeStateOf(s).level ? '1' : '0'); });
    sensor.AddCommand("MIN_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(ScopeStateOf(s).level ? "20" : "-0.5");
    });
    sensor.AddCommand("MAX_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(ScopeStateOf(s).level ? "110" : "0.5");
    });
}

double L147Value(const SimSensor& sensor, uint64_t index, int, double wave) {
    return TwoChannelValue(sensor, index, 0, wave);
}

bool OneInput(const SimSensor& s) {
    return s.Config().model == "Y947" || s.Config().model == "V947";
}

double GainRange(int code) {
    switch (code) {
        case 0:
            return 100;
        case 1:
            return 25;
        case 2:
            return 5;
        case 3:
            return 2;
        case 5:
            return 1.65;
        default:
            return 5;
    }
}

void AddVoltageScope(SimSensor& sensor) {
    AddTwoChannel(sensor);
    for (int c = 0; c < 2; ++c) {
        const std::string n = std::to_string(c);
        sensor.AddCommand("GAIN" + n, [c](SimSensor& s, const std::string& arg) {
            const int v = IntOr(arg, -1);
            if ((v >= 0 && v <= 3) || v == 5) ScopeStateOf(s).gain[c] = v;
            return NoData();
        });
        sensor.AddCommand("GAIN" + n + "=?", [c](SimSensor& s, const std::string&) {
            return Byte(static_cast<char>('0' + ScopeStateOf(s).gain[c]));
        });
        sensor.AddCommand("CHANNEL" + n, [c](SimSensor& s, const std::string& arg) {
            if (arg == "A" || arg == "D") ScopeStateOf(s).input[c] = arg[0];
            return NoData();
        });
        sensor.AddCommand("CHANNEL" + n + "=?",
                          [c](SimSensor& s, const std::string&) { return Byte(ScopeStateOf(s).input[c]); });
    }
    // The mask goes as a byte, not as its digit.
    sensor.AddCommand("CHANNELS=?", [](SimSensor& s, const std::string&) {
        return Byte(static_cast<char>(ScopeStateOf(s).mask));
    });
}

double VoltageScopeValue(const SimSensor& sensor, uint64_t index, int channel, double) {
    const ScopeState* st = sensor.ModelState<ScopeState>();
    const ScopeState defaults;
    const ScopeState& s = st ? *st : defaults;
    if (channel == 1 && OneInput(sensor)) return 2048;
    auto volts = [&s](int c, double phase) {
        const double amplitude = c == 0 ? 2.0 : 1.0;
        const double offset = s.input[c] == 'D' ? 0.5 : 0.0;
        return offset + amplitude * std::sin(phase + (c == 0 ? 0 : M_PI / 3));
    };
    const double length = std::max(1, s.packet);
    const double cycle = length / 2.5;
    double phase;
    if (s.startChannel == 'N') {
        phase = 2 * M_PI * static_cast<double>(index) / cycle;
    } else {
        // Each packet starts its history before the trigger channel crosses the level.
        const int t = s.startChannel == '1' ? 1 : 0;
        const double range = GainRange(s.gain[t]);
        const double level = s.startLevel * (2 * range / 4095) - range;
        const double amplitude = t == 0 ? 2.0 : 1.0, offset = s.input[t] == 'D' ? 0.5 : 0.0;
        const double a = std::asin(std::clamp((level - offset) / amplitude, -1.0, 1.0));
        const double start = s.direction == 'D' ? M_PI - a : a;
        const double k = static_cast<double>(index % static_cast<uint64_t>(length)) - s.historySize;
        phase = start + 2 * M_PI * k / cycle + (t == 1 ? -M_PI / 3 : 0);
    }
    const double range = GainRange(s.gain[channel]);
    const double code = std::trunc((volts(channel, phase) + range) * (4095 / (2 * range)));
    return std::clamp(code, 0.0, 4095.0);
}

}  // namespace

void RegisterOscilloscopeModels(SimModelTable& table) {
    table.Add({"Y747"}, {AddY747, Y747Value, {}});
    table.Add({"L149", "L179", "L199"}, {AddTwoChannel, TwoChannelValue, {}});
    table.Add({"L147"}, {AddL147, L147Value, {}});
    table.Add({"Y749", "Y947", "Y949", "V947", "V949"}, {AddVoltageScope, VoltageScopeValue, {}});
}

}  // namespace sim
