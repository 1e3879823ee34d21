// The read loops of the serial transports: COM ports and FTDI converters, hub or direct protocol.
#include <algorithm>
#include <chrono>

#include "AppParams.h"
#include "Cp1251.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "MeasureThread.h"
#include "MessagePoster.h"
#include "NumberFormat.h"
#include "PacketFramer.h"
#include "SerialLink.h"
#include "Sleeper.h"
#include "StringTable.h"
#include "Utils.h"

namespace {

using Clock = std::chrono::steady_clock;

// A hub packet must hold its frame, and be readable within the one-second read time-out at the
// fastest hub link (921600 baud, about 92 KB per second).
constexpr int MIN_HUB_PACKET = 4;
constexpr int MAX_HUB_PACKET = 65536;

QString Text(const uint8_t* data, uint32_t count) {
    return cp1251::Decode(reinterpret_cast<const char*>(data), count);
}

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A read that failed at once (a vanished line) waits out its time-out, so a dead device neither spins
// the thread nor floods the main window with messages.
void PaceFailedRead(Clock::time_point began, uint32_t timeoutMs) {
    const int left = static_cast<int>(timeoutMs - MsSince(began));
    if (left > 0) DeviceSleep(left);
}

QString HubDump(const uint8_t* data, int count) {
    static const char hex[] = "0123456789ABCDEF";
    const QString head = QStringLiteral("RECV PACKET :size=%1\r\n").arg(count);
    QString s(head.size() + qsizetype(count) * 3, Qt::Uninitialized);
    QChar* out = std::copy(head.cbegin(), head.cend(), s.data());
    for (int i = 0; i < count; ++i) {
        *out++ = QLatin1Char(hex[data[i] >> 4]);
        *out++ = QLatin1Char(hex[data[i] & 15]);
        *out++ = QLatin1Char(' ');
    }
    return s;
}

}  // namespace

int tMeasureThread::HubPacketSize(const QByteArray& reply) {
    const QString text = TrimReply(cp1251::Decode(reply));
    if (text.indexOf(QLatin1String("ACKET_SIZE=")) != 1) return 0;
    bool ok = false;
    const int n = text.mid(12).toInt(&ok, 10);
    return ok && n >= MIN_HUB_PACKET && n <= MAX_HUB_PACKET ? n : 0;
}

void tMeasureThread::ExecuteFTDI() {
    if (!tFTDILibrary::GetInstance()->IsLoaded()) throw Exception(LoadStr(6158));
    ExecuteSerial(true);
}

void tMeasureThread::ExecuteCOM() {
    ExecuteSerial(false);
}

void tMeasureThread::ExecuteSerial(bool ftdi) {
    if (!Link) throw Exception(LoadStr(6159));
    tSerialLink& link = *Link;
    const bool hub = Speed == 0;

    tCommTimeouts t{};
    link.GetTimeouts(t);
    const uint32_t startTimeout = ftdi && !hub ? 100 : 1000;
    const bool changed = t.ReadTotalTimeoutConstant != startTimeout;
    t.ReadIntervalTimeout = 0;
    t.ReadTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = startTimeout;
    if (changed) link.SetTimeouts(t);

    uint32_t done = 0;
    if (hub) {
        // An empty command first puts the hub's parser back at the start of a request.
        const uint8_t empty = 0;
        if (link.Write(&empty, 1, done) && done == 1) {
            uint8_t drop = 0;
            link.Read(&drop, 1, done);
        }
    }
    link.Purge(ftdi::PURGE_TXCLEAR | ftdi::PURGE_RXCLEAR);

    const QByteArray command = hub ? "START " + QByteArray::number(StartMask) + "\r\n" : QByteArray("S\0", 2);
    const auto* bytes = reinterpret_cast<const uint8_t*>(command.constData());
    const auto size = static_cast<uint32_t>(command.size());
    uint32_t written = 0;
    if (FindCmdLineSwitch(QStringLiteral("START_BY_BYTES"))) {
        while (written < size) {
            uint32_t one = 0;
            if (!link.Write(bytes + written, 1, one) || one == 0) break;
            written += one;
        }
    } else if (!link.Write(bytes, size, written)) {
        written = 0;
    }
    if (written != size) {
        PostFailure(WM_LAB_SEND_ERROR, 0);
        return;
    }

    QByteArray reply(hub ? 39 : 1, '\0');
    auto* replyData = reinterpret_cast<uint8_t*>(reply.data());
    uint32_t got = 0;
    const bool replied = link.Read(replyData, static_cast<uint32_t>(reply.size()), got);
    Clock::time_point counter = Clock::now();
    if (!replied || got != static_cast<uint32_t>(reply.size()) || (!hub && replyData[0] != 0)) {
        PostFailure(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_START);
        LogLine(QStringLiteral("First read timeout :") + Text(replyData, got));
        return;
    }

    int blockSize = 0;
    if (hub) {
        LogLine(QStringLiteral("RECV START: ") + TrimReply(cp1251::Decode(reply)));
        blockSize = HubPacketSize(reply);
    } else if (Speed > 0 || ftdi) {
        // On FTDI every speed is a switch.
        const int speed = Speed > 0 ? Speed : -Speed;
        LogLine(QStringLiteral("GetCommState: ") + FloatToStr(MsSince(counter)));
        counter = Clock::now();
        link.SwitchSpeed(speed);
        const int period = speed == 921600 ? 25 : 100;
        blockSize = DirectBlockSize(speed, period);
        LogLine(QStringLiteral("SetCommState: ") + FloatToStr(MsSince(counter)));
        link.Purge(ftdi::PURGE_RXCLEAR);
        t.ReadTotalTimeoutConstant = static_cast<uint32_t>(period);
        link.SetTimeouts(t);
    } else {
        blockSize = DirectBlockSize(-Speed, 100);
        t.ReadTotalTimeoutConstant = 100;
        link.SetTimeouts(t);
    }
    // A link too slow for the frame gets no block: refused like a start without a packet size.
    if (blockSize == 0 || (!hub && blockSize < tPacketFramer::MIN_BLOCK_SIZE)) {
        PostFailure(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_START);
        LogLine(QStringLiteral("Invalid first response :") + Text(replyData, got));
        return;
    }

    const uint32_t timeout = t.ReadTotalTimeoutConstant;
    if (hub) {
        const bool logging = LogFile && LogFile->IsOpen();
        AcceptRequests(true);
        while (!Terminated()) {
            WriteRequests(link);
            auto* block = new uint8_t[blockSize];
            uint32_t n = 0;
            const Clock::time_point began = Clock::now();
            const bool ok = link.Read(block, static_cast<uint32_t>(blockSize), n);
            if (!ok || n != static_cast<uint32_t>(blockSize)) {
                LogLine(QStringLiteral("RECV PACKET: ReadTimeout"));
                LogLine(QStringLiteral("Invalid data recv :") + Text(block, n));
                delete[] block;
                PostFailure(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_DATA);
                if (!ok) PaceFailedRead(began, timeout);
                continue;
            }
            if (logging) {
                LogLine(HubDump(block, blockSize));
                LogLine(QStringLiteral("\r\n"));
            }
            Queue(tPacket{block, blockSize});
        }
        // A request that came with the stop still goes out before the stop request.
        WriteRequests(link);
        AcceptRequests(false);
    } else {
        tPacketFramer framer(blockSize);
        AcceptRequests(true);
        while (!Terminated()) {
            WriteRequests(link);
            framer.Begin();
            uint32_t n = 0;
            const Clock::time_point began = Clock::now();
            const bool ok = link.Read(framer.ReadPointer(), static_cast<uint32_t>(framer.Room()), n);
            Deliver(framer, framer.Finish(static_cast<int>(n), ok));
            if (!ok) PaceFailedRead(began, timeout);
        }
        // A request that came with the stop still goes out before the stop request.
        WriteRequests(link);
        AcceptRequests(false);
    }

    t.ReadIntervalTimeout = 0;
    t.ReadTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = 500;
    link.SetTimeouts(t);
}
