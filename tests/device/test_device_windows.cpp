// The device information window and the command console, driven as a user drives them; the console
// talks to a simulated sensor over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <chrono>
#include <thread>

#include "Device.h"
#include "SerialPort.h"
#include "Settings.h"
#include "SimPtyHost.h"
#include "Sleeper.h"
#include "TValueListEditor.h"
#include "TestFolder.h"
#include "TfmCommand.h"
#include "TfmInfo.h"

namespace {

class NoWait : public tSleeper {
public:
    NoWait() { SetDeviceSleeper(this); }
    ~NoWait() override { SetDeviceSleeper(nullptr); }
    void Sleep(int) override {}
};

// Saves what the window shows when TARVEL_GRAB names a folder, to look at it.
void Grab(QWidget& w, const char* name) {
    const QString folder = qEnvironmentVariable("TARVEL_GRAB");
    if (folder.isEmpty()) return;
    w.show();
    w.grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

QStringList Rows(const TValueListEditor* list) {
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r) rows << list->Key(r) + u'=' + list->Value(list->Key(r));
    return rows;
}

// A directly attached sensor: carrier detect on, so the device speaks the direct dialect.
struct SensorOnPty {
    NoWait noWait;
    sim::SimPtyHost host;
    tSettings settings;
    tDevice device;
    explicit SensorOnPty(sim::DeviceConfig config)
        : host(std::move(config)),
          device(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings, false) {
        tSerialPort::SetTestModemStatus(QString::fromStdString(host.SlavePath()), ftdi::MS_RLSD_ON);
        QString error;
        EXPECT_TRUE(device.Init(error)) << error.toStdString();
        EXPECT_FALSE(device.IsHubMode());
    }
    ~SensorOnPty() { tSerialPort::SetTestModemStatus(QString::fromStdString(host.SlavePath()), -1); }
};

sim::DeviceConfig Sensor() {
    sim::DeviceConfig d;
    d.hub = false;
    sim::SensorConfig s;
    s.model = "D012";
    s.serial = "00000042";
    s.speed = 115200;
    s.params["X"] = "A\r\xF7";  // a reply of the bytes 0x41, 0x0D, 0xF7
    s.params["READY"] = "1";
    d.sensors = {s};
    return d;
}

}  // namespace

TEST(DeviceInfoWindow, OneTabPerDeviceAfterTheHiddenTemplate) {
    TfmInfo fm(nullptr);
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Концентратор"));
    EXPECT_EQ(fm.size(), QSize(474, 233));
    ASSERT_EQ(fm.pcDevice->count(), 1);  // nothing to show yet
    EXPECT_FALSE(fm.pcDevice->isTabVisible(0));
    EXPECT_FALSE(fm.vleHub->isEnabled());
    EXPECT_EQ(fm.vleHub->KeyTitle(), QStringLiteral("Параметр"));
    EXPECT_EQ(fm.vleHub->ValueTitle(), QStringLiteral("Значение"));
    EXPECT_EQ(Rows(fm.vleHub),
              (QStringList{"Имя=", "Версия=", "Дата=", "Количество портов=", "Серийный номер="}));

    tDeviceInfo hub{"HUB4", "2.0", "01.09.2024", 4, "00000100", "0"};
    tDeviceInfo bare;  // empty texts and no ports
    fm.AddDeviceTab(QStringLiteral("ttyUSB0"), hub);
    fm.AddDeviceTab(QStringLiteral("HID1"), bare);
    ASSERT_EQ(fm.pcDevice->count(), 3);
    EXPECT_EQ(fm.pcDevice->widget(1)->objectName(), QStringLiteral("ts1"));
    EXPECT_EQ(fm.pcDevice->widget(2)->objectName(), QStringLiteral("ts2"));
    EXPECT_EQ(fm.pcDevice->tabText(1), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(fm.pcDevice->tabText(2), QStringLiteral("HID1"));
    EXPECT_FALSE(fm.pcDevice->isTabVisible(0));
    EXPECT_EQ(fm.pcDevice->currentIndex(), 1);

    auto* vle1 = fm.findChild<TValueListEditor*>(QStringLiteral("vle1"));
    auto* vle2 = fm.findChild<TValueListEditor*>(QStringLiteral("vle2"));
    ASSERT_TRUE(vle1 && vle2);
    EXPECT_EQ(vle1->parentWidget(), fm.pcDevice->widget(1));
    EXPECT_FALSE(vle1->isEnabled());
    EXPECT_EQ(vle1->KeyTitle(), QStringLiteral("Параметр"));
    // The device lists show their column titles, though they copy them from a list never shown.
    fm.show();
    EXPECT_TRUE(vle1->horizontalHeader()->isVisible());
    EXPECT_TRUE(vle2->horizontalHeader()->isVisibleTo(vle2));
    // The speed is not shown.
    EXPECT_EQ(Rows(vle1), (QStringList{"Имя=HUB4", "Версия=2.0", "Дата=01.09.2024", "Количество портов=4",
                                       "Серийный номер=00000100"}));
    EXPECT_EQ(Rows(vle2),
              (QStringList{"Имя=", "Версия=", "Дата=", "Количество портов=0", "Серийный номер="}));
    Grab(fm, "fmInfo");
}

TEST(CommandConsole, LogsRequestAndRawReplyOfASimulatedSensor) {
    SensorOnPty s(Sensor());
    TfmCommand fm(nullptr, &s.device);
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Отправка команды"));
    EXPECT_EQ(fm.size(), QSize(453, 409));
    EXPECT_EQ(fm.lbeStr->text(), QStringLiteral("I"));
    EXPECT_EQ(fm.edStrLen->text(), QStringLiteral("39"));
    EXPECT_EQ(fm.edStrTO->text(), QStringLiteral("1000"));
    EXPECT_EQ(fm.lbeCmd->text(), QStringLiteral("READY=?"));
    EXPECT_EQ(fm.edCmdLen->text(), QStringLiteral("39"));
    EXPECT_EQ(fm.edCmdTO->text(), QStringLiteral("1000"));

    // The default raw row: "I" and its NUL, 39 reply bytes: the status byte and the identification.
    fm.btnSendStr->click();
    // A sensor command: "C", the text's length, the text; the reply read is the status, the length
    // byte and the three bytes 0x41 0x0D 0xF7.
    fm.lbeCmd->setText(QStringLiteral("X=?"));
    fm.edCmdLen->setText(QStringLiteral("5"));
    fm.btnSendCmd->click();
    const QString ident = QStringLiteral("D012,1.0,01.09.2024,0,00000042,115200");
    QString identHex;
    for (QChar c : ident) identHex += QStringLiteral(" %1").arg(c.unicode(), 2, 16).toUpper();
    const QStringList expected{
        "", "<- :I",       "-> LEN:39", "-> BIN:·" + ident + " ", "-> HEX: 00" + identHex + " 20", "",
        "", "<- :C 3 X=?", "-> LEN:5",  "-> BIN:··A·ч",           "-> HEX: 00 03 41 0D F7",        "",
        "",
    };
    EXPECT_EQ(fm.mmLog->toPlainText().split(u'\n'), expected);
    const std::vector<std::string> requests = s.host.Requests();
    EXPECT_EQ(requests, (std::vector<std::string>{"I", "C 3 X=?"}));
    Grab(fm, "fmCommand");
}

TEST(CommandConsole, UnusableNumbersFallBackAndAFailedExchangeLogsNothingArrived) {
    struct Case {
        const char* text;
        int def, min, max, expected;
    };
    const Case cases[] = {
        {"12", 39, 0, TfmCommand::kMaxReplyLength, 12},
        {" 7 ", 39, 0, TfmCommand::kMaxReplyLength, 7},
        {"0", 39, 0, TfmCommand::kMaxReplyLength, 0},
        {"abc", 39, 0, TfmCommand::kMaxReplyLength, 39},
        {"", 39, 0, TfmCommand::kMaxReplyLength, 39},
        {"-5", 39, 0, TfmCommand::kMaxReplyLength, 39},
        {"65537", 39, 0, TfmCommand::kMaxReplyLength, 39},
        {"99999999999", 39, 0, TfmCommand::kMaxReplyLength, 39},
        {"0", 1000, 1, 2147483647, 1000},
        {"-1", 1000, 1, 2147483647, 1000},
        {"1.5", 1000, 1, 2147483647, 1000},
        {"60000", 1000, 1, TfmCommand::kMaxTimeout, 60000},
        {"60001", 1000, 1, TfmCommand::kMaxTimeout, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfmCommand::FieldValue(QString::fromLatin1(c.text), c.def, c.min, c.max), c.expected)
            << c.text;

    SensorOnPty s(Sensor());
    TfmCommand fm(nullptr, &s.device);
    // A negative length reads the default 39 bytes, as a non-number does.
    fm.edStrLen->setText(QStringLiteral("-5"));
    fm.btnSendStr->click();
    // The default sensor command with a longer reply than comes: the read times out, nothing is taken.
    fm.edCmdLen->setText(QStringLiteral("60"));
    fm.edCmdTO->setText(QStringLiteral("50"));
    fm.btnSendCmd->click();
    const QStringList lines = fm.mmLog->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[2], QStringLiteral("-> LEN:39"));
    EXPECT_EQ(lines.mid(7), (QStringList{"<- :C 7 READY=?", "-> LEN:0", "-> BIN:", "-> HEX:", "", ""}));

    // A time-out above a minute waits the default 1000 ms for a reply that never comes whole, not the
    // 24 days typed (the window would not answer that long).
    fm.mmLog->clear();
    fm.edStrLen->setText(QStringLiteral("60"));
    fm.edStrTO->setText(QStringLiteral("2147483647"));
    fm.btnSendStr->click();
    EXPECT_EQ(fm.mmLog->toPlainText().split(u'\n').mid(1, 2), (QStringList{"<- :I", "-> LEN:0"}));
}
