/*
 * Builds a sysfs-like folder tree in which simulated serial devices appear as USB converters. The
 * constructor lays the bus and driver folders, which must be there before AddNode puts its links
 * into them. Add starts a pseudo-terminal host and passes its path to AddNode, which writes the
 * attribute files and links.
 */
#include "SimKernelFTDI.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace sim {
namespace fs = std::filesystem;

namespace {
// The folder must exist already. The stream is tested after writing, so a failed open raises the
// error too.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

std::string Hex4(uint16_t v) {
    char s[8];
    std::snprintf(s, sizeof s, "%04x", v);
    return s;
}
}  // namespace

SimKernelFTDI::SimKernelFTDI(std::string root) : root_(std::move(root)) {
    fs::create_directories(fs::path(root_) / "bus/usb/devices");
    fs::create_directories(fs::path(root_) / "bus/usb-serial/devices");
    fs::create_directories(fs::path(root_) / "bus/usb-serial/drivers/ftdi_sio");
}

SimPtyHost& SimKernelFTDI::Add(DeviceConfig config, const std::string& portPath, uint16_t product) {
    // The host comes first because the tree needs its terminal path. Holding it by unique_ptr
    // keeps the returned reference valid when hosts_ grows.
    auto host = std::make_unique<SimPtyHost>(std::move(config));
    AddNode(host->SlavePath(), portPath, product);
    hosts_.push_back(std::move(host));
    return *hosts_.back();
}

void SimKernelFTDI::AddNode(const std::string& node, const std::string& portPath, uint16_t product) {
    // Numbers count every converter, with or without a host, so n need not match an index in
    // hosts_.
    const size_t n = ttyDirs_.size();
    const std::string tty = TtyName(n);
    const std::string usbName = "1-" + portPath;
    const fs::path usb = fs::path(root_) / "devices/pci0000:00/0000:00:14.0/usb1" / usbName;
    const fs::path interface = usb / (usbName + ":1.0");
    const fs::path port = interface / tty;
    fs::create_directories(port / "tty" / tty);
    WriteFile(usb / "idVendor", "0403\n");
    WriteFile(usb / "idProduct", Hex4(product) + "\n");
    WriteFile(usb / "busnum", "1\n");
    WriteFile(usb / "devpath", portPath + "\n");
    WriteFile(usb / "serial", "SIM" + std::to_string(n) + "\n");
    WriteFile(usb / "product", "Simulated converter\n");
    WriteFile(interface / "bInterfaceNumber", "00\n");
    WriteFile(port / "latency_timer", "16\n");
    // A uevent's DEVNAME is relative to /dev.
    const std::string devName = node.rfind("/dev/", 0) == 0 ? node.substr(5) : ".." + node;
    // /dev/pts/3 is written as pts/3, and /tmp/x as ../tmp/x.
    WriteFile(port / "tty" / tty / "uevent",
              "MAJOR=188\nMINOR=" + std::to_string(n) + "\nDEVNAME=" + devName + "\n");
    // The links store root_ as it was given, so a relative root would be resolved from the link's
    // own folder.
    fs::create_directory_symlink(fs::path(root_) / "bus/usb-serial/drivers/ftdi_sio", port / "driver");
    fs::create_directory_symlink(port, fs::path(root_) / "bus/usb-serial/devices" / tty);
    fs::create_directory_symlink(usb, fs::path(root_) / "bus/usb/devices" / usbName);
    ttyDirs_.push_back(port.string());
}

std::string SimKernelFTDI::LatencyFile(size_t n) const {
    return ttyDirs_.at(n) + "/latency_timer";
}

}  // namespace sim
