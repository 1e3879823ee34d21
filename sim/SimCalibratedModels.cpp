/*
 * Adds the setting commands of a fixed table of sensor models to a simulated sensor and keeps its
 * value range and wave in step with them. Registration looks the model up, keeps a copy of the
 * starting wave as a base, and gives each command a handler that shares this base. A handler that
 * changes a setting stores it in the sensor's configuration and then has range, offset, amplitude
 * and wave worked out afresh from the base. The keys of the device file fill the same settings, so
 * they have to be read before registration, which puts defaults only where a setting is still
 * empty.
 */
#include "SimCalibratedModels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "SimConfig.h"
#include "SimReplies.h"
#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

// NaN compares unequal even to itself, so this mark can be tested only with std::isnan, never with
// ==.
constexpr double kNone = NAN;

// One choice of a setting: its letter or digit, the value range it gives in the sensor's first unit
// (none: the range stays as the other settings give it), and the factor of its unit.
struct Choice {
    char key;
    double min, max;
    double scale;
};
// The pointer to member names the field of ModelSettings that holds the choice, so one handler and
// one loop in Apply serve every setting.
struct Setting {
    const char* head;
    std::string ModelSettings::*state;
    std::vector<Choice> choices;
    const char* start;  // the choice after power-on
};
// The table fills the flags by position: "{}, false, true" after the codes means no settings, no
// ZERO, but BALANCE. A new flag therefore belongs at the end.
struct Model {
    std::vector<const char*> codes;
    std::vector<Setting> settings;
    bool zero = false;       // ZERO
    bool balance = false;    // BALANCE
    bool rangeList = false;  // MINMAX and RANGE over the listed ranges
    bool valueMode = false;  // "0", "1", "6"
};

const std::vector<Choice> kMagnetUnits = {{'T', kNone, kNone, 1}, {'G', kNone, kNone, 10}};
const std::vector<Choice> kKinds = {{'D', kNone, kNone, 1}, {'A', kNone, kNone, 1}};

// Built on the first call and kept until the program ends; the command handlers hold pointers and
// references into it, so it must stay static and unchanged.
const std::vector<Model>& Models() {
    static const std::vector<Model> models = {
        {{"S747"},
         {{"MEASURE", &ModelSettings::measure, {{'D', -180, 180, 1}, {'R', -180, 180, M_PI / 180}}, "D"}}},
        {{"S049", "S040", "S046"}, {{"MEASURE", &ModelSettings::measure, kMagnetUnits, "T"}}, true},
        {{"S047"},
         {{"MEASURE", &ModelSettings::measure, kMagnetUnits, "T"},
          {"SENSOR", &ModelSettings::sensor, {{'M', -40, 40, 1}, {'E', -5, 5, 1}}, "M"}},
         true},
        {{"S042"},
         {{"MEASURE", &ModelSettings::measure, kMagnetUnits, "T"},
          {"SENSOR", &ModelSettings::sensor, {{'M', -80, 80, 1}, {'E', -5, 5, 1}}, "M"}},
         true},
        {{"N747"},
         {{"MEASURE", &ModelSettings::measure, {{'N', -10, 10, 1}, {'G', -10, 10, 1000 / 9.80665}}, "N"}}},
        {{"N749", "Q747", "Q040", "Q047", "Q774"}, {}, false, true},
        {{"G047"}, {}, false, false, true},
        {{"U949"}, {{"RANGE", &ModelSettings::range, {{'0', 0, 2, 1}, {'1', 0, 10, 1}}, "0"}}},
        {{"U940"}, {{"RANGE", &ModelSettings::range, {{'0', 0, 2, 1}, {'1', 0, 20, 1}}, "1"}}},
        {{"V649"},
         {{"RANGE", &ModelSettings::range, {{'0', -300, 300, 1}, {'1', -3000, 3000, 1}}, "0"},
          {"VOLTAGE", &ModelSettings::voltage, kKinds, "D"}}},
        {{"V677", "V679", "V607", "V609", "V676", "V671", "V697", "V699", "V664"},
         {{"VOLTAGE", &ModelSettings::voltage, kKinds, "D"}}},
        {{"V647", "V147"}, {}, false, false, false, true},
    };
    return models;
}

const Model* ModelOf(const std::string& code) {
    for (const Model& m : Models())
        for (const char* c : m.codes)
            if (code == c) return &m;
    return nullptr;
}

// The ranges G047 lists, in its own order.
const double kIlluminanceRanges[][2] = {{0, 1000}, {0, 10000}, {0, 100000}};
// Both the modulus in MINMAX and the upper limit in RANGE, so it has to equal the number of rows
// above.
constexpr int kIlluminanceRangeCount = 3;

Reply Rejected(int status) {
    return {Reply::Rejected, std::string(1, static_cast<char>(status))};
}

// The power-on wave and range, taken once.
struct Base {
    std::string wave, minValue, maxValue;
    double offset = 0, amplitude = 0;
};

// Sets the value range and the stream from the settings.
void Apply(SensorConfig& c, const Model& m, const Base& base) {
    const ModelSettings& st = c.settings;
    double scale = 1, min = kNone, max = kNone;
    bool alternating = false;
    for (const Setting& s : m.settings) {
        const std::string& now = st.*s.state;
        for (const Choice& ch : s.choices) {
            // A state that matches no choice adds nothing: the factor stays as it was and no
            // limits are set.
            if (now.size() != 1 || now[0] != ch.key) continue;
            scale *= ch.scale;
            if (!std::isnan(ch.min)) min = ch.min, max = ch.max;
            if (std::string(s.head) == "VOLTAGE" && ch.key == 'A') alternating = true;
        }
    }
    // Range "1" gives 0 to 10000; a digit outside the list leaves the base limits in force.
    if (m.rangeList) {
        const int i = st.range.size() == 1 ? st.range[0] - '0' : 0;
        if (i >= 0 && i < kIlluminanceRangeCount)
            min = kIlluminanceRanges[i][0], max = kIlluminanceRanges[i][1];
    }
    c.minValue = std::isnan(min) ? base.minValue : Number(min * scale);
    c.maxValue = std::isnan(max) ? base.maxValue : Number(max * scale);
    c.amplitude = base.amplitude * scale;
    c.offset = base.offset * scale;
    c.wave = base.wave;
    if (alternating) {
        // The alternating quantity's magnitude: never below zero.
        c.minValue = "0";
        // Lifts a wave that swings by its amplitude about the offset: offset -3 and amplitude 2
        // give 5, so it runs from 3 to 7.
        c.offset = std::fabs(c.offset) + c.amplitude;
    }
    if (m.valueMode && st.valueMode == 1) {
        // The RMS value of the wave: steady.
        c.wave = "const";
        // Half the squared amplitude is the mean square of a sine: offset 3 and amplitude 4 give
        // sqrt(9 + 8), about 4.12. The base wave set above comes back once the mode is 0 again.
        c.offset = std::sqrt(c.offset * c.offset + c.amplitude * c.amplitude / 2);
    }
}

}  // namespace

// Does nothing for a model outside the table. Call it once the configuration is complete, since
// the base is copied here and later changes to the wave there are overwritten by the next Apply.
void AddCalibratedModelCommands(SimSensor& sensor) {
    const Model* m = ModelOf(sensor.Config().model);
    if (!m) return;
    auto base = std::make_shared<Base>();
    {
        SensorConfig& c = sensor.Config();
        base->wave = c.wave;
        base->minValue = c.minValue;
        base->maxValue = c.maxValue;
        base->offset = c.offset;
        base->amplitude = c.amplitude;
        // The base is already copied at this point; Apply below overwrites the very fields it was
        // taken from.
        for (const Setting& s : m->settings)
            if ((c.settings.*s.state).empty()) c.settings.*s.state = s.start;
        if (m->rangeList && c.settings.range.empty()) c.settings.range = "0";
        Apply(c, *m, *base);
    }
    // A command the device file names fails with its status.
    auto guarded = [](const std::string& head, SimSensor::Handler h) {
        // The failing command is looked up at each call, and its handler is not run, so the
        // settings stay as they were. A "?" query fails likewise.
        return [head, h](SimSensor& s, const std::string& arg) {
            const ModelSettings& st = s.Config().settings;
            if (st.failHead == head) return Rejected(st.failStatus);
            return h(s, arg);
        };
    };
    for (const Setting& setting : m->settings) {
        const std::string head = setting.head;
        // The reference is to the table's own entry, not to a loop variable, so it outlives this
        // function.
        sensor.AddCommand(head, guarded(head, [m, base, &setting](SimSensor& s, const std::string& arg) {
                              std::string& now = s.Config().settings.*setting.state;
                              if (arg == "?") return Byte(now.empty() ? '\0' : now[0]);
                              bool known = false;
                              for (const Choice& ch : setting.choices)
                                  known = known || (arg.size() == 1 && arg[0] == ch.key);
                              // An empty, longer or unknown argument is refused with status 2
                              // before anything is stored.
                              if (!known) return Rejected(2);
                              now = arg;
                              Apply(s.Config(), *m, *base);
                              return NoData();
                          }));
    }
    if (m->zero || m->balance) {
        const std::string head = m->zero ? "ZERO" : "BALANCE";
        sensor.AddCommand(head, guarded(head, [m, base](SimSensor& s, const std::string&) {
                              // The present value becomes the zero.
                              base->offset = 0;
                              Apply(s.Config(), *m, *base);
                              return NoData();
                          }));
    }
    if (m->rangeList) {
        sensor.AddCommand(
            "MINMAX", guarded("MINMAX", [](SimSensor& s, const std::string& arg) {
                int i = -1;
                sim::ToInt(arg, i, 10);
                const int count = s.Config().settings.minmaxCount;
                // A negative count sets no upper limit to the index.
                if (i < 0 || (count >= 0 && i >= count)) return Rejected(4);
                // Past the listed ranges the rows repeat with the upper limit ten times higher
                // each round: index 4 takes row 1 and gives 10000 * 10 = 100000. The integer
                // division is intended.
                const double* r = kIlluminanceRanges[i % kIlluminanceRangeCount];
                return Reply{Reply::Text,
                             Number(r[0]) + "," + Number(r[1] * std::pow(10, i / kIlluminanceRangeCount))};
            }));
        sensor.AddCommand("RANGE", guarded("RANGE", [m, base](SimSensor& s, const std::string& arg) {
                              std::string& now = s.Config().settings.range;
                              if (arg == "?") return Byte(now.empty() ? '0' : now[0]);
                              const int count = s.Config().settings.minmaxCount;
                              // Only listed ranges can be chosen, however many MINMAX reports: a
                              // count of 5 still allows '0' to '2', a count of 2 only '0' and '1'.
                              const int limit = count < 0 ? kIlluminanceRangeCount
                                                          : std::min(count, kIlluminanceRangeCount);
                              if (arg.size() != 1 || arg[0] < '0' || arg[0] - '0' >= limit)
                                  return Rejected(2);
                              now = arg;
                              Apply(s.Config(), *m, *base);
                              return NoData();
                          }));
    }
    if (m->valueMode) {
        for (const char* mode : {"0", "1"}) {
            const int v = mode[0] - '0';
            sensor.AddCommand(mode, guarded(mode, [m, base, v](SimSensor& s, const std::string&) {
                                  s.Config().settings.valueMode = v;
                                  Apply(s.Config(), *m, *base);
                                  return NoData();
                              }));
        }
        // The status byte: 0xEC while the sensor gives the RMS value, 0xAC for instantaneous values.
        sensor.AddCommand(
            "6", guarded("6", [](SimSensor& s, const std::string&) {
                return Byte(static_cast<char>(s.Config().settings.valueMode == 1 ? 0xEC : 0xAC));
            }));
    }
}

// Returns false both for an unknown key and for a bad value, and a bad value may already be stored
// by then. For the letter settings only the length is checked, not whether the model has that
// choice.
bool SetCalibratedModelKey(SensorConfig& s, const std::string& key, const std::string& v) {
    ModelSettings& st = s.settings;
    if (key == "measure") return st.measure = v, v.size() == 1;
    if (key == "sensor") return st.sensor = v, v.size() == 1;
    if (key == "range") return st.range = v, v.size() == 1;
    if (key == "voltage") return st.voltage = v, v.size() == 1;
    if (key == "value_mode") return ToInt(v, st.valueMode, 10) && (st.valueMode == 0 || st.valueMode == 1);
    if (key == "minmax_count") return ToInt(v, st.minmaxCount, 10);
    // "ZERO:4" makes ZERO fail with status 4; without a colon the whole text is the command and
    // the status keeps its present value.
    if (key == "fail") {
        const size_t colon = v.find(':');
        st.failHead = v.substr(0, colon);
        return colon == std::string::npos || ToInt(v.substr(colon + 1), st.failStatus, 10);
    }
    return false;
}

}  // namespace sim
