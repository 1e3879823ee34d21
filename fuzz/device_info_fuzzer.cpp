// Fuzz target of the device identification: a device on a serial line whose every read takes the next
// bytes of the input, as a device would answer. The first byte picks the dialect (bit 0: the hub's);
// the rest is what the device sends. As the sensor list is built, the device answers INFO and then
// LIST with an ID per listed port (a direct sensor answers its INFO again), and each usable port then
// gets a sensor command with a text reply and one with a reply of its own length. Besides the
// sanitizers' findings it checks that fields come without their separators and within one reply, that
// the list holds at most four ports (one for a direct sensor), and that relayed replies stay within
// what their exchange can carry.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "Device.h"
#include "SerialLink.h"

namespace {

constexpr int kReply = 39;         // the length of an identification reply
constexpr int kRelayedData = 129;  // the most data a relayed reply carries

// The device's side of the line: every read hands out the next bytes the device sends; a read past
// them times out with what is left.
class AnsweringLine : public tSerialLink {
public:
    AnsweringLine(const uint8_t* data, size_t size) : data_(data), left_(size) {}
    bool GetTimeouts(tCommTimeouts& t) override {
        t = timeouts_;
        return true;
    }
    bool SetTimeouts(const tCommTimeouts& t) override {
        timeouts_ = t;
        return true;
    }
    bool Write(const uint8_t*, uint32_t count, uint32_t& written) override {
        written = count;
        return true;
    }
    bool Read(uint8_t* into, uint32_t count, uint32_t& read) override {
        read = static_cast<uint32_t>(std::min<size_t>(count, left_));
        std::memcpy(into, data_, read);
        data_ += read;
        left_ -= read;
        return true;
    }
    bool Purge(uint32_t) override { return true; }  // the answers are still to come
    bool SetLineSpeed(int) override { return true; }

private:
    const uint8_t* data_;
    size_t left_;
    tCommTimeouts timeouts_{0, 0, 500, 0, 500};
};

class AnsweringDevice : public tDevice {
public:
    AnsweringDevice(bool hub, const uint8_t* data, size_t size)
        : tDevice(QStringLiteral("fuzz"), DEVICE_TYPE_COM, nullptr, false) {
        auto line = std::make_unique<AnsweringLine>(data, size);
        Handle = line.get();
        Link = std::move(line);
        HubMode = hub;
    }
};

// The fields of one reply: none holds the tab that may separate them, and together they fit the reply.
void CheckInfo(const tDeviceInfo& info) {
    qsizetype length = 0;
    for (const QString* field : {&info.Name, &info.Version, &info.Date, &info.Serial, &info.Speed}) {
        length += field->size();
        if (field->contains(u'\t')) std::abort();
    }
    if (length > kReply) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool hub = data[0] & 1;
    AnsweringDevice device(hub, data + 1, size - 1);

    tDeviceInfo info;
    if (!device.GetInfo(info, true)) return 0;
    CheckInfo(info);
    if (device.GetInfoName() != info.Name || device.GetSerial() != info.Serial) std::abort();
    if (device.GetPortCount(true) != info.PortCount) std::abort();

    std::map<unsigned char, tInfo> ports;
    tDeviceInfo hubInfo = info;
    if (!device.GetList(hubInfo, ports)) return 0;
    if (ports.size() != (hub ? std::min<size_t>(info.PortCount, 4) : 1)) std::abort();
    for (const auto& [port, entry] : ports) {
        if (port >= ports.size()) std::abort();
        CheckInfo(entry);
        if (entry.Name == QLatin1String("NULL") || entry.Name == QLatin1String("ERROR")) continue;
        QString reply;
        if (device.SendSensorCommand(port, QStringLiteral("CAPTION=?"), reply, kReply) &&
            reply.size() > kReply)
            std::abort();
        if (device.SendSensorCommand(port, QStringLiteral("RANGE=?"), reply, 1) && reply.size() > 1)
            std::abort();
        if (device.SendSensorCommand(port, QStringLiteral("TABLE=?"), reply, -1) &&
            reply.size() > kRelayedData)
            std::abort();
    }
    return 0;
}
