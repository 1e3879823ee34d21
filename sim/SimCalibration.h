#pragma once
// A sensor's calibration tables: the base table 'B' and the user table 'U', each a list of points
// (raw value, quantity) with its range, the active table, the interpolation mode and the ADC
// figures; the table commands and device-file keys.
#include <string>
#include <utility>
#include <vector>

namespace sim {

class SimSensor;

struct CalibrationTable {
    std::vector<std::pair<std::string, std::string>> points;  // raw value, quantity, as sent
    std::string minValue, maxValue;  // the range; empty: the sensor's min_value / max_value
};

struct CalibrationConfig {
    bool tables = true;  // false: the table commands are rejected with status 5
    CalibrationTable base, user;
    char active = 'B';  // TABLE: 'B' or 'U'
    char open = 0;      // the table between OPEN and CLOSE, 0 when none
    char mode = 'L';    // MODE: 'L' linear, 'S' spline, 'A' raw ADC output
    std::string raw = "0";
    std::string adcRef = "3.3";
    std::string adcDrop = "4096";
    // The amplifier settings read and written as GAIN_ST1, GAIN_ST2 and OUT_OFFSET, unless the
    // device file gives them as param. entries.
    std::string gainSt1 = "0", gainSt2 = "0", outOffset = "0";
};

// The status byte of a table command that a sensor without tables rejects.
inline constexpr int NO_TABLES_STATUS = 5;
// A table holds at most this many points: LENGTH answers one signed byte.
inline constexpr size_t MAX_TABLE_POINTS = 127;

// What a sensor in raw output (MODE=A) streams for a quantity: the ADC code that its active table
// turns into that quantity, rounded. The table's raw values are codes when rawIsCode (a sensor whose
// date has dots), else volts, coded at adc_drop over adc_ref. Outside the table the end segments go
// on; with fewer than two usable points the quantity itself goes out.
double RawOutput(const CalibrationConfig& c, bool rawIsCode, double quantity);

// OPEN, LENGTH, GET, CLEAR, POINT, CLOSE, TABLE, MODE, RAW, ADC_REF, ADC_DROP, the range of the open
// or active table (MIN_VALUE, MAX_VALUE), and GAIN_ST1, GAIN_ST2, OUT_OFFSET.
void AddCalibrationCommands(SimSensor& sensor);
// tables (none), base_table and user_table ("raw:quantity, ..."), table, mode, raw, adc_ref, adc_drop;
// key in lower case. False when the key is none of them or its value is bad.
bool SetCalibrationKey(CalibrationConfig& c, const std::string& key, const std::string& v);

}  // namespace sim
