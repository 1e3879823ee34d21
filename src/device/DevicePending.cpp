// The USB HID and Bluetooth LE transports of tDevice are not part of this build yet: opening such a
// device fails with a clear message, and their exchanges fail.
#include "Device.h"
#include "Exceptions.h"
#include "LogFile.h"

void tDevice::OpenHID(const QString&, tSettings*) {
    throw Exception(QStringLiteral("tDevice::OpenHID: USB HID devices are not supported yet"));
}

void tDevice::OpenBLE(const QString&, tSettings*) {
    throw Exception(QStringLiteral("tDevice::OpenBLE: Bluetooth LE devices are not supported yet"));
}

bool tDevice::SendRequestHID(const uint8_t*, int, bool log, int, int, uint8_t*) {
    if (log) LogLine(QStringLiteral("SEND: USB HID devices are not supported yet"));
    return false;
}

bool tDevice::SendRequestBLE(const uint8_t*, int, bool log, int, int, uint8_t*) {
    if (log) LogLine(QStringLiteral("SEND: Bluetooth LE devices are not supported yet"));
    return false;
}

void tDevice::CloseHID() {
    Handle = InvalidDeviceHandle();
}

void tDevice::DrainHID() {
    HidQueue.clear();
}
