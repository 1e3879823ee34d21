// A measurement window opened again during an experiment, in the real program on the classroom set
// with its boxes really shown: the voltage window of "Закон Ома: ток через резистор" closed (its row
// cleared, or its frame's ×) and its row ticked again is the experiment's as before: bound to the
// scenario's sensor, it writes one record per reading into its own columns, time into "t, с".
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "ClassroomProgram.h"
#include "SimProgram.h"

namespace {

QJsonObject Window(const QJsonObject& state, const QString& cls) {
    for (const QJsonValue& w : state.value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("class")).toString() == cls &&
            !w.toObject().value(QStringLiteral("closing")).toBool())
            return w.toObject();
    return QJsonObject();
}

// The script's lines of the program's log, for a failure's message.
std::string ScriptLines(const SimProgram& program) {
    std::string lines;
    for (const QByteArray& line : program.Read("tarvel.log").split('\n'))
        if (line.contains("Script: ")) lines += line.toStdString() + '\n';
    return lines;
}

double Number(const QJsonValue& text) {
    return text.toString().replace(u',', u'.').toDouble();
}

}  // namespace

TEST(RebindProgram, AVoltageWindowOpenedAgainWritesItsOwnColumns) {
    struct Case {
        const char* road;
        QByteArray close;  // the steps that close the voltage window (row 1)
    } cases[] = {
        {"the row cleared", "+0 uncheck 1\n"},
        {"the frame's close button", "+0 click 1 ×\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(LayClassroom(program));
        program.AsAPerson = true;
        ASSERT_NO_FATAL_FAILURE(program.Run(kExperimentChosenFromTheStart + "+0 wait idle\n" + c.close +
                                            "+0 wait idle\n"
                                            "+0 state closed.json\n"
                                            "+0 check 1\n"
                                            "+0 wait points TfmV647 0\n"
                                            "+0 wait idle\n"
                                            "+0 state reopened.json\n"
                                            // Both questions Yes: the table starts empty.
                                            "+0 action acMeasureStart\n"
                                            "+0 press Да\n"
                                            "+0 wait box Данные будут\n"
                                            "+0 press Да\n"
                                            "+0 wait points TfmV647 20\n"
                                            "+0 action acMeasureStop\n"
                                            "+0 wait stopped\n"
                                            "+0 state measured.json\n"
                                            "+0 quit\n"));
        const std::string log = ScriptLines(program);
        // The window went, with its row's tick.
        EXPECT_TRUE(Window(program.State("closed.json"), QStringLiteral("TfmV647")).isEmpty()) << log;
        EXPECT_TRUE(Rows(program.State("closed.json")).contains(QStringLiteral("1 V647 -"))) << log;
        // Opened again, it stands for the scenario's voltage sensor.
        const QJsonObject reopened = Window(program.State("reopened.json"), QStringLiteral("TfmV647"));
        ASSERT_FALSE(reopened.isEmpty()) << log;
        EXPECT_EQ(reopened.value(QStringLiteral("sensor")).toString().toStdString(), "V647") << log;

        const QJsonObject measured = program.State("measured.json");
        const QJsonObject line = LineOf(Window(measured, QStringLiteral("TfmV647")));
        const int points = line.value(QStringLiteral("count")).toInt();
        ASSERT_GE(points, 20) << log;
        // The scenario's stored row (0 s, 0 V), then one record per reading; the table's columns: №,
        // "t, с", "U, В", ...
        const QJsonObject table =
            measured.value(QStringLiteral("process")).toObject().value(QStringLiteral("table")).toObject();
        ASSERT_EQ(table.value(QStringLiteral("records")).toInt(), 1 + points)
            << QJsonDocument(table).toJson().toStdString();
        const QJsonArray rows = table.value(QStringLiteral("rows")).toArray();
        ASSERT_EQ(rows.size(), 1 + points);
        const QJsonArray first = line.value(QStringLiteral("first")).toArray();
        const QJsonArray last = line.value(QStringLiteral("last")).toArray();
        for (const auto& [row, point] : {std::pair{rows[1], first}, std::pair{rows.last(), last}}) {
            // Time in the time column (shown with two decimals), the voltage beside it (three).
            EXPECT_NEAR(Number(row.toArray()[1]), point[0].toDouble(), 0.0051) << log;
            EXPECT_NEAR(Number(row.toArray()[2]), point[1].toDouble(), 0.00051) << log;
        }
        // Time grows from record to record.
        for (qsizetype i = 2; i < rows.size(); ++i)
            ASSERT_GT(Number(rows[i].toArray()[1]), Number(rows[i - 1].toArray()[1])) << i;
    }
}

namespace {

// Two hubs, each with a temperature and a voltage sensor counting up.
QByteArray TwoHubs() {
    QByteArray text;
    for (const char* id : {"4097", "4098"}) {
        text += "[device]\ntransport = ftdi\nid = " + QByteArray(id) + "\nkind = hub\nserial = 0000" +
                QByteArray(id) + "\nports = 2\n";
        text += "[sensor]\nport = 0\nmodel = F727\nserial = 1000" + QByteArray(id) +
                "\nwave = count\noffset = 100\ndecimals = 0\n";
        text += "[sensor]\nport = 1\nmodel = V647\nserial = 2000" + QByteArray(id) +
                "\nwave = count\noffset = 100\ndecimals = 0\n";
    }
    return text;
}

// The boxes shown in a state file, their texts.
QStringList BoxTexts(const QJsonObject& state) {
    QStringList texts;
    for (const QJsonValue& b : state.value(QStringLiteral("boxes")).toArray())
        texts << b.toObject().value(QStringLiteral("text")).toString();
    return texts;
}

}  // namespace

// One of two measuring hubs pulled out: it alone stops, and the box, really shown, says that the other
// measures on beside naming the pulled hub. Once it is answered and the run stopped, the removal's
// question answered "Да" (the pulled hub's windows kept), a start measures again at once with the hub
// that stayed (the pulled hub's rows cleared, as its refusal asks for the hub back otherwise).
TEST(RebindProgram, AHubPulledOutOfTwoStopsAloneAndTheBoxSaysSo) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", TwoHubs()));
    program.AsAPerson = true;
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait start\n"
                    "+0 chapter Физика\n"
                    "+0 wait listed 4\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmV647 5\n"
                    "+0 unplug 4098\n"
                    "+0 wait box Ошибка получения данных\n"
                    "+0 state box.json\n"
                    "+0 press OK\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    // The removal's question comes once the run has stopped: the data is kept.
                    "+0 wait box Продолжить работу с данными?\n"
                    "+0 press Да\n"
                    "+0 uncheck 2\n"
                    "+0 uncheck 3\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait measuring\n"
                    "+0 wait points TfmV647 5\n"
                    "+0 state again.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 quit\n"));
    const std::string log = ScriptLines(program);
    const QStringList boxes = BoxTexts(program.State("box.json"));
    ASSERT_EQ(boxes.size(), 1) << log;
    EXPECT_EQ(boxes[0].toStdString(),
              "Ошибка получения данных от измерительного устройства.\r\n"
              "Измерительный блок 4098: F727 (порт 0), V647 (порт 1).\r\n"
              "Измерения этого устройства остановлены, остальные устройства продолжают измерения.")
        << log;
    // The second run measures the hub that stayed, and nothing stands in its way.
    const QJsonObject again = program.State("again.json");
    EXPECT_TRUE(BoxTexts(again).isEmpty()) << log;
    EXPECT_EQ(Rows(again), QStringList({"0 F727 +", "1 V647 +", "2 F727 -", "3 V647 -"}));
    EXPECT_GE(LineOf(Window(again, QStringLiteral("TfmV647"))).value(QStringLiteral("count")).toInt(), 5)
        << log;
    EXPECT_EQ(program.Read("tarvel.log").count("Script: +0 action acMeasureStart: done"), 2) << log;
}
