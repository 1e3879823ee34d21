#pragma once
// The Bluetooth LE library's C interface as this program binds it. Results are bytes, 0 = success.
// Plain C++ so the stand-in library in sim/ shares it.
#include <cstdint>

namespace ble {

using BLEHANDLE = void*;
using RESULT = uint8_t;

constexpr RESULT BLE_OK = 0;

// Characteristic actions.
constexpr uint32_t ACTION_WRITE = 0x02;
constexpr uint32_t ACTION_NOTIFY = 0x04;

// Capacity of the scan, service and characteristic arrays the program passes.
constexpr int MAX_RECORDS = 260;

// One scan result, 524 bytes: the advertised name, the library's device identifier (both
// NUL-terminated), 4 bytes the program does not read.
struct BLEDeviceRecord {
    char Name[260];
    char DevID[260];
    uint8_t Reserved[4];
};
static_assert(sizeof(BLEDeviceRecord) == 524);

using ReadNotifyCallback = void (*)(void* context, const char* data, int length);
using RSSINotifyCallback = void (*)(void* context, int rssi);

using PWCHBLEInit = RESULT (*)();
using PWCHBLEIsBluetoothOpened = int (*)();
using PWCHBLEGetBluetoothVer = uint32_t (*)();
using PWCHBLEIsLowEnergySupported = int (*)();
using PWCHBLEIsPeripheralRoleSupported = int (*)();
using PWCHBLEIsCentralRoleSupported = int (*)();
using PWCHBLEAreLowEnergySecureConnectionsSupported = int (*)();
using PWCHBLEIsAdvertisementOffloadSupported = int (*)();
using PWCHBLEEnumDevice = RESULT (*)(uint32_t scanTimeMs, const char* filter, BLEDeviceRecord* records,
                                     uint32_t* count);
using PWCHBLEEnumCH914X = RESULT (*)(uint32_t scanTimeMs, BLEDeviceRecord* records, uint32_t* count);
using PWCHBLEOpenDevice = BLEHANDLE (*)(const char* devId, void* callback);
using PWCHBLECloseDevice = RESULT (*)(BLEHANDLE);
using PWCHBLEGetAllServicesUUID = RESULT (*)(BLEHANDLE, uint16_t* ids, uint16_t* count);
using PWCHBLEGetCharacteristicByUUID = RESULT (*)(BLEHANDLE, uint16_t service, uint16_t* ids,
                                                  uint16_t* count);
using PWCHBLEGetCharacteristicAction = RESULT (*)(BLEHANDLE, uint16_t service, uint16_t characteristic,
                                                  uint32_t* actions);
using PWCHBLEWriteCharacteristic = RESULT (*)(BLEHANDLE, uint16_t service, uint16_t characteristic,
                                              uint8_t withResponse, const char* data, uint32_t length);
using PWCHBLEReadCharacteristic = RESULT (*)(BLEHANDLE, uint16_t service, uint16_t characteristic, char* data,
                                             uint32_t* length);
using PWCHBLERegisterReadNotify = RESULT (*)(BLEHANDLE, uint16_t service, uint16_t characteristic,
                                             ReadNotifyCallback callback, void* context);
using PWCHBLERegisterRSSINotify = RESULT (*)(BLEHANDLE, RSSINotifyCallback callback, void* context);
using PWCHBLEGetMtu = RESULT (*)(BLEHANDLE, uint16_t* mtu);

}  // namespace ble
