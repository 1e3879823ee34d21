/*
 * Frames sensor bytes block by block: Begin() lays out the frame, the caller reads into the gap,
 * and Finish() or Abandon() ends it. The part of a value cut off by the block's end moves through
 * carry_ into the next Begin(). At most one block is under construction, held in block_ and null
 * between blocks.
 */
#include "PacketFramer.h"

#include <algorithm>
#include <cstring>

#include "AppParams.h"
#include "Cp1251.h"
#include "LogFile.h"

namespace {

const char HEX[] = "0123456789ABCDEF";

void AppendHex(QString& s, uint8_t b) {
    s += QLatin1Char(HEX[b >> 4]);
    s += QLatin1Char(HEX[b & 15]);
}

}  // namespace

// The carry limit leaves at least one new byte of room: a size of 64 allows 59 carried bytes, and
// 64 - 4 - 59 = 1.
tPacketFramer::tPacketFramer(int blockSize)
    : size_(blockSize), maxCarry_(std::clamp(blockSize - MIN_BLOCK_SIZE, 0, MAX_CARRY)) {}

tPacketFramer::~tPacketFramer() {
    delete[] block_;
}

void tPacketFramer::Begin() {
    delete[] block_;
    block_ = new uint8_t[size_];
    std::memset(block_, 0xF7, size_);
    block_[0] = 0xFE;
    block_[1] = sequence_;
    block_[2] = 0xF0;
    std::memcpy(block_ + 3, carry_, carried_);
    block_[size_ - 1] = 0xFF;
}

void tPacketFramer::Abandon() {
    delete[] block_;
    block_ = nullptr;
}

// While dropping, the new bytes up to and including the first terminator belong to the broken run.
int tPacketFramer::DropBrokenRest(int read) {
    uint8_t* data = block_ + 3 + carried_;
    int end = 0;
    while (end < read && !IsTerminator(data[end])) ++end;
    const int dropped = end < read ? end + 1 : read;
    if (end < read) dropping_ = false;
    std::memmove(data, data + dropped, read - dropped);
    LogLine(QStringLiteral("Value without end: %1 more bytes dropped").arg(dropped));
    return read - dropped;
}

tPacket tPacketFramer::Finish(int read, bool ok) {
    read = std::clamp(read, 0, Room());
    const bool logMeasure = FindCmdLineSwitch(QStringLiteral("LOG_MEASURE"));
    if (ok && logMeasure) {
        QString s = QStringLiteral("\r\ntransfer_size=%1\r\nfooter_size=%2\r\nsize=%3\r\n")
                        .arg(read)
                        .arg(carried_)
                        .arg(size_);
        s.reserve(s.size() + (carried_ + read) * 5 + 2);
        for (int i = 0; i < carried_ + read; ++i) {
            s += QLatin1String("0x");
            AppendHex(s, block_[3 + i]);
            s += QLatin1Char(' ');
        }
        s += QLatin1String("\r\n");
        LogLine(s);
    }
    if (!ok) LogLine(QStringLiteral("ReadTimeout"));
    // This comes before the bytes are counted, so the broken run never reaches the tail search.
    // carried_ is 0 while dropping.
    if (dropping_ && read > 0) read = DropBrokenRest(read);

    int n = carried_ + read;
    carried_ = 0;
    if (n == 0) {
        block_[3] = 0xF4;
        n = 1;
    }
    // Tail rule: bytes after the last terminator wait for the rest of their value. The F0 at offset 2
    // is a terminator, so the walk stops there at the latest.
    int last = 2 + n;
    // For the bytes 01 02 0C 03 04 with nothing carried, last is 7 and pos stops at 5, so 03 04
    // are carried and n becomes 3.
    int pos = last;
    while (!IsTerminator(block_[pos])) --pos;
    const int tail = last - pos;
    if (tail > maxCarry_) {
        // No value is that long: the run is broken. Drop it rather than cut it into false values.
        LogLine(QStringLiteral("Value without end: %1 bytes dropped").arg(tail));
        dropping_ = true;
        n -= tail;
    } else if (tail > 0) {
        std::memcpy(carry_, block_ + pos + 1, tail);
        carried_ = tail;
        n -= tail;
        if (logMeasure) {
            QString s = QStringLiteral("_footer_size=%1\r\n").arg(tail);
            for (int i = 0; i < tail; ++i) {
                s += QLatin1String("0x");
                AppendHex(s, carry_[i]);
            }
            s += QLatin1String("\r\n");
            LogLine(s);
        }
    }
    // Also overwrites the tail just removed. The count stops short of the closing FF: size 16 with
    // n = 3 fills offsets 6 to 14.
    std::memset(block_ + 3 + n, 0xF7, size_ - 4 - n);

    tPacket packet;
    if (ok) {
        packet.Data = block_;
        packet.Size = size_;
        failures_ = 0;
    } else {
        LogLine(QStringLiteral("Invalid data recv :") +
                cp1251::Decode(reinterpret_cast<const char*>(block_), n));
        delete[] block_;
        ++failures_;
    }
    // The block now belongs to the packet or is freed, so the framer must forget it, or the next
    // Begin() would delete it.
    block_ = nullptr;
    ++sequence_;
    return packet;
}
