#pragma once
// Where the HID transport meets the system: the kernel's hidraw devices, or simulated devices that
// tests put in their place (no virtual HID device can be made without privileges). Plain C++ so the
// simulator in sim/ can implement it.
#include <cstdint>
#include <string>
#include <vector>

class tHidBackend {
public:
    virtual ~tHidBackend() = default;
    // The paths of the HID devices present now.
    virtual std::vector<std::string> DevicePaths() = 0;
    // Vendor and product id of a present device without opening it (an open device is exclusive).
    virtual bool DeviceIds(const std::string& path, uint16_t& vendor, uint16_t& product) = 0;
    // Opens a device exclusively for reading and writing: a non-blocking file descriptor on which each
    // read gives one input report and each write sends one output report (hidraw's rules: the report
    // number leads a report only when the device numbers its reports; a write always starts with it).
    // -1 with errno set on failure.
    virtual int Open(const std::string& path) = 0;
    virtual bool GetIds(int fd, uint16_t& vendor, uint16_t& product) = 0;
    virtual bool GetReportDescriptor(int fd, std::vector<uint8_t>& descriptor) = 0;
    virtual void Close(int fd) = 0;
};

// Installs a back end for the whole process; nullptr restores the kernel's hidraw. Not owned.
void SetHidBackend(tHidBackend* backend);
tHidBackend* GetHidBackend();
