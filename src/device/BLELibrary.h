#pragma once
// The Bluetooth LE library, loaded once per process on first use. A library that cannot be loaded, or
// a radio that is off or cannot do Bluetooth LE, leaves the singleton not loaded until FreeInstance.
#include "BLETypes.h"
#include "LibrarySingleton.h"

// The library's file, looked for in the program folder first.
inline const char* const BLE_LIBRARY_FILE = "libwchble.so";

class tBLELibrary : public tLibrarySingleton<tBLELibrary> {
public:
    ~tBLELibrary();

    ble::PWCHBLEInit WCHBLEInit = nullptr;
    ble::PWCHBLEIsBluetoothOpened WCHBLEIsBluetoothOpened = nullptr;
    ble::PWCHBLEGetBluetoothVer WCHBLEGetBluetoothVer = nullptr;
    ble::PWCHBLEIsLowEnergySupported WCHBLEIsLowEnergySupported = nullptr;
    ble::PWCHBLEIsPeripheralRoleSupported WCHBLEIsPeripheralRoleSupported = nullptr;
    ble::PWCHBLEIsCentralRoleSupported WCHBLEIsCentralRoleSupported = nullptr;
    ble::PWCHBLEAreLowEnergySecureConnectionsSupported WCHBLEAreLowEnergySecureConnectionsSupported = nullptr;
    ble::PWCHBLEIsAdvertisementOffloadSupported WCHBLEIsAdvertisementOffloadSupported = nullptr;
    ble::PWCHBLEEnumDevice WCHBLEEnumDevice = nullptr;
    ble::PWCHBLEEnumCH914X WCHBLEEnumCH914X = nullptr;
    ble::PWCHBLEOpenDevice WCHBLEOpenDevice = nullptr;
    ble::PWCHBLECloseDevice WCHBLECloseDevice = nullptr;
    ble::PWCHBLEGetAllServicesUUID WCHBLEGetAllServicesUUID = nullptr;
    ble::PWCHBLEGetCharacteristicByUUID WCHBLEGetCharacteristicByUUID = nullptr;
    ble::PWCHBLEGetCharacteristicAction WCHBLEGetCharacteristicAction = nullptr;
    ble::PWCHBLEWriteCharacteristic WCHBLEWriteCharacteristic = nullptr;
    ble::PWCHBLEReadCharacteristic WCHBLEReadCharacteristic = nullptr;
    ble::PWCHBLERegisterReadNotify WCHBLERegisterReadNotify = nullptr;
    ble::PWCHBLERegisterRSSINotify WCHBLERegisterRSSINotify = nullptr;
    ble::PWCHBLEGetMtu WCHBLEGetMtu = nullptr;

private:
    friend class tLibrarySingleton<tBLELibrary>;
    tBLELibrary();
};
