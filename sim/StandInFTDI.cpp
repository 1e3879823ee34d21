// A stand-in for the FTDI driver library over the simulated devices of the program folder's file: the
// devices whose transport is "ftdi" appear as converters with their location ids. Handles are the
// simulated links; the serial functions behave as the serial API's do (total read time-out, purge
// flags, modem status with carrier detect). Each device keeps the order of the calls made on it; a
// failed open leaves its status for FT_W32_GetLastError.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FTDITypes.h"
#include "SimLink.h"
#include "StandInConfig.h"

using namespace ftdi;

namespace {

struct Port {
    sim::DeviceConfig config;
    uint32_t location = 0;
    std::shared_ptr<sim::SimLink> link;  // while open
    FTDCB dcb{};
    FTTIMEOUTS timeouts{};
    bool rts = false;
    bool breakOn = false;
    uint8_t latency = 16;
    uint32_t purged = 0;  // the bytes the last receive purge dropped
    DWORD inSize = 4096, outSize = 4096;
    std::deque<std::string> calls;  // since the last opening: "name" or "name:value"
    bool unplugged = false;         // pulled out while the program runs: listed no more
};

// The driver's status for a device that is in use.
constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
// A long measurement reads thousands of times: only the latest calls are kept.
constexpr size_t MAX_CALLS = 4096;

std::mutex g_lock;
std::vector<std::unique_ptr<Port>> g_ports;
// Devices plugged in and pulled out while the program runs, on top of the device file.
std::vector<sim::DeviceConfig> g_plugged;
std::vector<uint32_t> g_unplugged;

bool Unplugged(uint32_t location) {
    return std::find(g_unplugged.begin(), g_unplugged.end(), location) != g_unplugged.end();
}

// The devices a program can see now, in list order.
std::vector<Port*> Listed() {
    std::vector<Port*> listed;
    for (auto& p : g_ports)
        if (!p->unplugged) listed.push_back(p.get());
    return listed;
}

bool AnyOpen() {
    for (auto& p : g_ports)
        if (p->link) return true;
    return false;
}

// Reads the file again while nothing is open, so a test or a user can change the devices.
void Reload() {
    if (AnyOpen()) return;
    g_ports.clear();
    sim::Config cfg = sim::LoadStandInConfig(reinterpret_cast<const void*>(&Reload));
    uint32_t next = 0x1001;
    cfg.devices.insert(cfg.devices.end(), g_plugged.begin(), g_plugged.end());
    for (const sim::DeviceConfig& d : cfg.devices) {
        if (d.transport != "ftdi") continue;
        auto port = std::make_unique<Port>();
        port->config = d;
        port->location = d.id.empty() ? next : static_cast<uint32_t>(std::stoul(d.id, nullptr, 0));
        next = port->location + 1;
        port->unplugged = Unplugged(port->location);
        g_ports.push_back(std::move(port));
    }
}

// The status of the calling thread's last failed open.
thread_local FT_STATUS t_lastError = FT_OK;

Port* Find(FT_HANDLE h) {
    for (auto& p : g_ports)
        if (p.get() == h && p->link) return p.get();
    return nullptr;
}

// Records a call on a device (under g_lock).
void Record(Port& p, const char* name, long long value = -1) {
    p.calls.push_back(value < 0 ? std::string(name) : std::string(name) + ":" + std::to_string(value));
    if (p.calls.size() > MAX_CALLS) p.calls.pop_front();
}

// With TARVEL_SIM_SENT=<file> set, a device that is closed appends the samples each of its sensors has
// sent, a line each: "<location id> <port> <sensor serial> <samples>" (bench/soak sets it).
void ReportSent(const Port& p) {
    const char* name = std::getenv("TARVEL_SIM_SENT");
    if (!name || !*name || !p.link) return;
    FILE* f = std::fopen(name, "a");
    if (!f) return;
    p.link->With([&](sim::SimDevice& d) {
        for (int i = 0; i < d.PortCount(); ++i)
            if (const sim::SimSensor* s = d.Sensor(i))
                std::fprintf(f, "%u %d %s %llu\n", p.location, i, s->Config().serial.c_str(),
                             static_cast<unsigned long long>(s->Sent()));
    });
    std::fclose(f);
}

// With TARVEL_SIM_RECEIVED=<file> set, a device that is closed appends the requests it has received
// since it was made, a line each: "<location id> <request>" (program tests read what reached it).
void ReportReceived(const Port& p) {
    const char* name = std::getenv("TARVEL_SIM_RECEIVED");
    if (!name || !*name || !p.link) return;
    FILE* f = std::fopen(name, "a");
    if (!f) return;
    p.link->With([&](sim::SimDevice& d) {
        for (const std::string& request : d.Requests()) std::fprintf(f, "%u %s\n", p.location, request.c_str());
    });
    std::fclose(f);
}

// With TARVEL_SIM_CPU=<file> set, the CPU time each thread spends inside the calls that reach a
// simulated link (its waits, and the simulated device producing its data, which it does there) is
// tallied on the thread's own CPU clock, and the file is replaced, at most every 100 ms, by a line per
// thread: "<thread id> <nanoseconds>". bench/soak sets it to tell the program's own time from the
// driver's; a real driver's thread would wait in the kernel instead.
class CallTime {
public:
    CallTime() : start_(Path() ? Now(CLOCK_THREAD_CPUTIME_ID) : 0) {}
    ~CallTime() {
        const char* path = Path();
        if (!path) return;
        static std::mutex lock;
        static std::map<long, int64_t> spent;
        static int64_t written = 0;
        thread_local const long tid = syscall(SYS_gettid);
        std::lock_guard hold(lock);
        const int64_t now = Now(CLOCK_MONOTONIC);
        if (now - written >= 100'000'000) {
            written = now;
            const std::string temp = std::string(path) + ".new";
            if (FILE* f = std::fopen(temp.c_str(), "w")) {
                for (const auto& [thread, ns] : spent)
                    std::fprintf(f, "%ld %lld\n", thread, static_cast<long long>(ns));
                std::fclose(f);
                std::rename(temp.c_str(), path);
            }
        }
        spent[tid] += Now(CLOCK_THREAD_CPUTIME_ID) - start_;
    }
    CallTime(const CallTime&) = delete;
    CallTime& operator=(const CallTime&) = delete;

private:
    static const char* Path() {
        static const char* path = [] {
            const char* p = std::getenv("TARVEL_SIM_CPU");
            return p && *p ? p : nullptr;
        }();
        return path;
    }
    static int64_t Now(clockid_t clock) {
        timespec ts{};
        clock_gettime(clock, &ts);
        return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }
    int64_t start_;
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) FT_STATUS FT_CreateDeviceInfoList(DWORD* count) {
    if (!count) return FT_INVALID_PARAMETER;
    std::lock_guard lock(g_lock);
    Reload();
    *count = static_cast<DWORD>(Listed().size());
    return FT_OK;
}

__attribute__((visibility("default"))) FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes,
                                                                      DWORD* count) {
    if (!nodes || !count) return FT_INVALID_PARAMETER;
    std::lock_guard lock(g_lock);
    const std::vector<Port*> listed = Listed();
    DWORD n = std::min<DWORD>(*count, static_cast<DWORD>(listed.size()));
    for (DWORD i = 0; i < n; ++i) {
        FT_DEVICE_LIST_INFO_NODE& node = nodes[i];
        std::memset(&node, 0, sizeof node);
        const Port& p = *listed[i];
        node.Flags = p.link ? 1 : 0;
        node.Type = 5;
        node.ID = 0x04036001;
        node.LocId = p.location;
        std::snprintf(node.SerialNumber, sizeof node.SerialNumber, "SIM%05u", p.location);
        std::snprintf(node.Description, sizeof node.Description, "Simulated %s",
                      p.config.hub ? p.config.name.c_str() : p.config.sensors.at(0).model.c_str());
        node.ftHandle = p.link ? static_cast<FT_HANDLE>(listed[i]) : nullptr;
    }
    *count = n;
    return FT_OK;
}

__attribute__((visibility("default"))) FT_HANDLE FT_W32_CreateFile(const void* name, DWORD, DWORD, void*,
                                                                   DWORD, DWORD attributes, void*) {
    std::lock_guard lock(g_lock);
    t_lastError = FT_DEVICE_NOT_FOUND;
    if (!(attributes & FT_OPEN_BY_LOCATION)) return InvalidHandle();
    if (g_ports.empty()) Reload();
    const auto location = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name));
    for (auto& p : g_ports) {
        if (p->location != location || p->unplugged) continue;
        if (p->link) {  // no sharing
            t_lastError = FT_DEVICE_NOT_OPENED;
            return InvalidHandle();
        }
        t_lastError = FT_OK;
        p->calls.clear();
        Record(*p, "FT_W32_CreateFile");
        p->link = std::make_shared<sim::SimLink>(p->config);
        p->dcb = FTDCB{};
        p->dcb.DCBlength = sizeof(FTDCB);
        p->dcb.BaudRate = 9600;
        p->dcb.ByteSize = 8;
        p->timeouts = FTTIMEOUTS{};
        return p.get();
    }
    return InvalidHandle();
}

__attribute__((visibility("default"))) BOOL FT_W32_CloseHandle(FT_HANDLE h) {
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (!p) return 0;
    Record(*p, "FT_W32_CloseHandle");
    ReportSent(*p);
    ReportReceived(*p);
    p->link.reset();
    return 1;
}

__attribute__((visibility("default"))) BOOL FT_W32_WriteFile(FT_HANDLE h, const void* buffer, DWORD count,
                                                             DWORD* written, void*) {
    CallTime time;
    std::shared_ptr<sim::SimLink> link;
    {
        std::lock_guard lock(g_lock);
        Port* p = Find(h);
        if (!p) return 0;
        Record(*p, "FT_W32_WriteFile", count);
        link = p->link;
    }
    if (written) *written = 0;
    if (!link->Write(static_cast<const uint8_t*>(buffer), count)) return 0;
    if (written) *written = count;
    return 1;
}

__attribute__((visibility("default"))) BOOL FT_W32_ReadFile(FT_HANDLE h, void* buffer, DWORD count,
                                                            DWORD* read, void*) {
    CallTime time;
    std::shared_ptr<sim::SimLink> link;
    int timeout;
    {
        std::lock_guard lock(g_lock);
        Port* p = Find(h);
        if (!p) return 0;
        Record(*p, "FT_W32_ReadFile", count);
        link = p->link;
        const FTTIMEOUTS& t = p->timeouts;
        const bool noTotal = t.ReadTotalTimeoutConstant == 0 && t.ReadTotalTimeoutMultiplier == 0;
        timeout = noTotal
                      ? (t.ReadIntervalTimeout == 0xFFFFFFFFu ? 0 : -1)
                      : static_cast<int>(t.ReadTotalTimeoutConstant + t.ReadTotalTimeoutMultiplier * count);
    }
    if (read) *read = 0;
    int n = link->Read(static_cast<uint8_t*>(buffer), count, timeout);
    if (n < 0) return 0;
    if (read) *read = static_cast<DWORD>(n);
    return 1;
}

__attribute__((visibility("default"))) BOOL FT_W32_GetCommState(FT_HANDLE h, FTDCB* dcb) {
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (p) Record(*p, "FT_W32_GetCommState");
    if (!p || !dcb) return 0;
    *dcb = p->dcb;
    return 1;
}

__attribute__((visibility("default"))) BOOL FT_W32_SetCommState(FT_HANDLE h, FTDCB* dcb) {
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (p) Record(*p, "FT_W32_SetCommState", dcb ? dcb->BaudRate : 0);
    if (!p || !dcb || dcb->BaudRate == 0 || dcb->ByteSize < 5 || dcb->ByteSize > 8) return 0;
    p->dcb = *dcb;
    return 1;
}

__attribute__((visibility("default"))) BOOL FT_W32_PurgeComm(FT_HANDLE h, DWORD flags) {
    CallTime time;
    std::shared_ptr<sim::SimLink> link;
    {
        std::lock_guard lock(g_lock);
        Port* p = Find(h);
        if (!p) return 0;
        Record(*p, "FT_W32_PurgeComm", flags);
        link = p->link;
    }
    if (flags & (PURGE_RXCLEAR | PURGE_RXABORT)) {
        const size_t dropped = link->PurgeReceive();
        std::lock_guard lock(g_lock);
        if (Port* p = Find(h)) p->purged = static_cast<uint32_t>(dropped);
    }
    return 1;
}

__attribute__((visibility("default"))) BOOL FT_W32_SetCommTimeouts(FT_HANDLE h, FTTIMEOUTS* t) {
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (p) Record(*p, "FT_W32_SetCommTimeouts", t ? t->ReadTotalTimeoutConstant : 0);
    if (!p || !t) return 0;
    p->timeouts = *t;
    return 1;
}

__attribute__((visibility("default"))) BOOL FT_W32_GetCommTimeouts(FT_HANDLE h, FTTIMEOUTS* t) {
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (p) Record(*p, "FT_W32_GetCommTimeouts");
    if (!p || !t) return 0;
    *t = p->timeouts;
    return 1;
}

__attribute__((visibility("default"))) BOOL FT_W32_EscapeCommFunction(FT_HANDLE h, DWORD function) {
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (!p) return 0;
    Record(*p, "FT_W32_EscapeCommFunction", function);
    if (function == SETRTS) p->rts = true;
    if (function == CLRRTS) p->rts = false;
    return 1;
}

__attribute__((visibility("default"))) BOOL FT_W32_SetCommBreak(FT_HANDLE h) {
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (!p) return 0;
    Record(*p, "FT_W32_SetCommBreak");
    p->breakOn = true;
    return 1;
}

__attribute__((visibility("default"))) BOOL FT_W32_ClearCommBreak(FT_HANDLE h) {
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (!p) return 0;
    Record(*p, "FT_W32_ClearCommBreak");
    p->breakOn = false;
    return 1;
}

#ifndef STANDIN_OMIT_LATENCY
__attribute__((visibility("default"))) FT_STATUS FT_SetLatencyTimer(FT_HANDLE h, uint8_t latency) {
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (!p) return FT_INVALID_PARAMETER;
    Record(*p, "FT_SetLatencyTimer", latency);
    p->latency = latency;
    return FT_OK;
}
#endif

__attribute__((visibility("default"))) FT_STATUS FT_SetUSBParameters(FT_HANDLE h, DWORD inSize,
                                                                     DWORD outSize) {
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (!p) return FT_INVALID_PARAMETER;
    Record(*p, "FT_SetUSBParameters", inSize);
    p->inSize = inSize;
    p->outSize = outSize;
    return FT_OK;
}

__attribute__((visibility("default"))) BOOL FT_W32_GetCommModemStatus(FT_HANDLE h, DWORD* status) {
    CallTime time;
    std::lock_guard lock(g_lock);
    Port* p = Find(h);
    if (p) Record(*p, "FT_W32_GetCommModemStatus");
    if (!p || !status || p->link->Vanished()) return 0;
    *status = MS_CTS_ON | MS_DSR_ON | (p->link->CarrierDetect() ? MS_RLSD_ON : 0);
    return 1;
}

__attribute__((visibility("default"))) DWORD FT_W32_GetLastError(FT_HANDLE) {
    return t_lastError;
}

// Test hooks, not part of the driver's interface: switch a fault of an open or listed device by
// location id, or make it vanish at once ("vanish"). Return 0 when no such device exists.
__attribute__((visibility("default"))) int SimSetFault(uint32_t location, const char* fault) {
    std::lock_guard lock(g_lock);
    for (auto& p : g_ports) {
        if (p->location != location) continue;
        const sim::Fault f = sim::FaultFromName(fault ? fault : "");
        p->config.fault = f;
        if (p->link) {
            if (f == sim::Fault::Vanish)
                p->link->Vanish();
            else
                p->link->SetFault(f);
        }
        return 1;
    }
    return 0;
}

// The line state a test reads back: baud rate, RTS, break, latency, transfer sizes, read time-out,
// open, and the bytes the last receive purge dropped.
__attribute__((visibility("default"))) int SimLineState(uint32_t location, uint32_t* values, int count) {
    std::lock_guard lock(g_lock);
    for (auto& p : g_ports) {
        if (p->location != location) continue;
        const uint32_t v[] = {p->dcb.BaudRate,
                              p->rts,
                              p->breakOn,
                              p->latency,
                              p->inSize,
                              p->outSize,
                              p->timeouts.ReadTotalTimeoutConstant,
                              p->link ? 1u : 0u,
                              p->purged};
        for (int i = 0; i < count && i < 9; ++i) values[i] = v[i];
        return 1;
    }
    return 0;
}

// Test hook: the calls made on a device since it was last opened, oldest first, "name" or
// "name:value" each followed by a blank (value: the function, purge flags, baud rate, latency, input
// size, read time-out or byte count); the count of characters the whole text needs (copied as far as
// size allows, NUL-terminated). -1 when no such device is listed.
__attribute__((visibility("default"))) int SimCallLog(uint32_t location, char* out, int size) {
    std::lock_guard lock(g_lock);
    for (auto& p : g_ports) {
        if (p->location != location) continue;
        std::string text;
        for (const std::string& call : p->calls) text += call + ' ';
        if (out && size > 0) {
            std::strncpy(out, text.c_str(), static_cast<size_t>(size) - 1);
            out[size - 1] = '\0';
        }
        return static_cast<int>(text.size());
    }
    return -1;
}

// Test hooks: a device plugged in while the program runs (the [device] sections of a device file's
// text; returns how many FTDI devices it added), and one pulled out (its open link goes dead at once;
// returns 0 when no such device is listed).
__attribute__((visibility("default"))) int SimPlug(const char* deviceText) {
    std::lock_guard lock(g_lock);
    if (g_ports.empty()) Reload();
    const sim::Config cfg = sim::ParseConfig(deviceText ? deviceText : "");
    int added = 0;
    uint32_t next = 0x1001;
    for (auto& p : g_ports) next = std::max(next, p->location + 1);
    for (const sim::DeviceConfig& d : cfg.devices) {
        if (d.transport != "ftdi") continue;
        auto port = std::make_unique<Port>();
        port->config = d;
        port->location = d.id.empty() ? next : static_cast<uint32_t>(std::stoul(d.id, nullptr, 0));
        next = port->location + 1;
        g_unplugged.erase(std::remove(g_unplugged.begin(), g_unplugged.end(), port->location),
                          g_unplugged.end());
        g_plugged.push_back(port->config);
        g_plugged.back().id = std::to_string(port->location);
        g_ports.push_back(std::move(port));
        ++added;
    }
    return added;
}

__attribute__((visibility("default"))) int SimUnplug(uint32_t location) {
    std::lock_guard lock(g_lock);
    int found = 0;
    for (auto& p : g_ports) {
        if (p->location != location || p->unplugged) continue;
        p->unplugged = true;
        if (p->link) p->link->Vanish();
        found = 1;
    }
    if (found) g_unplugged.push_back(location);
    return found;
}

}  // extern "C"
