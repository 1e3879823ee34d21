// A stand-in for the Bluetooth LE library over the simulated devices of the program folder's file: the
// devices whose transport is "ble" are found by a scan (their id is the advertised name) and offer the
// services and characteristics the file gives them (by default one service 0xFFE0 with the
// characteristic 0xFFE1, write and notify, which carries the device's byte link). Each open device
// has a thread of its own that delivers what the device sends as notifications of at most MTU - 3
// bytes.
#include <algorithm>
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

// The error code of a call the device file makes fail.
constexpr RESULT FAILURE = 5;

struct Peripheral {
    sim::DeviceConfig config;
    std::string devId;
    std::shared_ptr<sim::SimLink> link;
    std::mutex notifyLock;
    ReadNotifyCallback callback = nullptr;
    void* context = nullptr;
    std::atomic<bool> stop{false};
    std::thread notifier;
    std::string writes;  // "size:withResponse " per write, for tests

    bool Fails(const char* call) const { return config.bleFail == call; }
    bool HasService(uint16_t service) const {
        return std::find(config.bleServices.begin(), config.bleServices.end(), service) !=
               config.bleServices.end();
    }
    bool HasCharacteristic(uint16_t service, uint16_t c) const {
        return HasService(service) &&
               std::find(config.bleCharacteristics.begin(), config.bleCharacteristics.end(), c) !=
                   config.bleCharacteristics.end();
    }
    uint32_t Actions(uint16_t c) const {
        auto it = config.bleActions.find(c);
        return it == config.bleActions.end() ? ACTION_WRITE | ACTION_NOTIFY : it->second;
    }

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
        if (d.transport != "ble" || IdOf(d) != devId || d.bleFail == "open") continue;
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
    Peripheral* p = Find(h);
    if (!p || !ids || !count) return 1;
    if (p->Fails("services")) return FAILURE;
    const auto& services = p->config.bleServices;
    *count = static_cast<uint16_t>(std::min<size_t>(*count, services.size()));
    std::copy(services.begin(), services.begin() + *count, ids);
    return BLE_OK;
}

EXPORT RESULT WCHBLEGetCharacteristicByUUID(BLEHANDLE h, uint16_t service, uint16_t* ids, uint16_t* count) {
    std::lock_guard lock(g_lock);
    Peripheral* p = Find(h);
    if (!p || !ids || !count) return 1;
    if (p->Fails("characteristics")) return FAILURE;
    if (!p->HasService(service)) {
        *count = 0;
        return 2;
    }
    const auto& chars = p->config.bleCharacteristics;
    *count = static_cast<uint16_t>(std::min<size_t>(*count, chars.size()));
    std::copy(chars.begin(), chars.begin() + *count, ids);
    return BLE_OK;
}

EXPORT RESULT WCHBLEGetCharacteristicAction(BLEHANDLE h, uint16_t service, uint16_t characteristic,
                                            uint32_t* actions) {
    std::lock_guard lock(g_lock);
    Peripheral* p = Find(h);
    if (!p || !actions || !p->HasCharacteristic(service, characteristic)) return 2;
    if (p->Fails("actions")) return FAILURE;
    *actions = p->Actions(characteristic);
    return BLE_OK;
}

EXPORT RESULT WCHBLEWriteCharacteristic(BLEHANDLE h, uint16_t service, uint16_t characteristic,
                                        uint8_t withResponse, const char* data, uint32_t length) {
    std::shared_ptr<sim::SimLink> link;
    {
        std::lock_guard lock(g_lock);
        Peripheral* p = Find(h);
        if (!p || !p->HasCharacteristic(service, characteristic) ||
            !(p->Actions(characteristic) & ACTION_WRITE))
            return 2;
        p->writes += std::to_string(length) + ":" + std::to_string(withResponse) + " ";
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
        if (!p || !p->HasCharacteristic(service, characteristic)) return 2;
        if (p->Fails("notify") && callback) return FAILURE;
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
    if (p->Fails("mtu")) return FAILURE;
    *mtu = static_cast<uint16_t>(p->config.mtu);
    return BLE_OK;
}

// Test hook, not part of the library's interface: switch a fault of an open device ("vanish" makes it
// disappear at once). Returns 0 when no such device is open.
EXPORT int SimSetFault(const char* devId, const char* fault) {
    std::lock_guard lock(g_lock);
    for (auto& p : g_open) {
        if (p->devId != (devId ? devId : "") && NameOf(p->config) != (devId ? devId : "")) continue;
        const sim::Fault f = sim::FaultFromName(fault ? fault : "");
        if (f == sim::Fault::Vanish)
            p->link->Vanish();
        else
            p->link->SetFault(f);
        return 1;
    }
    return 0;
}

// Test hook: a sensor that comes back on an open device's link with another serial number (devId: the
// library's identifier or the advertised name); it answers again. Returns 0 when no such device is
// open.
EXPORT int SimSetSerial(const char* devId, const char* serial) {
    std::lock_guard lock(g_lock);
    const std::string id = devId ? devId : "";
    for (auto& p : g_open) {
        if (p->devId != id && NameOf(p->config) != id) continue;
        const std::string text = serial ? serial : "";
        p->link->With([&](sim::SimDevice& d) {
            if (sim::SimSensor* s = d.Sensor(0)) s->Config().serial = text;
        });
        p->link->SetFault(sim::Fault::None);
        return 1;
    }
    return 0;
}

// Test hook: the writes to an open device so far, "size:withResponse " each; the count of characters
// the whole text needs (copied as far as size allows, NUL-terminated).
EXPORT int SimWriteLog(const char* devId, char* out, int size) {
    std::lock_guard lock(g_lock);
    for (auto& p : g_open) {
        if (p->devId != (devId ? devId : "")) continue;
        if (out && size > 0) {
            std::strncpy(out, p->writes.c_str(), static_cast<size_t>(size) - 1);
            out[size - 1] = '\0';
        }
        return static_cast<int>(p->writes.size());
    }
    return -1;
}

}  // extern "C"
