// The one lock of a run, on simulated sensors through the main window: the controls that set how a
// sensor measures are usable before a start, greyed while the run goes, and usable again after the
// stop, whichever family the window belongs to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "../mainwindow/HubTestSupport.h"
#include "ActionList.h"
#include "DataModule.h"
#include "NamedControl.h"
#include "SimConfig.h"
#include "Timer.h"

namespace {

struct RunLockFixture : ::testing::Test {
    void SetUp() override {
        dmMain = &module;
        main = MainOnSerialPorts(folder);
        // A window's own dialogs at start-up (the combined sensor's channel list) are closed as shown.
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        closer.start();
    }
    void TearDown() override {
        main.reset();
        dmMain = nullptr;
        qunsetenv("TARVEL_TEST_TTYS");
    }
    void Connect(const std::vector<sim::DeviceConfig>& configs) {
        QByteArray ttys;
        for (const sim::DeviceConfig& c : configs) {
            hosts.push_back(std::make_unique<sim::SimPtyHost>(c));
            if (!ttys.isEmpty()) ttys += ':';
            ttys += QByteArray::fromStdString(hosts.back()->SlavePath());
        }
        qputenv("TARVEL_TEST_TTYS", ttys);
        main->acMeasureConnectExecute(main->Action(QStringLiteral("acMeasureConnect")));
    }
    bool Measuring() {
        main->alMain->updateAll();
        return main->Action(QStringLiteral("acMeasureStop"))->isEnabled();
    }
    // Runs the event loop and the packet timer until done() or the bound.
    template <class Done>
    bool Until(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            if (main->tmStartTime->Enabled()) main->tmStartTimeTimer();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    QWidget* Control(const char* model, const char* name) const {
        for (TfmMeasureMDI* w : main->MeasureWindows())
            if (w->GetModelCode() == QLatin1String(model))
                return NamedControl<QWidget>(w, QString::fromLatin1(name));
        ADD_FAILURE() << "no window of " << model;
        return nullptr;
    }

    NoWaits noWaits;
    TestFolder folder;
    ScriptedAnswerer answers;
    QTimer closer;
    TdmMain module;
    std::unique_ptr<TfmMain> main;
    std::vector<std::unique_ptr<sim::SimPtyHost>> hosts;
};

}  // namespace

TEST_F(RunLockFixture, EachWindowsControlsAreGreyedWhileMeasuringOnly) {
    sim::DeviceConfig hub, second;
    hub.sensors = {
        HubSensor("port=0\nmodel=G746\ncoding=digital\nfreq=1000\nmin_freq=500\nmax_freq=100000\n"),
        HubSensor("port=1\nmodel=KF47\n"), HubSensor("port=2\nmodel=G079\nstart_range=1\n"),
        HubSensor("port=3\nmodel=Y747\n")};
    second.sensors = {HubSensor("port=0\nmodel=W749\nfreq=100000\nmin_freq=20000\nmax_freq=1000000\n"),
                      HubSensor("port=1\nmodel=S947\n")};
    Connect({hub, second});
    const struct {
        const char* model;
        const char* control;
    } rows[] = {
        {"G746", "cbAutoPower"},
        {"G746", "cbSensorType"},
        {"KF47", "cbChannel"},
        {"G079", "cbRange"},
        {"Y747", "sbMarker"},
        {"W749", "cbMode"},
        {"W749", "chAVG"},
        {"W749", "edAVG"},
        {"W749", "cbChannel"},
        // A stream window locks through its base's OnMeasureStart and OnMeasureStop.
        {"S947", "edAVG"},
    };
    auto enabled = [&] {
        std::vector<bool> states;
        for (const auto& r : rows) {
            QWidget* c = Control(r.model, r.control);
            states.push_back(c && c->isEnabled());
        }
        return states;
    };
    for (const auto& r : rows) ASSERT_NE(Control(r.model, r.control), nullptr) << r.model << " " << r.control;
    const std::vector<bool> all(std::size(rows), true), none(std::size(rows), false);

    // One run: what the controls show before it, while it goes and after the stop.
    auto run = [&] {
        std::vector<std::vector<bool>> seen{enabled()};
        main->alMain->updateAll();
        EXPECT_TRUE(main->alMain->Trigger(QStringLiteral("acMeasureStart")));
        EXPECT_TRUE(Until([&] { return Measuring(); }));
        seen.push_back(enabled());
        EXPECT_TRUE(main->alMain->Trigger(QStringLiteral("acMeasureStop")));
        EXPECT_TRUE(Until([&] { return !Measuring(); }));
        seen.push_back(enabled());
        return seen;
    };
    EXPECT_EQ(run(), (std::vector<std::vector<bool>>{all, none, all}));
    EXPECT_EQ(run(), (std::vector<std::vector<bool>>{all, none, all}));
    // The oscilloscope's range list only shows the ranges: greyed before, during and after a run.
    EXPECT_FALSE(Control("Y747", "cbScope")->isEnabled());

    // A control the window greys for a reason of its own stays greyed after a run: the combined
    // sensor's averaging in a mode that does not average.
    auto* mode = qobject_cast<QComboBox*>(Control("W749", "cbMode"));
    answers.Answer(IDYES);  // its points of the last run are dropped
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    ASSERT_EQ(mode->currentIndex(), 1);
    // The rows are found by model and control, so a row added anywhere in the table keeps this true.
    std::vector<bool> averagingOff = all;
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].model == std::string_view("W749") &&
            (rows[i].control == std::string_view("chAVG") || rows[i].control == std::string_view("edAVG")))
            averagingOff[i] = false;
    ASSERT_EQ(std::count(averagingOff.begin(), averagingOff.end(), false), 2);
    EXPECT_EQ(run(), (std::vector<std::vector<bool>>{averagingOff, none, averagingOff}));
}
