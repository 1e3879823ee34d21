// Re-plugging in the real program: a hub pulled out and plugged back in over and over while idle is
// asked about once; another hub plugged in at its place is a new device beside it, and a start asks
// before the old hub's windows and data go; the classroom's hub plugged back is ready for the chosen
// experiment whatever the answer, another device opens no window for the gone hub's ports, and the
// program ends cleanly while a pass asks its question.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <map>

#include "ClassroomProgram.h"
#include "Cp1251.h"
#include "SimProgram.h"

namespace {

const char* const kRemoval = "Одно или несколько USB-устройств было извлечено.\r\nПродолжить работу с данными?";
const char* const kRefusal =
    "Внимание! Невозможно начать измерения.\r\nНет связи с устройством:\r\n"
    "измерительный блок 4097: F727 (порт 0), V647 (порт 1), F727 (порт 2), V647 (порт 3)\r\n"
    "Подключите устройство заново и повторите запуск. Данные в окнах сохранены.";

QByteArray Hub(const char* serial, std::initializer_list<const char*> models) {
    QByteArray text = "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nserial = " + QByteArray(serial) +
                      "\nports = " + QByteArray::number(int(models.size())) + "\n";
    int port = 0;
    for (const char* model : models) {
        text += "[sensor]\nport = " + QByteArray::number(port) + "\nmodel = " + model + "\nserial = 0000002" +
                QByteArray::number(port) + "\n";
        text += QByteArray(model) == "G747" ? "coding = digital\nwave = square\nwave_period_ms = 200\n"
                                            : "wave = count\noffset = 100\ndecimals = 0\n";
        ++port;
    }
    return text;
}

// The hub the program starts with, and another one (its own serial number and sensors).
const QByteArray kFirst = Hub("00000100", {"F727", "V647", "F727", "V647"});
const QByteArray kOther = Hub("00000200", {"G747", "G747", "G747"});

// The storm: twenty times pulled out and plugged back in within five seconds. The spacing is the
// storm's own pace, faster than the program settles on either notice.
QByteArray Storm(const QString& hub) {
    QByteArray steps;
    for (int i = 0; i < 20; ++i) steps += "+120 unplug 4097\n+120 plug " + hub.toUtf8() + "\n";
    return steps;
}

}  // namespace

// The questions are answered by the test hook at once: Yes (the default) for the storm's question and
// for the other hub's; at the first start Yes again, and the refusal's OK; at the second start No.
TEST(ReplugProgram, AStormIsAskedOnceAndAnotherHubAtItsPlaceIsANewDevice) {
    SimProgram program;
    // The program settles on a notice after the Timeout's second: a busy machine that holds the storm
    // up for a moment still leaves it well inside that.
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=1000\r\nUseFTDI=1\r\n", kFirst));
    program.Write("first.txt", kFirst);
    program.Write("other.txt", kOther);
    program.Answers = QStringLiteral("6 6 6 1 7");
    ASSERT_NO_FATAL_FAILURE(program.Run(
        "0 wait listed\n"
        "+0 wait linked\n"
        "+0 action acMeasureStart\n"
        "+0 wait points TfmV647 20\n"
        "+0 action acMeasureStop\n"
        "+0 wait stopped\n"
        "+0 state measured.json\n" +
        Storm(program.Path("first.txt")) +
        // The hub is back in its channels once every device answers again.
        "+0 wait linked\n"
        "+0 state storm.json\n"
        "+0 unplug 4097\n"
        "+0 plug " +
        program.Path("other.txt").toUtf8() +
        "\n"
        "+0 wait points TfmG747 0\n"
        "+0 wait idle\n"
        "+0 state other.json\n"
        "+0 action acMeasureStart\n"
        "+0 state refused.json\n"
        "+0 action acMeasureStart\n"
        "+0 wait measuring\n"
        "+0 action acMeasureStop\n"
        "+0 wait stopped\n"
        "+0 state given.json\n"
        "+0 quit\n"));
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    const QString removal = QString::fromUtf8(kRemoval), refusal = QString::fromUtf8(kRefusal);
    // The storm's question, the other hub's, and one at each start before the old hub's windows go;
    // the refusal comes between the starts' questions.
    EXPECT_EQ(boxes.count(QStringLiteral("Внимание|")), 5) << boxes.toStdString();
    EXPECT_EQ(boxes.count(removal), 4) << boxes.toStdString();
    EXPECT_EQ(boxes.count(refusal), 1) << boxes.toStdString();
    EXPECT_LT(boxes.indexOf(refusal), boxes.lastIndexOf(removal)) << boxes.toStdString();

    const QJsonObject measured = program.State("measured.json");
    const QStringList first = {"0 F727 +", "1 V647 +", "2 F727 +", "3 V647 +"};
    ASSERT_EQ(Rows(measured), first);
    const std::map<QString, int> points = WindowPoints(measured);
    ASSERT_EQ(points.size(), 4u);
    for (const auto& [caption, n] : points) EXPECT_GT(n, 1) << caption.toStdString();
    // After the storm the hub holds its channels again, with its windows and their points.
    const QJsonObject storm = program.State("storm.json");
    EXPECT_EQ(Rows(storm), first);
    EXPECT_EQ(WindowPoints(storm), points);

    // The other hub follows as a new device; the old one keeps its rows, windows and points.
    const QStringList both = first + QStringList{"4 G747 +", "5 G747 +", "6 G747 +"};
    EXPECT_EQ(Rows(program.State("other.json")), both);
    std::map<QString, int> kept = WindowPoints(program.State("other.json"));
    for (const char* caption : {"4 : G747", "5 : G747", "6 : G747"}) EXPECT_EQ(kept.erase(caption), 1u) << caption;
    EXPECT_EQ(kept, points);
    // Kept at the first start, which is refused...
    const QJsonObject refused = program.State("refused.json");
    EXPECT_EQ(Rows(refused), both);
    EXPECT_EQ(WindowPoints(refused), WindowPoints(program.State("other.json")));
    // ...and given up at the second, which measures with the other hub alone.
    const QJsonObject given = program.State("given.json");
    EXPECT_EQ(Rows(given), QStringList({"0 G747 +", "1 G747 +", "2 G747 +"}));
    const std::map<QString, int> measuring = WindowPoints(given);
    EXPECT_EQ(measuring.size(), 3u);
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_EQ(log.count("action acMeasureStart: done"), 3) << cp1251::Decode(log).toStdString();
}

namespace {

// The open measurement windows of a state file, "caption sensor" each (the scenario sensor a window
// is bound to, "-" when none).
QStringList BoundWindows(const QJsonObject& s) {
    QStringList list;
    for (const QJsonValue w : s[QStringLiteral("windows")].toArray()) {
        if (w[QStringLiteral("closing")].toBool() || !w.toObject().contains(QStringLiteral("sensor")))
            continue;
        const QString sensor = w[QStringLiteral("sensor")].toString();
        list << w[QStringLiteral("caption")].toString() + u' ' +
                    (sensor.isEmpty() ? QStringLiteral("-") : sensor);
    }
    list.sort();
    return list;
}

QJsonObject Line(const QJsonObject& s, const char* cls) {
    for (const QJsonValue w : s[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("class")].toString() == QLatin1String(cls) &&
            !w[QStringLiteral("closing")].toBool())
            return w[QStringLiteral("plots")].toArray()[0][QStringLiteral("series")].toArray()[0].toObject();
    return {};
}

// A list as one text, which a failed check shows as such.
std::string Text(const QStringList& list) {
    return list.join(u'|').toStdString();
}

int Records(const QJsonObject& s) {
    return s[QStringLiteral("process")][QStringLiteral("table")][QStringLiteral("records")].toInt(-1);
}

// The texts of the boxes the program showed, in order, as the scripted run logged them (line breaks
// as LF).
QStringList ShownBoxes(QString log) {
    log.remove(u'\r');
    QStringList boxes;
    static const QRegularExpression box(QStringLiteral("Script: box \"[^\"]*\" \"([^\"]*)\""));
    for (const QRegularExpressionMatch& m : box.globalMatch(log)) boxes << m.captured(1);
    return boxes;
}

}  // namespace

// The classroom's hub measured, pulled out (the question answered Yes: its windows stay) and plugged
// back, with the boxes really shown. Whatever the answer to the question at its return, the hub is
// ready for the experiment: No lets the old hub's windows go and attaches the returned hub as the
// experiment wants it (its windows bound to the experiment's sensors, the others hidden), Yes (and
// Escape, and the box's close button) gives the hub its channels and windows back; no window or box
// is opened for a port of the gone hub, and a start measures at the experiment's periods into the
// processing table. Without an experiment every port of the returned hub has its window.
TEST(ReplugProgram, AHubPluggedBackIsReadyForTheExperimentWhateverTheAnswer) {
    struct Case {
        const char* answer;
        bool experiment;
    } cases[] = {{"Нет", true}, {"Да", true}, {"Escape", true}, {"×", true}, {"Нет", false}};
    const QString removal = QString::fromUtf8(kRemoval).remove(u'\r');
    const QString clear = QStringLiteral("Очистить таблицу накопленных данных?");
    const QString lost = QStringLiteral(
        "Данные будут безвозвратно утеряны. Вы действительно хотите очистить "
        "таблицу накопленных данных?");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << (c.experiment ? "" : ", no experiment"));
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(LayClassroomAndItsHub(program));
        program.AsAPerson = true;
        // The first start empties the table; the second adds to it.
        const QByteArray first = c.experiment ? "+0 press Да\n+0 wait box Данные будут\n+0 press Да\n" : "";
        const QByteArray second = c.experiment ? "+0 press Нет\n" : "";
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait start\n"
                        "+0 chapter Физика\n"
                        "+0 wait chooser\n" +
                        QByteArray(c.experiment ? "+0 experiment 203\n" : "+0 experiment cancel\n") +
                        "+0 wait listed\n"
                        "+0 wait idle\n"
                        "+0 action acMeasureStart\n" +
                        first +
                        "+0 wait points TfmV647 20\n"
                        "+0 action acMeasureStop\n"
                        "+0 wait stopped\n"
                        "+0 state measured.json\n" +
                        PullAndPlugBackSteps(program, c.answer) +
                        "+0 wait linked\n"
                        "+0 wait points TfmV647 0\n"
                        "+0 wait idle\n"
                        "+0 state back.json\n"
                        "+0 action acMeasureStart\n" +
                        second +
                        "+0 wait measuring\n"
                        "+0 wait points TfmV647 20\n"
                        "+0 wait points TfmF727 3\n"
                        "+0 action acMeasureStop\n"
                        "+0 wait stopped\n"
                        "+0 state again.json\n"
                        "+0 quit\n"));
        const QString log = cp1251::Decode(program.Read("tarvel.log"));
        const QStringList expected =
            c.experiment ? QStringList{clear, lost, removal, removal, clear} : QStringList{removal, removal};
        EXPECT_EQ(Text(ShownBoxes(log)), Text(expected)) << log.toStdString();

        const QJsonObject measured = program.State("measured.json"), back = program.State("back.json");
        const QStringList rows = c.experiment ? QStringList{"0 F727 +", "1 V647 +", "2 G747 -", "3 R747 -"}
                                              : QStringList{"0 F727 +", "1 V647 +", "2 G747 +", "3 R747 +"};
        ASSERT_EQ(Text(Rows(measured)), Text(rows));
        EXPECT_EQ(Text(Rows(back)), Text(rows));
        // The windows as the experiment wants them, bound to its sensors.
        ASSERT_EQ(BoundWindows(measured).size(), c.experiment ? 2 : 4);
        EXPECT_EQ(Text(BoundWindows(back)), Text(BoundWindows(measured)));
        if (c.experiment) {
            EXPECT_FALSE(BoundWindows(back).join(u' ').contains(u'-'))
                << BoundWindows(back).join(u'\n').toStdString();
        }
        // Yes keeps the windows' points; No gives them up.
        const bool kept = QByteArrayView(c.answer) != "Нет";
        const std::map<QString, int> points = WindowPoints(measured);
        if (kept)
            EXPECT_EQ(WindowPoints(back), points);
        else
            for (const auto& [caption, n] : WindowPoints(back)) EXPECT_EQ(n, 0) << caption.toStdString();
        EXPECT_TRUE(back[QStringLiteral("boxes")].toArray().isEmpty());

        // ▶ measures again, the temperature once a second as the experiment wants it, and the processing
        // table takes the run's points.
        const QJsonObject again = program.State("again.json");
        EXPECT_EQ(log.count(QStringLiteral("action acMeasureStart: done")), 2) << log.toStdString();
        EXPECT_EQ(Text(Rows(again)), Text(rows));
        if (!c.experiment) continue;
        const QJsonObject temperature = Line(again, "TfmF727");
        const int n = temperature[QStringLiteral("count")].toInt();
        ASSERT_GE(n, 3);
        const double step = (temperature[QStringLiteral("last")].toArray()[0].toDouble() -
                             temperature[QStringLiteral("first")].toArray()[0].toDouble()) /
                            (n - 1);
        EXPECT_NEAR(step, 1.0, 0.01);
        const int voltage = Line(again, "TfmV647")[QStringLiteral("count")].toInt();
        ASSERT_GE(voltage, 20);
        EXPECT_GE(Records(again), Records(measured) + voltage) << Records(measured) << " " << Records(again);
    }
}

// The classroom's hub pulled out after a run and kept (the question answered Yes), then another device
// plugged in: the chosen experiment takes the new device's window into its set-up, and opens none for
// the gone hub's hidden ports, whose sensors could not be read.
TEST(ReplugProgram, AnotherDeviceOpensNoWindowForTheGoneHubsPorts) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayClassroom(program));
    ASSERT_NO_FATAL_FAILURE(program.Write(
        "direct.txt",
        "[device]\ntransport = ftdi\nid = 4098\nkind = sensor\nmodel = V647\nserial = 00000077\n"));
    program.AsAPerson = true;
    ASSERT_NO_FATAL_FAILURE(program.Run(kExperimentChosenFromTheStart +
                                        "+0 wait idle\n"
                                        "+0 state chosen.json\n"
                                        "+0 unplug 4097\n"
                                        "+0 wait box Продолжить работу с данными?\n"
                                        "+0 press Да\n"
                                        "+0 wait idle\n"
                                        "+0 plug " +
                                        program.Path("direct.txt").toUtf8() +
                                        "\n"
                                        "+0 wait listed 5\n"
                                        "+0 wait idle\n"
                                        "+0 state plugged.json\n"
                                        "+0 quit\n"));
    const QString log = cp1251::Decode(program.Read("tarvel.log"));
    EXPECT_EQ(Text(ShownBoxes(log)), Text({QString::fromUtf8(kRemoval).remove(u'\r')})) << log.toStdString();
    const QJsonObject plugged = program.State("plugged.json");
    EXPECT_EQ(Text(Rows(plugged)), Text({"0 F727 +", "1 V647 +", "2 G747 -", "3 R747 -", "4 V647 -"}));
    // The experiment's windows stay as they were chosen: the gone hub's, bound to its sensors.
    const QStringList bound = BoundWindows(program.State("chosen.json"));
    ASSERT_EQ(bound.size(), 2);
    EXPECT_EQ(Text(BoundWindows(plugged)), Text(bound));
    EXPECT_TRUE(plugged[QStringLiteral("boxes")].toArray().isEmpty());
}

// The program ends while the question of a hot-plug pass is open, the hub pulled out or plugged back
// (as at the session's end): the window closes once the pass has ended, which no longer reaches the
// devices the close frees, and the program ends cleanly.
TEST(ReplugProgram, TheProgramEndsWhileAPassAsksItsQuestion) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "plugged back" : "pulled out");
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(LayClassroomAndItsHub(program));
        program.AsAPerson = true;
        const QByteArray pass =
            "+0 unplug 4097\n" +
            (back ? "+0 wait box Продолжить работу с данными?\n+0 press Да\n+0 wait idle\n+0 plug " +
                        program.Path("hub.txt").toUtf8() + "\n"
                  : QByteArray());
        ASSERT_NO_FATAL_FAILURE(program.Run(kExperimentChosenFromTheStart + "+0 wait idle\n" + pass +
                                            "+0 wait box Продолжить работу с данными?\n+0 quit\n"));
        const QString log = cp1251::Decode(program.Read("tarvel.log"));
        EXPECT_EQ(ShownBoxes(log).size(), back ? 2 : 1) << log.toStdString();
    }
}

// The start's question on the processing table standing, the program is told to end: it ends once the
// question is answered (here by the end itself), with no run started and nothing read of the table the
// window's close deletes.
TEST(ReplugProgram, TheProgramEndsWhileTheStartAsksAboutTheTable) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayClassroom(program));
    program.AsAPerson = true;
    ASSERT_NO_FATAL_FAILURE(program.Run(kExperimentChosenFromTheStart +
                                        "+0 wait idle\n+0 action acMeasureStart\n+0 wait box "
                                        "Очистить таблицу накопленных данных?\n+0 quit\n"));
    const QString log = cp1251::Decode(program.Read("tarvel.log"));
    EXPECT_EQ(ShownBoxes(log).size(), 1) << log.toStdString();
}
