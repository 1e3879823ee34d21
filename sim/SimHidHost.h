#pragma once
// Simulated USB HID devices behind the HID transport's back end: each open device is one end of a
// datagram socket pair (one report per read or write, as on hidraw), served by a thread of its own
// that feeds the output reports' bytes to a directly attached simulated sensor and sends what it
// answers as input reports: byte 0 the report number, byte 1 the count of bytes that follow (255 for
// a full report), then the bytes.
//
// Like a firmware that reads NUL-terminated requests out of fixed-size reports, the device takes an
// output report's bytes up to and including the first NUL; a report without NUL continues a request
// that does not fit in one report. The zeros after the NUL only fill the report.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HidBackend.h"
#include "SimConfig.h"

namespace sim {

struct HidConfig {
    DeviceConfig device;   // a directly attached sensor (kind=sensor)
    int inputLength = 64;  // report lengths with the number byte, as the program counts them
    int outputLength = 64;
    uint8_t inputId = 1;
    uint8_t outputId = 2;
    bool numbered = true;  // false: the descriptor declares no report ids
    uint16_t vendor = 0x16C0;
    uint16_t product = 0x05DF;
    std::vector<uint8_t> descriptor;  // empty: built from the lengths and ids
    bool descriptorFails = false;     // the descriptor cannot be read
};

// The descriptor of one vendor-defined input and one output report.
std::vector<uint8_t> HidReportDescriptor(const HidConfig& config);

class SimHidHost : public tHidBackend {
public:
    SimHidHost();
    ~SimHidHost() override;
    SimHidHost(const SimHidHost&) = delete;
    SimHidHost& operator=(const SimHidHost&) = delete;

    // Adds a device and gives its path ("sim-hid:1", ...).
    std::string Add(const HidConfig& config);

    // For tests: the output reports the device took, whole; the requests its sensor received; the
    // input reports sent; the next input report made to claim more bytes than it holds; an input
    // report of the test's own (number byte first; shorter than the input length: a short report),
    // sent at once ahead of anything the device sends later; the device vanishing (reads then end, as
    // when a device is unplugged).
    std::vector<std::string> OutputReports(const std::string& path);
    std::vector<std::string> Requests(const std::string& path);
    size_t InputReportsSent(const std::string& path);
    void CorruptNextCount(const std::string& path);
    bool SendInputReport(const std::string& path, const std::string& report);
    void Vanish(const std::string& path);

    std::vector<std::string> DevicePaths() override;
    bool DeviceIds(const std::string& path, uint16_t& vendor, uint16_t& product) override;
    int Open(const std::string& path) override;
    bool GetIds(int fd, uint16_t& vendor, uint16_t& product) override;
    bool GetReportDescriptor(int fd, std::vector<uint8_t>& descriptor) override;
    void Close(int fd) override;

private:
    struct Device;
    Device* Find(const std::string& path);
    Device* FindByFd(int fd);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace sim
