/*
 * Fills in calibration tables for two pressure sensors and adds a filter setting to one of them.
 * The register function hands the model table one hook per model, which SimSensor runs at the end
 * of its constructor. The hooks write into the sensor's own config, which by then holds the device
 * file's values, so a default goes only where a field is still empty.
 */
#include "SimPressureModels.h"

#include <string>

#include "SimModelTable.h"
#include "SimSensor.h"

namespace sim {
namespace {

using Reply = SimSensor::Reply;

// A table's points and range unless the device file gave them.
void DefaultTable(CalibrationTable& table, const char* points, const char* min, const char* max) {
    if (table.points.empty()) {
        std::string text = points;
        for (size_t from = 0; from < text.size();) {
            size_t comma = text.find(',', from);
            if (comma == std::string::npos) comma = text.size();
            // For "0:0,4000:200" the first pass stores ("0", "0") and moves from to 4; the second
            // finds no further comma, stores ("4000", "200") and ends the loop. Each item needs
            // its colon.
            const std::string item = text.substr(from, comma - from);
            const size_t colon = item.find(':');
            table.points.emplace_back(item.substr(0, colon), item.substr(colon + 1));
            from = comma + 1;
        }
    }
    // Points, minimum and maximum are filled separately, so a device file may give just one of
    // them.
    if (table.minValue.empty()) table.minValue = min;
    if (table.maxValue.empty()) table.maxValue = max;
}

void AddRangeTables(SimSensor& sensor) {
    CalibrationConfig& c = sensor.Config().calibration;
    DefaultTable(c.base, "0:0,4000:200", "0", "200");
    DefaultTable(c.user, "0:0,4000:20", "0", "20");
}

struct FilterState {
    std::string value = "1";
};

void AddBloodPressureCommands(SimSensor& sensor) {
    // Codes of a tenth of a millimetre of mercury, from -50 mm Hg on.
    DefaultTable(sensor.Config().calibration.base, "0:-50,4000:350", "-50", "350");
    sensor.AddCommand("FILTER", [](SimSensor& s, const std::string& arg) {
        std::string& value = s.ModelState<FilterState>().value;
        if (arg == "?") return Reply{Reply::Byte, value.substr(0, 1)};
        // Only decimal digits pass; an empty text, a sign or a space is refused with status 2 and
        // the old value stays.
        if (arg.empty() || arg.find_first_not_of("0123456789") != std::string::npos)
            return Reply{Reply::Rejected, std::string(1, '\2')};
        value = arg;
        return Reply{Reply::None, {}};
    });
}

}  // namespace

void RegisterPressureModels(SimModelTable& table) {
    table.Add({"D747"}, {AddRangeTables, nullptr, {}});
    table.Add({"D047"}, {AddBloodPressureCommands, nullptr, {}});
}

}  // namespace sim
