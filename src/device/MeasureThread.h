#pragma once
// The seam between a device and its measurement thread. tDevice::Start creates the thread through
// CreateMeasureThread with these arguments; tDevice::Stop stops and deletes it. The thread's own
// read loops and framing live behind this interface.
#include <QByteArray>
#include <cstdint>
#include <memory>

#include "DeviceTypes.h"

class tSerialLink;

struct tMeasureThreadArgs {
    uint8_t StartMask = 0;
    bool FixWine = true;
    int DeviceNumber = 0;  // the device id as a number, 0 when it is not one
    uint8_t DeviceType = 0;
    // 0 hub protocol; positive: direct, switch the link to this speed; negative: direct at the
    // current speed; Bluetooth LE: service << 16 | write characteristic.
    int Speed = 0;
    void* Handle = nullptr;       // FTDI, HID or Bluetooth LE handle
    tSerialLink* Link = nullptr;  // the COM port or FTDI line the thread reads
};

class tMeasureThread {
public:
    virtual ~tMeasureThread() = default;
    // Asks the thread to end, wakes its waits, and returns once it has ended.
    virtual void Stop() = 0;
    virtual tPacket PopPacket() = 0;
    virtual int GetPacketCount() = 0;
    // Bluetooth LE notification bytes while the thread runs.
    virtual void AppendBLEData(const char* data, unsigned count) = 0;
};

// Creates and starts the thread; null when it could not be created.
std::unique_ptr<tMeasureThread> CreateMeasureThread(const tMeasureThreadArgs& args);
