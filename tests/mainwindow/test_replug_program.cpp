// Re-plugging in the real program: a hub pulled out and plugged back in over and over while idle is
// asked about once; another hub plugged in at its place is a new device beside it, and a start asks
// before the old hub's windows and data go.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <map>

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
