// The measurement run on its own, without a main window: simulated hubs opened in-process (behind
// pseudo-terminals, or behind the stand-in FTDI driver where a hub is pulled and plugged back at its
// place), windows that record what the run hands them, and a site that stands for the chapter.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Exceptions.h"
#include "FTDILibrary.h"
#include "HubTestSupport.h"
#include "StringTable.h"
#include "Timer.h"
#include "Tsp_XYLine.h"
#include "tDependencyWindow.h"
#include "tDeviceCandidates.h"
#include "tDevicePresence.h"
#include "tMeasurementRun.h"

namespace {

using Bytes = std::vector<unsigned char>;

// What happened, in order, as the site and the windows saw it.
using Events = std::vector<std::string>;

// A sensor window that records what the run gives it; a failing one throws from its parse.
class RunWindow : public TfmMeasureMDI {
public:
    RunWindow(int tag, Events& events, bool failing = false)
        : TfmMeasureMDI(nullptr), events_(events), failing_(failing) {
        Tag = tag;
        FModelCode = QStringLiteral("T045");
    }
    void ParseData(const std::vector<unsigned char>& bytes) override {
        events_.push_back("parse " + std::to_string(Tag));
        if (failing_) throw Exception(QStringLiteral("Окно не приняло данные"));
        Received.insert(Received.end(), bytes.begin(), bytes.end());
        // The window's last value: how many bytes it has taken.
        Last[0] = static_cast<double>(Received.size());
    }
    void OnMeasureStart() override { Calls.push_back("start"); }
    void OnMeasureStop() override { Calls.push_back("stop"); }
    bool GetLastValue(int channel, double* value) override {
        const auto it = Last.find(channel);
        if (it == Last.end()) return false;
        *value = it->second;
        return true;
    }
    Bytes Received;
    std::vector<std::string> Calls;
    std::map<int, double> Last;

private:
    Events& events_;
    bool failing_;
};

// The chapter as the run sees it: its devices and windows, and a stop that stops the run as the stop
// command does.
class Site : public tRunSite {
public:
    const std::vector<std::shared_ptr<tDevice>>& RunDevices() const override { return Devices; }
    std::vector<TfmMeasureMDI*> RunWindows() const override {
        std::vector<TfmMeasureMDI*> out;
        for (const auto& w : Windows) out.push_back(w.get());
        return out;
    }
    bool RunStopAvailable() const override { return Measuring; }
    void StopRun() override {
        Events.push_back("stop");
        Run->StopDevices();
        Measuring = false;
        Run->EndRun();
    }
    QString RunDeviceLine(const tDevice& device) const override {
        return QStringLiteral("\r\n") + device.GetDisplayName();
    }
    void WarnAfterPass(const QString& text) override {
        Events.push_back("warn");
        Warnings << text;
    }
    void ShowElapsed(uint32_t) override {}
    // The run asks for the dependency window without making one as each parsed window's feed begins.
    tDependencyWindow* RunDependencyWindow(bool make) override {
        if (!make) Events.push_back("feed");
        return Dependency;
    }
    int RunEntryMode() const override { return Mode; }
    int RunAbscissa() const override { return Abscissa; }
    tProcessTableSite* RunTable() const override { return nullptr; }
    bool RunOption(const QString&) const override { return false; }

    // The devices that go and come back: the chapter's rows stand in as the devices' list, its windows
    // as the site's own; what a pass does to them is recorded.
    tSettings* RunSettings() const override { return &settings; }
    bool RunMeasuring() const override { return Measuring; }
    bool RunBusy() const override { return false; }
    bool RunListing() const override { return false; }
    std::vector<tDeviceCandidate> RunCandidates(uint8_t) override { return {}; }
    bool RunKeepData() override {
        Events.push_back("asked");
        return KeepData;
    }
    QWidget* RunBoxOwner() override { return nullptr; }
    bool RunTakeOver(const tDevice* gone, const std::shared_ptr<tDevice>& device, const tDeviceInfo&) override {
        for (std::shared_ptr<tDevice>& d : Devices)
            if (d.get() == gone) {
                Events.push_back("take over");
                d = device;
                return true;
            }
        return false;
    }
    void RunAttach(const std::shared_ptr<tDevice>& device, const tDeviceInfo&) override {
        Events.push_back("attach");
        Devices.push_back(device);
    }
    // The device's windows close, those behind it move down by its channels.
    void RunDrop(size_t index, int base) override {
        Events.push_back("drop " + std::to_string(index) + " at " + std::to_string(base));
        const int count = Devices.at(index)->GetPortCount(false);
        std::erase_if(Windows, [&](const auto& w) { return w->Tag >= base && w->Tag < base + count; });
        for (const auto& w : Windows)
            if (w->Tag >= base + count) w->Tag -= count;
        Devices.erase(Devices.begin() + static_cast<std::ptrdiff_t>(index));
    }
    bool RunChannelsShown(int base, int count) const override {
        return std::any_of(Windows.begin(), Windows.end(),
                           [&](const auto& w) { return w->Tag >= base && w->Tag < base + count; });
    }
    void RunHoldList(bool) override {}
    void RunHotPlugBegins() override {}
    void RunHotPlugShown(bool arrival) override { Events.push_back(arrival ? "arrival shown" : "removal shown"); }
    void RunHotPlugEnded() override {}
    bool RunChannelListed(int channel) const override { return channel < ListedRows; }
    bool RunChannelWindowOpen(int channel) const override { return RunChannelsShown(channel, 1); }
    bool RunKeepWindowPlace(tDevice*, int channel) override {
        if (!RunChannelWindowOpen(channel)) return false;
        Events.push_back("place " + std::to_string(channel));
        return true;
    }
    // Unchecking a row closes its window; checking it opens one.
    void RunSensorLost(int channel) override {
        Events.push_back("lost " + std::to_string(channel));
        std::erase_if(Windows, [&](const auto& w) { return w->Tag == channel; });
    }
    void RunSensorChanged(tDevice*, int channel, const tDeviceInfo& info, int) override {
        Events.push_back("changed " + std::to_string(channel) + " " + info.Serial.toStdString());
        Open(channel);
    }

    RunWindow* Open(int tag, bool failing = false) {
        Windows.push_back(std::make_unique<RunWindow>(tag, Events, failing));
        return Windows.back().get();
    }
    // Starts the run with the masks, as the main window does once it has agreed.
    bool Start(const std::map<tDevice*, uint8_t>& masks) {
        if (Run->Start(masks, nullptr)) return false;
        Measuring = true;
        Run->PacketTimer()->SetEnabled(true);
        return true;
    }

    std::vector<std::shared_ptr<tDevice>> Devices;
    std::vector<std::unique_ptr<RunWindow>> Windows;
    tMeasurementRun* Run = nullptr;
    tDependencyWindow* Dependency = nullptr;
    int Mode = 0;
    int Abscissa = -1;
    bool Measuring = false;
    bool KeepData = true;
    int ListedRows = 0;
    mutable tSettings settings;
    ::Events Events;
    QStringList Warnings;
};

// A dependency window: of the one-against-another modes (two curves, tagged by their sources, each
// range 0 .. 50) or of its own kind, which takes the windows' values itself.
class DependencyWindow : public tDependencyWindow {
public:
    explicit DependencyWindow(bool pairs) : pairs_(pairs) {
        for (int tag : {1, 2 | 1 << 8}) {
            lines_.push_back(new Tsp_XYLine(&owner_));
            lines_.back()->SetTag(tag);
        }
    }
    void SetTag(int) override {}
    void OnMeasureStart() override {}
    void OnMeasureStop() override {}
    bool TakesPairs() const override { return pairs_; }
    void TakeValuesOf(TfmMeasureMDI* w) override { Taken.push_back(w->Tag); }
    std::vector<Tsp_XYLine*> PlottedLines() override { return lines_; }
    bool GetSeriesRange(int, double* min, double* max) override {
        *min = 0;
        *max = 50;
        return true;
    }
    void ShowLastValues() override { ++Shown; }
    // Each curve's points, "x:y".
    std::vector<std::vector<std::string>> Points() const {
        std::vector<std::vector<std::string>> out;
        for (const Tsp_XYLine* l : lines_) {
            out.emplace_back();
            for (int i = 0; i < l->Count(); ++i)
                out.back().push_back(std::to_string(int(l->X(i))) + ":" + std::to_string(int(l->Y(i))));
        }
        return out;
    }
    std::vector<int> Taken;
    int Shown = 0;

private:
    bool pairs_;
    QObject owner_;
    std::vector<Tsp_XYLine*> lines_;
};

struct RunFixture : ::testing::Test {
    RunFixture() { site.Run = &run; }
    ~RunFixture() override {
        if (site.Measuring) site.StopRun();
    }
    // Ticks the packet timer until the condition holds (a bound, not a measurement).
    template <typename Condition>
    void TickUntil(Condition done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            QCoreApplication::processEvents();
            run.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Waits until the device has queued at least n packets (no tick takes them meanwhile).
    static void QueueAtLeast(tDevice& d, int n) {
        for (int i = 0; i < 2000 && d.GetPacketCount() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(d.GetPacketCount(), n);
    }

    TestFolder folder;
    ScriptedAnswerer answers;
    SimBench bench;
    Site site;
    tMeasurementRun run{site};
};

}  // namespace

// The start tells every window and starts the hub with the checked ports; each channel's bytes reach
// every window of that channel, the same bytes in the same order, and no window of another channel;
// the stop takes the hub down, stops the packet timer and tells every window.
TEST_F(RunFixture, StartRoutesEachChannelToItsWindowsAndStopEndsTheRun) {
    site.Devices = {bench.Open(SimHub())};
    ASSERT_TRUE(site.Devices[0]);
    RunWindow* first = site.Open(0);
    RunWindow* second = site.Open(0);
    RunWindow* other = site.Open(2);
    RunWindow* idle = site.Open(1);
    ASSERT_TRUE(site.Start({{site.Devices[0].get(), 0b101}}));
    EXPECT_TRUE(site.Devices[0]->IsRunning());
    const std::vector<std::string> requests = RequestsUpTo(bench.Host(0), "START 5");
    EXPECT_NE(std::find(requests.begin(), requests.end(), "START 5"), requests.end());
    for (const auto& w : site.Windows) EXPECT_EQ(w->Calls, std::vector<std::string>{"start"});

    TickUntil([&] { return second->Received.size() >= 20 && other->Received.size() >= 20; });
    ASSERT_GE(second->Received.size(), 20u);
    ASSERT_GE(other->Received.size(), 20u);
    EXPECT_EQ(first->Received, second->Received);
    EXPECT_TRUE(idle->Received.empty());

    site.StopRun();
    EXPECT_FALSE(site.Devices[0]->IsRunning());
    EXPECT_FALSE(run.PacketTimer()->Enabled());
    EXPECT_FALSE(run.Stopping());
    for (const auto& w : site.Windows) EXPECT_EQ(w->Calls, (std::vector<std::string>{"start", "stop"}));
    EXPECT_TRUE(site.Warnings.isEmpty()) << site.Warnings.join(u'|').toStdString();
}

// The stop that a malformed packet asks for is put off to the pass's end: the packets the pass took
// before the fault reach the window first, nothing the hub queued after it does, and the box comes
// after the stop.
TEST_F(RunFixture, AMalformedPacketsStopIsPutOffToThePassesEnd) {
    site.Devices = {bench.Open(SimHub())};
    ASSERT_TRUE(site.Devices[0]);
    RunWindow* w = site.Open(0);
    ASSERT_TRUE(site.Start({{site.Devices[0].get(), 0b1}}));
    tDevice& hub = *site.Devices[0];
    QueueAtLeast(hub, 3);
    const int good = hub.GetPacketCount();
    bench.Host(0).SetFault(sim::Fault::Broken);
    QueueAtLeast(hub, good + 3);

    run.Tick();
    EXPECT_FALSE(site.Measuring);
    EXPECT_FALSE(hub.IsRunning());
    EXPECT_FALSE(w->Received.empty());
    // One parse of the tick's run, then the stop, then the box.
    EXPECT_EQ(site.Events, (Events{"parse 0", "feed", "stop", "warn"}));
    ASSERT_EQ(site.Warnings.size(), 1);
    EXPECT_TRUE(site.Warnings[0].endsWith(QStringLiteral("\r\nИзмерения остановлены.")))
        << site.Warnings[0].toStdString();
    EXPECT_EQ(w->Calls, (std::vector<std::string>{"start", "stop"}));
}

// A window whose parse fails costs that window alone: the other window of its channel and the window
// of another channel go on getting their bytes, the run goes on, and the failure is told once, after
// the pass, with the window's own message.
TEST_F(RunFixture, AWindowWhoseParseFailsCostsThatWindowAlone) {
    site.Devices = {bench.Open(SimHub())};
    ASSERT_TRUE(site.Devices[0]);
    RunWindow* failing = site.Open(0, true);
    RunWindow* beside = site.Open(0);
    RunWindow* other = site.Open(2);
    ASSERT_TRUE(site.Start({{site.Devices[0].get(), 0b101}}));
    TickUntil([&] { return beside->Received.size() >= 40 && other->Received.size() >= 40; });
    EXPECT_GE(beside->Received.size(), 40u);
    EXPECT_GE(other->Received.size(), 40u);
    EXPECT_TRUE(failing->Received.empty());
    EXPECT_TRUE(site.Measuring);
    EXPECT_TRUE(site.Devices[0]->IsRunning());
    EXPECT_TRUE(run.WindowFailed(failing));
    EXPECT_FALSE(run.WindowFailed(beside));
    // The failing window is not fed on; the other windows are.
    const auto count = [&](const char* event) {
        return std::count(site.Events.begin(), site.Events.end(), event);
    };
    EXPECT_EQ(count("feed"), count("parse 0") / 2 + count("parse 2"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(answers.Texts().filter(QStringLiteral("Окно не приняло данные")).size(), 1)
        << answers.Texts().join(u'|').toStdString();

    // A new run tells a failure again.
    site.StopRun();
    answers.Clear();
    ASSERT_TRUE(site.Start({{site.Devices[0].get(), 0b101}}));
    EXPECT_FALSE(run.WindowFailed(failing));
    TickUntil([&] { return run.WindowFailed(failing); });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(answers.Texts().filter(QStringLiteral("Окно не приняло данные")).size(), 1)
        << answers.Texts().join(u'|').toStdString();
}

// A hub among two that sends a malformed packet goes down alone: the other hub's window goes on taking
// its bytes, the faulty hub's window takes nothing more, the box says the others measure on, and the
// run is not stopped; the lone stop is finished once it has ended, and the run's stop ends the rest.
TEST_F(RunFixture, AHubAmongTwoThatSendsAMalformedPacketGoesDownAlone) {
    site.Devices = {bench.Open(SimHub("HUB4")), bench.Open(SimHub("HUB5"))};
    ASSERT_TRUE(site.Devices[0] && site.Devices[1]);
    tDevice& faulty = *site.Devices[1];
    RunWindow* first = site.Open(0);
    RunWindow* second = site.Open(4);
    ASSERT_TRUE(site.Start({{site.Devices[0].get(), 0b1}, {&faulty, 0b1}}));
    TickUntil([&] { return first->Received.size() >= 20 && second->Received.size() >= 20; });
    ASSERT_GE(second->Received.size(), 20u);

    bench.Host(1).SetFault(sim::Fault::Broken);
    TickUntil([&] { return !site.Warnings.isEmpty(); });
    ASSERT_EQ(site.Warnings.size(), 1);
    EXPECT_TRUE(site.Warnings[0].endsWith(
        QStringLiteral("Измерения этого устройства остановлены, остальные устройства продолжают измерения.")))
        << site.Warnings[0].toStdString();
    EXPECT_TRUE(site.Warnings[0].contains(faulty.GetDisplayName())) << site.Warnings[0].toStdString();
    const size_t kept = second->Received.size();
    const size_t before = first->Received.size();
    TickUntil([&] { return first->Received.size() >= before + 20 && !run.StoppingAlone(&faulty); });
    EXPECT_GE(first->Received.size(), before + 20);
    EXPECT_EQ(second->Received.size(), kept);
    EXPECT_FALSE(run.StoppingAlone(&faulty));
    EXPECT_FALSE(faulty.IsRunning());
    EXPECT_TRUE(site.Devices[0]->IsRunning());
    EXPECT_TRUE(site.Measuring);
    EXPECT_EQ(std::count(site.Events.begin(), site.Events.end(), "stop"), 0);

    site.StopRun();
    EXPECT_FALSE(site.Devices[0]->IsRunning());
    EXPECT_EQ(site.Warnings.size(), 1);
    for (const auto& w : site.Windows) EXPECT_EQ(w->Calls, (std::vector<std::string>{"start", "stop"}));
}

// The feed of the dependency window after each parse, by data-entry mode: in mode 4 the abscissa
// window's values add a point to every curve from the other windows' last values (as a percent of
// each curve's range), in mode 5 they move each curve's last point; another window's parse, or
// another mode, adds none. A dependency window of its own kind takes every parsed window itself.
TEST_F(RunFixture, TheDependencyWindowIsFedAfterEachParseByMode) {
    struct Case {
        const char* name;
        int mode;
        bool pairs;
        std::vector<std::vector<std::string>> points;
        std::vector<int> taken;
    };
    const Case cases[] = {
        {"mode 4 adds a point to every curve", 4, true, {{"3:20", "4:20"}, {"3:40", "4:40"}}, {}},
        {"mode 5 moves every curve's last point", 5, true, {{"4:20"}, {"4:40"}}, {}},
        {"against time, no point", 0, true, {{}, {}}, {}},
        {"a window of its own kind takes every parsed window", 4, false, {{}, {}}, {0, 1, 0, 1}},
    };
    RunWindow* abscissa = site.Open(0);
    RunWindow* ordinate = site.Open(1);
    RunWindow* second = site.Open(2);
    ordinate->Last = {{0, 10}};
    second->Last = {{1, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DependencyWindow window(c.pairs);
        site.Dependency = &window;
        site.Mode = c.mode;
        site.Abscissa = 0;  // window 0, its value channel 0
        for (double x : {3.0, 4.0}) {
            abscissa->Last = {{0, x}};
            run.FeedDependencyWindow(abscissa);
            run.FeedDependencyWindow(ordinate);
        }
        EXPECT_EQ(window.Points(), c.points);
        EXPECT_EQ(window.Taken, c.taken);
        EXPECT_EQ(window.Shown, c.pairs && c.mode != 0 ? 2 : 0);
        site.Dependency = nullptr;
    }
}

// A hub among two that falls silent fails its measurement: its notice takes it down alone, the box
// naming it and saying the other measures on, whose window goes on taking its bytes; the same notice
// again tells nothing more. Once the other hub fails too, none measures on: the run stops.
TEST_F(RunFixture, ADevicesReceiveErrorTakesItDownAloneWhileAnotherMeasuresOn) {
    site.Devices = {bench.Open(SimHub("HUB4")), bench.Open(SimHub("HUB5"))};
    ASSERT_TRUE(site.Devices[0] && site.Devices[1]);
    tDevice& silent = *site.Devices[1];
    RunWindow* w = site.Open(0);
    ASSERT_TRUE(site.Start({{site.Devices[0].get(), 0b1}, {&silent, 0b1}}));
    TickUntil([&] { return w->Received.size() >= 20; });
    bench.Host(1).SetFault(sim::Fault::Silent);
    TickUntil([&] { return silent.Failed(); });
    ASSERT_TRUE(silent.Failed());

    run.DeviceFailed(true, false);
    EXPECT_TRUE(site.Measuring);
    EXPECT_EQ(std::count(site.Events.begin(), site.Events.end(), "stop"), 0);
    ASSERT_EQ(site.Warnings.size(), 1);
    EXPECT_EQ(site.Warnings[0], LoadStr(10002) + QStringLiteral("\r\n") + silent.GetDisplayName() +
                                    QStringLiteral("\r\nИзмерения этого устройства остановлены, остальные "
                                                   "устройства продолжают измерения."));
    const size_t before = w->Received.size();
    TickUntil([&] { return w->Received.size() >= before + 20 && !run.StoppingAlone(&silent); });
    EXPECT_GE(w->Received.size(), before + 20);
    EXPECT_FALSE(silent.IsRunning());
    run.DeviceFailed(true, false);
    EXPECT_TRUE(site.Measuring);
    EXPECT_EQ(site.Warnings.size(), 1);

    bench.Host(0).SetFault(sim::Fault::Silent);
    TickUntil([&] { return site.Devices[0]->Failed(); });
    ASSERT_TRUE(site.Devices[0]->Failed());
    run.DeviceFailed(true, false);
    EXPECT_FALSE(site.Measuring);
    EXPECT_EQ(std::count(site.Events.begin(), site.Events.end(), "stop"), 1);
    for (const auto& d : site.Devices) EXPECT_FALSE(d->IsRunning());
    ASSERT_EQ(site.Warnings.size(), 2);
    EXPECT_EQ(site.Warnings[1], LoadStr(10002) + QStringLiteral("\r\n") + site.Devices[0]->GetDisplayName());
}

namespace {

// The events of a kind among those recorded.
Events Only(const Events& events, std::initializer_list<std::string> kinds) {
    Events out;
    for (const std::string& e : events)
        for (const std::string& k : kinds)
            if (e.rfind(k, 0) == 0) out.push_back(e);
    return out;
}

}  // namespace

// Two hubs measure and one is pulled out: its link gone, its measurement fails and the notice takes it
// down alone, the box naming the pulled hub, while the other measures on until the run's stop. The
// removal pass then asks once; given up, the pulled hub goes with its windows while the other keeps its
// channels, and measures on at the next start.
TEST_F(RunFixture, AHubPulledOutOfTwoStopsAloneAndTheRemovalDropsItAlone) {
    site.Devices = {bench.Open(SimHub("HUB4")), bench.Open(SimHub("HUB5"))};
    ASSERT_TRUE(site.Devices[0] && site.Devices[1]);
    const std::shared_ptr<tDevice> stays = site.Devices[0];
    tDevice& pulled = *site.Devices[1];
    const QString pulledName = pulled.GetDisplayName();
    RunWindow* kept = site.Open(0);
    site.Open(4);
    ASSERT_TRUE(site.Start({{stays.get(), 0b1}, {&pulled, 0b1}}));
    TickUntil([&] { return kept->Received.size() >= 20 && site.Windows[1]->Received.size() >= 20; });
    ASSERT_GE(site.Windows[1]->Received.size(), 20u);

    bench.Host(1).Vanish();
    TickUntil([&] { return pulled.Failed(); });
    ASSERT_TRUE(pulled.Failed());
    run.DeviceFailed(true, false);
    EXPECT_TRUE(site.Measuring);
    ASSERT_EQ(site.Warnings.size(), 1);
    EXPECT_EQ(site.Warnings[0], LoadStr(10002) + QStringLiteral("\r\n") + pulledName +
                                    QStringLiteral("\r\nИзмерения этого устройства остановлены, остальные "
                                                   "устройства продолжают измерения."));
    const size_t measured = kept->Received.size();
    TickUntil([&] { return kept->Received.size() >= measured + 20; });
    EXPECT_GE(kept->Received.size(), measured + 20);
    site.StopRun();

    site.KeepData = false;
    site.Events.clear();
    run.Presence().Removal();
    EXPECT_EQ(Only(site.Events, {"asked", "drop", "removal"}), (Events{"asked", "drop 1 at 4", "removal shown"}));
    ASSERT_EQ(site.Devices.size(), 1u);
    EXPECT_EQ(site.Devices[0], stays);
    ASSERT_EQ(site.Windows.size(), 1u);
    EXPECT_EQ(site.Windows[0].get(), kept);

    const size_t before = kept->Received.size();
    ASSERT_TRUE(site.Start({{stays.get(), 0b1}}));
    TickUntil([&] { return kept->Received.size() >= before + 20; });
    EXPECT_GE(kept->Received.size(), before + 20);
    EXPECT_EQ(site.Warnings.size(), 1);
}

// A window of a channel closed during a run and opened again takes the channel's data from the next
// tick on; the closed one is never reached again.
TEST_F(RunFixture, AWindowOpenedAgainDuringARunTakesItsChannel) {
    site.Devices = {bench.Open(SimHub())};
    ASSERT_TRUE(site.Devices[0]);
    site.Open(0);
    RunWindow* other = site.Open(2);
    ASSERT_TRUE(site.Start({{site.Devices[0].get(), 0b101}}));
    TickUntil([&] { return site.Windows[0]->Received.size() >= 20; });
    site.Windows.erase(site.Windows.begin());
    TickUntil([&] { return other->Received.size() >= 60; });
    RunWindow* again = site.Open(0);
    TickUntil([&] { return again->Received.size() >= 20; });
    EXPECT_GE(again->Received.size(), 20u);
    site.StopRun();
    EXPECT_EQ(again->Calls, std::vector<std::string>{"stop"});
}

namespace {

// The stand-in FTDI driver in the program folder, with a hub of two counting sensors; its test hooks
// pull a device out and plug one in while the program runs.
struct StandInDriver {
    explicit StandInDriver(const TestFolder& folder) : folder_(folder) {
        folder.Write(QStringLiteral("tarvel-sim.txt"), Hub());
        const QString library = folder.Path(QStringLiteral("libftd2xx.so"));
        QFile::remove(library);
        Installed = QFile::copy(QStringLiteral(STANDIN_FTDI), library);
    }
    ~StandInDriver() { tFTDILibrary::FreeInstance(); }
    static QByteArray Hub() {
        QByteArray text = "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nserial = 00000100\nports = 2\n";
        for (int port : {0, 1})
            text += "[sensor]\nport = " + QByteArray::number(port) + "\nmodel = V647\nserial = 0000002" +
                    QByteArray::number(port) + "\nwave = count\noffset = 100\ndecimals = 0\n";
        return text;
    }
    template <typename F>
    F* Hook(const char* name) const {
        void* h = dlopen(folder_.Path(QStringLiteral("libftd2xx.so")).toLocal8Bit().constData(),
                         RTLD_NOW | RTLD_NOLOAD);
        auto* f = reinterpret_cast<F*>(h ? dlsym(h, name) : nullptr);
        if (h) dlclose(h);
        return f;
    }
    bool Unplug(uint32_t location) const {
        auto* f = Hook<int(uint32_t)>("SimUnplug");
        return f && f(location) == 1;
    }
    bool Plug(const QByteArray& text) const {
        auto* f = Hook<int(const char*)>("SimPlug");
        return f && f(text.constData()) == 1;
    }
    bool Installed = false;

private:
    const TestFolder& folder_;
};

}  // namespace

// A hub pulled out during a run in the one-against-another mode that moves its point (mode 5), and
// plugged back at its place: its notice stops the run; at the next start's look for returned devices
// the hub is known again, the user goes on with the data and the returned hub takes the gone one's
// place; the gone device object is freed. The set-up stays as it was: the same windows, the curve's one
// point moved by the returned hub's values, and a window of its channel opened again takes them too.
TEST_F(RunFixture, AHubPluggedBackDuringAModeFiveRunTakesItsPlaceAndTheSetUpStays) {
    StandInDriver driver(folder);
    ASSERT_TRUE(driver.Installed);
    // The devices go before the driver library does.
    struct Release {
        Site& site;
        ~Release() {
            if (site.Measuring) site.StopRun();
            site.Devices.clear();
            site.Dependency = nullptr;
        }
    } release{site};
    auto hub = std::make_shared<tDevice>(QStringLiteral("4097"), DEVICE_TYPE_FTDI, &site.settings, false);
    QString error;
    ASSERT_TRUE(hub->Init(error)) << error.toStdString();
    tDeviceInfo info;
    ASSERT_TRUE(hub->GetInfo(info, false));
    site.Devices = {hub};
    std::weak_ptr<tDevice> gone = hub;
    hub.reset();
    RunWindow* abscissa = site.Open(0);
    site.Open(1);
    DependencyWindow curves(true);
    site.Dependency = &curves;
    site.Mode = 5;
    site.Abscissa = 0;
    ASSERT_TRUE(site.Start({{site.Devices[0].get(), 0b11}}));
    TickUntil([&] { return abscissa->Received.size() >= 20 && site.Windows[1]->Received.size() >= 20; });
    ASSERT_EQ(curves.Points()[0].size(), 1u);

    ASSERT_TRUE(driver.Unplug(4097));
    TickUntil([&] { return site.Devices[0]->Failed(); });
    ASSERT_TRUE(site.Devices[0]->Failed());
    run.DeviceFailed(true, false);
    EXPECT_FALSE(site.Measuring);
    EXPECT_FALSE(site.Devices[0]->IsLinkAlive());

    ASSERT_TRUE(driver.Plug(StandInDriver::Hub()));
    site.Events.clear();
    run.Presence().AttachArrivals(1u << DEVICE_TYPE_FTDI);
    EXPECT_EQ(Only(site.Events, {"asked", "take over", "attach", "drop", "arrival"}),
              (Events{"asked", "take over", "arrival shown"}));
    ASSERT_EQ(site.Devices.size(), 1u);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(site.Devices[0]->IsLinkAlive());

    // The ordinate's window opened again before the start.
    site.Windows.erase(site.Windows.begin() + 1);
    RunWindow* ordinate = site.Open(1);
    const size_t before = abscissa->Received.size();
    ASSERT_TRUE(site.Start({{site.Devices[0].get(), 0b11}}));
    TickUntil([&] { return abscissa->Received.size() >= before + 20 && ordinate->Received.size() >= 20; });
    ASSERT_GE(ordinate->Received.size(), 20u);
    site.StopRun();
    // One point, moved to the last values the windows took.
    ASSERT_EQ(curves.Points()[0].size(), 1u);
    const std::string x = std::to_string(static_cast<int>(abscissa->Received.size()));
    EXPECT_EQ(curves.Points()[0][0].substr(0, x.size() + 1), x + ":");
}

// The presence poll over a hub and a sensor on a Bluetooth serial link (channel 4), step by step: a
// lost sensor's window goes once its data is given up (its place kept), and is asked about once; the
// link answering with another sensor gives the row that sensor and its window again; a sensor kept
// with its window is taken back as it was. The hub is never asked.
TEST_F(RunFixture, ThePresencePollFollowsASensorOnABluetoothLink) {
    site.Devices = {bench.Open(SimHub())};
    ASSERT_TRUE(site.Devices[0]);
    sim::DeviceConfig direct = SimDirect("V647");
    direct.sensors[0].serial = "1";
    sim::SimPtyHost host(direct);
    const QString path = QString::fromStdString(host.SlavePath());
    tSerialPort::SetTestModemStatus(path, ftdi::MS_RLSD_ON);
    struct Release {
        QString path;
        ~Release() { tSerialPort::SetTestModemStatus(path, -1); }
    } release{path};
    auto sensor = std::make_shared<tDevice>(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM,
                                            &site.settings, true);
    QString error;
    ASSERT_TRUE(sensor->Init(error)) << error.toStdString();
    tDeviceInfo info;
    ASSERT_TRUE(sensor->GetInfo(info, false));
    site.Devices.push_back(sensor);
    site.ListedRows = 5;
    site.Open(0);
    site.Open(4);

    struct Step {
        const char* name;
        sim::Fault fault;
        const char* serial;
        bool keep;
        Events events;
    };
    const Step steps[] = {
        {"present", sim::Fault::None, nullptr, false, {}},
        {"lost, given up", sim::Fault::Silent, nullptr, false, {"asked", "place 4", "lost 4"}},
        {"still lost", sim::Fault::Silent, nullptr, false, {"lost 4"}},
        {"another sensor on the link", sim::Fault::None, "77", false, {"lost 4", "changed 4 77"}},
        {"present again", sim::Fault::None, nullptr, false, {}},
        {"lost, kept", sim::Fault::Silent, nullptr, true, {"asked"}},
        {"still lost, not asked again", sim::Fault::Silent, nullptr, true, {}},
        {"back with its own serial", sim::Fault::None, nullptr, true, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        host.SetFault(s.fault);
        if (s.serial) host.SetSensorSerial(s.serial);
        site.KeepData = s.keep;
        site.Events.clear();
        run.Presence().PollBluetooth();
        EXPECT_EQ(site.Events, s.events);
        EXPECT_EQ(site.RunChannelWindowOpen(4), s.fault == sim::Fault::None || s.keep);
        EXPECT_TRUE(site.RunChannelWindowOpen(0));
    }
    EXPECT_TRUE(sensor->IsLinkAlive());
}
