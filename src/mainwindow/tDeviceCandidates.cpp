/*
 * Turns what each transport reports into candidates holding an id and a Bluetooth flag. The list
 * builders keep their input order and drop no duplicates. SerialPortNames and TestTtyPaths read
 * the system and the environment, and their results have the form COM takes.
 */
#include "tDeviceCandidates.h"

#include <QSerialPortInfo>
#include <QtGlobal>
#include <algorithm>

std::vector<tDeviceCandidate> tDeviceCandidates::FTDI(const std::vector<uint32_t>& locationIds) {
    std::vector<tDeviceCandidate> list;
    for (uint32_t id : locationIds) list.push_back({QString::number(id), false});
    return list;
}

std::vector<tDeviceCandidate> tDeviceCandidates::COM(const QStringList& ttyNames,
                                                     const QStringList& extraPaths, QStringList* errors) {
    std::vector<tDeviceCandidate> list;
    for (const QString& name : ttyNames) list.push_back({name, name.startsWith(QLatin1String("rfcomm"))});
    // A device is opened as /dev/ + its id.
    const QString dev = QStringLiteral("/dev/");
    for (const QString& path : extraPaths) {
        // The size test refuses a bare "/dev/", which would leave an empty id. "/dev/pts/3"
        // becomes "pts/3".
        if (!path.startsWith(dev) || path.size() == dev.size()) {
            if (errors) errors->append(QStringLiteral("not a device path: ") + path);
            continue;
        }
        const QString name = path.mid(dev.size());
        list.push_back({name, name.startsWith(QLatin1String("rfcomm"))});
    }
    return list;
}

bool tDeviceCandidates::HidIdNumber(const QString& text, uint16_t& value) {
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("vid_"), Qt::CaseInsensitive) ||
        digits.startsWith(QLatin1String("pid_"), Qt::CaseInsensitive))
        digits = digits.mid(4);
    bool ok = false;
    const uint number = digits.toUInt(&ok, 16);
    // The first-character test refuses what toUInt would accept, such as a plus sign or a space
    // after the prefix. "vid_0483" gives 1155; "10000" exceeds 16 bits and fails, leaving value
    // untouched.
    if (!ok || digits.isEmpty() || number > 0xFFFF || !digits.at(0).isLetterOrNumber()) return false;
    value = static_cast<uint16_t>(number);
    return true;
}

std::vector<tDeviceCandidate> tDeviceCandidates::HID(const std::vector<tHidPort>& ports, uint16_t vendor,
                                                     uint16_t product) {
    std::vector<tDeviceCandidate> list;
    // Unread ids stay at their default 0, so without IdsRead they would match a search for 0 and
    // 0.
    for (const tHidPort& p : ports)
        if (p.IdsRead && p.Vendor == vendor && p.Product == product) list.push_back({p.Path, false});
    return list;
}

std::vector<tDeviceCandidate> tDeviceCandidates::BLE(
    const std::vector<std::pair<QString, QString>>& records) {
    std::vector<tDeviceCandidate> list;
    for (const auto& [name, id] : records) list.push_back({name + u'\t' + id, true});
    return list;
}

QStringList tDeviceCandidates::SerialPortNames() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names.append(info.portName());
    // Comparing length first puts ttyS9 before ttyS10, which plain text order would reverse.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

QStringList tDeviceCandidates::TestTtyPaths() {
    // An unset variable gives an empty list, and empty parts between colons are dropped.
    return qEnvironmentVariable("TARVEL_TEST_TTYS").split(u':', Qt::SkipEmptyParts);
}
