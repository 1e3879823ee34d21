/*
 * Answers a simulated sensor's table, mode, ADC, range and amplifier commands and works out the
 * code it streams in raw output. SetCalibrationKey fills a CalibrationConfig from keys and values;
 * the handlers that AddCalibrationCommands registers read and change the config held by the
 * sensor. OPEN points the table commands at one table until CLOSE; with none open they work on the
 * active one, which TABLE picks. RawOutput looks at the active table alone, so edits to an open
 * table shape the output only if it is also active.
 */
#include "SimCalibration.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "SimReplies.h"
#include "SimSensor.h"
#include "SimText.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

Reply NoTables() {
    return {Reply::Rejected, std::string(1, static_cast<char>(NO_TABLES_STATUS))};
}

bool IsTableLetter(const std::string& s) {
    return s == "B" || s == "U";
}
bool IsModeLetter(const std::string& s) {
    return s == "L" || s == "S" || s == "A";
}

// A letter other than 'U' gives the base table, so letters are checked with IsTableLetter before
// they are stored.
CalibrationTable& TableOf(CalibrationConfig& c, char letter) {
    return letter == 'U' ? c.user : c.base;
}
// The open table, or the active one when none is open.
CalibrationTable& Current(CalibrationConfig& c) {
    return TableOf(c, c.open ? c.open : c.active);
}

// "raw:quantity, raw:quantity": an empty text is an empty table.
bool ParsePoints(const std::string& v, CalibrationTable& table) {
    // Points gather here first, so a text that fails part way leaves the table as it was.
    std::vector<std::pair<std::string, std::string>> points;
    for (size_t from = 0; from < v.size();) {
        size_t comma = v.find(',', from);
        if (comma == std::string::npos) comma = v.size();
        const std::string item = TrimBlanks(v.substr(from, comma - from));
        // Stepping on before the empty check lets a doubled or trailing comma pass. For the last
        // item comma is the text's length, so this also ends the loop.
        from = comma + 1;
        if (item.empty()) continue;
        const size_t colon = item.find(':');
        if (colon == std::string::npos) return false;
        const std::string raw = TrimBlanks(item.substr(0, colon));
        const std::string quantity = TrimBlanks(item.substr(colon + 1));
        if (raw.empty() || quantity.empty()) return false;
        points.emplace_back(raw, quantity);
    }
    if (points.size() > MAX_TABLE_POINTS) return false;
    table.points = std::move(points);
    return true;
}

// A number as the sensor's firmware reads it (either decimal separator).
bool ToNumber(std::string s, double& v) {
    // POINT splits at its first comma only, so decimal commas can reach this place: "2,1,5" is
    // stored as raw "2" and quantity "1,5", read here as 1.5.
    std::replace(s.begin(), s.end(), ',', '.');
    s = TrimBlanks(s);
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // Text left after the number, as in "12V", makes the whole entry unusable.
    return end && *end == '\0';
}

}  // namespace

double RawOutput(const CalibrationConfig& c, bool rawIsCode, double quantity) {
    std::vector<std::pair<double, double>> points;  // raw, quantity, by raw
    // Tables keep points as text and accept them unparsed, so entries that are not numbers are
    // passed over here.
    for (const auto& [raw, value] : (c.active == 'U' ? c.user : c.base).points) {
        double r = 0, q = 0;
        if (ToNumber(raw, r) && ToNumber(value, q)) points.emplace_back(r, q);
    }
    std::sort(points.begin(), points.end());
    // Segments whose quantity changes; the first that holds the quantity, else the nearer end.
    std::vector<size_t> segments;
    // A flat segment would divide by zero in the interpolation below. Dropping it leaves no gap,
    // since its neighbours meet at the same quantity.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (points[i].second != points[i + 1].second) segments.push_back(i);
    // Also reached when the points all share one quantity; the value goes out unrounded.
    if (segments.empty()) return quantity;
    size_t use = segments.front();
    bool inside = false;
    for (size_t i : segments) {
        const double lo = std::min(points[i].second, points[i + 1].second);
        const double hi = std::max(points[i].second, points[i + 1].second);
        // In a table that rises and falls, several segments can hold the quantity; the one with
        // the lowest raw values wins.
        if (quantity >= lo && quantity <= hi) {
            use = i;
            inside = true;
            break;
        }
    }
    // With points 0:0, 1:10 and 2:20, quantity 25 is 5 from the last end and 25 from the first, so
    // the last segment is extended: 1 + (25 - 10) * 1 / 10 = 2.5.
    if (!inside && std::abs(quantity - points[segments.back() + 1].second) <
                       std::abs(quantity - points[segments.front()].second))
        use = segments.back();
    const auto& [r0, q0] = points[use];
    const auto& [r1, q1] = points[use + 1];
    // Points 0:0 and 2:100 give raw 1 for quantity 50. Taken as volts with adcRef 3.3 and adcDrop
    // 4096, that is 1 * 4096 / 3.3 = 1241.2, sent as 1241.
    const double raw = r0 + (quantity - q0) * (r1 - r0) / (q1 - q0);
    double ref = 0, drop = 0;
    // Figures that do not parse, or a zero reference, leave the raw value unscaled.
    const bool scaled = !rawIsCode && ToNumber(c.adcRef, ref) && ToNumber(c.adcDrop, drop) && ref != 0;
    return std::round(scaled ? raw * drop / ref : raw);
}

void AddCalibrationCommands(SimSensor& sensor) {
    // Commands that only a sensor with tables understands.
    auto table = [&sensor](const std::string& name, auto handler) {
        // The handler is captured by value because it outlives this function. The config is
        // fetched at each call, so the check follows the current state of tables.
        sensor.AddCommand(name, [handler](SimSensor& s, const std::string& arg) {
            CalibrationConfig& c = s.Config().calibration;
            return c.tables ? handler(c, arg) : NoTables();
        });
    };
    table("OPEN", [](CalibrationConfig& c, const std::string& arg) {
        // Another letter changes nothing but gets the same empty reply. A second OPEN moves to the
        // new table without a CLOSE.
        if (IsTableLetter(arg)) c.open = arg[0];
        return NoData();
    });
    table("LENGTH", [](CalibrationConfig& c, const std::string&) {
        return Byte(static_cast<char>(Current(c).points.size()));
    });
    table("GET", [](CalibrationConfig& c, const std::string& arg) {
        const auto& points = Current(c).points;
        // Three digits at most keep stoul within range, and the digit check keeps it from throwing
        // on other text.
        if (arg.empty() || arg.size() > 3 || arg.find_first_not_of("0123456789") != std::string::npos)
            return Text("");
        const size_t i = std::stoul(arg);
        // Points count from 1, so 0 and numbers past the end answer an empty text.
        if (i < 1 || i > points.size()) return Text("");
        return Text(points[i - 1].first + "," + points[i - 1].second);
    });
    table("CLEAR", [](CalibrationConfig& c, const std::string&) {
        Current(c).points.clear();
        return NoData();
    });
    table("POINT", [](CalibrationConfig& c, const std::string& arg) {
        auto& points = Current(c).points;
        const size_t comma = arg.find(',');
        // A point without a comma or beyond the limit is dropped, with the same reply as a stored
        // one.
        if (comma != std::string::npos && points.size() < MAX_TABLE_POINTS)
            points.emplace_back(arg.substr(0, comma), arg.substr(comma + 1));
        return NoData();
    });
    table("CLOSE", [](CalibrationConfig& c, const std::string&) {
        c.open = 0;
        return NoData();
    });
    table("TABLE", [](CalibrationConfig& c, const std::string& arg) {
        if (arg == "?") return Byte(c.active);
        // An open table stays open, so the table commands go on using it until CLOSE.
        if (IsTableLetter(arg)) c.active = arg[0];
        return NoData();
    });

    // Registered without the table check, as are the commands below, so they also answer on a
    // sensor without tables.
    sensor.AddCommand("MODE", [](SimSensor& s, const std::string& arg) {
        CalibrationConfig& c = s.Config().calibration;
        if (arg == "?") return Byte(c.mode);
        if (IsModeLetter(arg)) c.mode = arg[0];
        return NoData();
    });
    sensor.AddCommand("RAW",
                      [](SimSensor& s, const std::string&) { return Text(s.Config().calibration.raw); });
    sensor.AddCommand("ADC_REF",
                      [](SimSensor& s, const std::string&) { return Text(s.Config().calibration.adcRef); });
    sensor.AddCommand("ADC_DROP",
                      [](SimSensor& s, const std::string&) { return Text(s.Config().calibration.adcDrop); });

    // The range: of the open or active table when it has one of its own, else the sensor's.
    auto range = [](std::string CalibrationTable::*limit, std::string SensorConfig::*fallback, bool write) {
        return [limit, fallback, write](SimSensor& s, const std::string& arg) {
            SensorConfig& cfg = s.Config();
            CalibrationConfig& c = cfg.calibration;
            // An empty limit means the table has none of its own: reads then fall back to the
            // sensor's. A write goes to the table and leaves the sensor's limit alone, unless
            // there are no tables.
            std::string& own = Current(c).*limit;
            if (!write) return Text(c.tables && !own.empty() ? own : cfg.*fallback);
            (c.tables ? own : cfg.*fallback) = arg;
            return NoData();
        };
    };
    sensor.AddCommand("MIN_VALUE=?", range(&CalibrationTable::minValue, &SensorConfig::minValue, false));
    sensor.AddCommand("MAX_VALUE=?", range(&CalibrationTable::maxValue, &SensorConfig::maxValue, false));
    sensor.AddCommand("MIN_VALUE", range(&CalibrationTable::minValue, &SensorConfig::minValue, true));
    sensor.AddCommand("MAX_VALUE", range(&CalibrationTable::maxValue, &SensorConfig::maxValue, true));

    // The amplifier settings; a param. entry of the same name answers in their place.
    auto amplifier = [&sensor](const std::string& name, std::string CalibrationConfig::*member) {
        auto handler = [name, member](bool write) {
            return [name, member, write](SimSensor& s, const std::string& arg) {
                // Looked up at each call, and by reads and writes alike, so a written value is the
                // one read back.
                auto param = s.Config().params.find(name);
                std::string& value =
                    param != s.Config().params.end() ? param->second : s.Config().calibration.*member;
                if (!write) return Text(value);
                value = arg;
                return NoData();
            };
        };
        sensor.AddCommand(name + "=?", handler(false));
        sensor.AddCommand(name, handler(true));
    };
    amplifier("GAIN_ST1", &CalibrationConfig::gainSt1);
    amplifier("GAIN_ST2", &CalibrationConfig::gainSt2);
    amplifier("OUT_OFFSET", &CalibrationConfig::outOffset);
}

bool SetCalibrationKey(CalibrationConfig& c, const std::string& key, const std::string& v) {
    if (key == "tables") {
        std::string lower = v;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        c.tables = lower != "none";
        return lower == "none" || lower == "yes";
    }
    if (key == "base_table") return ParsePoints(v, c.base);
    if (key == "user_table") return ParsePoints(v, c.user);
    // The letter check comes first and ensures that v[0] exists; the comma operator then stores it
    // and yields true.
    if (key == "table") return IsTableLetter(v) && (c.active = v[0], true);
    if (key == "mode") return IsModeLetter(v) && (c.mode = v[0], true);
    if (key == "raw") return c.raw = v, true;
    if (key == "adc_ref") return c.adcRef = v, true;
    if (key == "adc_drop") return c.adcDrop = v, true;
    return false;
}

}  // namespace sim
