// A stand-in for the Bluetooth LE library over the simulated devices of the program folder's file: the
// devices whose transport is "ble" are found by a scan (their id is the advertised name) and offer one
// service 0xFFE0 with the characteristic 0xFFE1 (write and notify). Each open device has a thread of
// its own that delivers what the device sends as notifications of at most MTU - 3 bytes.
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BLETypes.h"
#include "SimLink.h"
#include "StandInConfig.h"

using namespace ble;

namespace {

constexpr uint16_t SERVICE = 0xFFE0;
constexpr uint16_t CHARACTERISTIC = 0xFFE1;

struct Peripheral {
    sim::DeviceConfig config;
    std::string devId;
    std::shared_ptr<sim::SimLink> link;
    std::mutex notifyLock;
    ReadNotifyCallback callback = nullptr;
    void* context = nullptr;
    std::atomic<bool> stop{false};
    std::thread notifier;

    void Run() {
        while (!stop) {
            std::string bytes = link->WaitAvailable(20);
            const size_t chunk = static_cast<size_t>(std::max(config.mtu - 3, 1));
            for (size_t at = 0; at < bytes.size(); at += chunk) {
                std::lock_guard lock(notifyLock);
                if (callback) {
                    const std::string part = bytes.substr(at, chunk);
                    callback(context, part.data(), static_cast<int>(part.size()));
                }
            }
            if (link->Vanished()) break;
        }
    }
};

std::mutex g_lock;
sim::Config g_config;
std::vector<std::unique_ptr<Peripheral>> g_open;
bool g_loaded = false;

void Load() {
    if (g_loaded && !g_open.empty()) return;
    g_config = sim::LoadStandInConfig(reinterpret_cast<const void*>(&Load));
    g_loaded = true;
}

Peripheral* Find(BLEHANDLE h) {
    for (auto& p : g_open)
        if (p.get() == h) return p.get();
    return nullptr;
}

std::string IdOf(const sim::DeviceConfig& d) {
    return "SIM-" + (d.id.empty() ? (d.hub ? d.name : d.sensors.at(0).model) : d.id);
}

std::string NameOf(const sim::DeviceConfig& d) {
    return d.id.empty() ? IdOf(d) : d.id;
}

}  // namespace

extern "C" {

#define EXPORT __attribute__((visibility("default")))

EXPORT RESULT WCHBLEInit() {
    return BLE_OK;
}

EXPORT int WCHBLEIsBluetoothOpened() {
    std::lock_guard lock(g_lock);
    Load();
    return g_config.radio ? 1 : 0;
}

EXPORT uint32_t WCHBLEGetBluetoothVer() {
    return 0x0500;
}
EXPORT int WCHBLEIsLowEnergySupported() {
    return 1;
}
EXPORT int WCHBLEIsPeripheralRoleSupported() {
    return 1;
}
EXPORT int WCHBLEIsCentralRoleSupported() {
    return 1;
}
EXPORT int WCHBLEAreLowEnergySecureConnectionsSupported() {
    return 1;
}
EXPORT int WCHBLEIsAdvertisementOffloadSupported() {
    return 0;
}

// The simulated radio finds its peripherals at once; the scan time is not waited out.
EXPORT RESULT WCHBLEEnumDevice(uint32_t, const char* filter, BLEDeviceRecord* records, uint32_t* count) {
    if (!records || !count) return 1;
    std::lock_guard lock(g_lock);
    Load();
    uint32_t n = 0;
    for (const sim::DeviceConfig& d : g_config.devices) {
        if (d.transport != "ble" || n >= *count) continue;
        const std::string name = NameOf(d);
        if (filter && *filter && name.find(filter) == std::string::npos) continue;
        BLEDeviceRecord& r = records[n++];
        std::memset(&r, 0, sizeof r);
        std::strncpy(r.Name, name.c_str(), sizeof r.Name - 1);
        std::strncpy(r.DevID, IdOf(d).c_str(), sizeof r.DevID - 1);
    }
    *count = n;
    return BLE_OK;
}

EXPORT RESULT WCHBLEEnumCH914X(uint32_t, BLEDeviceRecord*, uint32_t* count) {
    if (count) *count = 0;
    return BLE_OK;
}

EXPORT BLEHANDLE WCHBLEOpenDevice(const char* devId, void*) {
    if (!devId) return nullptr;
    std::lock_guard lock(g_lock);
    Load();
    for (const sim::DeviceConfig& d : g_config.devices) {
        if (d.transport != "ble" || IdOf(d) != devId) continue;
        for (auto& p : g_open)
            if (p->devId == devId) return nullptr;  // already open
        auto p = std::make_unique<Peripheral>();
        p->config = d;
        p->devId = devId;
        p->link = std::make_shared<sim::SimLink>(d);
        Peripheral* raw = p.get();
        p->notifier = std::thread([raw] { raw->Run(); });
        g_open.push_back(std::move(p));
        return raw;
    }
    return nullptr;
}

EXPORT RESULT WCHBLECloseDevice(BLEHANDLE h) {
    std::unique_ptr<Peripheral> p;
    {
        std::lock_guard lock(g_lock);
        for (auto it = g_open.begin(); it != g_open.end(); ++it)
            if (it->get() == h) {
                p = std::move(*it);
                g_open.erase(it);
                break;
            }
    }
    if (!p) return 1;
    p->stop = true;
    p->notifier.join();
    return BLE_OK;
}

EXPORT RESULT WCHBLEGetAllServicesUUID(BLEHANDLE h, uint16_t* ids, uint16_t* count) {
    std::lock_guard lock(g_lock);
    if (!Find(h) || !ids || !count || *count < 1) return 1;
    ids[0] = SERVICE;
    *count = 1;
    return BLE_OK;
}

EXPORT RESULT WCHBLEGetCharacteristicByUUID(BLEHANDLE h, uint16_t service, uint16_t* ids, uint16_t* count) {
    std::lock_guard lock(g_lock);
    if (!Find(h) || !ids || !count) return 1;
    if (service != SERVICE) {
        *count = 0;
        return 2;
    }
    if (*count < 1) return 1;
    ids[0] = CHARACTERISTIC;
    *count = 1;
    return BLE_OK;
}

EXPORT RESULT WCHBLEGetCharacteristicAction(BLEHANDLE h, uint16_t service, uint16_t characteristic,
                                            uint32_t* actions) {
    std::lock_guard lock(g_lock);
    if (!Find(h) || !actions || service != SERVICE || characteristic != CHARACTERISTIC) return 2;
    *actions = ACTION_WRITE | ACTION_NOTIFY;
    return BLE_OK;
}

EXPORT RESULT WCHBLEWriteCharacteristic(BLEHANDLE h, uint16_t service, uint16_t characteristic, uint8_t,
                                        const char* data, uint32_t length) {
    std::shared_ptr<sim::SimLink> link;
    {
        std::lock_guard lock(g_lock);
        Peripheral* p = Find(h);
        if (!p || service != SERVICE || characteristic != CHARACTERISTIC) return 2;
        link = p->link;
    }
    return link->Write(reinterpret_cast<const uint8_t*>(data), length) ? BLE_OK : 3;
}

EXPORT RESULT WCHBLEReadCharacteristic(BLEHANDLE, uint16_t, uint16_t, char*, uint32_t* length) {
    if (length) *length = 0;
    return 1;
}

EXPORT RESULT WCHBLERegisterReadNotify(BLEHANDLE h, uint16_t service, uint16_t characteristic,
                                       ReadNotifyCallback callback, void* context) {
    Peripheral* p;
    {
        std::lock_guard lock(g_lock);
        p = Find(h);
        if (!p || service != SERVICE || characteristic != CHARACTERISTIC) return 2;
    }
    std::lock_guard lock(p->notifyLock);
    p->callback = callback;
    p->context = context;
    return BLE_OK;
}

EXPORT RESULT WCHBLERegisterRSSINotify(BLEHANDLE, RSSINotifyCallback, void*) {
    return BLE_OK;
}

EXPORT RESULT WCHBLEGetMtu(BLEHANDLE h, uint16_t* mtu) {
    std::lock_guard lock(g_lock);
    Peripheral* p = Find(h);
    if (!p || !mtu) return 1;
    *mtu = static_cast<uint16_t>(p->config.mtu);
    return BLE_OK;
}

// Test hook, not part of the library's interface: switch a fault of an open device ("vanish" makes it
// disappear at once). Returns 0 when no such device is open.
EXPORT int SimSetFault(const char* devId, const char* fault) {
    std::lock_guard lock(g_lock);
    for (auto& p : g_open) {
        if (p->devId != (devId ? devId : "")) continue;
        const sim::Fault f = sim::FaultFromName(fault ? fault : "");
        if (f == sim::Fault::Vanish)
            p->link->Vanish();
        else
            p->link->SetFault(f);
        return 1;
    }
    return 0;
}

}  // extern "C"
