#pragma once
// The two-state sensors: photogates and switches (G746, G749 four and two channels; G747 one), the
// dose-rate meter (G547) and the pulse counter (G577). Their commands ("SENSORS=?", "SENSOR_TYPE",
// "POWER", "AUTO_POWER", "COOPERATIVE", "VIEW"), their device-file keys and their state stream:
// - G747, G547, G577: one state a sample; at periods of 100 and 200 us a byte carries three samples
//   (bits 6, 5, 4, oldest first), else one (bit 4);
// - G746, G749: a byte per pair of channels a sample, bit 7 clear for channels 0 and 1 (bits 4 and 5),
//   set for channels 2 and 3; in the cooperative mode one byte a sample with the state in bit 4.
// A set command is acknowledged with no data; a switch without a magnet refuses the magnet commands.
#include <cstdint>
#include <string>

namespace sim {

class SimSensor;
struct SensorConfig;

struct DigitalConfig {
    int mask = -1;  // the "SENSORS=?" byte; -1: every channel of the model
    char view = 'N';
    int sensorType = 0;
    bool power = false;
    char autoPower = '0';
    bool cooperative = false;
    bool magnet = true;  // false: a switch, which refuses "POWER=" and "AUTO_POWER="
    // A pulse train (wave = pulses): a high of pulse_high_ms in the middle of every pulse_period_ms,
    // every long_every-th of them long_high_ms long instead.
    double pulsePeriodMs = 1000;
    double pulseHighMs = 5;
    double longHighMs = 60;
    int longEvery = 0;
    // From this time on (ms after the start) the sensor sends 0xF6, the sensor-lost byte; -1: never.
    int lostAfterMs = -1;
};

// True for the model codes above.
bool IsDigitalModel(const std::string& model);
// The commands of the sensor's model (nothing for other models).
void AddDigitalCommands(SimSensor& sensor);
// mask, view, sensor_type, power, auto_power, cooperative, magnet (yes/no), pulse_period_ms,
// pulse_high_ms, long_high_ms, long_every, lost_after_ms; key in lower case.
bool SetDigitalKey(SensorConfig& s, const std::string& key, const std::string& v);
// The stream bytes that sample index completes (empty while a three-sample byte is not full yet).
std::string DigitalSample(const SimSensor& sensor, uint64_t index);
// The state of a channel at a sample.
bool DigitalState(const SimSensor& sensor, uint64_t index, int channel);

}  // namespace sim
