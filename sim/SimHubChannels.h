#pragma once
// Multichannel devices LD47 and LD49: several sub-sensors behind one connection, all streamed at
// once (each value behind its channel's select byte), while the commands answer for the channel
// chosen with "SRC_CHANNEL=<n>" ("SRC_CHANNEL=?" reads it back): "NAME=?", "HW_NAME=?", the scale
// ("MIN_VALUE=?", "MAX_VALUE=?"; a motion block "ACC_MIN_VALUE=?" ... "GYRO_MAX_VALUE=?"),
// "CAPTION=?", "UNITS=?", "TABLE=?" (rejected for a channel without tables), "ADC_REF", "ADC_DROP",
// and each sub-sensor's settings: "VOLTAGE" (D or A), "RANGE" (moving the scale of G079 and S047),
// "ZERO", "ACC_RANGE", "GYRO_RANGE", "SCOPE"; "TUNING" starts a direct device's tuning.
// Device-file keys per channel c (0 to 15): ch<c>.name, ch<c>.hw_name, ch<c>.range ("min:max"),
// ch<c>.caption, ch<c>.units, ch<c>.table (yes / no).
namespace sim {

class SimModelTable;

void RegisterHubChannelModels(SimModelTable& table);

}  // namespace sim
