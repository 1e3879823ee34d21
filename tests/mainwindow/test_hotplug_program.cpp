// Hot-plug and the Bluetooth presence poll in the real program: simulated devices are plugged in and
// pulled out through the stand-in driver while the program idles, and a simulated Bluetooth LE sensor
// falls silent (its window going once the user gives up its data) and comes back; a hub pulled while a
// sensor window's box is shown takes the box with the window; the scripted run raises the USB notices
// and writes what the program shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "SimProgram.h"

namespace {

// "caption [tag] device:port" per open window.
QStringList Windows(const QJsonObject& s) {
    QStringList list;
    for (const QJsonValue w : s[QStringLiteral("windows")].toArray()) {
        if (w[QStringLiteral("closing")].toBool()) continue;
        list << QStringLiteral("%1 [%2] %3:%4")
                    .arg(w[QStringLiteral("caption")].toString())
                    .arg(w[QStringLiteral("tag")].toInt())
                    .arg(w[QStringLiteral("channel")][QStringLiteral("device")].toInt())
                    .arg(w[QStringLiteral("channel")][QStringLiteral("port")].toInt());
    }
    return list;
}

QJsonArray Place(const QJsonObject& s, int tag) {
    for (const QJsonValue w : s[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("tag")].toInt() == tag && !w[QStringLiteral("closing")].toBool())
            return w[QStringLiteral("place")].toArray();
    return {};
}

const QByteArray kDirect =
    "[device]\ntransport = ftdi\nid = 4097\nkind = sensor\nmodel = V647\nserial = 00000001\n";
const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 2\n"
    "[sensor]\nport = 0\nmodel = F727\nserial = 00000011\n"
    "[sensor]\nport = 1\nmodel = G747\ncoding = digital\nserial = 00000012\n";

}  // namespace

TEST(HotPlugProgram, AHubPluggedInIsListedAndAPulledDeviceGoesWhenAnsweredNo) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kDirect));
    program.Write("hub.txt", kHub);
    // The only box: the removal's question, answered No.
    program.Answers = QStringLiteral("7");
    // A wait for 0 points is met once a window of that class is open: here the plugged hub's last one.
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 state before.json\n"
                    "+0 plug " +
                    program.Path("hub.txt").toUtf8() +
                    "\n"
                    "+0 wait points TfmG747 0\n"
                    "+0 wait idle\n"
                    "+0 state plugged.json\n"
                    "+0 unplug 4097\n"
                    "+0 wait box Продолжить работу с данными?\n"
                    "+0 wait idle\n"
                    "+0 state unplugged.json\n"
                    "+0 quit\n"));
    EXPECT_EQ(Rows(program.State("before.json")), QStringList({"0 V647 +"}));
    const QJsonObject plugged = program.State("plugged.json");
    EXPECT_EQ(Rows(plugged), QStringList({"0 V647 +", "1 F727 +", "2 G747 +"}));
    EXPECT_EQ(Windows(plugged), QStringList({"0 : V647 [0] 0:0", "1 : F727 [1] 1:0", "2 : G747 [2] 1:1"}));
    const QJsonObject unplugged = program.State("unplugged.json");
    EXPECT_EQ(Rows(unplugged), QStringList({"0 F727 +", "1 G747 +"}));
    EXPECT_EQ(Windows(unplugged), QStringList({"0 : F727 [0] 0:0", "1 : G747 [1] 0:1"}));
    const QByteArray boxes = program.Read("boxes.txt");
    EXPECT_EQ(boxes.count("Внимание|"), 1) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("Продолжить работу с данными?")) << boxes.toStdString();
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("USB ARRIVAL"));
    EXPECT_TRUE(log.contains("USB REMOVED"));
}

TEST(HotPlugProgram, ABluetoothSensorFallsSilentAndItsWindowReturnsWhereItWas) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=0\r\nUseBLE=1\r\nBLEScanTime=100\r\n"
                    "CheckBluetoothTimeout=200\r\n",
                    "[device]\ntransport = ble\nid = SENS1\nkind = sensor\nmodel = V647\n"
                    "serial = 00000001\n"));
    ASSERT_NO_FATAL_FAILURE(program.LayBLE());
    // The window goes once the user gives up its data: the removal's question, answered No. The presence
    // poll holds the program while it runs: once idle again, it has closed or reopened the window.
    program.Answers = QStringLiteral("7");
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 state before.json\n"
                    "+0 silence SENS1\n"
                    "+0 wait box Продолжить работу с данными?\n"
                    "+0 wait idle\n"
                    "+0 state lost.json\n"
                    "+0 revive SENS1 00000077\n"
                    "+0 wait points TfmV647 0\n"
                    "+0 wait idle\n"
                    "+0 state back.json\n"
                    "+0 quit\n"));
    const QJsonObject before = program.State("before.json");
    ASSERT_EQ(Rows(before), QStringList({"0 V647 +"}));
    const QJsonArray place = Place(before, 0);
    ASSERT_EQ(place.size(), 4);
    const QJsonObject lost = program.State("lost.json");
    EXPECT_EQ(Rows(lost), QStringList({"0 V647 -"}));
    EXPECT_TRUE(Windows(lost).isEmpty());
    const QJsonObject back = program.State("back.json");
    EXPECT_EQ(Rows(back), QStringList({"0 V647 +"}));
    EXPECT_EQ(Windows(back), QStringList({"0 : V647 [0] 0:0"}));
    EXPECT_EQ(Place(back, 0), place);
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains(" BT sensor disconnected"));
    EXPECT_TRUE(log.contains(" BT sensor changed"));
    EXPECT_TRUE(log.contains("NEW FORM FOUND!"));
    const QByteArray boxes = program.Read("boxes.txt");
    EXPECT_EQ(boxes.count("Внимание|"), 1) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("Продолжить работу с данными?")) << boxes.toStdString();
}

namespace {

const QByteArray kCalibratedHub =
    "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 1\n"
    "[sensor]\nport = 0\nmodel = F747\nserial = 00000021\n"
    "min_value = 10\nmax_value = 60\nbase_table = 0.5:10, 1.65:35, 3:60\nraw = 1.2\n"
    "adc_ref = 3.3\nadc_drop = 4096\n";

// Each kind of box a sensor window opens: how it is opened (after what comes first), the text or
// caption it is waited for by, how it is answered while its window stays, and whether it is a message
// box (the question about the pulled hub waits until it is answered).
struct WindowBox {
    const char* name;
    QByteArray before;  // the steps that lead to the box's command
    QByteArray open;    // the command that opens it
    QByteArray box;     // its text or caption
    QByteArray answer;  // answered while the window stays
    bool message;
};

QByteArray Step(const QByteArray& verb, const QByteArray& argument = {}) {
    return "+0 " + verb + (argument.isEmpty() ? QByteArray() : " " + argument) + "\n";
}

// The boxes and dialogs shown in a state file, "caption|text" each.
QStringList Boxes(const QJsonObject& s) {
    QStringList list;
    for (const QJsonValue b : s[QStringLiteral("boxes")].toArray())
        list << b[QStringLiteral("caption")].toString() + u'|' + b[QStringLiteral("text")].toString();
    return list;
}

}  // namespace

// The hub goes while a box that a sensor window opened is shown, really shown as to a person. The
// question whether to go on with the data is answered Yes: the window and its box stay, and the box
// is answered. The same box again, the hub's removal noticed again and answered No: the window goes,
// and its box with it, as cancelled; the program goes on, and what the box would have done is not
// done (a file named in the gone box is not written).
TEST(HotPlugProgram, ABoxOfAWindowGoesWithItsWindowWhenItsHubIsPulled) {
    const QByteArray measure = Step("action acMeasureStart") + Step("wait points TfmUnknown 5") +
                               Step("action acMeasureStop") + Step("wait stopped");
    const QByteArray save = "Экспорт данных";
    const std::vector<WindowBox> cases = {
        {"export", measure, "action acToolsExport", save, "file %1", false},
        {"picture", {}, "action acToolsImage", save, "file %1", false},
        {"question",
         {},
         "action acCalibrateTable",
         "Изменить пользовательскую таблицу?",
         "press Отмена",
         true},
    };
    for (const WindowBox& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kCalibratedHub));
        program.AsAPerson = true;
        const QByteArray kept = program.Path("box-kept").toUtf8();
        const QByteArray gone = program.Path("box-gone").toUtf8();
        const QByteArray question = Step("wait box Продолжить работу с данными?");
        // A message box of the window is answered before the question opens: it waits for the box.
        const bool message = c.message;
        const QByteArray script =
            "0 wait start\n" + Step("chapter Физика") + Step("wait listed") + Step("wait idle") + c.before +
            Step(c.open) + Step("wait box", c.box) + Step("unplug 4098") +
            (message ? Step("state kept.json") + Step(c.answer) + question + Step("press Да")
                     : question + Step("press Да") + Step("state kept.json") +
                           Step(QByteArray(c.answer).replace("%1", kept))) +
            Step(c.open) + Step("wait box", c.box) + Step("usb removal") +
            (message ? Step(c.answer) : QByteArray()) + question + Step("press Нет") + Step("file", gone) +
            Step("wait idle") + Step("state gone.json") + Step("quit");
        ASSERT_NO_FATAL_FAILURE(program.Run(script));
        const QString log = QString::fromUtf8(program.Read("tarvel.log"));
        const QJsonObject keptState = program.State("kept.json");
        EXPECT_EQ(Windows(keptState).size(), 1) << log.toStdString();
        EXPECT_TRUE(Boxes(keptState).join(u'\n').contains(QString::fromUtf8(c.box))) << log.toStdString();
        // The box answered while its window stayed did its work (the file box adds the name's extension).
        if (c.answer.startsWith("file")) {
            EXPECT_EQ(QDir(program.Path("")).entryList({QStringLiteral("box-kept*")}).size(), 1);
        }
        const QJsonObject goneState = program.State("gone.json");
        EXPECT_TRUE(Windows(goneState).isEmpty()) << Windows(goneState).join(u'\n').toStdString();
        EXPECT_TRUE(Boxes(goneState).isEmpty()) << Boxes(goneState).join(u'\n').toStdString();
        EXPECT_TRUE(QDir(program.Path("")).entryList({QStringLiteral("box-gone*")}).isEmpty());
        EXPECT_TRUE(
            log.contains(QStringLiteral("file ") + QString::fromUtf8(gone) + QStringLiteral(": no file box")))
            << log.toStdString();
    }
}

// The hub goes while the calibration dialog of its sensor's window waits in its file box (a box of a
// box of the window, parented to neither): the question whether to go on with the data is answered
// No, the window goes and its dialog and file box with it, as cancelled; the name given to the gone
// file box loads nothing and the program goes on with no sanitizer report.
TEST(HotPlugProgram, TheCalibrationDialogAndItsFileBoxGoWithTheirWindow) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kCalibratedHub));
    ASSERT_NO_FATAL_FAILURE(program.Write("table.txt", "0.5=10\r\n3=60\r\n"));
    program.AsAPerson = true;
    const QByteArray script =
        "0 wait start\n" + Step("chapter Физика") + Step("wait listed") + Step("wait idle") +
        Step("action acCalibrateTable") + Step("wait box Изменить пользовательскую таблицу?") + Step("press Да") +
        Step("wait box Калибровка") + Step("press …") + Step("state open.json") + Step("unplug 4098") +
        Step("wait box Продолжить работу с данными?") + Step("press Нет") +
        Step("file", program.Path("table.txt").toUtf8()) + Step("wait idle") + Step("state gone.json") +
        Step("quit");
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QString log = QString::fromUtf8(program.Read("tarvel.log"));
    EXPECT_EQ(Boxes(program.State("open.json")).size(), 2) << log.toStdString();
    const QJsonObject gone = program.State("gone.json");
    EXPECT_TRUE(Windows(gone).isEmpty()) << Windows(gone).join(u'\n').toStdString();
    EXPECT_TRUE(Boxes(gone).isEmpty()) << Boxes(gone).join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("file ") + program.Path("table.txt") + QStringLiteral(": no file box")))
        << log.toStdString();
}

// A hub pulled after a run, its question closed by Escape, as a person does who wants the box away
// (the title bar's button answers the same): the answer that keeps the data, so every window of the
// hub stays with its points, and the program goes on with them.
TEST(HotPlugProgram, EscapeAtTheRemovalQuestionKeepsEveryWindowAndPoint) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kHub));
    program.AsAPerson = true;
    ASSERT_NO_FATAL_FAILURE(program.Run(
        "0 wait start\n" + Step("chapter Физика") + Step("wait listed") + Step("wait idle") +
        Step("action acMeasureStart") + Step("wait points TfmF727 5") + Step("wait points TfmG747 5") +
        Step("action acMeasureStop") + Step("wait stopped") + Step("state measured.json") +
        Step("unplug 4098") + Step("wait box Продолжить работу с данными?") + Step("press Escape") +
        Step("wait idle") + Step("state kept.json") + Step("quit")));
    const QString log = QString::fromUtf8(program.Read("tarvel.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("press Escape"))) << log.toStdString();
    const QJsonObject measured = program.State("measured.json");
    const QStringList windows = {"0 : F727 [0] 0:0", "1 : G747 [1] 0:1"};
    ASSERT_EQ(Windows(measured), windows);
    const std::map<QString, int> points = WindowPoints(measured);
    for (const auto& [caption, n] : points) EXPECT_GE(n, 5) << caption.toStdString();
    const QJsonObject kept = program.State("kept.json");
    EXPECT_EQ(Windows(kept), windows);
    EXPECT_EQ(WindowPoints(kept), points);
    EXPECT_EQ(Rows(kept), QStringList({"0 F727 +", "1 G747 +"}));
    EXPECT_TRUE(Boxes(kept).isEmpty()) << Boxes(kept).join(u'\n').toStdString();
}
