// The stream sensors' models: the temperature sensor with a choice of resolution (F727), the syringe
// (L747) whose volume follows its plunger, and the rotation sensor (G947) that reports revolutions or
// radians per second. The averaging temperature, mass and humidity sensors (F729, Q947, S947, S949)
// need nothing beyond the common commands and their device-file ranges.
#include <cmath>
#include <cstdlib>

#include "SimModelTable.h"
#include "SimReplies.h"
#include "SimSensor.h"

namespace sim {
namespace {

// A number with '.' or ',' as its decimal point; false for anything else.
bool ReadNumber(std::string text, double& out) {
    for (char& c : text)
        if (c == ',') c = '.';
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string FixedNumber(double v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// F727: "MODE=<i>" picks 9 + i bits; the temperature comes in steps of 0.5 °C at 9 bits, halved with
// every further bit.
struct F727State {
    int mode = 3;
};

void AddF727(SimSensor& sensor) {
    sensor.AddCommand("MODE", [](SimSensor& s, const std::string& arg) {
        if (arg.size() == 1 && arg[0] >= '0' && arg[0] <= '3') s.ModelState<F727State>().mode = arg[0] - '0';
        return NoData();
    });
    sensor.AddCommand("MODE=?", [](SimSensor& s, const std::string&) {
        return Text(std::to_string(s.ModelState<F727State>().mode));
    });
}

double F727Value(const SimSensor& sensor, uint64_t, int, double wave) {
    const F727State* state = sensor.ModelState<F727State>();
    const double step = 0.5 / (1 << (state ? state->mode : 3));
    return std::round(wave / step) * step;
}

// L747: each "DOWN" or "UP" moves the plunger by kStrokeMm, so the volume changes by the syringe's
// cross-section times the stroke; "ZERO" makes the present volume the zero; "DIAMETER=<mm>" sets the
// cross-section (either decimal point). The stream sends the volume in ml.
constexpr double kStrokeMm = 0.5;

struct L747State {
    double volumeMl = 0;
    double zeroMl = 0;
    double diameterMm = 10;
    std::string diameterText;  // as last received
    int moves = 0;
    bool started = false;
};

L747State& Syringe(SimSensor& s) {
    L747State& state = s.ModelState<L747State>();
    if (!state.started) {
        state.started = true;
        state.volumeMl = s.Config().offset;
    }
    return state;
}

void Move(SimSensor& s, int direction) {
    L747State& state = Syringe(s);
    const double area = M_PI * state.diameterMm * state.diameterMm / 4;  // mm²
    state.volumeMl += direction * area * kStrokeMm / 1000;
    ++state.moves;
}

void AddL747(SimSensor& sensor) {
    Syringe(sensor);
    sensor.AddCommand("ZERO", [](SimSensor& s, const std::string&) {
        L747State& state = Syringe(s);
        state.zeroMl = state.volumeMl;
        return NoData();
    });
    sensor.AddCommand("DOWN", [](SimSensor& s, const std::string&) {
        Move(s, -1);
        return NoData();
    });
    sensor.AddCommand("UP", [](SimSensor& s, const std::string&) {
        Move(s, +1);
        return NoData();
    });
    sensor.AddCommand("DIAMETER", [](SimSensor& s, const std::string& arg) {
        L747State& state = Syringe(s);
        state.diameterText = arg;
        double d = 0;
        if (arg == "?") return Text(FixedNumber(state.diameterMm));
        if (!ReadNumber(arg, d) || d <= 0)
            return SimSensor::Reply{SimSensor::Reply::Rejected, std::string(1, '\3')};
        state.diameterMm = d;
        return NoData();
    });
}

double L747Value(const SimSensor& sensor, uint64_t, int, double) {
    const L747State* state = sensor.ModelState<L747State>();
    return state ? state->volumeMl - state->zeroMl : sensor.Config().offset;
}

// G947: "MEASURE=N" revolutions per second, "MEASURE=R" radians per second, answered with the letter
// in force ("MEASURE=?" asks it); "TYPE=S" / "TYPE=T" likewise. The value range and the sampling
// periods follow the unit; the stream is the wave in revolutions per second, times 2π in radians.
struct G947State {
    char measure = 'N';
    char type = 'S';
};

struct G947Unit {
    const char* minValue;
    const char* maxValue;
    int minFreq, maxFreq, freq;
};

const G947Unit& UnitOf(char measure) {
    static const G947Unit revolutions{"0", "50", 20000, 1000000, 20000};
    static const G947Unit radians{"0", "320", 40000, 1000000, 40000};
    return measure == 'R' ? radians : revolutions;
}

G947State& Rotation(SimSensor& s) {
    G947State& state = s.ModelState<G947State>();
    return state;
}

void AddG947(SimSensor& sensor) {
    G947State& state = Rotation(sensor);
    const auto unit = sensor.Config().modelKeys.find("unit");
    if (unit != sensor.Config().modelKeys.end() && (unit->second == "R" || unit->second == "N"))
        state.measure = unit->second[0];
    sensor.AddCommand("MEASURE", [](SimSensor& s, const std::string& arg) {
        G947State& st = Rotation(s);
        if (arg == "N" || arg == "R") {
            st.measure = arg[0];
            s.Config().freq = UnitOf(st.measure).freq;
        }
        return Byte(st.measure);
    });
    sensor.AddCommand("TYPE", [](SimSensor& s, const std::string& arg) {
        G947State& st = Rotation(s);
        if (arg == "S" || arg == "T") st.type = arg[0];
        return Byte(st.type);
    });
    sensor.AddCommand("MIN_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(UnitOf(Rotation(s).measure).minValue);
    });
    sensor.AddCommand("MAX_VALUE=?", [](SimSensor& s, const std::string&) {
        return Text(UnitOf(Rotation(s).measure).maxValue);
    });
    sensor.AddCommand("MIN_FREQ=?", [](SimSensor& s, const std::string&) {
        return Text(std::to_string(UnitOf(Rotation(s).measure).minFreq));
    });
    sensor.AddCommand("MAX_FREQ=?", [](SimSensor& s, const std::string&) {
        return Text(std::to_string(UnitOf(Rotation(s).measure).maxFreq));
    });
    sensor.AddCommand("FREQ=?",
                      [](SimSensor& s, const std::string&) { return Text(std::to_string(s.Config().freq)); });
}

double G947Value(const SimSensor& sensor, uint64_t, int, double wave) {
    const G947State* state = sensor.ModelState<G947State>();
    return state && state->measure == 'R' ? wave * 2 * M_PI : wave;
}

}  // namespace

void RegisterStreamModels(SimModelTable& table) {
    table.Add({"F727"}, {AddF727, F727Value, {}});
    table.Add({"L747"}, {AddL747, L747Value, {}});
    table.Add({"G947"}, {AddG947, G947Value, {"unit"}});
}

}  // namespace sim
