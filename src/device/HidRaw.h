#pragma once
// One open USB HID device: fixed-size reports written and read over the back end's file descriptor,
// with waits that a stop eventfd ends at once. Report lengths count the report number byte, as the
// Windows HID stack does, and every report read or written starts with that byte.
//
// The HID read loop of the measurement thread uses it through tDevice::GetHandle():
//     tHidRaw* hid = static_cast<tHidRaw*>(handle);
//     std::vector<uint8_t> report(hid->InputLength());
//     int got = 0;
//     switch (hid->Read(report.data(), 10000, stopEventFd, got)) { ... }
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class tHidBackend;

class tHidRaw {
public:
    enum class tResult {
        Done,           // completed at once
        DoneAfterWait,  // completed after waiting for the device
        Timeout,        // nothing within the time-out
        Stopped,        // the stop descriptor became readable first
        WaitError,      // the wait itself failed
        Failed          // the system refused the transfer; LastError() says why
    };

    // Opens path exclusively; null with the system's message in error.
    static std::unique_ptr<tHidRaw> Open(const QString& path, QString& error);
    ~tHidRaw();
    tHidRaw(const tHidRaw&) = delete;
    tHidRaw& operator=(const tHidRaw&) = delete;

    // The paths of the HID devices present now (/dev/hidrawN, sorted).
    static std::vector<QString> DevicePaths();
    // Vendor and product id of a present device, read without opening it.
    static bool DeviceIds(const QString& path, uint16_t& vendor, uint16_t& product);
    // Vendor and product id of the open device.
    bool GetIds(uint16_t& vendor, uint16_t& product);
    // Reads the report descriptor, then takes the report lengths from it; false when the descriptor
    // cannot be read, or cannot be parsed.
    bool ReadReportDescriptor();
    bool ParseReportLengths();
    int InputLength() const { return InputLength_; }
    int OutputLength() const { return OutputLength_; }

    // Writes one output report of OutputLength() bytes (byte 0 the report number), waiting up to
    // timeoutMs in all for the device to take it; written is the count the system took.
    tResult Write(const uint8_t* report, int timeoutMs, int& written);
    // Reads one input report into report (InputLength() bytes, byte 0 the report number, zero-filled
    // behind a shorter report), waiting up to timeoutMs in all (negative: for ever) or until stopFd (an
    // eventfd, or -1 for none) becomes readable; got is the length of the report read with its number
    // byte (less than InputLength() for a short report), else 0.
    tResult Read(uint8_t* report, int timeoutMs, int stopFd, int& got);
    // Throws away the input reports the device has queued.
    void Flush();
    // The system's message for the last failure.
    QString LastError() const { return LastError_; }
    // The open device's file descriptor.
    int FileDescriptor() const { return Fd; }

private:
    tHidRaw(tHidBackend* backend, int fd) : Backend(backend), Fd(fd) {}
    using tClock = std::chrono::steady_clock;
    // Waits until the descriptor is ready or the deadline (tClock::time_point::max(): none) passes.
    tResult Wait(short events, tClock::time_point deadline, int stopFd);
    void SetError(int error);

    tHidBackend* Backend;
    int Fd;
    std::vector<uint8_t> Descriptor;
    bool Numbered = true;
    int InputLength_ = 0;
    int OutputLength_ = 0;
    QString LastError_;
};
