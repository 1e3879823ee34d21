#include "tProgramSettings.h"

#include <stdexcept>

#include "Settings.h"

namespace {

struct Key {
    const char* name;
    tBoundedInt bound;
};

// Why each bound is enough: a device comes up within a few seconds of its port opening, and the start-up
// waits for it on the main thread; the FTDI driver takes a one-byte latency timer and transfer sizes
// from 64 bytes to 64 KiB; a HID sensor that still streams after a stop sends about a packet a
// millisecond, so a thousand reads drain a second of it; the presence poll and the Bluetooth LE scan
// are felt by the user, who waits for neither longer than a minute or half of one.
const Key kKeys[] = {
    {"Timeout", {0, 30000, 5000}},                  // ms to wait after a port opens
    {"Latency", {0, 255, 16}},                      // ms, the FTDI latency timer
    {"InSize", {64, 65536, 4096}},                  // bytes, the FTDI USB transfer size in
    {"OutSize", {64, 65536, 4096}},                 // bytes, the FTDI USB transfer size out
    {"MaxPackets", {1, 1000, 100}},                 // HID reports read after a stop
    {"CheckBluetoothTimeout", {100, 60000, 1000}},  // ms between Bluetooth presence checks
    {"BLEScanTime", {100, 30000, 2000}},            // ms of the Bluetooth LE scan
};

}  // namespace

const tBoundedInt& tProgramSettings::Bound(const QString& key) {
    for (const Key& k : kKeys)
        if (key.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) return k.bound;
    throw std::out_of_range("no bound for the program setting " + key.toStdString());
}

int tProgramSettings::Int(tSettings* settings, const QString& key) {
    const tBoundedInt& b = Bound(key);
    return settings ? b.Read(*settings, key, nullptr) : b.Default;
}

QStringList tProgramSettings::Check(tSettings& settings) {
    QStringList notes;
    for (const Key& k : kKeys) k.bound.Read(settings, QString::fromLatin1(k.name), &notes);
    return notes;
}
