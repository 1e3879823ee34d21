#pragma once
// Simulated devices presented as FTDI converters of the kernel's ftdi_sio driver: each behind a
// pseudo-terminal of its own, with a sysfs tree laid out under a folder of the test's (the program
// reads it in place of /sys when TARVEL_TEST_SYSFS names it). Each converter is a USB device of vendor
// 0403 on bus 1, in the root port of its path, whose usb-serial port is bound to ftdi_sio and whose
// tty's uevent names the pseudo-terminal as its device node.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SimPtyHost.h"

namespace sim {

class SimKernelFTDI {
public:
    // Lays the bare tree (the USB bus and the registered ftdi_sio driver) in root, which must exist.
    explicit SimKernelFTDI(std::string root);
    SimKernelFTDI(const SimKernelFTDI&) = delete;
    SimKernelFTDI& operator=(const SimKernelFTDI&) = delete;

    const std::string& Root() const { return root_; }
    // A simulated device as the converter in USB port portPath ("2", "1.4"); raises
    // std::runtime_error when no pseudo-terminal can be had.
    SimPtyHost& Add(DeviceConfig config, const std::string& portPath, uint16_t product = 0x6001);
    // A converter whose tty names node (an absolute path; one outside /dev is named relative to /dev
    // through "..") with no simulated device behind it.
    void AddNode(const std::string& node, const std::string& portPath, uint16_t product = 0x6001);
    // The latency_timer attribute of the n-th converter added.
    std::string LatencyFile(size_t n) const;
    // The tty name (ttyUSB<n>) of the n-th converter added.
    static std::string TtyName(size_t n) { return "ttyUSB" + std::to_string(n); }

private:
    std::string root_;
    std::vector<std::string> ttyDirs_;
    std::vector<std::unique_ptr<SimPtyHost>> hosts_;
};

}  // namespace sim
