#include "SimIonMeters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "SimCalibration.h"
#include "SimConfig.h"
#include "SimModelTable.h"
#include "SimReplies.h"
#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

// The units as the sensor sends them, in Windows-1251.
const char* const kMillivolts = "\xEC\xC2";                  // мВ
const char* const kMolesPerLitre = "\xEC\xEE\xEB\xFC/\xEB";  // моль/л
const char* const kMilligramsPerLitre = "\xEC\xE3/\xEB";     // мг/л

bool ToThreeDigits(const std::string& s, int& v) {
    return ToDigits(s, 3, v);
}

bool ToFiniteNumber(std::string s, double& v) {
    std::replace(s.begin(), s.end(), ',', '.');
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

enum class Kind { TwoChannel047, TwoChannel007, Single079, Single099 };

Kind KindOf(const std::string& model) {
    if (model == "V007") return Kind::TwoChannel007;
    if (model == "V079") return Kind::Single079;
    if (model == "V099") return Kind::Single099;
    return Kind::TwoChannel047;
}

// The ions of V047's electrode kinds 1 to 5 and of V007's kinds 1 (nitrate) and 2 (chloride).
const char* const kIons047[] = {"NO3", "Pb", "Ca", "F", "Cu"};
const char* const kIons007[] = {"NO3", "Cl"};
// Molar masses (g/mol) of nitrate and chloride for the concentrations in mg/l.
double MolarMass(const char* ion) {
    return std::string(ion) == "Cl" ? 35.5 : 62.0;
}

// A fresh electrode: E = E0 − S·pX with S about 56 mV, from pX 1 to 5.
CalibrationConfig FreshTables() {
    CalibrationConfig c;
    c.base.points = {{"-50", "5"}, {"174", "1"}};
    c.base.minValue = "0";
    c.base.maxValue = "7";
    c.user = c.base;
    return c;
}

struct IonChannel {
    int quantity = 0;
    char table = 'B';
};

struct IonState {
    Kind kind = Kind::TwoChannel047;
    IonChannel channels[2];
    // The tables of (channel, electrode kind); the pair the calibration commands work on lives in the
    // sensor's own calibration settings meanwhile.
    std::map<std::pair<int, int>, CalibrationConfig> tables;
    std::pair<int, int> current{0, 1};
};

int ChannelCount(Kind k) {
    return k == Kind::TwoChannel047 || k == Kind::TwoChannel007 ? 2 : 1;
}

int QuantityCount(Kind k) {
    switch (k) {
        case Kind::TwoChannel047:
            return 11;
        case Kind::TwoChannel007:
            return 3;
        default:
            return 2;
    }
}

// The electrode kind behind a channel's quantity (1 for the one-channel sensors and the voltage).
int Electrode(Kind k, int quantity) {
    if (k == Kind::TwoChannel047) return quantity <= 0 ? 1 : (quantity - 1) % 5 + 1;
    if (k == Kind::TwoChannel007) return quantity <= 0 ? 1 : quantity;
    return 1;
}

const char* Ion(Kind k, int electrode) {
    switch (k) {
        case Kind::TwoChannel047:
            return kIons047[std::clamp(electrode, 1, 5) - 1];
        case Kind::TwoChannel007:
            return kIons007[std::clamp(electrode, 1, 2) - 1];
        case Kind::Single079:
            return "Cl";
        case Kind::Single099:
            return "NO3";
    }
    return "";
}

const CalibrationConfig& TablesOf(const SimSensor& s, const IonState& st, std::pair<int, int> key) {
    if (key == st.current) return s.Config().calibration;
    static const CalibrationConfig fresh = FreshTables();
    const auto it = st.tables.find(key);
    return it == st.tables.end() ? fresh : it->second;
}

// The table the calibration commands act on becomes that of (channel, electrode).
void Select(SimSensor& s, IonState& st, std::pair<int, int> key) {
    if (key == st.current) return;
    st.tables[st.current] = s.Config().calibration;
    auto it = st.tables.find(key);
    s.Config().calibration = it == st.tables.end() ? FreshTables() : it->second;
    st.current = key;
}

// The activity index of a potential by a table's points (raw = potential in mV), the end segments
// going on; with fewer than two usable points the base table's.
double ActivityIndex(const CalibrationTable& table, const CalibrationTable& fallback, double potential) {
    std::vector<std::pair<double, double>> points;
    for (const auto& [raw, value] : table.points) {
        double r = 0, q = 0;
        if (ToFiniteNumber(raw, r) && ToFiniteNumber(value, q)) points.emplace_back(r, q);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 points.end());
    if (points.size() < 2) return &table == &fallback ? 0.0 : ActivityIndex(fallback, fallback, potential);
    size_t i = 0;
    while (i + 2 < points.size() && potential > points[i + 1].first) ++i;
    const auto& [r0, q0] = points[i];
    const auto& [r1, q1] = points[i + 1];
    return q0 + (potential - r0) * (q1 - q0) / (r1 - r0);
}

IonState& IonStateOf(SimSensor& s) {
    return s.ModelState<IonState>();
}

// The range of a channel's quantity: the voltage's, the table's for the activity index, and what
// that range gives as an activity or a concentration.
std::pair<std::string, std::string> Range(const SimSensor& s, const IonState& st, int channel) {
    const IonChannel& ch = st.channels[channel];
    if (ch.quantity == 0) return {"-1000", "1000"};
    const CalibrationConfig& c = TablesOf(s, st, {channel, Electrode(st.kind, ch.quantity)});
    const CalibrationTable& t = ch.table == 'U' ? c.user : c.base;
    const std::string min = t.minValue.empty() ? "0" : t.minValue;
    const std::string max = t.maxValue.empty() ? "7" : t.maxValue;
    if (st.kind == Kind::TwoChannel047 && ch.quantity >= 6) return {"0", "0.1"};
    if (st.kind == Kind::TwoChannel007) return {"0", "1000"};
    return {min, max};
}

std::pair<std::string, std::string> Texts(const IonState& st, int channel) {
    const IonChannel& ch = st.channels[channel];
    if (ch.quantity == 0) return {"E", kMillivolts};
    const std::string ion = Ion(st.kind, Electrode(st.kind, ch.quantity));
    switch (st.kind) {
        case Kind::TwoChannel047:
            return ch.quantity <= 5 ? std::pair<std::string, std::string>{"p" + ion, ""}
                                    : std::pair<std::string, std::string>{"a" + ion, kMolesPerLitre};
        case Kind::TwoChannel007:
            return {"C(" + ion + ")", kMilligramsPerLitre};
        default:
            return {ion, ""};
    }
}

void AddIonCommands(SimSensor& sensor) {
    IonState& st = IonStateOf(sensor);
    st.kind = KindOf(sensor.Config().model);
    // The device file's tables, when it gives any, are those of the first channel's first electrode;
    // without any both are a fresh electrode's.
    if (sensor.Config().calibration.base.points.empty() && sensor.Config().calibration.user.points.empty()) {
        const CalibrationConfig fresh = FreshTables();
        sensor.Config().calibration.base = fresh.base;
        sensor.Config().calibration.user = fresh.user;
    }
    for (int c = 0; c < ChannelCount(st.kind); ++c) {
        const std::string n = std::to_string(c);
        sensor.AddCommand("SENSOR" + n + "=?", [c](SimSensor& s, const std::string&) {
            return Text(std::to_string(IonStateOf(s).channels[c].quantity));
        });
        sensor.AddCommand("SENSOR" + n, [c](SimSensor& s, const std::string& arg) {
            IonState& state = IonStateOf(s);
            int q = 0;
            if (ToThreeDigits(arg, q) && q < QuantityCount(state.kind)) state.channels[c].quantity = q;
            return NoData();
        });
        sensor.AddCommand("TABLE" + n + "=?", [c](SimSensor& s, const std::string&) {
            return Byte(IonStateOf(s).channels[c].table);
        });
        sensor.AddCommand("TABLE" + n, [c](SimSensor& s, const std::string& arg) {
            if (arg == "B" || arg == "U") IonStateOf(s).channels[c].table = arg[0];
            return NoData();
        });
        sensor.AddCommand("MIN_VALUE" + n + "=?", [c](SimSensor& s, const std::string&) {
            return Text(Range(s, IonStateOf(s), c).first);
        });
        sensor.AddCommand("MAX_VALUE" + n + "=?", [c](SimSensor& s, const std::string&) {
            return Text(Range(s, IonStateOf(s), c).second);
        });
        sensor.AddCommand("CAPTION" + n + "=?", [c](SimSensor& s, const std::string&) {
            return Text(Texts(IonStateOf(s), c).first);
        });
        sensor.AddCommand("UNITS" + n + "=?", [c](SimSensor& s, const std::string&) {
            return Text(Texts(IonStateOf(s), c).second);
        });
    }
    // "OPEN=<c>,<t>,<e>" picks the channel's table of an electrode kind; "OPEN <t>" the table of the
    // first channel's electrode. The table commands then work on it (SimCalibration).
    sensor.AddCommand("OPEN", [](SimSensor& s, const std::string& arg) {
        IonState& state = IonStateOf(s);
        int channel = 0, electrode = Electrode(state.kind, state.channels[0].quantity);
        std::string letter = arg;
        if (arg.size() >= 5 && arg[1] == ',' && arg[3] == ',') {
            int e = 0;
            if (!(arg[0] == '0' || arg[0] == '1') || !ToThreeDigits(arg.substr(4), e) || e < 1)
                return NoData();
            channel = std::min(arg[0] - '0', ChannelCount(state.kind) - 1);
            electrode = e;
            letter = arg.substr(2, 1);
        }
        if (letter != "B" && letter != "U") return NoData();
        Select(s, state, {channel, electrode});
        s.Config().calibration.open = letter[0];
        return NoData();
    });
    // The present potential of the open table's channel, as the stream would send it.
    sensor.AddCommand("RAW",
                      [](SimSensor& s, const std::string&) { return Text(Number(s.Config().offset)); });
}

double IonValue(const SimSensor& sensor, uint64_t, int channel, double wave) {
    return IonChannelValue(sensor, channel, wave);
}

}  // namespace

double IonChannelValue(const SimSensor& sensor, int channel, double potential) {
    const IonState* st = sensor.ModelState<IonState>();
    if (!st || channel < 0 || channel >= ChannelCount(st->kind)) return potential;
    const IonChannel& ch = st->channels[channel];
    if (ch.quantity == 0) return potential;
    const int electrode = Electrode(st->kind, ch.quantity);
    const CalibrationConfig& c = TablesOf(sensor, *st, {channel, electrode});
    const double index = ActivityIndex(ch.table == 'U' ? c.user : c.base, c.base, potential);
    switch (st->kind) {
        case Kind::TwoChannel047:
            return ch.quantity <= 5 ? index : std::pow(10.0, -index);
        case Kind::TwoChannel007:
            return std::pow(10.0, -index) * 1000 * MolarMass(Ion(st->kind, electrode));
        default:
            return index;
    }
}

void RegisterIonModels(SimModelTable& table) {
    table.Add({"V047", "V007", "V079", "V099"}, {AddIonCommands, IonValue, {}});
}

}  // namespace sim
