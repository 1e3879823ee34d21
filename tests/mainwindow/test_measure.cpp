#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <map>

#include "../framework/MemoryProcessTable.h"
#include "ActionList.h"
#include "DataModule.h"
#include "HubTestSupport.h"
#include "Timer.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tChannelRuns.h"
#include "tDependencyWindow.h"
#include "tTypedNumber.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Runs = std::map<int, Bytes>;

Runs Collect(const tChannelRuns& runs) {
    Runs out;
    runs.ForEach([&](uint8_t c, const Bytes& r) { out[c] = r; });
    return out;
}

// A sensor window that records what the measurement gives it and answers its last value.
class RoutedWindow : public TfmMeasureMDI {
public:
    RoutedWindow(QWidget* owner, int tag, bool ready = true) : TfmMeasureMDI(owner) {
        Tag = tag;
        FModelCode = QStringLiteral("T045");
        FReady = ready ? 1 : 0;
    }
    void ParseData(const std::vector<unsigned char>& bytes) override {
        Received.insert(Received.end(), bytes.begin(), bytes.end());
        ++Parses;
    }
    void OnMeasureStart() override { Calls.push_back("start"); }
    void OnMeasureStop() override { Calls.push_back("stop"); }
    bool GetLastValue(int channel, double* value) override {
        auto it = Last.find(channel);
        if (it == Last.end()) return false;
        *value = it->second;
        return true;
    }
    Bytes Received;
    int Parses = 0;
    std::vector<std::string> Calls;
    std::map<int, double> Last;
};

// A device whose measurement thread cannot be created.
class RefusingDevice : public tDevice {
public:
    using tDevice::tDevice;

protected:
    std::unique_ptr<tMeasureThread> NewMeasureThread(const tMeasureThreadArgs&) override { return nullptr; }
};

struct MeasureFixture : HubFixture {
    bool Press(const char* action) { return main->alMain->Trigger(QString::fromLatin1(action)); }
    bool Measuring() { return main->Action(QStringLiteral("acMeasureStop"))->isEnabled(); }
    // Runs the packet timer until every window has had at least `bytes` bytes (a bound, not a measurement).
    void RouteUntil(const std::vector<RoutedWindow*>& windows, size_t bytes) {
        main->tmStartTime->SetEnabled(true);
        for (int i = 0; i < 1000; ++i) {
            QCoreApplication::processEvents();
            main->tmStartTimeTimer();
            if (std::all_of(windows.begin(), windows.end(),
                            [&](auto* w) { return w->Received.size() >= bytes; }))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::shared_ptr<tDevice> OpenHubWithFault(sim::Fault fault) {
        sim::DeviceConfig c = SimHub();
        c.fault = fault;
        return bench.Open(c);
    }
};

}  // namespace

TEST(ChannelRuns, PacketsSplitByHubPort) {
    struct Packet {
        Bytes bytes;
        int base;
    };
    struct Case {
        const char* name;
        std::vector<Packet> packets;
        Runs runs;
    };
    const Case cases[] = {
        {"port marker, end of data, padding",
         {{{0xFE, 5, 0xF1, 0x31, 0x32, 0xF7, 0xF7, 0xFF}, 0}},
         {{1, {0x31, 0x32}}}},
        {"nothing to carry", {{{0xFE, 0, 0xFF}, 0}}, {}},
        {"data before any marker is port 0",
         {{{0xFE, 1, 0x10, 0xF2, 0x20, 0xF0, 0x11, 0xFF}, 4}},
         {{4, {0x10, 0x11}}, {6, {0x20}}}},
        {"the sequence number is no marker", {{{0xFE, 0xF3, 0x01, 0xFF}, 0}}, {{0, {0x01}}}},
        {"other high bytes are data",
         {{{0xFE, 2, 0xF1, 0xF4, 0xF6, 0xF8, 0xFD, 0xFE, 0xFF}, 0}},
         {{1, {0xF4, 0xF6, 0xF8, 0xFD, 0xFE}}}},
        {"channels wrap at 256", {{{0xFE, 3, 0xF1, 0x05, 0xFF}, 255}}, {{0, {0x05}}}},
        {"packets of one tick join in order, device by device",
         {{{0xFE, 1, 0xF3, 0x01, 0xFF}, 0}, {{0xFE, 2, 0xF3, 0x02, 0xFF}, 0}, {{0xFE, 1, 0x09, 0xFF}, 4}},
         {{3, {0x01, 0x02}}, {4, {0x09}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tChannelRuns runs;
        for (const Packet& p : c.packets) {
            ASSERT_TRUE(tChannelRuns::IsFramed(p.bytes.data(), int(p.bytes.size())));
            runs.Add(p.bytes.data(), int(p.bytes.size()), p.base);
        }
        EXPECT_EQ(Collect(runs), c.runs);
        runs.Clear();
        EXPECT_TRUE(runs.Empty());
        EXPECT_EQ(Collect(runs), Runs());
    }
    const std::vector<Bytes> unframed = {{}, {0xFE, 5, 0xF1, 0x31, 0xF7}, {0xFF, 0xFE}, {0x00, 0xFF}};
    for (const Bytes& b : unframed) EXPECT_FALSE(tChannelRuns::IsFramed(b.data(), int(b.size())));
}

// A direct sensor (channel 0) and a 4-port hub (channels 1-4) with rows 1 and 3 checked: the hub starts
// ports 0 and 2, and their bytes reach the windows of channels 1 and 3 only.
TEST_F(MeasureFixture, StartMasksAndRoutingOverTwoDevices) {
    Connect({bench.Open(SimDirect()), bench.Open(SimHub())}, {1, 3});
    std::vector<RoutedWindow*> w;
    for (int c = 0; c < 5; ++c) w.push_back(new RoutedWindow(main.get(), c));
    main->alMain->updateAll();
    ASSERT_TRUE(Press("acMeasureStart"));
    EXPECT_TRUE(Measuring());
    EXPECT_FALSE(main->Action(QStringLiteral("acMeasureStart"))->isEnabled());
    EXPECT_FALSE(main->lvSensors->isEnabled());
    EXPECT_FALSE(main->cbMode->isEnabled());
    EXPECT_FALSE(main->Devices[0]->IsRunning());
    EXPECT_TRUE(main->Devices[1]->IsRunning());
    const std::vector<std::string> requests = RequestsUpTo(bench.Host(1), "START 5");
    EXPECT_NE(std::find(requests.begin(), requests.end(), "START 5"), requests.end());
    for (RoutedWindow* x : w) EXPECT_EQ(x->Calls, std::vector<std::string>{"start"});

    RouteUntil({w[1], w[3]}, 20);
    EXPECT_GE(w[1]->Received.size(), 20u);
    EXPECT_GE(w[3]->Received.size(), 20u);
    for (int c : {0, 2, 4}) EXPECT_TRUE(w[c]->Received.empty()) << c;
    EXPECT_NE(main->PanelText(3), QString());

    main->alMain->updateAll();
    ASSERT_TRUE(Press("acMeasureStop"));
    EXPECT_FALSE(Measuring());
    EXPECT_FALSE(main->tmStartTime->Enabled());
    EXPECT_TRUE(main->lvSensors->isEnabled());
    EXPECT_TRUE(main->cbMode->isEnabled());
    for (const auto& d : main->Devices) EXPECT_FALSE(d->IsRunning());
    for (RoutedWindow* x : w) EXPECT_EQ(x->Calls, (std::vector<std::string>{"start", "stop"}));
    main->alMain->updateAll();
    EXPECT_TRUE(main->Action(QStringLiteral("acMeasureStart"))->isEnabled());
    EXPECT_FALSE(main->Action(QStringLiteral("acMeasureStop"))->isEnabled());
}

// What the devices queued before a stop reaches the windows: the stop drains the queues before it
// takes the measurement threads down, also when the packet timer has fallen behind.
TEST_F(MeasureFixture, StopShowsWhatWasQueuedBeforeIt) {
    Connect({bench.Open(SimHub())}, {0, 2});
    std::vector<RoutedWindow*> w;
    for (int c = 0; c < 4; ++c) w.push_back(new RoutedWindow(main.get(), c));
    main->alMain->updateAll();
    ASSERT_TRUE(Press("acMeasureStart"));
    tDevice& hub = *main->Devices[0];
    // No timer tick runs: the packets wait in the queue as on a GUI thread that is behind.
    for (int i = 0; i < 2000 && hub.GetPacketCount() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(hub.GetPacketCount(), 3);
    main->alMain->updateAll();
    ASSERT_TRUE(Press("acMeasureStop"));
    for (int c : {0, 2}) {
        EXPECT_FALSE(w[c]->Received.empty()) << c;
        EXPECT_EQ(w[c]->Calls, (std::vector<std::string>{"start", "stop"})) << c;
    }
    for (int c : {1, 3}) EXPECT_TRUE(w[c]->Received.empty()) << c;
    EXPECT_FALSE(Measuring());
}

// A packet without its end byte stops the measurement with box 10004, which names the hub; with no
// other device measuring, the whole run stops.
TEST_F(MeasureFixture, MalformedPacketStopsTheMeasurement) {
    Connect({OpenHubWithFault(sim::Fault::Broken)}, {0});
    auto* w = new RoutedWindow(main.get(), 0);
    main->alMain->updateAll();
    ASSERT_TRUE(Press("acMeasureStart"));
    main->tmStartTime->SetEnabled(true);
    for (int i = 0; i < 1000 && Measuring(); ++i) {
        QCoreApplication::processEvents();
        main->tmStartTimeTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(Measuring());
    EXPECT_FALSE(main->Devices[0]->IsRunning());
    EXPECT_EQ(w->Calls, (std::vector<std::string>{"start", "stop"}));
    // The box is raised once the packet timer's pass is over.
    QCoreApplication::sendPostedEvents();
    const QString named = QStringLiteral("Полученный пакет имеет неверный формат.\r\nИзмерительный блок %1: ")
                              .arg(main->Devices[0]->GetDisplayName());
    const QStringList told = answers.Texts().filter(named);
    ASSERT_EQ(told.size(), 1) << answers.Texts().join(u'|').toStdString();
    EXPECT_TRUE(told[0].startsWith(named)) << told[0].toStdString();
    EXPECT_TRUE(told[0].endsWith(QStringLiteral(".\r\nИзмерения остановлены."))) << told[0].toStdString();
}

// A hub that falls silent ends the run with its box; the next start refuses it before any window is
// cleared, naming the hub, and nothing is sent to start it.
TEST_F(MeasureFixture, AHubThatFellSilentIsRefusedAtTheNextStartBeforeAnythingIsCleared) {
    Connect({bench.Open(SimHub())}, {0});
    auto* w = new RoutedWindow(main.get(), 0);
    main->alMain->updateAll();
    ASSERT_TRUE(Press("acMeasureStart"));
    RouteUntil({w}, 20);
    ASSERT_GE(w->Received.size(), 20u);
    bench.Host(0).SetFault(sim::Fault::Silent);
    main->tmStartTime->SetEnabled(true);
    for (int i = 0; i < 1000 && Measuring(); ++i) {
        QCoreApplication::processEvents();
        main->tmStartTimeTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(Measuring());
    const size_t kept = w->Received.size();
    answers.Clear();
    main->alMain->updateAll();
    Press("acMeasureStart");
    EXPECT_FALSE(Measuring());
    EXPECT_EQ(w->Calls, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(w->Received.size(), kept);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_TRUE(answers.Calls()[0].text.contains(QStringLiteral("Нет связи с устройством")))
        << answers.Calls()[0].text.toStdString();
}

// Refused starts: nothing is measuring afterwards, and the box names why.
TEST_F(MeasureFixture, StartRefusals) {
    tSettings settings;
    std::vector<std::unique_ptr<sim::SimPtyHost>> hosts;
    struct Case {
        const char* name;
        bool ready;
        std::vector<int> checked;
        bool refusingDevice;
        QString box;  // {hub} and {second} stand for the first and the second hub's names
        std::vector<std::string> windowCalls;
        int otherTag = 1;  // the channel of the window that may not be ready
    };
    // A sensor is named as the list shows it: its row, then the port of the hub it is on.
    const Case cases[] = {
        {"a window not ready",
         false,
         {0},
         false,
         QStringLiteral("Внимание! Невозможно начать измерения.\r\nДатчик T045 (№ 1 в списке, порт 1 "
                        "измерительного блока {hub}) не готов к проведению измерений."),
         {}},
        {"a window not ready on the second hub",
         false,
         {0},
         false,
         QStringLiteral("Внимание! Невозможно начать измерения.\r\nДатчик T045 (№ 5 в списке, порт 1 "
                        "измерительного блока {second}) не готов к проведению измерений."),
         {},
         5},
        {"no checked row behind a device",
         true,
         {},
         false,
         QStringLiteral(
             "Запуск измерений невозможен.\r\nДля запуска измерений выберите хотя бы один датчик."),
         {}},
        {"a device that cannot start",
         true,
         {0, 4},
         true,
         QStringLiteral("Ошибка посылки данных измерительному устройству."),
         {"start", "stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
        answers.Clear();
        std::shared_ptr<tDevice> second = bench.Open(SimHub());
        if (c.refusingDevice) {
            hosts.push_back(std::make_unique<sim::SimPtyHost>(SimHub()));
            second = std::make_shared<RefusingDevice>(QString::fromStdString(hosts.back()->DevID()),
                                                      DEVICE_TYPE_COM, &settings, false);
            QString error;
            ASSERT_TRUE(second->Init(error)) << error.toStdString();
            tDeviceInfo info;
            ASSERT_TRUE(second->GetInfo(info, false));
        }
        Connect({bench.Open(SimHub()), second}, c.checked);
        {
            const QSignalBlocker quiet(main->lvSensors);
            main->lvSensors->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("8")}));
            main->lvSensors->topLevelItem(8)->setCheckState(0, Qt::Checked);
        }
        auto* ok = new RoutedWindow(main.get(), 0);
        auto* other = new RoutedWindow(main.get(), c.otherTag, c.ready);
        main->alMain->updateAll();
        ASSERT_TRUE(Press("acMeasureStart"));
        // A device that cannot start is named after the box's words, with the sensors it was to start,
        // each by its port on that device (row 4 is the second hub's port 0).
        const QString box = QString(c.box)
                                .replace(QStringLiteral("{hub}"), main->Devices[0]->GetDisplayName())
                                .replace(QStringLiteral("{second}"), second->GetDisplayName());
        EXPECT_EQ(answers.Texts(),
                  QStringList{c.refusingDevice ? c.box + QStringLiteral("\r\nИзмерительный блок ") +
                                                     second->GetDisplayName() + QStringLiteral(": ") +
                                                     main->lvSensors->topLevelItem(4)->text(1) +
                                                     QStringLiteral(" (порт 0).")
                                               : box});
        EXPECT_FALSE(Measuring());
        for (const auto& d : main->Devices) EXPECT_FALSE(d->IsRunning());
        EXPECT_EQ(ok->Calls, c.windowCalls);
        EXPECT_EQ(other->Calls, c.windowCalls);
        EXPECT_TRUE(main->lvSensors->isEnabled());
        EXPECT_TRUE(main->cbMode->isEnabled());
        main->alMain->updateAll();
        EXPECT_TRUE(main->Action(QStringLiteral("acMeasureStart"))->isEnabled());
    }
}

// A window's field that holds a text out of its range stops the start with the field's own box, which
// names the field and its range, and takes back its last accepted text; no sensor is blamed, nothing
// starts, and the next start goes ahead with the field's value.
TEST_F(MeasureFixture, AFieldOutOfItsRangeStopsTheStartWithItsOwnBox) {
    Connect({bench.Open(SimHub())}, {0});
    auto* w = new RoutedWindow(main.get(), 0);
    auto* edit = new QLineEdit(QStringLiteral("5"), w);
    tTypedNumber{QStringLiteral("Усреднение"), 1, 10000, 0}.Bind(edit);
    for (const QString typed : {"2000000000", "0", "", "1e300"}) {
        SCOPED_TRACE(typed.toStdString());
        answers.Clear();
        edit->setText(typed);
        main->alMain->updateAll();
        ASSERT_TRUE(Press("acMeasureStart"));
        EXPECT_EQ(
            answers.Texts(),
            QStringList{typed.isEmpty()
                            ? QStringLiteral("Поле \"Усреднение\" не заполнено.\r\nВведите целое число от 1 "
                                             "до 10000.")
                            : QStringLiteral("Поле \"Усреднение\": значение \"%1\" не принято.\r\nВведите "
                                             "целое число от 1 до 10000.")
                                  .arg(typed)});
        EXPECT_EQ(edit->text(), QStringLiteral("5"));
        EXPECT_FALSE(Measuring());
        EXPECT_FALSE(main->Devices[0]->IsRunning());
        EXPECT_TRUE(w->Calls.empty());
    }
    answers.Clear();
    main->alMain->updateAll();
    ASSERT_TRUE(Press("acMeasureStart"));
    EXPECT_TRUE(answers.Texts().isEmpty()) << answers.Texts().join(u'|').toStdString();
    EXPECT_TRUE(Measuring());
    main->alMain->updateAll();
    ASSERT_TRUE(Press("acMeasureStop"));
}

// The processing table at start and stop: the clear questions, and with UseAutoAdd its handler paced
// during the run and run once at the stop, which removes the last record only when it is the empty
// one left for the next values (a measured last row stays); AutoNext moves on a record.
TEST_F(MeasureFixture, ProcessingTableHandshake) {
    TdmMain module;
    dmMain = &module;
    struct Case {
        const char* name;
        QStringList options;
        bool emptyLast;            // the table ends with a record that holds no value
        std::vector<int> answers;  // to the clear questions
        int clears;
        bool hidden;
        int recordsAfterStop;
        int recNoAfterStop;
    };
    const QString autoAdd = QStringLiteral("UseAutoAdd=true");
    const Case cases[] = {
        {"no options, both answers Yes", {}, false, {IDYES, IDYES}, 1, true, 0, 0},
        {"first No keeps the table", {}, false, {IDNO}, 0, true, 2, 1},
        {"second No keeps the table", {}, false, {IDYES, IDNO}, 0, true, 2, 1},
        {"auto add keeps the measured last row", {autoAdd}, false, {IDNO}, 0, false, 2, 2},
        {"auto add drops the empty last record", {autoAdd}, true, {IDNO}, 0, false, 2, 2},
        {"auto next", {QStringLiteral("AutoNext=TRUE")}, false, {IDNO}, 0, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
        module.Experiments[3].Process = c.options;
        main->ExperimentID = 3;
        answers.Clear();
        for (int a : c.answers) answers.Answer(a);
        MemoryProcessTable site({QStringLiteral("_T045"), QStringLiteral("_T_T045")});
        site.AddRecord({1, 2});
        site.AddRecord({3, 4});
        if (c.emptyLast) site.AddRecord({});
        site.Table()->First();
        // The main window frees its processing window.
        auto* processWindow = new QWidget;
        processWindow->show();
        main->ProcessWindow = processWindow;
        main->Action(QStringLiteral("acDataProcess"))->setEnabled(true);
        Connect({bench.Open(SimHub())}, {0});
        main->alMain->updateAll();
        ASSERT_TRUE(Press("acMeasureStart"));
        ASSERT_TRUE(Measuring());
        EXPECT_EQ(site.Clears, c.clears);
        EXPECT_EQ(processWindow->isHidden(), c.hidden);
        const bool adding = c.options.contains(autoAdd);
        // Auto add: the handler stays on, paced, so that the window follows the table during the run.
        EXPECT_TRUE(site.Table()->AfterPost);
        EXPECT_TRUE(site.Table()->AfterDelete);
        EXPECT_EQ(site.ActionUpdates, 1);
        const int postsBeforeStop = site.AfterPostCalls;

        main->alMain->updateAll();
        ASSERT_TRUE(Press("acMeasureStop"));
        EXPECT_TRUE(site.Table()->AfterPost);
        EXPECT_TRUE(site.Table()->AfterDelete);
        EXPECT_EQ(site.Table()->RecordCount(), c.recordsAfterStop);
        // Auto add: the handler once, after the empty record went.
        EXPECT_EQ(site.AfterPostCalls - postsBeforeStop, adding ? 1 : 0);
        EXPECT_EQ(site.Table()->RecNo(), c.recNoAfterStop);
        EXPECT_EQ(site.ActionUpdates, 2);
        main.reset();
    }
    dmMain = nullptr;
}

namespace {

// The dependency window of the one-against-another modes, as the main window sees it.
class PairsWindow : public QWidget, public tDependencyWindow {
public:
    PairsWindow() {
        for (int tag : {0x0001, 0x0102}) {
            auto* l = new Tsp_XYLine(this);
            l->SetTag(tag);
            Lines.push_back(l);
        }
    }
    void SetTag(int tag) override { Tag = tag; }
    void OnMeasureStart() override { Calls.push_back("start"); }
    void OnMeasureStop() override { Calls.push_back("stop"); }
    bool TakesPairs() const override { return true; }
    std::vector<Tsp_XYLine*> PlottedLines() override { return Lines; }
    bool GetSeriesRange(int tag, double* min, double* max) override {
        auto it = Ranges.find(tag);
        if (it == Ranges.end()) return false;
        *min = it->second.first;
        *max = it->second.second;
        return true;
    }
    void ShowLastValues() override { ++Shown; }
    int Tag = 0;
    std::vector<Tsp_XYLine*> Lines;
    std::map<int, std::pair<double, double>> Ranges;
    std::vector<std::string> Calls;
    int Shown = 0;
};

}  // namespace

// Modes 4 and 5: the abscissa window (channel 1 of the window on channel 0) feeds every line of the
// dependency window with its ordinate window's value, normalised by the line's range.
TEST_F(MeasureFixture, OneAgainstAnotherFeed) {
    PairsWindow pairs;
    pairs.Ranges[0x0001] = {10, 20};
    pairs.Ranges[0x0102] = {5, 5};  // no span: placed as on 0 .. 100
    Connect({bench.Open(SimHub())}, {0, 1, 2});
    auto* abscissa = new RoutedWindow(main.get(), 0);
    auto* first = new RoutedWindow(main.get(), 1);
    auto* second = new RoutedWindow(main.get(), 2);
    first->Last = {{0, 15.0}};
    second->Last = {{1, 40.0}};
    main->PreProcessWindow = &pairs;
    main->XYWindowA = 0x100;
    main->XYWindowB = -10;

    // Mode 4 adds a point to every line each time the abscissa window is fed, mode 5 keeps one point
    // and moves it, mode 0 feeds nothing. The stop routes what is still queued, so the abscissa
    // window's feeds, not the ticks, say how many points mode 4 has.
    enum class Points { EveryFeed, One, None };
    struct Case {
        int mode;
        Points points;
    };
    for (const Case c : {Case{4, Points::EveryFeed}, Case{5, Points::One}, Case{0, Points::None}}) {
        SCOPED_TRACE(c.mode);
        for (Tsp_XYLine* l : pairs.Lines) l->Clear();
        pairs.Tag = 0;
        abscissa->Last[1] = 7.0;
        main->cbMode->setCurrentIndex(c.mode);
        abscissa->Received.clear();
        abscissa->Parses = 0;
        main->alMain->updateAll();
        ASSERT_TRUE(Press("acMeasureStart"));
        EXPECT_EQ(pairs.Calls.back(), "start");
        EXPECT_EQ(pairs.Tag, 0);
        RouteUntil({abscissa}, 1);
        abscissa->Last[1] = 8.0;
        const int parses = abscissa->Parses;
        for (int i = 0; i < 1000 && abscissa->Parses == parses; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            main->tmStartTimeTimer();
        }
        EXPECT_EQ(pairs.Tag, -2);
        main->alMain->updateAll();
        ASSERT_TRUE(Press("acMeasureStop"));
        EXPECT_EQ(pairs.Calls.back(), "stop");
        // Fed at 7, then at 8 (and again at 8 for what the stop routed).
        ASSERT_GE(abscissa->Parses, 2);
        const int points = c.points == Points::EveryFeed ? abscissa->Parses : c.points == Points::One ? 1 : 0;
        ASSERT_EQ(pairs.Lines[0]->Count(), points);
        ASSERT_EQ(pairs.Lines[1]->Count(), points);
        if (points == 0) continue;
        EXPECT_EQ(pairs.Lines[0]->X(points - 1), 8.0);
        EXPECT_DOUBLE_EQ(pairs.Lines[0]->Y(points - 1), 50.0);
        EXPECT_DOUBLE_EQ(pairs.Lines[1]->Y(points - 1), 40.0);
        if (c.mode == 4) {
            EXPECT_EQ(pairs.Lines[0]->X(0), 7.0);
        }
    }
    main->PreProcessWindow = nullptr;
}
