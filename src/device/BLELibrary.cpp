#include "BLELibrary.h"

#include "Exceptions.h"
#include "Library.h"
#include "LogFile.h"
#include "StringTable.h"

namespace {
tBLELibrary* g_instance = nullptr;

template <typename F>
void Bind(const tLibrary& lib, F& fn, const char* name) {
    fn = reinterpret_cast<F>(lib.GetProc(QString::fromLatin1(name)));
}
}  // namespace

tBLELibrary* tBLELibrary::GetInstance() {
    if (!g_instance) g_instance = new tBLELibrary();
    return g_instance;
}

void tBLELibrary::FreeInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// The Windows build checked the system's version here; any Linux with the library can serve it.
tBLELibrary::tBLELibrary() {
    try {
        Library = std::make_unique<tLibrary>(QString::fromLatin1(BLE_LIBRARY_FILE));
        const tLibrary& l = *Library;
        Bind(l, WCHBLEInit, "WCHBLEInit");
        Bind(l, WCHBLEIsBluetoothOpened, "WCHBLEIsBluetoothOpened");
        Bind(l, WCHBLEGetBluetoothVer, "WCHBLEGetBluetoothVer");
        Bind(l, WCHBLEIsLowEnergySupported, "WCHBLEIsLowEnergySupported");
        Bind(l, WCHBLEIsPeripheralRoleSupported, "WCHBLEIsPeripheralRoleSupported");
        Bind(l, WCHBLEIsCentralRoleSupported, "WCHBLEIsCentralRoleSupported");
        Bind(l, WCHBLEAreLowEnergySecureConnectionsSupported, "WCHBLEAreLowEnergySecureConnectionsSupported");
        Bind(l, WCHBLEIsAdvertisementOffloadSupported, "WCHBLEIsAdvertisementOffloadSupported");
        Bind(l, WCHBLEEnumDevice, "WCHBLEEnumDevice");
        Bind(l, WCHBLEEnumCH914X, "WCHBLEEnumCH914X");
        Bind(l, WCHBLEOpenDevice, "WCHBLEOpenDevice");
        Bind(l, WCHBLECloseDevice, "WCHBLECloseDevice");
        Bind(l, WCHBLEGetAllServicesUUID, "WCHBLEGetAllServicesUUID");
        Bind(l, WCHBLEGetCharacteristicByUUID, "WCHBLEGetCharacteristicByUUID");
        Bind(l, WCHBLEGetCharacteristicAction, "WCHBLEGetCharacteristicAction");
        Bind(l, WCHBLEWriteCharacteristic, "WCHBLEWriteCharacteristic");
        Bind(l, WCHBLEReadCharacteristic, "WCHBLEReadCharacteristic");
        Bind(l, WCHBLERegisterReadNotify, "WCHBLERegisterReadNotify");
        Bind(l, WCHBLERegisterRSSINotify, "WCHBLERegisterRSSINotify");
        Bind(l, WCHBLEGetMtu, "WCHBLEGetMtu");
        if (WCHBLEIsBluetoothOpened() == 0) throw Exception(QStringLiteral("Bluetooth not found!"));
        if (WCHBLEIsLowEnergySupported() == 0) throw Exception(QStringLiteral("BLE not supported"));
    } catch (const Exception& e) {
        Library.reset();
        const QString off = QStringLiteral("Использование интерфейса BLE невозможно!");
        if (LogFile) {
            LogFile->WriteLine(e.Message());
            LogFile->WriteLine(off);
        } else {
            ShowLibraryWarning(off + QStringLiteral("\r\nПричина: ") + e.Message(), LoadStr(20001));
        }
    } catch (...) {
        Library.reset();
        if (LogFile) LogFile->WriteLine(QStringLiteral("BLE: Unknown Error"));
    }
}

tBLELibrary::~tBLELibrary() = default;
