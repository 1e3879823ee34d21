// Sensor discovery and the sensor list: the candidates of each transport, the model-code dispatch, and
// the connect action against simulated hubs and sensors (pseudo-terminals as COM ports, simulated
// HID devices).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "HidBackend.h"
#include "HubTestSupport.h"
#include "SimHidHost.h"
#include "SimKernelFTDI.h"
#include "Timer.h"
#include "tDeviceCandidates.h"
#include "tSensorWindowTable.h"

namespace {

// --- Dispatch -------------------------------------------------------------------------------------

// Every code of every row opens its row when the row's condition is met.
TEST(SensorWindowTable, EveryRowWinsForItsCodesUnderItsCondition) {
    for (const tSensorWindowRow& row : tSensorWindowTable::Rows()) {
        if (row.Codes.isEmpty()) continue;
        const QString date = row.Condition == tWindowCondition::DateWithoutDot ? QStringLiteral("01/09/2024")
                                                                               : QStringLiteral("01.09.2024");
        const QString device = row.Condition == tWindowCondition::ZorvikBox ? QStringLiteral("Zorvik-Box")
                                                                            : QStringLiteral("HUB4");
        for (const QString& code : row.Codes) {
            SCOPED_TRACE(code.toStdString());
            const tSensorWindowRow& chosen = tSensorWindowTable::Choose(code, date, device);
            // S647 on a hub other than a "Zorvik-Box" is TfmS647's row, below the Zorvik-Box row that
            // also lists it; otherwise the first row with the code.
            // The row itself, not another of the same class (R564 and R617 share TfmR61U).
            EXPECT_EQ(&chosen, &row) << chosen.ClassName.toStdString();
        }
    }
}

TEST(SensorWindowTable, ConditionsAndRules) {
    struct Case {
        const char* code;
        const char* date;
        const char* device;
        const char* windowClass;
    };
    const Case cases[] = {
        {"F727", "01.09.2024", "HUB4", "TfmF727"},
        {"f727", "01.09.2024", "HUB4", "TfmUnknown"},  // codes compare with letter case
        {"R564", "01.09.2024", "HUB4", "TfmR61U"},
        {"R564", "01/09/2024", "HUB4", "TfmR564"},
        {"R564", "", "HUB4", "TfmR564"},
        {"S647", "01.09.2024", "Zorvik-Box", "TfmDatAMeasureMDI"},
        {"S647", "01.09.2024", "HUB4", "TfmS647"},
        {"S647", "01.09.2024", "", "TfmS647"},
        {"D949", "01.09.2024", "Zorvik-Box", "TfmDatAMeasureMDI"},
        {"D949", "01.09.2024", "HUB4", "TfmUnknown"},
        {"S617-7", "01.09.2024", "HUB4", "TfmUnknown"},
        {"S617", "01.09.2024", "Zorvik-Box", "TfmS617"},  // the Zorvik-Box row lists S617-7, not S617
        {"S040", "01.09.2024", "HUB4", "TfmMagnetSensor"},
        {"UU47", "01.09.2024", "HUB4", "TfmMeasureMDI"},
        {"LD47", "01.09.2024", "HUB4", "TfmMultiSensor"},
        {"L", "01.09.2024", "HUB4", "TfmMultiSensor"},  // nothing in characters 2 to 4
        {"", "01.09.2024", "HUB4", "TfmMultiSensor"},
        {"Z-1", "01.09.2024", "HUB4", "TfmMultiSensor"},  // minus one reads as "no number"
        {"Z-12", "01.09.2024", "HUB4", "TfmUnknown"},
        {"Z12", "01.09.2024", "HUB4", "TfmUnknown"},  // a shorter code gives what there is
        {"T045", "01.09.2024", "HUB4", "TfmUnknown"},
        {"T04 ", "01.09.2024", "HUB4", "TfmMultiSensor"},
        {"<Неизвестно>", "", "HUB4", "TfmMultiSensor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(tSensorWindowTable::Choose(QString::fromUtf8(c.code), QString::fromLatin1(c.date),
                                             QString::fromLatin1(c.device))
                      .ClassName,
                  QString::fromLatin1(c.windowClass));
    }
}

// --- Candidates -----------------------------------------------------------------------------------

TEST(DeviceCandidates, PerTransport) {
    using V = std::vector<tDeviceCandidate>;
    EXPECT_EQ(tDeviceCandidates::FTDI({4097, 0xFFFFFFFFu}), V({{"4097", false}, {"4294967295", false}}));

    QStringList errors;
    EXPECT_EQ(
        tDeviceCandidates::COM({"ttyACM0", "rfcomm0", "ttyUSB1"}, {"/dev/pts/3", "/tmp/x", "/dev/"}, &errors),
        V({{"ttyACM0", false}, {"rfcomm0", true}, {"ttyUSB1", false}, {"pts/3", false}}));
    EXPECT_EQ(errors, QStringList({"not a device path: /tmp/x", "not a device path: /dev/"}));

    EXPECT_EQ(tDeviceCandidates::BLE({{"Sensor 1", "ab:cd"}, {"", "ef"}}),
              V({{"Sensor 1\tab:cd", true}, {"\tef", true}}));

    const std::vector<tHidPort> ports = {{"/dev/hidraw0", true, 0x0483, 0x5750},
                                         {"/dev/hidraw1", true, 0x0483, 0x5751},
                                         {"/dev/hidraw2", false, 0x0483, 0x5750},
                                         {"/dev/hidraw3", true, 0x0483, 0x5750}};
    EXPECT_EQ(tDeviceCandidates::HID(ports, 0x0483, 0x5750),
              V({{"/dev/hidraw0", false}, {"/dev/hidraw3", false}}));
}

TEST(DeviceCandidates, HidIdTexts) {
    struct Case {
        const char* text;
        bool ok;
        uint16_t value;
    };
    const Case cases[] = {{"vid_0483", true, 0x0483}, {"VID_0483", true, 0x0483}, {"pid_5750", true, 0x5750},
                          {"PID_5750", true, 0x5750}, {"0483", true, 0x0483},     {"vid_", false, 0},
                          {"vid_xyz", false, 0},      {"vid_10000", false, 0},    {"vid_-1", false, 0}};
    for (const Case& c : cases) {
        uint16_t v = 0;
        EXPECT_EQ(tDeviceCandidates::HidIdNumber(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// --- Connect --------------------------------------------------------------------------------------

sim::SensorConfig Sensor(const char* model, int port, const char* caption = "") {
    sim::SensorConfig s = SimSensor(model, port);
    s.caption = caption;
    return s;
}

sim::SensorConfig EmptyPort(int port) {
    sim::SensorConfig s;
    s.port = port;
    s.state = "NULL";
    return s;
}

struct DiscoveryFixture : SerialPortFixture {
    void Connect() { main->acMeasureConnectExecute(main->Action(QStringLiteral("acMeasureConnect"))); }
    QStringList Windows() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList list;
        for (TfmMeasureMDI* w : main->MeasureWindows())
            list << QStringLiteral("%1 [%2] %3").arg(w->windowTitle()).arg(w->Tag).arg(w->FCaption);
        return list;
    }
};

TEST_F(DiscoveryFixture, HubAndDirectSensorListedAndOpened) {
    Start("UseFTDI=0\r\nUseCDC=1\r\nTimeout=5000\r\n");
    sim::DeviceConfig hub = SimHub();
    hub.sensors = {Sensor("F727", 0, "Temperature"), EmptyPort(1), Sensor("G747", 2, "State"), EmptyPort(3)};
    sim::DeviceConfig direct = SimDirect("V647");
    direct.sensors[0].caption = "Voltage";
    Plug({hub, direct});
    Connect();

    EXPECT_TRUE(answers.Calls().empty());
    EXPECT_EQ(Rows(), QStringList({"0 F727 +", "1 NULL -", "2 G747 +", "3 NULL -", "4 V647 +"}));
    EXPECT_EQ(Windows(),
              QStringList({"0 : F727 [0] Temperature", "2 : G747 [2] State", "4 : V647 [4] Voltage"}));
    EXPECT_TRUE(main->lvSensors->isEnabled());
    EXPECT_EQ(main->PanelText(2), QString::fromStdString(hosts[0]->DevID() + "," + hosts[1]->DevID()));
    EXPECT_FALSE(main->tmBT->Enabled());
    // Serial numbers and dates reach the windows.
    EXPECT_EQ(main->MeasureWindows()[2]->GetSerialNumber(), QStringLiteral("00000001"));

    // An empty port cannot be checked, by the user (no check box to click) or otherwise.
    QTreeWidgetItem* empty = main->lvSensors->topLevelItem(1);
    EXPECT_FALSE(empty->flags() & Qt::ItemIsUserCheckable);
    empty->setCheckState(0, Qt::Checked);
    EXPECT_EQ(empty->checkState(0), Qt::Unchecked);

    // Unchecking closes the row's window; checking again opens it once.
    main->lvSensors->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Windows().size(), 2);
    main->lvSensors->topLevelItem(2)->setCheckState(0, Qt::Checked);
    main->lvSensorsChange(main->lvSensors->topLevelItem(2));
    EXPECT_EQ(Windows(),
              QStringList({"0 : F727 [0] Temperature", "4 : V647 [4] Voltage", "2 : G747 [2] State"}));

    // Connecting again asks first; No changes nothing.
    std::vector<tDevice*> devices;
    for (const auto& d : main->Devices) devices.push_back(d.get());
    auto current = [this] {
        std::vector<tDevice*> list;
        for (const auto& d : main->Devices) list.push_back(d.get());
        return list;
    };
    const QStringList windows = Windows();
    answers.Answer(IDNO);
    Connect();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text,
              QStringLiteral("Вы уже подключены к измерительным устройствам. Порты: '") +
                  QString::fromStdString(hosts[0]->DevID() + "," + hosts[1]->DevID()) +
                  QStringLiteral("'\r\nНеобходимо переподключение?"));
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE));
    EXPECT_EQ(current(), devices);
    EXPECT_EQ(Windows(), windows);
    EXPECT_EQ(Rows().size(), 5);

    // Yes: the list, the windows and the devices are made anew.
    answers.Answer(IDYES);
    Connect();
    EXPECT_EQ(main->Devices.size(), 2u);
    EXPECT_EQ(Rows(), QStringList({"0 F727 +", "1 NULL -", "2 G747 +", "3 NULL -", "4 V647 +"}));
    EXPECT_EQ(Windows(),
              QStringList({"0 : F727 [0] Temperature", "2 : G747 [2] State", "4 : V647 [4] Voltage"}));
}

// A close that comes while the sensor list is being made (here while the old list is cleared, which
// pumps events; opening a window on its sensor may do the same) waits for the list: the devices in use
// stay until it is made, and the window closes after.
TEST_F(DiscoveryFixture, CloseWhileListingWaitsForTheList) {
    Start("UseFTDI=0\r\nUseCDC=1\r\nTimeout=5000\r\n");
    sim::DeviceConfig hub = SimHub();
    hub.sensors = {Sensor("F727", 0, "Temperature"), EmptyPort(1), Sensor("G747", 2, "State"), EmptyPort(3)};
    Plug({hub});
    Connect();
    const QStringList rows = {"0 F727 +", "1 NULL -", "2 G747 +", "3 NULL -"};
    ASSERT_EQ(Rows(), rows);

    bool closed = false;
    QObject::connect(main.get(), &TfmMain::Closed, [&closed] { closed = true; });
    answers.Answer(IDYES);  // connect again
    QTimer::singleShot(0, main.get(), [this] { main->CloseWithoutQuestion(); });
    Connect();
    EXPECT_FALSE(closed);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(main->Devices.size(), 1u);

    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(main->Devices.empty());
}

TEST_F(DiscoveryFixture, NothingFound) {
    struct Case {
        const char* cfg;
        QStringList boxes;
        // Through the kernel: a USB bus with nothing plugged (ftdi_sio not loaded yet), and the kernel's
        // modules.builtin, when not null.
        bool kernel = false;
        const char* builtin = nullptr;
    };
    const QString driver = QStringLiteral(
        "Была предпринята попытка работы с датчиками через интерфейс FTDI, при этом драйверы установлены не "
        "были.\r\nПодключите датчик к ПК, дождитесь установки драйвера и повторите попытку.");
    const QString none = QStringLiteral(
        "Измерительные устройства не обнаружены!\r\nПричина: Возможно они используются другой программой.\r\n"
        "Закройте программы, использующие измерительные устройства и проверьте правильность подключения "
        "их к ПК.");
    const Case cases[] = {
        {"UseFTDI=0\r\n", {none}},
        {"UseFTDI=1\r\n", {none, driver}},
        {"UseFTDI=0\r\nUseBLE=1\r\n", {none}},
        {"UseFTDI=1\r\n", {none, driver}, true, nullptr},
        {"UseFTDI=1\r\n", {none, driver}, true, "kernel/drivers/usb/serial/usbserial.ko\n"},
        // The driver is there and loads at the first plug: no sensor, but no driver hint.
        {"UseFTDI=1\r\n", {none}, true, "kernel/drivers/usb/serial/ftdi_sio.ko\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cfg) + (c.kernel ? " kernel" : "") + (c.builtin ? c.builtin : ""));
        QTemporaryDir kernel;
        std::optional<sim::SimKernelFTDI> bus;
        const QByteArray previousSysfs = qgetenv("TARVEL_TEST_SYSFS"),
                         previousModules = qgetenv("TARVEL_TEST_MODULES");
        if (c.kernel) {
            bus.emplace((kernel.path() + QStringLiteral("/sys")).toStdString());
            QDir(kernel.path()).rmdir(QStringLiteral("sys/bus/usb-serial/drivers/ftdi_sio"));
            qputenv("TARVEL_TEST_SYSFS", (kernel.path() + QStringLiteral("/sys")).toLocal8Bit());
            qputenv("TARVEL_TEST_MODULES", kernel.path().toLocal8Bit());
            if (c.builtin) {
                QFile list(kernel.path() + QStringLiteral("/modules.builtin"));
                ASSERT_TRUE(list.open(QIODevice::WriteOnly));
                list.write(c.builtin);
            }
        }
        Start(c.cfg);
        answers.Clear();
        Connect();
        QStringList shown = answers.Texts();
        // The driver library's own load warning may come first.
        while (shown.size() > c.boxes.size()) shown.removeFirst();
        EXPECT_EQ(shown, c.boxes);
        EXPECT_TRUE(main->Devices.empty());
        EXPECT_EQ(main->lvSensors->topLevelItemCount(), 0);
        main.reset();
        qputenv("TARVEL_TEST_SYSFS", previousSysfs);
        qputenv("TARVEL_TEST_MODULES", previousModules);
    }
}

// HID devices are matched by their vendor and product numbers, whatever the letter case of the keys.
TEST_F(DiscoveryFixture, HidDevicesMatchedByTheirIds) {
    sim::SimHidHost host;
    SetHidBackend(&host);
    sim::HidConfig wanted;
    wanted.device = SimDirect("F729");
    wanted.vendor = 0x0483;
    wanted.product = 0x5750;
    sim::HidConfig other = wanted;
    other.device = SimDirect("F727");
    other.product = 0x5751;
    host.Add(other);
    const std::string path = host.Add(wanted);
    Start("UseFTDI=0\r\nUseHID=1\r\nHID_VID=VID_0483\r\n");
    Connect();
    EXPECT_TRUE(answers.Calls().empty());
    EXPECT_EQ(Rows(), QStringList({"0 F729 +"}));
    EXPECT_EQ(main->Devices.size(), 1u);
    if (!main->Devices.empty()) {
        EXPECT_EQ(main->Devices[0]->GetDevID(), QString::fromStdString(path));
    }
    // The simulated devices go before their host.
    main.reset();
    SetHidBackend(nullptr);
}

}  // namespace

// Every column of the sensor list is as wide as its caption and its widest entry: the check box with a
// three-digit channel number, and the whole date in the last column, also in a panel narrower than
// the columns (which then scrolls sideways) and in a large font.
TEST_F(DiscoveryFixture, SensorListColumnsFitTheirEntries) {
    Start("UseFTDI=0\r\nUseCDC=0\r\nTimeout=5000\r\n");
    QTreeWidget* list = main->lvSensors;
    const QStringList rows[] = {{"7", "F727", "1.0", "01.09.2024"},
                                {"65", "Y747", "12.10", "31.12.2024"},
                                {"100", "MM_PMAX", "2.0", "28.02.2025"}};
    for (const QStringList& texts : rows) {
        auto* row = new QTreeWidgetItem(list, texts);
        row->setCheckState(0, Qt::Unchecked);
    }
    main->resize(1024, 768);
    main->show();
    // The connect action rolls the panel out again once it has listed the sensors.
    if (main->RollOutCollapsed) main->Button1Click();
    QFont large = list->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    for (const QFont& font : {list->font(), large}) {
        list->setFont(font);
        list->header()->setFont(font);
        const QFontMetrics fm(font);
        const int box = list->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list);
        // At the panel's own width, and at widths the user may drag it to, down to less than the
        // columns need.
        for (const int panel : {260, 120, 200, 300, 400}) {
            SCOPED_TRACE(testing::Message() << "font " << font.pointSizeF() << ", panel " << panel);
            main->rollOutContent->setFixedWidth(panel);
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            for (int c = 0; c < list->columnCount(); ++c) {
                SCOPED_TRACE(c);
                int widest = fm.horizontalAdvance(list->headerItem()->text(c));
                for (const QStringList& texts : rows)
                    widest = std::max(widest, fm.horizontalAdvance(texts[c]) + (c == 0 ? box : 0));
                EXPECT_GE(list->header()->sectionSize(c), widest);
                // Nothing of an entry is elided.
                for (int r = 0; r < list->topLevelItemCount(); ++r) {
                    const QRect cell = list->visualRect(list->model()->index(r, c));
                    EXPECT_GE(cell.width(), fm.horizontalAdvance(rows[r][c]) + (c == 0 ? box : 0));
                }
            }
        }
    }
    main->hide();
}
