// The stop of a measurement over several devices: the devices go down together, each receiving what
// its own stop sends; the event loop runs meanwhile with the start held disabled; and every packet the
// devices queued up to the stop request reaches the windows.
#include <gtest/gtest.h>

#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>

#include "ActionList.h"
#include "HubTestSupport.h"
#include "MeasureThread.h"
#include "Timer.h"
#include "tChannelRuns.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A sensor window that records the bytes routed to it and the main window's calls.
class StopWindow : public TfmMeasureMDI {
public:
    StopWindow(QWidget* owner, int tag) : TfmMeasureMDI(owner) {
        Tag = tag;
        FModelCode = QStringLiteral("T045");
        FReady = 1;
    }
    void ParseData(const std::vector<unsigned char>& bytes) override {
        Received.insert(Received.end(), bytes.begin(), bytes.end());
    }
    void OnMeasureStart() override { Calls.push_back("start"); }
    void OnMeasureStop() override { Calls.push_back("stop"); }
    Bytes Received;
    std::vector<std::string> Calls;
};

// What the main window took out of a measurement thread's queue, and how many packets the queue had
// held when the stop was asked for.
struct QueueRecord {
    std::mutex mutex;
    std::vector<Bytes> popped;
    bool asked = false;
    size_t queuedAtRequest = 0;
};

// The device's own measurement thread, watched.
class WatchedThread : public tMeasureThread {
public:
    WatchedThread(std::unique_ptr<tMeasureThread> real, std::shared_ptr<QueueRecord> record)
        : real_(std::move(real)), record_(std::move(record)) {
        // The watcher's own thread has run (and done nothing): the device takes it as started.
        start();
        wait();
    }
    void Stop() override {
        {
            std::lock_guard lock(record_->mutex);
            if (!record_->asked) {
                record_->asked = true;
                record_->queuedAtRequest = record_->popped.size() + size_t(real_->GetPacketCount());
            }
        }
        real_->Stop();
    }
    tPacket PopPacket() override {
        // Taken out and recorded in one step: a stop asked for on its own thread meanwhile counts the
        // packet once, in the queue or among those taken.
        std::lock_guard lock(record_->mutex);
        const tPacket p = real_->PopPacket();
        if (p.Data) record_->popped.emplace_back(p.Data, p.Data + p.Size);
        return p;
    }
    int GetPacketCount() override { return real_->GetPacketCount(); }

protected:
    void run() override {}

private:
    std::unique_ptr<tMeasureThread> real_;
    std::shared_ptr<QueueRecord> record_;
};

// A device whose measurement threads are watched; Record is the latest one's.
class WatchedDevice : public tDevice {
public:
    using tDevice::tDevice;
    std::shared_ptr<QueueRecord> Record;

protected:
    std::unique_ptr<tMeasureThread> NewMeasureThread(const tMeasureThreadArgs& args) override {
        Record = std::make_shared<QueueRecord>();
        return std::make_unique<WatchedThread>(CreateMeasureThread(args), Record);
    }
};

// The pause after each stop request (300 ms) waits, once armed, until the test lets it go: every
// device's pause has then begun before any ends. Other waits take no time. A pause that is never let
// go ends at a generous bound and is counted.
class GatedPauses : public tSleeper {
public:
    GatedPauses() { SetDeviceSleeper(this); }
    ~GatedPauses() override { SetDeviceSleeper(nullptr); }
    void Sleep(int ms) override {
        std::unique_lock lock(mutex_);
        if (!armed_ || ms != 300) return;
        ++pausing_;
        if (!cv_.wait_for(lock, std::chrono::seconds(20), [&] { return released_; })) ++unreleased_;
    }
    void Arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
    }
    int Pausing() {
        std::lock_guard lock(mutex_);
        return pausing_;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }
    int Unreleased() {
        std::lock_guard lock(mutex_);
        return unreleased_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool armed_ = false;
    bool released_ = false;
    int pausing_ = 0;
    int unreleased_ = 0;
};

struct StopFixture : HubFixture {
    // Hubs 0-2 are watched and measure ports 0 and 2; a directly attached sensor measures too; the
    // last hub has no checked row and is not started.
    void SetUp() override {
        HubFixture::SetUp();
        for (int i = 0; i < 3; ++i) {
            hubs.push_back(OpenWatched(SimHub()));
            ASSERT_TRUE(hubs.back());
            devices.push_back(hubs.back());
        }
        devices.push_back(bench.Open(SimDirect()));
        devices.push_back(bench.Open(SimHub()));
        const std::vector<int> checked = {0, 2, 4, 6, 8, 10, 12};
        ASSERT_NO_FATAL_FAILURE(Connect(devices, checked));
        for (int c : checked) windows[c] = new StopWindow(main.get(), c);
    }
    std::shared_ptr<WatchedDevice> OpenWatched(const sim::DeviceConfig& config) {
        hosts.push_back(std::make_unique<sim::SimPtyHost>(config));
        auto d = std::make_shared<WatchedDevice>(QString::fromStdString(hosts.back()->DevID()),
                                                 DEVICE_TYPE_COM, &settings, false);
        QString error;
        if (!d->Init(error)) return nullptr;
        tDeviceInfo info;
        if (!d->GetInfo(info, false)) return nullptr;
        return d;
    }
    sim::SimPtyHost& Host(size_t device) {
        return device < hubs.size() ? *hosts.at(device) : bench.Host(device - hubs.size());
    }
    bool Execute(const char* action) { return main->alMain->Execute(QString::fromLatin1(action)); }
    // Starts, and waits (without routing: the packets stay queued) until every watched hub has
    // queued a few packets.
    void StartAndQueue() {
        main->alMain->updateAll();
        ASSERT_TRUE(Execute("acMeasureStart"));
        for (const auto& h : hubs) {
            for (int i = 0; i < 2000 && h->GetPacketCount() < 3; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_GE(h->GetPacketCount(), 3);
        }
    }
    // The requests each simulated device has read since `before`, once it has read its stop request
    // (the host reads in its own time; the wait is a bound, not a measurement).
    std::vector<std::vector<std::string>> RequestsSince(const std::vector<size_t>& before) {
        std::vector<std::vector<std::string>> r;
        for (size_t d = 0; d < devices.size(); ++d) {
            const std::string stop = d == 3 ? "T" : "\xFF";
            std::vector<std::string> since;
            for (int i = 0; i < 1000; ++i) {
                const std::vector<std::string> all = Host(d).Requests();
                since.assign(all.begin() + std::ptrdiff_t(std::min(before[d], all.size())), all.end());
                if (std::find(since.begin(), since.end(), stop) != since.end()) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            r.push_back(since);
        }
        return r;
    }
    std::vector<size_t> RequestCounts() {
        std::vector<size_t> n;
        for (size_t d = 0; d < devices.size(); ++d) n.push_back(Host(d).Requests().size());
        return n;
    }

    tSettings settings;
    std::vector<std::unique_ptr<sim::SimPtyHost>> hosts;
    std::vector<std::shared_ptr<WatchedDevice>> hubs;
    std::vector<std::shared_ptr<tDevice>> devices;
    std::map<int, StopWindow*> windows;
};

}  // namespace

// Every device receives on the program's stop exactly what its own Stop sends, one device after
// another; all of them pause after their stop requests at the same time; and meanwhile the event loop
// runs: the clock goes on, a second stop and a start are refused, and no window has been told of the
// stop yet. Then each window has every byte its hub's packets carried, up to the stop request and
// beyond it until the measurement thread ended.
TEST_F(StopFixture, DevicesStopTogetherWhileTheEventLoopRuns) {
    GatedPauses pauses;
    // The bytes each device receives when its own Stop takes it down, in turn.
    std::vector<size_t> before = RequestCounts();
    StartAndQueue();
    for (const auto& d : devices) d->Stop();
    const std::vector<std::vector<std::string>> inTurn = RequestsSince(before);
    for (const auto& w : windows) {
        w.second->Calls.clear();
        w.second->Received.clear();
    }
    main->alMain->updateAll();

    before = RequestCounts();
    StartAndQueue();
    pauses.Arm();
    const QString clockAtRequest = main->PanelText(3);
    struct Seen {
        bool startRefused = false;
        bool secondStopLeftItRunning = false;
        bool clockMoved = false;
        std::vector<std::string> calls;
    } seen;
    bool released = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (released || pauses.Pausing() < int(devices.size())) return;
        // Every device is in its pause: the event loop runs inside the stop.
        if (main->PanelText(3) == clockAtRequest) return;  // until the clock has drawn anew
        seen.clockMoved = true;
        main->alMain->updateAll();
        seen.startRefused =
            !main->Action(QStringLiteral("acMeasureStart"))->isEnabled() && !Execute("acMeasureStart");
        Execute("acMeasureStop");
        seen.secondStopLeftItRunning = main->Action(QStringLiteral("acMeasureStop"))->isEnabled() &&
                                       !main->lvSensors->isEnabled() &&
                                       pauses.Pausing() == int(devices.size());
        seen.calls = windows.begin()->second->Calls;
        released = true;
        pauses.Release();
    });
    probe.start(5);
    main->alMain->updateAll();
    ASSERT_TRUE(Execute("acMeasureStop"));
    probe.stop();

    EXPECT_TRUE(released);
    EXPECT_EQ(pauses.Unreleased(), 0);
    EXPECT_TRUE(seen.clockMoved);
    EXPECT_TRUE(seen.startRefused);
    EXPECT_TRUE(seen.secondStopLeftItRunning);
    EXPECT_EQ(seen.calls, std::vector<std::string>{"start"});

    EXPECT_EQ(RequestsSince(before), inTurn);
    for (size_t d = 0; d < devices.size(); ++d) {
        SCOPED_TRACE(d);
        const std::vector<std::string>& r = inTurn[d];
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r.back(), d == 3 ? "T" : "\xFF");
        EXPECT_EQ(std::count(r.begin(), r.end(), r.back()), 1);
        EXPECT_FALSE(devices[d]->IsRunning());
    }

    // Hub h has channels 4h .. 4h+3: its windows hold exactly the bytes of the packets taken out of
    // its queue, which are its whole stream from the start (no sequence number is missing) and at
    // least every packet queued when the stop was asked for.
    for (size_t h = 0; h < hubs.size(); ++h) {
        SCOPED_TRACE(h);
        QueueRecord& record = *hubs[h]->Record;
        std::lock_guard lock(record.mutex);
        EXPECT_TRUE(record.asked);
        EXPECT_GE(record.queuedAtRequest, 3u);
        EXPECT_GE(record.popped.size(), record.queuedAtRequest);
        tChannelRuns runs;
        for (size_t i = 0; i < record.popped.size(); ++i) {
            const Bytes& p = record.popped[i];
            ASSERT_GE(p.size(), 2u);
            EXPECT_EQ(p[1], uint8_t(i)) << i;
            runs.Add(p.data(), int(p.size()), int(4 * h));
        }
        std::map<int, Bytes> expected;
        runs.ForEach([&](uint8_t c, const Bytes& r) { expected[c] = r; });
        for (int c : {int(4 * h), int(4 * h + 2)}) {
            EXPECT_FALSE(expected[c].empty()) << c;
            EXPECT_EQ(windows.at(c)->Received, expected[c]) << c;
        }
    }
    for (const auto& w : windows) EXPECT_EQ(w.second->Calls, (std::vector<std::string>{"start", "stop"}));
    main->alMain->updateAll();
    EXPECT_TRUE(main->Action(QStringLiteral("acMeasureStart"))->isEnabled());
    EXPECT_FALSE(main->Action(QStringLiteral("acMeasureStop"))->isEnabled());
}
