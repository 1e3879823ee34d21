#pragma once
// The ion meters: the two-channel meters V047 (voltage, activity index or activity of five electrode
// kinds) and V007 (voltage, nitrate or chloride concentration), and the one-channel ion-selective
// sensors V079 (chloride) and V099 (nitrate) that give the electrode potential or the activity index.
// Per channel c: "SENSOR<c>=?" / "SENSOR<c>=<n>" the quantity, "TABLE<c>=?" / "TABLE<c>=B|U" the table
// in use, "MIN_VALUE<c>=?", "MAX_VALUE<c>=?", "CAPTION<c>=?" and "UNITS<c>=?" of the quantity shown.
// Each channel keeps a base and a user table per electrode kind; "OPEN=<c>,<t>,<e>" (or "OPEN <t>"
// for the channel's own electrode) opens one for the calibration table commands, and "RAW" answers
// the channel's present potential. The stream sends the potential (the device file's wave, in mV)
// converted by the channel's quantity and table.
#include <cstdint>
#include <string>

namespace sim {

class SimSensor;
class SimModelTable;

// The quantity a channel shows for a potential: the potential itself, or what the channel's table in
// use makes of it (activity index), and from that the activity or the concentration.
double IonChannelValue(const SimSensor& sensor, int channel, double potential);

void RegisterIonModels(SimModelTable& table);

}  // namespace sim
