// The Bluetooth LE read loop: the start goes out as a characteristic write; the stream comes back as
// notifications, which the library's threads append to the thread's Bluetooth buffer.
#include "BLELibrary.h"
#include "Cp1251.h"
#include "Exceptions.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "MeasureThread.h"
#include "MessagePoster.h"
#include "PacketFramer.h"
#include "StringTable.h"
#include "Utils.h"

namespace {
// The Bluetooth LE stream: one block per 300 ms window, or sooner when the block is full.
constexpr int BLE_BLOCK_SIZE = 1209;
constexpr unsigned BLE_BLOCK_TIMEOUT = 300;
}  // namespace

void tMeasureThread::ExecuteBLE() {
    LogLine(QStringLiteral("BLE Thread: Int Thread!"));
    tBLELibrary* lib = tBLELibrary::GetInstance();
    if (!lib->IsLoaded()) throw Exception(LoadStr(6163));
    LogLine(QStringLiteral("BLE Thread: Library Loaded!"));

    const auto service = static_cast<uint16_t>(static_cast<uint32_t>(Speed) >> 16);
    const auto characteristic = static_cast<uint16_t>(Speed & 0xFFFF);
    static const char start[] = {'S', 0};
    int result = -1;  // a write that raised did not start anything
    try {
        result = lib->WCHBLEWriteCharacteristic(Handle, service, characteristic, 0, start, 2);
    } catch (...) {
        LogLine(QStringLiteral("BLE Thread: EXCEPT! SVC:") + IntToHex(service, 4) +
                QStringLiteral(" CHAR: ") + IntToHex(characteristic, 4));
    }
    LogLine(QStringLiteral("BLE Thread: Write ErrorCode: %1").arg(result));
    if (result != 0) {
        PostFailure(WM_LAB_SEND_ERROR, 0);
        LogLine(QStringLiteral("BLE Thread: Write Error! ErrorCode: %1").arg(result));
        return;
    }

    LogLine(QStringLiteral("BLE Thread: START WRITTEN"));
    char reply = 1;
    unsigned got = 0;
    ReadBLE(&reply, 1, 1000, got);
    if (got != 1 || reply != 0) {
        PostFailure(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_START);
        LogLine(QStringLiteral("First read timeout :") + cp1251::Decode(&reply, got));
        return;
    }

    LogLine(QStringLiteral("BLE Thread: STARTED"));
    tPacketFramer framer(BLE_BLOCK_SIZE);
    while (!Terminated()) {
        framer.Begin();
        unsigned n = 0;
        const bool ok = ReadBLE(reinterpret_cast<char*>(framer.ReadPointer()),
                                static_cast<unsigned>(framer.Room()), BLE_BLOCK_TIMEOUT, n);
        Deliver(framer, framer.Finish(static_cast<int>(n), ok));
    }
}
