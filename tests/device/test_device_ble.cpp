// The Bluetooth LE transport end to end through the stand-in library: every opening check with the
// peripheral made to fail it, requests cut into MTU-sized writes, the reply polls, and notifications
// handed to the measurement thread while it is being stopped.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QFile>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "BLELibrary.h"
#include "Device.h"
#include "DeviceTestSupport.h"
#include "Exceptions.h"
#include "MeasureTestSupport.h"
#include "Settings.h"
#include "Sleeper.h"

namespace {

std::string Str(const QString& s) {
    return s.toStdString();
}

// Records the waits; sleeps a tenth of each (at most 5 ms) so the stand-in's threads get their turn.
class ShortSleeper : public tSleeper {
public:
    explicit ShortSleeper(bool real = true) : real_(real) { SetDeviceSleeper(this); }
    ~ShortSleeper() override { SetDeviceSleeper(nullptr); }
    void Sleep(int ms) override {
        {
            std::lock_guard lock(mutex_);
            waits.push_back(ms);
        }
        if (real_) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms / 10, 5)));
    }
    int Count(int ms) {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(waits.begin(), waits.end(), ms));
    }
    std::vector<int> waits;

private:
    bool real_;
    std::mutex mutex_;
};

const char* const PERIPHERALS = R"(
[device]
transport = ble
id = Good
kind = sensor
model = L047
serial = 00000047
units = lx
freq = 1000
mtu = 23

[device]
transport = ble
id = Quiet
kind = sensor
fault = silent

[device]
transport = ble
id = TwoChars
kind = sensor
ble_characteristics = FFE1,FFE2
ble_actions = FFE1:4,FFE2:2
)";

// One device per opening check, each failing it.
struct Failing {
    const char* id;
    const char* keys;
    const char* error;  // %1 the library's device id
};
const Failing FAILING[] = {
    {"NoOpen", "ble_fail = open", "Невозможно открыть BLE-устройство: %1"},
    {"NoMtu", "ble_fail = mtu", "Невозможно получить MTU устройства %1. Код ошибки: 5"},
    {"TinyMtu", "mtu = 3", "BLE: у %1 MTU=3, слишком мал для передачи данных."},
    {"NoServices", "ble_fail = services", "Невозможно перечислить службы устройства %1. Код ошибки: 5"},
    {"OtherService", "ble_services = 1800,180A", "BLE: у %1 не найдена служба FFE0."},
    {"NoChars", "ble_fail = characteristics",
     "Невозможно перечислить характеристики службы FFE0 устройства %1. Код ошибки: 5"},
    {"OtherChar", "ble_characteristics = FFE4",
     "BLE: у %1 не найдена характеристика FFE1 или FFE1 службы FFE0."},
    {"NoActions", "ble_fail = actions",
     "BLE: у %1 невозможно получить действия характеристики FFE1 службы FFE0. Код ошибки: 5"},
    {"NoWrite", "ble_actions = FFE1:4",
     "BLE: %1. Характеристика: FFE1. Служба: FFE0. Обнаружены неподдерживаемые действия!"},
    {"NoNotify", "ble_actions = FFE1:2",
     "BLE: %1. Характеристика: FFE1. Служба: FFE0. Обнаружены неподдерживаемые действия!"},
    {"NoRegister", "ble_fail = notify",
     "BLE: %1. Характеристика: FFE1. Служба: FFE0. Невозможно зарегистрировать обработчик уведомлений! Код "
     "ошибки: 5"},
};

// A program folder with the stand-in library and its peripherals.
struct BLEFolder {
    TestFolder folder;
    TestLog log{folder};
    tSettings settings;
    explicit BLEFolder(bool withLibrary = true) {
        QByteArray file = PERIPHERALS;
        for (const Failing& f : FAILING)
            file +=
                QByteArray("\n[device]\ntransport = ble\nkind = sensor\nid = ") + f.id + "\n" + f.keys + "\n";
        folder.Write(QStringLiteral("tarvel-sim.txt"), file);
        if (withLibrary) {
            EXPECT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_BLE), QStringLiteral("libwchble.so")));
        }
        tBLELibrary::FreeInstance();
    }
    ~BLEFolder() { tBLELibrary::FreeInstance(); }
    // The writes the stand-in took for an open device: "size:withResponse " each.
    std::string Writes(const char* libraryId) {
        void* h = dlopen(folder.Path(QStringLiteral("libwchble.so")).toLocal8Bit().constData(),
                         RTLD_NOW | RTLD_NOLOAD);
        auto f = reinterpret_cast<int (*)(const char*, char*, int)>(h ? dlsym(h, "SimWriteLog") : nullptr);
        if (h) dlclose(h);
        char text[4096] = {};
        if (f) f(libraryId, text, sizeof text);
        return text;
    }
};

QString DevID(const char* name) {
    return QString::fromLatin1(name) + QStringLiteral("\tSIM-") + QString::fromLatin1(name);
}

// The device, with a look at its notification queue.
class MeasuringDevice : public tDevice {
public:
    using tDevice::tDevice;
    qsizetype Queued() {
        std::lock_guard lock(BleLock);
        return BleQueue.size();
    }
    // Puts a thread in place as tDevice::Start does.
    void Install(std::unique_ptr<tMeasureThread> thread) {
        std::lock_guard lock(BleLock);
        MeasureThread = std::move(thread);
    }
    // Runs in Start between the thread's creation and its publication.
    std::function<void()> beforePublish;

protected:
    std::unique_ptr<tMeasureThread> NewMeasureThread(const tMeasureThreadArgs& args) override {
        std::unique_ptr<tMeasureThread> thread = tDevice::NewMeasureThread(args);
        if (beforePublish) beforePublish();
        return thread;
    }
};

// A thread whose framing fails on every notification.
class FailingThread : public tMeasureThread {
public:
    void AppendBLEData(const char*, unsigned) override { throw Exception(QStringLiteral("framing failed")); }
};

}  // namespace

TEST(DeviceBLE, OpeningChecksAndTheirTexts) {
    ShortSleeper sleeper;
    BLEFolder f;
    ASSERT_TRUE(tBLELibrary::GetInstance()->IsLoaded());
    tBLELibrary* lib = tBLELibrary::GetInstance();
    for (const Failing& c : FAILING) {
        tDevice d(DevID(c.id), DEVICE_TYPE_BLE, &f.settings, false);
        QString error;
        EXPECT_FALSE(d.Init(error)) << c.id;
        const QString libraryId = QStringLiteral("SIM-") + QString::fromLatin1(c.id);
        EXPECT_EQ(Str(error), Str(QString::fromUtf8(c.error).arg(libraryId))) << c.id;
        EXPECT_EQ(d.GetHandle(), InvalidDeviceHandle()) << c.id;
        // Closed again: the peripheral can be opened anew.
        if (std::string(c.id) != "NoOpen") {
            void* h = lib->WCHBLEOpenDevice(libraryId.toLatin1().constData(), nullptr);
            EXPECT_NE(h, nullptr) << c.id;
            if (h) lib->WCHBLECloseDevice(h);
        }
    }
    // Different write and subscribe characteristics must both be there, each with its action.
    f.settings.SetSettingByName(QStringLiteral("BLEWriteCharacteristic"), QStringLiteral("$FFE2"));
    {
        tDevice two(DevID("TwoChars"), DEVICE_TYPE_BLE, &f.settings, false);
        QString error;
        EXPECT_TRUE(two.Init(error)) << Str(error);
        tDevice one(DevID("Good"), DEVICE_TYPE_BLE, &f.settings, false);
        EXPECT_FALSE(one.Init(error));
        EXPECT_EQ(Str(error), "BLE: у SIM-Good не найдена характеристика FFE2 или FFE1 службы FFE0.");
    }
    const QString log = f.log.Text();
    EXPECT_TRUE(log.contains(QStringLiteral("BLE: SIM-TwoChars contain 2 characteristic for service FFE0")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("BLE: SIM-TwoChars characteristic 'FFE1,FFE2' for service FFE0.")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("BLE: SIM-TwoChars. Characteristic: FFE2. Service: FFE0. Actions: 00000002")));
    EXPECT_TRUE(log.contains(QStringLiteral("BLE: SIM-OtherService services: '1800,180A'.")));
    EXPECT_TRUE(log.contains(QStringLiteral("CONNECTED! ThreadID:")));
}

TEST(DeviceBLE, WithoutTheLibrary) {
    ShortSleeper sleeper;
    BLEFolder f(false);
    tDevice d(DevID("Good"), DEVICE_TYPE_BLE, &f.settings, false);
    QString error;
    EXPECT_FALSE(d.Init(error));
    EXPECT_EQ(error, QStringLiteral("??? Библиотека доступа через интерфейс BLE не загружена!"));
    EXPECT_FALSE(d.IsHubMode());
    const uint8_t b = 0;
    EXPECT_FALSE(d.SendRequest(&b, 1, true, 10, 0, nullptr));
}

TEST(DeviceBLE, InfoCommandsChunksAndPolls) {
    ShortSleeper sleeper;
    BLEFolder f;
    tDevice d(DevID("Good"), DEVICE_TYPE_BLE, &f.settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    EXPECT_FALSE(d.IsHubMode());
    EXPECT_EQ(d.GetDisplayName(), QStringLiteral("Good"));
    tDeviceInfo info;
    ASSERT_TRUE(d.GetInfo(info, true));
    EXPECT_EQ(Str(info.Name), "L047");
    EXPECT_EQ(Str(d.GetSerial()), "00000047");
    QString reply;
    ASSERT_TRUE(d.SendSensorCommand(0, QStringLiteral("UNITS=?"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(Str(reply), "lx");

    // MTU 23: 20 bytes go in one acknowledged write; 21 in 20 unacknowledged and 1 acknowledged.
    const std::string before = f.Writes("SIM-Good");
    const std::string twenty("F 12345678901234567\0", 20), twentyOne("F 123456789012345678\0", 21);
    uint8_t status = 0;
    ASSERT_TRUE(d.SendRequest(reinterpret_cast<const uint8_t*>(twenty.data()), 20, true, 1000, 1, &status));
    EXPECT_EQ(status, 1);  // a frequency out of range is an unknown request
    ASSERT_TRUE(
        d.SendRequest(reinterpret_cast<const uint8_t*>(twentyOne.data()), 21, true, 1000, 1, &status));
    EXPECT_EQ(f.Writes("SIM-Good").substr(before.size()), "20:1 20:0 1:1 ");

    // A pure read keeps what came before it; a request that writes throws it away first.
    const uint8_t identify[] = {'I', 0};
    ASSERT_TRUE(d.SendRequest(identify, 2, true, 1000, 0, nullptr));
    ASSERT_TRUE(d.SendRequest(nullptr, 0, true, 1000, 1, &status));
    EXPECT_EQ(status, 0);
    uint8_t first = 0;
    ASSERT_TRUE(d.SendRequest(nullptr, 0, true, 1000, 1, &first));
    EXPECT_EQ(first, 'L');  // the identification that followed the status
    ASSERT_TRUE(d.SendRequest(reinterpret_cast<const uint8_t*>(twenty.data()), 20, true, 1000, 1, &status));
    EXPECT_EQ(status, 1);  // not the rest of the identification
}

TEST(DeviceBLE, NoReplyFailsAfterTheEleventhPoll) {
    ShortSleeper sleeper(false);
    BLEFolder f;
    tDevice d(DevID("Quiet"), DEVICE_TYPE_BLE, &f.settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    const uint8_t identify[] = {'I', 0};
    uint8_t status = 0;
    EXPECT_FALSE(d.SendRequest(identify, 2, true, 500, 1, &status));
    EXPECT_EQ(sleeper.Count(50), 11);
    EXPECT_TRUE(f.log.Text().contains(QStringLiteral("BLE RECV: Timeout.")));
}

TEST(DeviceBLE, NotificationsGoToTheRunningThreadAndAStopWhileTheyArriveIsSafe) {
    ShortSleeper sleeper;
    RecordingPoster poster;
    BLEFolder f;
    MeasuringDevice d(DevID("Good"), DEVICE_TYPE_BLE, &f.settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(d.Start(1)) << round;
        const qsizetype queued = d.Queued();
        // The sensor streams a sample every millisecond: wait for the thread's first packets.
        for (int i = 0; i < 2000 && d.GetPacketCount() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(d.GetPacketCount(), 2) << round;
        EXPECT_EQ(d.Queued(), queued) << round;  // nothing went past the thread
        // Stopped and deleted while notifications keep coming.
        d.Stop();
        EXPECT_FALSE(d.IsRunning());
    }
    EXPECT_TRUE(f.log.Text().contains(QStringLiteral("BLE TO THREAD: ")));
    EXPECT_EQ(poster.Count(WM_LAB_SEND_ERROR, 0), 0);
}

TEST(DeviceBLE, NothingThrownLeavesTheNotificationCallback) {
    ShortSleeper sleeper;
    BLEFolder f;
    MeasuringDevice d(DevID("Good"), DEVICE_TYPE_BLE, &f.settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    const uint8_t start[] = {'S', 0};
    ASSERT_TRUE(d.SendRequest(start, 2, true, 1000, 0, nullptr));
    d.Install(std::make_unique<FailingThread>());
    for (int i = 0;
         i < 2000 && !f.log.Text().contains(QStringLiteral("BLE: notification lost: framing failed")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(f.log.Text().contains(QStringLiteral("BLE: notification lost: framing failed")));
    d.Stop();
    EXPECT_FALSE(d.IsRunning());
}

TEST(DeviceBLE, AStartReplyThatComesBeforeTheThreadIsPublishedReachesIt) {
    RecordingPoster poster;
    BLEFolder f;
    MeasuringDevice d(DevID("Good"), DEVICE_TYPE_BLE, &f.settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    // Start is held up after the thread's start request went out, long enough for the reply to come.
    // The waits are real: the thread gives its start reply a second.
    const size_t written = f.Writes("SIM-Good").size();
    d.beforePublish = [&] {
        WaitUntil([&] { return f.Writes("SIM-Good").size() > written; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    ASSERT_TRUE(d.Start(1));
    d.beforePublish = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        return d.GetPacketCount() > 0 || poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_START) > 0;
    }));
    EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_START), 0);
    EXPECT_GT(d.GetPacketCount(), 0);
    EXPECT_EQ(d.Queued(), 0);  // nothing went past the thread
    d.Stop();
}
