// The device information window and the command console, driven as a user drives them; the console
// talks to a simulated sensor over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <thread>

#include "Device.h"
#include "Dialogs.h"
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

// A number typed into a row's reply length or time-out field as a person types it (a text with a
// control character pasted) and ">>" pressed: a text that is no whole number, or one out of the field's
// range (0 to 65536 bytes; 1 to 60000 ms, the window answering nothing meanwhile), is refused with one
// box naming the field and its range; the field keeps the keyboard with its text, and nothing is sent
// or logged. The ends of the ranges are taken, and a reply longer than comes logs that nothing arrived.
TEST(CommandConsole, ANumberOutOfItsFieldIsRefusedAndNothingSent) {
    SensorOnPty s(Sensor());
    ScriptedAnswerer answers;
    TfmCommand fm(nullptr, &s.device);
    fm.show();
    QApplication::setActiveWindow(&fm);
    struct Row {
        QLineEdit* field;
        QPushButton* send;
        const char* name;
        const char* range;
    };
    const char* bytes = "Длина ответа, байт";
    const char* ms = "Время ожидания ответа, мс";
    const Row rows[] = {{fm.edStrLen, fm.btnSendStr, bytes, "целое число от 0 до 65536"},
                        {fm.edStrTO, fm.btnSendStr, ms, "целое число от 1 до 60000"},
                        {fm.edCmdLen, fm.btnSendCmd, bytes, "целое число от 0 до 65536"},
                        {fm.edCmdTO, fm.btnSendCmd, ms, "целое число от 1 до 60000"}};
    const auto type = [](QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; })) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(field, text);
        }
    };
    const QString longText = QString(300, u'9');
    for (const Row& row : rows) {
        const bool length = QString::fromUtf8(row.name) == QString::fromUtf8(bytes);
        std::vector<QString> bad{"-1", "1e300", "2147483647", "", "abc", "NaN", "1.5", longText, "3\t9"};
        bad.push_back(length ? QStringLiteral("65537") : QStringLiteral("60001"));
        if (!length) bad.push_back(QStringLiteral("0"));
        for (const QString& typed : bad) {
            SCOPED_TRACE(std::string(row.name) + ": " + typed.left(20).toStdString());
            for (const Row& other : rows) other.field->setText(other.field == row.field ? QString() : "39");
            type(row.field, typed);
            answers.Clear();
            fm.mmLog->clear();
            QTest::mouseClick(row.send, Qt::LeftButton);
            const QString shown = typed.size() > 40 ? typed.left(40) + QStringLiteral("...")
                                                    : QString(typed).replace(u'\t', u'?');
            const QString box =
                typed.isEmpty() ? QStringLiteral("Поле \"%1\" не заполнено.\r\nВведите %2.")
                                      .arg(QString::fromUtf8(row.name), QString::fromUtf8(row.range))
                                : QStringLiteral("Поле \"%1\": значение \"%2\" не принято.\r\nВведите %3.")
                                      .arg(QString::fromUtf8(row.name), shown, QString::fromUtf8(row.range));
            ASSERT_EQ(answers.Calls().size(), 1u);
            EXPECT_EQ(answers.Calls()[0].text.toStdString(), box.toStdString());
            EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
            EXPECT_TRUE(row.field->hasFocus());
            EXPECT_EQ(row.field->text(), typed);
            EXPECT_TRUE(fm.mmLog->toPlainText().isEmpty());
        }
    }
    EXPECT_TRUE(s.host.Requests().empty()) << s.host.Requests().front();

    // The ends of the ranges: no reply read, and the longest wait for a reply that comes at once.
    answers.Clear();
    type(fm.edStrLen, QStringLiteral("0"));
    type(fm.edStrTO, QStringLiteral("1"));
    QTest::mouseClick(fm.btnSendStr, Qt::LeftButton);
    fm.lbeCmd->setText(QStringLiteral("X=?"));
    type(fm.edCmdLen, QStringLiteral("5"));
    type(fm.edCmdTO, QStringLiteral("60000"));
    QTest::mouseClick(fm.btnSendCmd, Qt::LeftButton);
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(s.host.Requests(), (std::vector<std::string>{"I", "C 3 X=?"}));
    QStringList lines = fm.mmLog->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.mid(1, 2), (QStringList{"<- :I", "-> LEN:0"}));
    EXPECT_EQ(lines.mid(7, 2), (QStringList{"<- :C 3 X=?", "-> LEN:5"}));

    // The default sensor command with a longer reply than comes: the read times out, nothing is taken.
    fm.mmLog->clear();
    fm.lbeCmd->setText(QStringLiteral("READY=?"));
    type(fm.edCmdLen, QStringLiteral("60"));
    type(fm.edCmdTO, QStringLiteral("50"));
    QTest::mouseClick(fm.btnSendCmd, Qt::LeftButton);
    lines = fm.mmLog->toPlainText().split(u'\n');
    EXPECT_EQ(lines.mid(1), (QStringList{"<- :C 7 READY=?", "-> LEN:0", "-> BIN:", "-> HEX:", "", ""}));
}
