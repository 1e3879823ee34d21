#pragma once
// Combined sensors W747 (temperature, pressure, acidity, illuminance, relative humidity) and W749
// (temperature, acidity, illuminance, relative humidity): fixed quantities streamed at once as the
// channels of one sensor, while "SRC_CHANNEL=<n>" chooses the channel that "MIN_VALUE=?",
// "MAX_VALUE=?", "CAPTION=?", "UNITS=?", "TABLE=?" (rejected for a channel without tables), "ADC_REF",
// "ADC_DROP" and "MODE=?" / "MODE=<L|S|A>" answer for ("SRC_CHANNEL=?" reads it back). In mode A a
// channel streams its converter code (0 to 4095 over its scale) in place of its value.
// Device-file keys: ch<c>.range ("min:max"), ch<c>.caption, ch<c>.units, ch<c>.table (yes / no), and
// streamed, how many channels (from channel 0) the stream carries: all of them when absent.
namespace sim {

class SimModelTable;

void RegisterCombinedModels(SimModelTable& table);

}  // namespace sim
