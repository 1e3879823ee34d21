// The two-state windows on simulated sensors through the main window: found by discovery on a hub and
// a directly attached sensor, opened by their model codes, asked and set through the device road,
// measured, and the pulse counter stopping the measurement itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <chrono>
#include <cmath>
#include <thread>

#include "../mainwindow/HubTestSupport.h"
#include "ActionList.h"
#include "DataModule.h"
#include "SimConfig.h"
#include "TfmG547.h"
#include "TfmG577.h"
#include "TfmG746.h"
#include "TfmG747.h"
#include "TfmG749.h"
#include "Timer.h"
#include "Tsp_XYLine.h"

namespace {

sim::SensorConfig Sensor(const char* model, int port, const char* extra = "") {
    sim::Config c =
        sim::ParseConfig(std::string("[device]\nkind=hub\n[sensor]\nport=") + std::to_string(port) +
                         "\nmodel=" + model + "\ncoding=digital\nfreq=1000\nmin_freq=100\n" + extra);
    return c.devices.at(0).sensors.at(0);
}

struct DigitalSimFixture : ::testing::Test {
    void SetUp() override {
        folder.Write(QStringLiteral("tarvel.cfg"), "UseFTDI=0\r\nUseCDC=1\r\nTimeout=5000\r\n");
        dmMain = &module;
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
        main->resize(1000, 700);
    }
    void TearDown() override {
        main.reset();
        dmMain = nullptr;
        for (auto& h : hosts) tSerialPort::SetTestModemStatus(QString::fromStdString(h->SlavePath()), -1);
        qunsetenv("TARVEL_TEST_TTYS");
    }
    // Connects the devices as the main window's discovery does; a direct sensor raises carrier detect.
    void Connect(const std::vector<sim::DeviceConfig>& configs) {
        QByteArray ttys;
        for (const sim::DeviceConfig& c : configs) {
            hosts.push_back(std::make_unique<sim::SimPtyHost>(c));
            if (!c.hub)
                tSerialPort::SetTestModemStatus(QString::fromStdString(hosts.back()->SlavePath()),
                                                ftdi::MS_RLSD_ON);
            if (!ttys.isEmpty()) ttys += ':';
            ttys += QByteArray::fromStdString(hosts.back()->SlavePath());
        }
        qputenv("TARVEL_TEST_TTYS", ttys);
        main->acMeasureConnectExecute(main->Action(QStringLiteral("acMeasureConnect")));
    }
    template <class W>
    W* Window() const {
        for (TfmMeasureMDI* w : main->MeasureWindows())
            if (auto* found = qobject_cast<W*>(w)) return found;
        return nullptr;
    }
    bool Measuring() {
        main->alMain->updateAll();
        return main->Action(QStringLiteral("acMeasureStop"))->isEnabled();
    }
    // Runs the packet timer's ticks until done() or the bound.
    template <class Done>
    void Run(Done done, int boundMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        while (!done() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            if (main->tmStartTime->Enabled()) main->tmStartTimeTimer();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void Start() {
        main->alMain->updateAll();
        ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acMeasureStart")));
    }

    NoWaits noWaits;
    TestFolder folder;
    ScriptedAnswerer answers;
    TdmMain module;
    std::unique_ptr<TfmMain> main;
    std::vector<std::unique_ptr<sim::SimPtyHost>> hosts;
};

sim::DeviceConfig Hub(std::vector<sim::SensorConfig> sensors) {
    sim::DeviceConfig hub;
    hub.sensors = std::move(sensors);
    return hub;
}

sim::DeviceConfig Direct(sim::SensorConfig sensor) {
    sim::DeviceConfig d;
    d.hub = false;
    d.sensors = {std::move(sensor)};
    return d;
}

}  // namespace

TEST_F(DigitalSimFixture, EachModelOpensItsWindowAndMeasures) {
    Connect(
        {Hub({Sensor("G746", 0, "mask=5\nview=P\nsensor_type=1\npower=1\nwave=square\nwave_period_ms=200\n"),
              Sensor("G749", 1, "wave=square\nwave_period_ms=300\n"),
              Sensor("G547", 2, "wave=pulses\npulse_period_ms=100\npulse_high_ms=5\n"),
              Sensor("G577", 3, "wave=pulses\npulse_period_ms=100\npulse_high_ms=5\n")}),
         Direct(Sensor("G747", 0, "freq=100\nwave=square\nwave_period_ms=50\n"))});
    auto* g746 = Window<TfmG746>();
    auto* g749 = Window<TfmG749>();
    auto* g747 = Window<TfmG747>();
    auto* g547 = Window<TfmG547>();
    auto* g577 = Window<TfmG577>();
    ASSERT_TRUE(g746 && g749 && g747 && g547 && g577);
    EXPECT_EQ(QString::fromLatin1(g749->metaObject()->className()), "TfmG749");
    // The four-channel window took the sensor's settings: channels 0 and 2, view, type, magnet.
    std::vector<bool> active;
    for (int n = 0; n < 4; ++n) active.push_back(g746->Line[n]->Active());
    EXPECT_EQ(active, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(g746->sbSignal->text(), "P");
    EXPECT_EQ(g746->cbSensorType->currentIndex(), 1);
    EXPECT_TRUE(g746->acPower->isChecked());
    EXPECT_EQ(g747->sbSignal->text(), "N");
    EXPECT_EQ(g747->FFreq, 100);
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join(" | ").toStdString();

    // A set command is acknowledged through the hub: the view follows.
    g746->sbSignal->setChecked(true);
    g746->sbSignalClick();
    EXPECT_EQ(g746->sbSignal->text(), "N");
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join(" | ").toStdString();

    Start();
    Run([&] { return g747->Line0->Count() > 20 && g746->Line[2]->Count() > 4 && g547->Line0->Count() > 4; },
        8000);
    ASSERT_TRUE(Measuring());
    ASSERT_TRUE(main->alMain->Execute(QStringLiteral("acMeasureStop")));
    EXPECT_GT(g747->Line0->Count(), 20);
    EXPECT_GT(g746->Line[0]->Count(), 4);
    EXPECT_GT(g746->Line[2]->Count(), 4);
    EXPECT_GT(g749->Line[0]->Count(), 4);
    EXPECT_EQ(g749->Line[2]->Count(), 0);  // the two-channel sensor sends no second pair
    EXPECT_GT(g547->Line0->Count(), 4);
    EXPECT_GT(g577->Line0->Count(), 4);
    // Three samples a byte at 100 us: the photogate's line spans its samples' time, a square wave of
    // 50 ms giving an edge every 25 ms.
    const double span = g747->Line0->X(g747->Line0->Count() - 1);
    EXPECT_NEAR(g747->Line0->Count(), 2 + 2 * std::floor(span / 0.025), 4);
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join(" | ").toStdString();
    main->hide();
}

TEST_F(DigitalSimFixture, ThePulseCounterStopsTheMeasurementAfterItsPeriods) {
    Connect({Hub({Sensor("G577", 0, "wave=pulses\npulse_period_ms=100\npulse_high_ms=10\n"),
                  Sensor("G746", 1, "wave=square\nwave_period_ms=200\n")})});
    auto* g577 = Window<TfmG577>();
    auto* g746 = Window<TfmG746>();
    ASSERT_TRUE(g577 && g746);
    g577->lbePeriod->setText("1");
    g577->lbeCount->setText("2");
    Start();
    Run([&] { return !Measuring(); }, 15000);
    EXPECT_FALSE(Measuring());
    ASSERT_EQ(g577->Line1->Count(), 2);
    // Ten pulses a second.
    EXPECT_NEAR(g577->Line1->Y(0), 10, 1);
    EXPECT_NEAR(g577->Line1->Y(1), 10, 1);
    EXPECT_EQ(g577->Line1->X(1), 2);
    // The other window got its values of the same ticks, and the devices stopped.
    EXPECT_GT(g746->Line[0]->Count(), 4);
    EXPECT_FALSE(main->tmStartTime->Enabled());
    EXPECT_TRUE(g577->sbEditPeriod->isEnabled());
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join(" | ").toStdString();
}

TEST_F(DigitalSimFixture, ASwitchRefusesTheMagnet) {
    Connect({Hub({Sensor("G746", 0, "magnet=no\n")})});
    auto* g746 = Window<TfmG746>();
    ASSERT_TRUE(g746);
    answers.Clear();
    g746->acPower->trigger();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, "Изменение состояния магнита окончилось неудачей.");
    EXPECT_EQ(answers.Calls()[0].caption, "Внимание");
    // At the start the magnet choice is refused the same way; the measurement runs.
    answers.Clear();
    Start();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, "Изменение состояния магнита окончилось неудачей.");
    EXPECT_TRUE(Measuring());
    main->alMain->Execute(QStringLiteral("acMeasureStop"));
}

TEST_F(DigitalSimFixture, ALostSensorStopsTheMeasurement) {
    Connect({Direct(Sensor("G747", 0, "freq=1000\nwave=square\nwave_period_ms=100\nlost_after_ms=300\n"))});
    auto* g747 = Window<TfmG747>();
    ASSERT_TRUE(g747);
    Start();
    Run([&] { return !Measuring(); }, 8000);
    EXPECT_FALSE(Measuring());
    // The box is raised from the event loop once the message's handler has returned.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_TRUE(answers.Calls()[0].text.startsWith("Внимание! Измерения были остановлены."));
    // What came before the loss stays.
    EXPECT_GT(g747->Line0->Count(), 2);
}
