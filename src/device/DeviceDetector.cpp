/*
 * Opens one candidate device on a separate thread and identifies it, leaving either a ready device
 * or, at most, a refusal text. The constructor starts Execute, which stores its result under Lock;
 * the getters read it under the same lock. Before WaitFor has returned, an empty result may just
 * mean that the probe is still going on.
 */
#include "DeviceDetector.h"

#include <memory>

#include "Device.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "Sleeper.h"

tDeviceDetector::tDeviceDetector(const QString& devId, uint8_t deviceType, tSettings* settings,
                                 bool isBluetoothSerial)
    : Settings(settings), DevID(devId), DeviceType(deviceType), BluetoothSerial(isBluetoothSerial) {
    // Started in the body, when all members are initialised, because Execute uses them at once.
    Thread = std::thread([this] { Execute(); });
}

tDeviceDetector::~tDeviceDetector() {
    WaitFor();
}

void tDeviceDetector::WaitFor() {
    if (Thread.joinable()) Thread.join();
}

tDevice* tDeviceDetector::GetDevice() {
    QReadLocker locker(&Lock);
    return Device;
}

QString tDeviceDetector::GetRefusal() {
    QReadLocker locker(&Lock);
    return Refusal;
}

void tDeviceDetector::Execute() {
    // Every failure of the probe stays here: it is logged and the detector simply has no device.
    auto fail = [this](const QString& message) {
        LogLine(QStringLiteral("DevID ") + DevID + QStringLiteral(" error: ") + message);
    };
    // Declared outside the try so that the handlers can destroy the device before they log the
    // failure.
    std::unique_ptr<tDevice> device;
    try {
        device = std::make_unique<tDevice>(DevID, DeviceType, Settings, BluetoothSerial);
        QString error;
        if (!device->Init(error)) throw Exception(error);
        // The device needs a moment after opening before it answers.
        DeviceSleep(500);
        tDeviceInfo info;
        if (!device->GetInfo(info, true)) {
            if (device->IsInfoUnrecognised()) {
                QWriteLocker locker(&Lock);
                // Fetched before the throw, as the handler destroys the device that supplies the
                // text.
                Refusal = device->UnexpectedInfoText();
            }
            throw Exception(QStringLiteral("INFO failed."));
        }
        QWriteLocker locker(&Lock);
        // Ownership is given up only here, after the last step that can fail.
        Device = device.release();
    } catch (const Exception& e) {
        device.reset();
        fail(e.Message());
    } catch (const std::exception& e) {
        device.reset();
        fail(QString::fromUtf8(e.what()));
    } catch (...) {
        device.reset();
        fail(QStringLiteral("unknown exception"));
    }
}
