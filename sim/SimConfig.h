#pragma once
// What the simulated devices are: read from a small text file (format in README.md).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SimCalibratedModels.h"
#include "SimCalibration.h"
#include "SimDigital.h"
#include "SimMotion.h"
#include "SimSingleLine.h"
#include "SimService.h"
#include "SimSubChannels.h"
#include "SimTwoQuantity.h"

namespace sim {

// Lost and Empty stream, in place of every value, the sensor-lost byte 0xF6 or the empty-block byte 0xF4.
enum class Fault { None, Silent, Garbage, Short, Broken, Vanish, Lost, Empty };
Fault FaultFromName(const std::string& name);

struct SensorConfig {
    int port = 0;
    std::string state;  // "" a sensor, or "NULL" / "ERROR" for a hub port's LIST entry
    std::string model = "T001";
    std::string version = "1.0";
    std::string date = "01.09.2024";
    std::string serial = "00000001";
    int ports = 0;      // the port count a directly attached sensor reports in INFO
    int speed = 38400;  // the link speed a directly attached sensor reports in INFO
    int channels = 1;   // nibble-decimal channels (each value preceded by its select byte when > 1)
    std::string coding = "decimal";  // "decimal" (nibble-decimal) or "digital" (state bytes)
    std::string wave = "sine";       // sine, ramp, square, const, count
    double amplitude = 10.0;
    double offset = 20.0;
    double wavePeriodMs = 1000.0;
    int decimals = 2;
    int freq = 100000;  // sampling period in microseconds
    int minFreq = 1000;
    int maxFreq = 1000000;
    std::string minValue = "0";
    std::string maxValue = "100";
    std::string caption;
    std::string units;
    std::map<std::string, std::string> params;  // further "NAME=?" answers, settable with "NAME=v"
    std::vector<std::string> hardwareSensors;   // a multi-sensor device's hardware sensors (SimMultiSensor)
    int activeHardwareSensor = 0;
    int tuningMs = 500;    // a direct sensor's tuning time and result byte (SimTuning)
    int tuningResult = 0;
    // Calibration tables and the commands around them (SimCalibration).
    CalibrationConfig calibration;
    // The two-state sensors' settings and pulse trains (SimDigital).
    DigitalConfig digital;
    // The motion sensors' channels, waves and settings (SimMotion).
    MotionConfig motion;
    // The quantities behind "SUB_CHANNEL=<n>" (SimSubChannels).
    SubChannelConfig subChannels;
    // The two-quantity sensors' second channel and settings (SimTwoQuantity).
    TwoQuantityConfig twoQuantity;
    // The settings of the calibrated models that have them (SimCalibratedModels).
    ModelSettings settings;
    // The range sensors' ranges, the rig's range and tares, the voltmeter's voltage kinds (SimSingleLine).
    SingleLineConfig singleLine;
    // Device-file keys read by the sensor's model in the model table (SimModelTable), in lower case.
    std::map<std::string, std::string> modelKeys;
};

struct DeviceConfig {
    std::string transport = "pty";  // ftdi, ble, pty
    std::string id;  // FTDI location id (a 32-bit number), Bluetooth LE advertised name; unused for pty
    bool hub = true;
    std::string name = "HUB4";
    std::string version = "2.0";
    std::string date = "01.09.2024";
    std::string serial = "00000100";
    int ports = 4;  // at most 4: LIST answers one 39-byte entry per port
    int packetSize = 256;
    int packetMs = 20;
    char separator = ',';
    int mtu = 23;
    // Bluetooth LE: the services and the characteristics of every service the peripheral offers, the
    // action bits per characteristic (absent: write and notify), and a library call that fails with
    // error code 5: "open", "mtu", "services", "characteristics", "actions", "notify".
    std::vector<uint16_t> bleServices{0xFFE0};
    std::vector<uint16_t> bleCharacteristics{0xFFE1};
    std::map<uint16_t, uint32_t> bleActions;
    std::string bleFail;
    Fault fault = Fault::None;
    int vanishAfterMs = 300;
    // Firmware blocks and the device's own sampling parameter (SimService).
    ServiceConfig service;
    std::vector<SensorConfig> sensors;  // a hub's sensors by port; a direct device's one sensor
};

struct Config {
    bool radio = true;  // the Bluetooth LE adapter is on
    std::vector<DeviceConfig> devices;
};

// Parses the text; unknown keys and malformed lines are reported in errors and skipped, and so is a
// device whose FTDI location id is not a number.
Config ParseConfig(const std::string& text, std::vector<std::string>* errors = nullptr);
bool LoadConfigFile(const std::string& path, Config& config, std::vector<std::string>* errors = nullptr);

// The file's name in the program folder.
inline const char* const CONFIG_FILE = "tarvel-sim.txt";

}  // namespace sim
