// The three ways into the simulated devices: the stand-in FTDI and Bluetooth LE libraries, loaded
// through the program's own loaders, and the pseudo-terminal host with its tarvel-sim program.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "BLELibrary.h"
#include "DeviceTestSupport.h"
#include "FTDILibrary.h"
#include "SimCoding.h"
#include "SimPtyHost.h"
#include "SimTestText.h"

using namespace ftdi;

namespace {

// A fixture that cannot be opened gives an empty array and no failure here, so the trouble shows
// only in the checks of the tests that use it.
QByteArray DevicesFileText() {
    QFile f(TestData(QStringLiteral("sim/devices.txt")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fills a test's folder with the device file and both libraries. It must exist before the first
// GetInstance call, and be declared after the folder so that it is destroyed first, while the
// loaded files are still there.
struct StandIns {
    explicit StandIns(const TestFolder& folder) {
        folder.Write(QStringLiteral("tarvel-sim.txt"), DevicesFileText());
        EXPECT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_FTDI), QStringLiteral("libftd2xx.so")));
        EXPECT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_BLE), QStringLiteral("libwchble.so")));
    }
    // The loaders' instances outlive a test unless freed, and the next test needs libraries loaded
    // from its own folder.
    ~StandIns() {
        tFTDILibrary::FreeInstance();
        tBLELibrary::FreeInstance();
    }
};

// A test hook of a stand-in library that the program's loader holds loaded.
template <typename F>
F StandInHook(const TestFolder& folder, const QString& file, const char* name) {
    // RTLD_NOLOAD gives a handle only if this very file is loaded already, so the hook acts on the
    // copy, and the device state, that the program's loader uses. Otherwise the result is null,
    // which callers must check.
    void* h = dlopen(folder.Path(file).toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return nullptr;
    void* p = dlsym(h, name);
    // This drops only the reference taken above. The loader's own reference keeps the library
    // mapped, so the hook stays valid until FreeInstance.
    dlclose(h);
    return reinterpret_cast<F>(p);
}

}  // namespace

// One hub handle serves nearly the whole test, so the order matters: settings first, then
// requests, and the faults last, since nothing but closing works after the device has vanished.
TEST(StandInFTDI, ListsOpensAndAnswersLikeTheDriver) {
    TestFolder folder;
    StandIns standIns(folder);
    tFTDILibrary* ft = tFTDILibrary::GetInstance();
    ASSERT_TRUE(ft->IsLoaded());
    DWORD count = 0;
    ASSERT_EQ(ft->FT_CreateDeviceInfoList(&count), FT_OK);
    // The shared device file describes three devices; the third is a Bluetooth one and is not
    // listed here.
    ASSERT_EQ(count, 2u);
    // The program reads the location id at byte offset 12 of each node.
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
    ASSERT_EQ(ft->FT_GetDeviceInfoList(nodes.data(), &count), FT_OK);
    uint32_t loc = 0;
    // The first node is read as raw bytes and the second through its member, so a shifted layout
    // fails: three 4-byte fields put the location at 12, three 8-byte ones would put it at 24.
    std::memcpy(&loc, reinterpret_cast<const char*>(&nodes[0]) + 12, 4);
    EXPECT_EQ(loc, 4097u);
    EXPECT_EQ(nodes[1].LocId, 4098u);

    auto* SimLineState = StandInHook<int (*)(uint32_t, uint32_t*, int)>(
        folder, QStringLiteral("libftd2xx.so"), "SimLineState");
    ASSERT_NE(SimLineState, nullptr);

    const DWORD access = GENERIC_READ | GENERIC_WRITE;
    EXPECT_EQ(ft->FT_W32_CreateFile(reinterpret_cast<void*>(uintptr_t{4097}), access, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
              InvalidHandle());  // not by location
    FT_HANDLE hub =
        ft->FT_W32_CreateFile(reinterpret_cast<void*>(uintptr_t{4097}), access, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FT_OPEN_BY_LOCATION, nullptr);
    ASSERT_NE(hub, InvalidHandle());
    // 0x84 is FILE_ATTRIBUTE_NORMAL (0x80) with FT_OPEN_BY_LOCATION (4), the same flags as in the
    // open that succeeded, so only the handle already held can be the reason for the refusal.
    EXPECT_EQ(ft->FT_W32_CreateFile(reinterpret_cast<void*>(uintptr_t{4097}), access, 0, nullptr,
                                    OPEN_EXISTING, 0x84, nullptr),
              InvalidHandle());  // no sharing
    // Starting with the bits set means that a call which leaves the status untouched fails the
    // carrier check below.
    DWORD status = 0xFFFF;
    ASSERT_TRUE(ft->FT_W32_GetCommModemStatus(hub, &status));
    EXPECT_EQ(status & MS_RLSD_ON, 0u);  // a hub holds carrier detect off

    EXPECT_TRUE(ft->FT_W32_EscapeCommFunction(hub, SETRTS));
    EXPECT_TRUE(ft->FT_W32_SetCommBreak(hub));
    FTDCB dcb{};
    // The current state is read first so that writing it back changes the baud rate alone.
    ASSERT_TRUE(ft->FT_W32_GetCommState(hub, &dcb));
    dcb.BaudRate = 921600;
    EXPECT_TRUE(ft->FT_W32_SetCommState(hub, &dcb));
    ft->FT_SetLatencyTimer(hub, 16);
    ft->FT_SetUSBParameters(hub, 4096, 4096);
    // In order: read interval, read multiplier, read constant, write multiplier, write constant.
    // With zero multipliers a read waits at most 500 ms, whatever its length.
    FTTIMEOUTS t{0, 0, 500, 0, 500};
    EXPECT_TRUE(ft->FT_W32_SetCommTimeouts(hub, &t));
    uint32_t line[8] = {};
    ASSERT_TRUE(SimLineState(4097, line, 8));
    EXPECT_EQ(line[0], 921600u);
    EXPECT_EQ(line[1], 1u);
    EXPECT_EQ(line[2], 1u);
    EXPECT_EQ(line[3], 16u);
    EXPECT_EQ(line[6], 500u);

    const std::string info = Z("INFO");
    DWORD n = 0;
    ASSERT_TRUE(ft->FT_W32_WriteFile(hub, info.data(), info.size(), &n, nullptr));
    // Four letters and the one byte that Z adds.
    EXPECT_EQ(n, 5u);
    char reply[64] = {};
    ASSERT_TRUE(ft->FT_W32_ReadFile(hub, reply, 39, &n, nullptr));
    EXPECT_EQ(std::string(reply, n), sim::Pad("HUB4,2.0,01.09.2024,4,00000100,0"));
    // Nothing more comes: the read ends with what it has when the total time-out passes.
    t.ReadTotalTimeoutConstant = 20;
    // The shorter limit also keeps the later reads that expect nothing down to 20 ms each.
    ft->FT_W32_SetCommTimeouts(hub, &t);
    ASSERT_TRUE(ft->FT_W32_ReadFile(hub, reply, 39, &n, nullptr));
    EXPECT_EQ(n, 0u);
    // A purge drops an unread reply.
    ft->FT_W32_WriteFile(hub, info.data(), info.size(), &n, nullptr);
    ft->FT_W32_PurgeComm(hub, PURGE_RXCLEAR | PURGE_TXCLEAR);
    ASSERT_TRUE(ft->FT_W32_ReadFile(hub, reply, 39, &n, nullptr));
    EXPECT_EQ(n, 0u);

    FT_HANDLE sensor = ft->FT_W32_CreateFile(reinterpret_cast<void*>(uintptr_t{4098}), access, 0, nullptr,
                                             OPEN_EXISTING, 0x84, nullptr);
    ASSERT_NE(sensor, InvalidHandle());
    ASSERT_TRUE(ft->FT_W32_GetCommModemStatus(sensor, &status));
    EXPECT_EQ(status & MS_RLSD_ON, MS_RLSD_ON);  // a directly attached sensor holds it on
    EXPECT_TRUE(ft->FT_W32_CloseHandle(sensor));
    EXPECT_FALSE(ft->FT_W32_CloseHandle(sensor));

    // A vanished device fails every call.
    auto* SimSetFault =
        StandInHook<int (*)(uint32_t, const char*)>(folder, QStringLiteral("libftd2xx.so"), "SimSetFault");
    ASSERT_NE(SimSetFault, nullptr);
    // Silence differs from vanishing: the read still succeeds and times out with 0 bytes, where a
    // vanished device makes the call itself fail.
    EXPECT_TRUE(SimSetFault(4097, "silent"));
    ft->FT_W32_WriteFile(hub, info.data(), info.size(), &n, nullptr);
    ASSERT_TRUE(ft->FT_W32_ReadFile(hub, reply, 39, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(SimSetFault(4097, "vanish"));
    EXPECT_FALSE(ft->FT_W32_ReadFile(hub, reply, 39, &n, nullptr));
    EXPECT_FALSE(ft->FT_W32_WriteFile(hub, info.data(), info.size(), &n, nullptr));
    EXPECT_FALSE(ft->FT_W32_GetCommModemStatus(hub, &status));
    // Closing still succeeds on a vanished device, so its handle can be released.
    EXPECT_TRUE(ft->FT_W32_CloseHandle(hub));
}

// The skipped device leaves no gap: the count is 1 and node 0 is the second device, 4099. This
// test writes its own device file, so it does without StandIns and frees the loader itself.
TEST(StandInFTDI, ReportsAndSkipsADeviceWithoutANumericLocation) {
    TestFolder folder;
    folder.Write(QStringLiteral("tarvel-sim.txt"),
                 "[device]\ntransport = ftdi\nid = usb-1\n[device]\ntransport = ftdi\nid = 4099\n");
    ASSERT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_FTDI), QStringLiteral("libftd2xx.so")));
    tFTDILibrary* ft = tFTDILibrary::GetInstance();
    ASSERT_TRUE(ft->IsLoaded());
    DWORD count = 0;
    EXPECT_EQ(ft->FT_CreateDeviceInfoList(&count), FT_OK);
    ASSERT_EQ(count, 1u);
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
    ASSERT_EQ(ft->FT_GetDeviceInfoList(nodes.data(), &count), FT_OK);
    EXPECT_EQ(nodes[0].LocId, 4099u);
    tFTDILibrary::FreeInstance();
}

namespace {
// Collects what the library delivers from its own thread. It must be constructed on the test's
// thread, whose id it keeps for comparison.
struct Notifications {
    std::mutex lock;
    std::condition_variable cv;
    std::string bytes;
    std::vector<int> sizes;
    std::atomic<bool> otherThread{true};
    std::thread::id testThread = std::this_thread::get_id();
    // The library takes a plain function pointer, so the object comes back through the context
    // argument.
    static void Sink(void* context, const char* data, int length) {
        auto* self = static_cast<Notifications*>(context);
        std::lock_guard g(self->lock);
        if (std::this_thread::get_id() == self->testThread) self->otherThread = false;
        self->bytes.append(data, static_cast<size_t>(length));
        self->sizes.push_back(length);
        self->cv.notify_all();
    }
    std::string WaitFor(size_t n) {
        std::unique_lock g(lock);
        // The condition is tested before waiting, so bytes that came earlier are not missed. After
        // 5 seconds whatever has arrived is returned, and the caller's comparison shows what is
        // absent.
        cv.wait_for(g, std::chrono::seconds(5), [&] { return bytes.size() >= n; });
        return bytes;
    }
};
}  // namespace

TEST(StandInBLE, ScansOpensAndNotifiesOnAThreadOfItsOwn) {
    TestFolder folder;
    StandIns standIns(folder);
    tBLELibrary* b = tBLELibrary::GetInstance();
    ASSERT_TRUE(b->IsLoaded());
    std::vector<ble::BLEDeviceRecord> records(ble::MAX_RECORDS);
    uint32_t count = ble::MAX_RECORDS;
    ASSERT_EQ(b->WCHBLEEnumDevice(2000, "Sensor", records.data(), &count), ble::BLE_OK);
    ASSERT_EQ(count, 1u);
    const char* raw = reinterpret_cast<const char*>(records.data());
    EXPECT_STREQ(raw, "Sensor-L047");
    EXPECT_STREQ(raw + 260, "SIM-Sensor-L047");
    // The count goes in as the room in the array and comes out as the number found. The scan
    // before left 1 in it, so it is set again.
    count = ble::MAX_RECORDS;
    ASSERT_EQ(b->WCHBLEEnumDevice(2000, "nothing", records.data(), &count), ble::BLE_OK);
    EXPECT_EQ(count, 0u);

    EXPECT_EQ(b->WCHBLEOpenDevice("SIM-nothing", nullptr), nullptr);
    ble::BLEHANDLE h = b->WCHBLEOpenDevice("SIM-Sensor-L047", nullptr);
    ASSERT_NE(h, nullptr);
    uint16_t mtu = 0, ids[ble::MAX_RECORDS], n = ble::MAX_RECORDS;
    EXPECT_EQ(b->WCHBLEGetMtu(h, &mtu), 0);
    EXPECT_EQ(mtu, 23);
    ASSERT_EQ(b->WCHBLEGetAllServicesUUID(h, ids, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(ids[0], 0xFFE0);
    n = ble::MAX_RECORDS;
    ASSERT_EQ(b->WCHBLEGetCharacteristicByUUID(h, 0xFFE0, ids, &n), 0);
    EXPECT_EQ(ids[0], 0xFFE1);
    uint32_t actions = 0;
    ASSERT_EQ(b->WCHBLEGetCharacteristicAction(h, 0xFFE0, 0xFFE1, &actions), 0);
    EXPECT_EQ(actions, ble::ACTION_WRITE | ble::ACTION_NOTIFY);

    Notifications sink;
    // Registered before the request is written, so that no part of the reply can come before there
    // is a receiver.
    ASSERT_EQ(b->WCHBLERegisterReadNotify(h, 0xFFE0, 0xFFE1, &Notifications::Sink, &sink), 0);
    const std::string info = Z("I");
    ASSERT_EQ(b->WCHBLEWriteCharacteristic(h, 0xFFE0, 0xFFE1, 1, info.data(), info.size()), 0);
    // One status byte and the 39 bytes of a padded reply. At 20 bytes a notification this takes at
    // least two.
    const std::string got = sink.WaitFor(40);
    EXPECT_EQ(got, std::string(1, '\0') + sim::Pad("L047,1.0,01.09.2024,0,00000001,38400"));
    EXPECT_TRUE(sink.otherThread);
    for (int s : sink.sizes) EXPECT_LE(s, 20);  // MTU 23 less the 3-byte header
    EXPECT_NE(b->WCHBLEWriteCharacteristic(h, 0xFFE0, 0xFFE2, 1, info.data(), info.size()), 0);
    // The sink is destroyed before standIns frees the library, so the callback is withdrawn while
    // the sink still exists.
    EXPECT_EQ(b->WCHBLERegisterReadNotify(h, 0xFFE0, 0xFFE1, nullptr, &sink), 0);
    EXPECT_EQ(b->WCHBLECloseDevice(h), 0);
}

TEST(SimPtyHost, ServesADeviceOnAPseudoTerminal) {
    sim::DeviceConfig cfg;
    cfg.sensors.push_back({});
    cfg.sensors[0].model = "T045";
    sim::SimPtyHost host(cfg);
    EXPECT_EQ(host.DevID().rfind("pts/", 0), 0u);
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    int fd = open(host.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const std::string info = Z("INFO");
    ASSERT_EQ(write(fd, info.data(), info.size()), 5);
    std::string got;
    // A terminal may hand over the reply in pieces, so they are gathered up to 39 bytes. The poll
    // makes a host that stays silent for 5 seconds a failure instead of a hang.
    while (got.size() < 39) {
        pollfd p{fd, POLLIN, 0};
        ASSERT_GT(poll(&p, 1, 5000), 0);
        char buf[64];
        ssize_t n = read(fd, buf, sizeof buf);
        ASSERT_GT(n, 0);
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, sim::Pad("HUB4,2.0,01.09.2024,4,00000100,0"));
    EXPECT_EQ(host.Requests().back(), "INFO");
    host.Vanish();
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 5000);
    char buf[8];
    // Both an end of file (0) and an error (-1) count as a lost line.
    EXPECT_LT(read(fd, buf, sizeof buf), 1);  // the line has gone
    close(fd);
}

// The number printed is the device's place in the file, counting those not served: the ftdi device
// is second, so the two terminals are numbered 1 and 3.
TEST(TarvelSim, PrintsThePseudoTerminalOfEachDevice) {
    TestFolder folder;
    folder.Write(
        QStringLiteral("devices.txt"),
        "[device]\ntransport=pty\nkind=hub\n[device]\ntransport=ftdi\n[device]\ntransport=pty\nkind=sensor\n"
        "model=X1\n");
    QProcess sim;
    sim.start(QStringLiteral(TARVEL_SIM_EXE), {folder.Path(QStringLiteral("devices.txt"))});
    ASSERT_TRUE(sim.waitForStarted());
    QStringList lines;
    // Output may arrive in the middle of a line, so only complete lines are taken. The wait ends
    // the loop if the program exits or stays quiet for 5 seconds.
    while (lines.size() < 2 && sim.waitForReadyRead(5000))
        while (sim.canReadLine()) lines << QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1 /dev/pts/"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" hub HUB4")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("3 /dev/pts/")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" sensor X1")));
    // The second field is the path, as "/dev/pts/7" in "3 /dev/pts/7 sensor X1". It is checked
    // before the program is stopped, as its terminals go with it.
    EXPECT_TRUE(QFile::exists(lines[1].section(u' ', 1, 1)));
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 0);
}
