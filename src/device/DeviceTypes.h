#pragma once
// Types shared by the device object, its callers and the measurement thread.
#include <QString>
#include <cstdint>

// Transport codes.
enum : uint8_t { DEVICE_TYPE_FTDI = 0, DEVICE_TYPE_COM = 1, DEVICE_TYPE_HID = 2, DEVICE_TYPE_BLE = 3 };

// Expected reply lengths of a relayed window command.
enum : int { CMD_REPLY_NONE = 0, CMD_REPLY_BYTE = 1, CMD_REPLY_TEXT = 39, CMD_REPLY_VARIABLE = -1 };

// The fields of an identification reply (INFO, ID).
struct tDeviceInfo {
    QString Name;
    QString Version;
    QString Date;
    uint8_t PortCount = 0;
    QString Serial;
    QString Speed;
};
using tInfo = tDeviceInfo;

// One block of stream bytes: 0xFE ... 0xFF. Whoever takes it out of a queue owns Data (delete[]).
struct tPacket {
    uint8_t* Data = nullptr;
    int Size = 0;
};
