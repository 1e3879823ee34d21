#pragma once
// The optical sensors R617, R619, R610, R616, R564, R611 and R613 and the volume sensor S647, which
// answer "READY=?" with one byte (the device-file key ready_reply: "Y" by default, a letter, "none" for
// an empty byte, or "reject" for an error reply) and tune themselves after "TUNING"; R611 and R613 keep
// their LED ("LED_SELECT=?" answers its digit, "LED_SELECT=<n>" sets it; key led). The CO2 sensor U079
// keeps its reference concentration ("Concentration(ppm)=?", "Concentration(ppm)=<n>"; key
// concentration) and counts its calibrations ("Calibr=1"). The heating and power unit J449 keeps its
// power and experiment time ("POWER=?", "TIME=?", "POWER=<n>", "TIME=<n>"; keys power, time) and takes
// "STOP" and "COOLING", also while it streams.
namespace sim {

class SimModelTable;

void RegisterReadinessModels(SimModelTable& table);

}  // namespace sim
