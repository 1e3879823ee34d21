#pragma once
// The motion sensors: three-axis accelerometers (R747, R740), the gyroscope (R746) and the
// accelerometers with angular rates (R777, R770). They stream nibble-decimal values on a list of
// channels (axes 0-2, rates 3-5, the radio level 0-100 on 15), each channel with a wave of its own;
// answer "ADC_REF", "ADC_DROP", one-byte "MODE=?" and "RANGE=?", take "MODE=N"/"MODE=A" and
// "RANGE=0".."RANGE=3" (the range sets "MIN_VALUE=?"/"MAX_VALUE=?"), keep settable zero levels
// "ZERO_X".."ZERO_Z" that the axes are measured from, give live readings "CURRENT_X=?".. and keep
// "GYRO_THRESHOLD" and "GYRO_NOISE". The combined accelerometer-gyroscopes (R773, R447, R273) stream
// accelerations in m/s^2 on channels 0-2 and angular rates in rad/s on 3-5, each within its range;
// they answer one-byte "ACC_RANGE=?" (0-3) and "GYRO_RANGE=?" (0-4), take "ACC_RANGE=n" and
// "GYRO_RANGE=n" without reply, and give each range's limits for "ACC_MIN_VALUE=?", "ACC_MAX_VALUE=?",
// "GYRO_MIN_VALUE=?" and "GYRO_MAX_VALUE=?" with a decimal comma.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

class SimSensor;
struct SensorConfig;

struct MotionWave {
    std::string wave = "sine";  // sine, ramp, square, const
    double offset = 0;
    double amplitude = 5;
    double periodMs = 2000;
};

struct MotionConfig {
    std::vector<int> channels;        // empty: the model's own list
    std::map<int, MotionWave> waves;  // absent: a sine of the axis, a level of 80 on channel 15
    char mode = 'N';
    char range = '0';
    std::string zero[3] = {"0", "0", "0"};
    std::string gyroThreshold = "1.0";
    std::string gyroNoise = "0.5";
    char accRange = '0';   // combined sensors: 2 g to 16 g
    char gyroRange = '0';  // combined sensors: 2.18 to 34.8 rad/s
};

bool IsMotionModel(const std::string& model);
// The combined accelerometer-gyroscopes.
bool IsAccGyroModel(const std::string& model);
void AddMotionCommands(SimSensor& sensor);
// channel_list = 0, 1, 2, 15; wave.<n>, offset.<n>, amplitude.<n>, period_ms.<n>; motion_mode (N/A),
// motion_range (0-3), zero_x/zero_y/zero_z, gyro_threshold, gyro_noise, acc_range (0-3), gyro_range
// (0-4); key in lower case.
bool SetMotionKey(SensorConfig& s, const std::string& key, const std::string& v);
// The stream bytes of one sample: every channel of the list, each after its select byte.
std::string MotionSample(const SimSensor& sensor, uint64_t index);
// The value a channel shows at a sample (in the sensor's mode and range, after its zero level).
double MotionValue(const SimSensor& sensor, uint64_t index, int channel);

}  // namespace sim
