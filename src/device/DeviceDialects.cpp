// The two command dialects of tDevice: hub mode (text requests, 39-byte text replies) and direct mode
// (one-letter requests, a status byte first).
#include <QByteArray>
#include <QStringList>
#include <vector>

#include "Cp1251.h"
#include "Device.h"
#include "DeviceLog.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "FTDILink.h"
#include "LogFile.h"
#include "SerialLink.h"
#include "StringTable.h"
#include "Utils.h"

namespace {

constexpr int REPLY = 39;
constexpr int RELAY_DATA = 129;  // the most data bytes a relayed reply may carry
// How long a request made while measuring waits for the thread to write it: a few read periods.
constexpr int MEASURING_WRITE_WAIT = 2000;

QByteArray Bytes(const uint8_t* p, int n) {
    return QByteArray(reinterpret_cast<const char*>(p), n);
}

QString Text(const QByteArray& b) {
    return cp1251::Decode(b);
}

// Trims blanks and control characters at both ends, as the readers of replies do.
QString Padded(const QString& s) {
    return s.leftJustified(REPLY, u' ');
}

QString StatusError(const char* word, int status) {
    return QString::fromLatin1(word) + QStringLiteral(": Error #18(%1)").arg(status, 3, 10, QChar(u'0'));
}

}  // namespace

bool tDevice::SendRequest(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount,
                          uint8_t* reply) {
    // While a measurement runs the link carries the stream and belongs to the thread, and until its
    // stop has ended, to the stop.
    if (MeasureThread || StopUnderWay) {
        if (log) LogLine(QStringLiteral("SEND: refused, the measurement owns the link"));
        return false;
    }
    return SendOnLink(data, count, log, timeoutMs, replyCount, reply);
}

bool tDevice::SendOnLink(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount,
                         uint8_t* reply) {
    if (DeviceType > DEVICE_TYPE_BLE) throw Exception(LoadStr(6151));
    switch (DeviceType) {
        case DEVICE_TYPE_FTDI:
            return SendRequestFTDI(data, count, log, timeoutMs, replyCount, reply);
        case DEVICE_TYPE_COM:
            return SendRequestCOM(data, count, log, timeoutMs, replyCount, reply);
        case DEVICE_TYPE_HID:
            return SendRequestHID(data, count, log, timeoutMs, replyCount, reply);
        default:
            return SendRequestBLE(data, count, log, timeoutMs, replyCount, reply);
    }
}

// A text request: the text and its NUL.
bool tDevice::SendText(const QByteArray& request, int timeoutMs, int replyCount, uint8_t* reply) {
    QByteArray bytes = request;
    bytes.append('\0');
    return SendRequest(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()),
                       true, timeoutMs, replyCount, reply);
}

tDeviceInfo tDevice::ParseInfo(const QByteArray& reply) {
    QString text = TrimReply(Text(reply));
    const QChar sep = text.contains(u'\t') ? u'\t' : u',';
    auto next = [&]() {
        qsizetype p = text.indexOf(sep);
        QString field = p < 0 ? text : text.left(p);
        text = p < 0 ? QString() : text.mid(p + 1);
        return field;
    };
    tDeviceInfo info;
    info.Name = next();
    info.Version = next();
    info.Date = next();
    bool ok = false;
    const int ports = next().toInt(&ok, 10);
    info.PortCount = ok ? static_cast<uint8_t>(ports) : 0;
    info.Serial = next();
    info.Speed = next();
    return info;
}

bool tDevice::IsHubInfo(const QByteArray& reply) {
    const QString text = TrimReply(Text(reply));
    const QStringList fields = text.split(text.contains(u'\t') ? u'\t' : u',');
    if (fields.size() < 4 || fields[0].trimmed().isEmpty()) return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t') return false;
    // The port count: decimal digits only, as a hub writes it.
    const QString ports = fields[3].trimmed();
    if (ports.isEmpty() || ports.size() > 3) return false;
    for (const QChar c : ports)
        if (c < u'0' || c > u'9') return false;
    return ports.toInt() <= 255;
}

QString tDevice::UnexpectedInfoText() const {
    // The model is named when an earlier identification told it.
    const QString device = KnownModel.isEmpty() ? LoadStr(6152) : LoadStr(6153).arg(KnownModel);
    return LoadStr(6154).arg(device, GetDisplayName());
}

bool tDevice::GetInfo(tDeviceInfo& info, bool log) {
    InfoUnrecognised = false;
    if (!InfoName.isEmpty()) KnownModel = InfoName;
    InfoName.clear();
    InfoSerial.clear();
    uint8_t reply[REPLY] = {};
    bool ok;
    if (HubMode) {
        static const uint8_t request[] = {'I', 'N', 'F', 'O', 0};
        ok = SendRequest(request, 5, log, 500, REPLY, reply);
    } else {
        static const uint8_t request[] = {'I', 0};
        uint8_t status = 0xFF;
        const bool answered = SendRequest(request, 2, log, 1500, 1, &status);
        ok = answered && status == 0 && SendRequest(nullptr, 0, log, 1000, REPLY, reply);
        // A sensor that answers its identification with another status answers, but not as a sensor
        // does: it is named as a device whose description is not recognised.
        if (answered && status != 0) {
            InfoUnanswered = true;
            InfoUnrecognised = true;
            if (log) LogLine(QStringLiteral("INFO: the reply's status is %1").arg(status));
            return false;
        }
    }
    InfoUnanswered = !ok;
    if (!ok) return false;
    // A reply that is no description would take a hub with no ports, or a sensor by a name that is
    // none: the device is not taken.
    if (!IsHubInfo(Bytes(reply, REPLY))) {
        InfoUnrecognised = true;
        if (log)
            LogLine(QStringLiteral("INFO: the reply is not recognised: ") +
                    QString::fromLatin1(Bytes(reply, REPLY).toHex(' ')));
        return false;
    }
    info = ParseInfo(Bytes(reply, REPLY));
    PortCount = info.PortCount;
    bool numeric = false;
    const int speed = info.Speed.toInt(&numeric, 10);
    Speed = numeric ? speed : 0;
    InfoName = info.Name;
    InfoSerial = info.Serial;
    return true;
}

bool tDevice::GetList(tDeviceInfo& hubInfo, std::map<unsigned char, tInfo>& ports) {
    if (!HubMode) {
        tDeviceInfo info;
        if (!GetInfo(info, true)) return false;
        ports[0] = info;
        return true;
    }
    // A hub has at most four ports, whatever its INFO reply says.
    const int count = std::min<int>(hubInfo.PortCount, 4);
    if (hubInfo.PortCount > 4)
        LogLine(QStringLiteral("LIST: the hub reports %1 ports, only 4 are read").arg(hubInfo.PortCount));
    std::vector<uint8_t> list(static_cast<size_t>(count) * REPLY + 1);
    if (!SendText("LIST", 500 * count, REPLY * count, list.data())) return false;
    for (int i = 0; i < count; ++i) {
        const QString entry = TrimReply(Text(Bytes(list.data() + i * REPLY, REPLY)).mid(2));
        tInfo& port = ports[static_cast<unsigned char>(i)];
        port.Name = entry;
        if (entry == QLatin1String("NULL") || entry == QLatin1String("ERROR")) continue;
        uint8_t reply[REPLY] = {};
        if (!SendText("ID " + QByteArray::number(i), 500, REPLY, reply)) return false;
        port = ParseInfo(Bytes(reply, REPLY));
    }
    return true;
}

bool tDevice::Reset() {
    if (HubMode) {
        uint8_t reply[REPLY] = {};
        return SendText("RESET", 6000, REPLY, reply) &&
               Text(Bytes(reply, REPLY)).startsWith(QLatin1String("RESET: Ok."));
    }
    uint8_t status = 0xFF;
    return SendText("R", 1000, 1, &status) && status == 0;
}

bool tDevice::SetFreq(int port, int value) {
    if (HubMode) {
        uint8_t reply[REPLY] = {};
        return SendText("FREQ " + QByteArray::number(port) + ' ' + QByteArray::number(value), 500, REPLY,
                        reply) &&
               Text(Bytes(reply, REPLY)).startsWith(QLatin1String("FREQ: Ok."));
    }
    uint8_t status = 0xFF;
    return SendText("F " + QByteArray::number(value), 500, 1, &status) && status == 0;
}

// Reads the relayed reply that follows an accepted CONNECT. Lengths from the device are bounded by
// what was read and by the relay's buffer.
bool tDevice::RelayedReply(int replyLength, int timeoutMs, QString& reply) {
    if (replyLength < 0) {
        uint8_t length = 0;
        if (!SendRequest(nullptr, 0, true, timeoutMs, 1, &length)) return false;
        if (length > RELAY_DATA) {
            LogLine(QStringLiteral("RECV: relayed length %1 exceeds %2 bytes").arg(length).arg(RELAY_DATA));
            return false;
        }
        uint8_t data[RELAY_DATA] = {};
        if (!SendRequest(nullptr, 0, true, timeoutMs, length, data)) return false;
        reply = Text(Bytes(data, length));
        return true;
    }
    const int k = std::min(replyLength, RELAY_DATA);
    uint8_t data[RELAY_DATA + 1] = {};
    if (!SendRequest(nullptr, 0, true, timeoutMs, k + 1, data)) return false;
    if (data[0] > k) {
        LogLine(QStringLiteral("RECV: relayed length %1 exceeds the %2 bytes read").arg(data[0]).arg(k));
        return false;
    }
    reply = Text(Bytes(data + 1, data[0]));
    return true;
}

bool tDevice::SendSensorCommand(int port, const QString& command, QString& reply, int replyLength) {
    const QByteArray text = cp1251::Encode(command);
    const QByteArray n = QByteArray::number(text.size());
    if (HubMode) {
        // While the hub streams, a request without reply data goes out through the measurement thread
        // between two packets; the hub relays it to the sensor without an answer, the stream being the
        // link's only output.
        if (MeasureThread && replyLength == 0) {
            reply.clear();
            if (MeasureThread->WriteRequest(
                    "CONNECT " + QByteArray::number(port) + ' ' + n + ' ' + text + '\0',
                    MEASURING_WRITE_WAIT))
                return true;
            reply = Padded(QStringLiteral("CONNECT: Error #14"));
            return false;
        }
        uint8_t ack[REPLY] = {};
        if (!SendText("CONNECT " + QByteArray::number(port) + ' ' + n + ' ' + text, 200, REPLY, ack))
            return false;
        reply = Text(Bytes(ack, REPLY));
        if (TrimReply(reply) != QLatin1String("CONNECT: Ok.")) return false;
        if (replyLength == 0) return true;
        return RelayedReply(replyLength, 600, reply);
    }
    // While the sensor streams, a request without reply data goes out through the measurement
    // thread; the sensor carries it out without an answer, the stream being the link's only output.
    if (MeasureThread && replyLength == 0) {
        reply.clear();
        if (MeasureThread->WriteRequest("C " + n + ' ' + text + '\0', MEASURING_WRITE_WAIT)) return true;
        reply = Padded(QStringLiteral("CONNECT: Error #14"));
        return false;
    }
    uint8_t status = 0;
    if (!SendText("C " + n + ' ' + text, 1000, 1, &status)) {
        reply = Padded(QStringLiteral("CONNECT: Error #14"));
        return false;
    }
    if (status != 0) {
        reply = Padded(StatusError("CONNECT", status));
        return false;
    }
    reply = Padded(QStringLiteral("CONNECT: Ok."));
    if (replyLength != 0) return RelayedReply(replyLength, 1000, reply);
    // No data expected: the device still sends its length byte (normally 0); data it announces but
    // that was never read is not taken.
    uint8_t length = 0;
    if (!SendRequest(nullptr, 0, true, 1000, 1, &length)) return false;
    reply.clear();
    return true;
}

bool tDevice::SendTextRequest(const QString& command, int replyLength, int timeoutMs, QString& reply) {
    QByteArray bytes = cp1251::Encode(command);
    if (!bytes.isEmpty()) bytes.append('\0');
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(replyLength, 0)) + 1);
    const bool ok =
        SendRequest(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()), true,
                    timeoutMs, std::max(replyLength, 0), buffer.data());
    if (ok) reply = Text(Bytes(buffer.data(), std::max(replyLength, 0)));
    return ok;
}

bool tDevice::WriteFirmwareBlock(int address, const QString& hexData, QString& reply) {
    const QByteArray args = QByteArray::number(address) + ' ' + cp1251::Encode(hexData);
    if (HubMode) {
        uint8_t buffer[REPLY + 1] = {};
        if (!SendText("BOOT " + args, 1500, REPLY, buffer)) {
            reply = QStringLiteral("BOOT Failed.");
            return false;
        }
        reply = Text(Bytes(buffer, REPLY));
        return TrimReply(reply) == QLatin1String("BOOT: Ok.");
    }
    uint8_t status = 0;
    if (!SendText("B " + args, 1500, 1, &status)) {
        reply = QStringLiteral("BOOT: Error #14");
        return false;
    }
    if (status != 0) {
        reply = StatusError("BOOT", status);
        return false;
    }
    reply = Padded(QStringLiteral("BOOT: Ok."));
    return true;
}

QString tDevice::Test() {
    if (!HubMode) throw Exception(LoadStr(6155));
    uint8_t buffer[256] = {};
    if (!SendText("TEST", 1000, 256, buffer)) return QStringLiteral("Send \"TEST\" failed.");
    QString result;
    for (int i = 255; i >= 0; --i)
        if (buffer[i] != i) result += LoadStr(6156).arg(i).arg(buffer[i]);
    return result;
}

void tDevice::SetSerialNumber(const QString& serial) {
    QByteArray digits = cp1251::Encode(serial);
    digits = digits.size() >= 8 ? digits.left(8) : digits.rightJustified(8, '0');
    uint8_t reply = 0;
    SendText("N " + digits, 500, 1, &reply);
}
