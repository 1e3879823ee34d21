#pragma once
// The candidate ports of each transport, as the detection passes probe them: the device id a
// detector opens and whether the device is one the Bluetooth presence poll watches. The system
// queries stay at the edges (SerialPortNames, TestTtyPaths, HID ids through the back end) so the
// derivation itself is plain data in, data out.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct tDeviceCandidate {
    QString DevID;
    bool Bluetooth = false;
    bool operator==(const tDeviceCandidate& o) const { return DevID == o.DevID && Bluetooth == o.Bluetooth; }
};

// One HID device as the back end reports it.
struct tHidPort {
    QString Path;
    bool IdsRead = false;  // false: its ids could not be read
    uint16_t Vendor = 0;
    uint16_t Product = 0;
};

class tDeviceCandidates {
public:
    // FTDI: one candidate per node, its location id in decimal.
    static std::vector<tDeviceCandidate> FTDI(const std::vector<uint32_t>& locationIds);
    // COM: the system's tty names ("ttyACM0"; rfcomm ports are Bluetooth serial), then the test's
    // tty paths, which must lie under /dev/ (a path elsewhere is put in errors and skipped).
    static std::vector<tDeviceCandidate> COM(const QStringList& ttyNames, const QStringList& extraPaths,
                                             QStringList* errors);
    // The number of a HID_VID / HID_PID text ("vid_0483", "VID_0483", "0483": hexadecimal after an
    // optional "vid_" or "pid_"); false when it holds none.
    static bool HidIdNumber(const QString& text, uint16_t& value);
    // HID: the devices whose ids equal the numbers of the vendor and product texts.
    static std::vector<tDeviceCandidate> HID(const std::vector<tHidPort>& ports, uint16_t vendor,
                                             uint16_t product);
    // Bluetooth LE: one per scan record, name TAB identifier.
    static std::vector<tDeviceCandidate> BLE(const std::vector<std::pair<QString, QString>>& records);

    // The tty names the system lists now (Qt SerialPort), sorted with ttyS10 after ttyS9.
    static QStringList SerialPortNames();
    // The tty paths a test gives in place of the system's ports (pseudo-terminals, which the system
    // does not list as serial ports): the colon-separated paths of the environment variable
    // TARVEL_TEST_TTYS.
    static QStringList TestTtyPaths();
};
