/*
 * Fills the function pointers that the Bluetooth code calls through, then asks the radio whether
 * it can be used. The constructor catches what goes wrong and gives the library up, so callers
 * such as tDevice::Cleanup ask IsLoaded before they use a pointer.
 */
#include "BLELibrary.h"

#include "Exceptions.h"
#include "LogFile.h"
#include "StringTable.h"

// The Windows build checked the system's version here; any Linux with the library can serve it.
tBLELibrary::tBLELibrary() {
    try {
        const tLibrary& l = Load(BLE_LIBRARY_FILE);
        l.Bind(WCHBLEInit, "WCHBLEInit");
        l.Bind(WCHBLEIsBluetoothOpened, "WCHBLEIsBluetoothOpened");
        l.Bind(WCHBLEGetBluetoothVer, "WCHBLEGetBluetoothVer");
        l.Bind(WCHBLEIsLowEnergySupported, "WCHBLEIsLowEnergySupported");
        l.Bind(WCHBLEIsPeripheralRoleSupported, "WCHBLEIsPeripheralRoleSupported");
        l.Bind(WCHBLEIsCentralRoleSupported, "WCHBLEIsCentralRoleSupported");
        l.Bind(WCHBLEAreLowEnergySecureConnectionsSupported, "WCHBLEAreLowEnergySecureConnectionsSupported");
        l.Bind(WCHBLEIsAdvertisementOffloadSupported, "WCHBLEIsAdvertisementOffloadSupported");
        l.Bind(WCHBLEEnumDevice, "WCHBLEEnumDevice");
        l.Bind(WCHBLEEnumCH914X, "WCHBLEEnumCH914X");
        l.Bind(WCHBLEOpenDevice, "WCHBLEOpenDevice");
        l.Bind(WCHBLECloseDevice, "WCHBLECloseDevice");
        l.Bind(WCHBLEGetAllServicesUUID, "WCHBLEGetAllServicesUUID");
        l.Bind(WCHBLEGetCharacteristicByUUID, "WCHBLEGetCharacteristicByUUID");
        l.Bind(WCHBLEGetCharacteristicAction, "WCHBLEGetCharacteristicAction");
        l.Bind(WCHBLEWriteCharacteristic, "WCHBLEWriteCharacteristic");
        l.Bind(WCHBLEReadCharacteristic, "WCHBLEReadCharacteristic");
        l.Bind(WCHBLERegisterReadNotify, "WCHBLERegisterReadNotify");
        l.Bind(WCHBLERegisterRSSINotify, "WCHBLERegisterRSSINotify");
        l.Bind(WCHBLEGetMtu, "WCHBLEGetMtu");
        // Both checks call through pointers bound above, so they must follow the Bind lines. A
        // radio that is off or lacks Low Energy leaves through the same handler as an Exception
        // raised while loading.
        if (WCHBLEIsBluetoothOpened() == 0) throw Exception(LoadStr(6160));
        if (WCHBLEIsLowEnergySupported() == 0) throw Exception(LoadStr(6161));
    } catch (const Exception& e) {
        Unload(LoadStr(6162), e.Message());
    } catch (...) {
        // Anything but an Exception brings no message to hand to Unload, so the library is dropped
        // directly.
        Library.reset();
        if (LogFile) LogFile->WriteLine(QStringLiteral("BLE: Unknown Error"));
    }
}

tBLELibrary::~tBLELibrary() = default;
