// One packet of measured data without a measurement thread, on FTDI devices.
#include <QByteArray>
#include <vector>

#include "Cp1251.h"
#include "Device.h"
#include "DeviceLog.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "LogFile.h"
#include "SerialLink.h"
#include "StringTable.h"
#include "Utils.h"

namespace {

// A one-shot reading gives up after this many failed block reads instead of waiting for ever.
constexpr int ONCE_TRIES = 3;

bool IsTerminator(uint8_t b) {
    return (b & 0x0C) == 0x0C || b >= 0xF0;
}

tPacket CopyPacket(const std::vector<uint8_t>& block) {
    tPacket p;
    p.Size = static_cast<int>(block.size());
    p.Data = new uint8_t[block.size()];
    std::copy(block.begin(), block.end(), p.Data);
    return p;
}

}  // namespace

bool tDevice::MeasureOnce(uint8_t port, tPacket& packet) {
    if (DeviceType != DEVICE_TYPE_FTDI || !tFTDILibrary::GetInstance()->IsLoaded() || !Link)
        throw Exception(LoadStr(6133));
    // While a measurement runs the link carries the stream and belongs to the thread, and until its
    // stop has ended, to the stop.
    if (MeasureThread || StopUnderWay) {
        LogLine(QStringLiteral("ONCE: refused, the measurement owns the link"));
        return false;
    }
    tSerialLink& link = *Link;
    tCommTimeouts t{};
    link.GetTimeouts(t);
    t.ReadTotalTimeoutConstant = 1000;
    link.SetTimeouts(t);
    uint32_t done = 0;

    if (Speed == 0) {
        const uint8_t empty = 0;
        if (link.Write(&empty, 1, done) && done == 1) {
            uint8_t drop = 0;
            link.Read(&drop, 1, done);
        }
        // The hub answers the empty command with a whole reply: drop the rest of it too.
        link.Purge(ftdi::PURGE_RXCLEAR);
        const QByteArray request = "O " + QByteArray::number(port) + "\r\n";
        for (char c : request) {
            const uint8_t b = static_cast<uint8_t>(c);
            if (!link.Write(&b, 1, done) || done != 1) return false;
        }
        uint8_t first[39] = {};
        if (!link.Read(first, sizeof first, done) || done != sizeof first) {
            LogLine(QStringLiteral("ONCE: first read timeout :") +
                    cp1251::Decode(reinterpret_cast<char*>(first), done));
            return false;
        }
        const QString text = TrimReply(cp1251::Decode(reinterpret_cast<char*>(first), sizeof first));
        LogLine(QStringLiteral("RECV ONCE: ") + text);
        bool ok = false;
        const int size = text.mid(12).toInt(&ok);
        if (text.mid(1, 11) != QLatin1String("ACKET_SIZE=") || !ok || size <= 0 || size > 1 << 20) {
            LogLine(QStringLiteral("ONCE: Invalid first response :") + text);
            return false;
        }
        std::vector<uint8_t> block(static_cast<size_t>(size));
        for (int attempt = 0; attempt < ONCE_TRIES; ++attempt) {
            if (link.Read(block.data(), static_cast<uint32_t>(size), done) &&
                done == static_cast<uint32_t>(size)) {
                LogLine(QStringLiteral("ONCE: RECV PACKET :") + HexListing(block.data(), size));
                packet = CopyPacket(block);
                return true;
            }
            LogLine(QStringLiteral("ONCE: RECV PACKET: ReadTimeout"));
        }
        return false;
    }

    static const uint8_t request[] = {'O', 0};
    uint8_t status = 0xFF;
    if (!link.Write(request, 2, done) || done != 2 || !link.Read(&status, 1, done) || done != 1 ||
        status != 0) {
        LogLine(QStringLiteral("ONCE: ReadTimeout"));
        return false;
    }
    link.SetLineSpeed(Speed);
    const int size = static_cast<int>(Speed * 1.05 * 0.01);
    bool result = false;
    if (size > 4) {
        for (int attempt = 0; attempt < ONCE_TRIES && !result; ++attempt) {
            // The frame of the measurement thread's direct packets: FE, sequence, F0, data, F7 filler, FF.
            std::vector<uint8_t> block(static_cast<size_t>(size), 0xF7);
            block[0] = 0xFE;
            block[1] = 0;
            block[2] = 0xF0;
            block[size - 1] = 0xFF;
            if (!link.Read(block.data() + 3, static_cast<uint32_t>(size - 4), done)) {
                LogLine(QStringLiteral("ONCE: Invalid data recv :"));
                continue;
            }
            int n = static_cast<int>(done);
            // An incomplete last value is not part of this reading.
            while (n > 0 && !IsTerminator(block[2 + n])) --n;
            if (n == 0) {
                LogLine(QStringLiteral("ONCE: ReadTimeout"));
                continue;
            }
            std::fill(block.begin() + 3 + n, block.end() - 1, 0xF7);
            packet = CopyPacket(block);
            result = true;
        }
    }
    link.SetLineSpeed(38400);
    return result;
}
