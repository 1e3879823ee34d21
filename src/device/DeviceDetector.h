#pragma once
// Probes one candidate port on a thread of its own: opens it, asks the device who it is, and either
// publishes the opened device or logs why the probe failed. Detection starts one detector per
// candidate so that every port's settle time passes at once.
#include <QReadWriteLock>
#include <QString>
#include <cstdint>
#include <thread>

class tDevice;
class tSettings;

class tDeviceDetector {
public:
    // Starts the probe before it returns. settings is only read, and must outlive the detector.
    tDeviceDetector(const QString& devId, uint8_t deviceType, tSettings* settings, bool isBluetoothSerial);
    // Waits for the probe to end.
    ~tDeviceDetector();
    tDeviceDetector(const tDeviceDetector&) = delete;
    tDeviceDetector& operator=(const tDeviceDetector&) = delete;

    // Blocks until the probe has ended; safe to call again.
    void WaitFor();
    // The opened and identified device, or nullptr. The detector never frees it: whoever takes it
    // owns it.
    tDevice* GetDevice();
    // Why a device that answered was not taken, for the user (its identification did not read as
    // one); empty when it was taken or did not answer.
    QString GetRefusal();
    QString GetDevID() const { return DevID; }

protected:
    void Execute();

private:
    tSettings* Settings;
    QString DevID;
    tDevice* Device = nullptr;
    QString Refusal;
    QReadWriteLock Lock;
    uint8_t DeviceType;
    bool BluetoothSerial;
    std::thread Thread;
};
