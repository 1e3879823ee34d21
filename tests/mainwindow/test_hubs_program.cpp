// Two hubs in one run of the real program against simulated devices: a fault of one hub (broken
// packets, a vanished link, a refused command) costs the other hub's windows nothing and is named by
// its hub and port, the next start measures on the hub still there, and a window of the second hub
// closed and opened again takes its channel.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

// The points of the window of that tag, over its plots' series.
int PointsOf(const QJsonObject& state, int tag) {
    int points = 0;
    for (const QJsonValue plot : WindowOfTag(state, tag)[QStringLiteral("plots")].toArray())
        for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
            points += s[QStringLiteral("count")].toInt();
    return points;
}

// "device:port" of the window of that tag, as the state tells its channel.
QString ChannelOf(const QJsonObject& state, int tag) {
    const QJsonValue c = WindowOfTag(state, tag)[QStringLiteral("channel")];
    if (!c.isObject()) return QStringLiteral("none");
    return QStringLiteral("%1:%2")
        .arg(c[QStringLiteral("device")].toInt())
        .arg(c[QStringLiteral("port")].toInt());
}

const char* const kBrokenBox =
    "Внимание|53030|Полученный пакет имеет неверный формат.\r\nИзмерительный блок 4097: F727 (порт 0).\r\n"
    "Измерения этого устройства остановлены, остальные устройства продолжают измерения.\n";

}  // namespace

// The first hub sends broken packets and stops alone, named by its number and its sensor's port; the
// second hub's windows grow on. Stopped, the second hub's V647 row unchecked and checked again, its
// window opens on the same hub port; the next start measures on the second hub into both its windows
// (the first hub stops alone again), and the reopened window's export holds every point it shows.
TEST(HubsProgram, AFaultyHubCostsTheOtherNothingAndItsReopenedWindowMeasuresAtTheNextStart) {
    SimProgram program;
    const QByteArray broken =
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 2\nfault = broken\n" +
        Counting(0, "F727");
    const QByteArray sound = "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 2\n" +
                             Counting(0, "F727") + Counting(1, "V647");
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", broken + sound));
    const QString exported = program.Path("hub2.txt");
    ASSERT_NO_FATAL_FAILURE(program.Run(QStringLiteral("0 wait listed\n"
                                                       "+0 state listed.json\n"
                                                       "+0 action acMeasureStart\n"
                                                       "+0 wait box неверный формат\n"
                                                       "+0 wait points TfmV647 20\n"
                                                       "+0 action acMeasureStop\n"
                                                       "+0 wait stopped\n"
                                                       "+0 state first.json\n"
                                                       "+0 uncheck 3\n"
                                                       "+0 check 3\n"
                                                       "+0 wait idle\n"
                                                       "+0 state reopened.json\n"
                                                       "+0 action acMeasureStart\n"
                                                       "+0 wait points TfmV647 20\n"
                                                       "+0 state second.json\n"
                                                       "+0 action acMeasureStop\n"
                                                       "+0 wait stopped\n"
                                                       "+0 state stopped.json\n"
                                                       "+0 export %1\n"
                                                       "+0 quit\n")
                                            .arg(exported)
                                            .toUtf8()));
    const QString log = cp1251::Decode(program.Read("tarvel.log"));
    EXPECT_EQ(Rows(program.State("listed.json")),
              QStringList({"0 F727 +", "1 NULL -", "2 F727 +", "3 V647 +"}));
    // Each start's box names the faulty hub and its sensor's port.
    EXPECT_EQ(QString::fromUtf8(program.Read("boxes.txt")),
              QString::fromUtf8(kBrokenBox) + QString::fromUtf8(kBrokenBox));

    const QJsonObject first = program.State("first.json");
    EXPECT_GE(PointsOf(first, 2), 20);
    EXPECT_GE(PointsOf(first, 3), 20);
    const QJsonObject reopened = program.State("reopened.json");
    EXPECT_EQ(ChannelOf(reopened, 3), QStringLiteral("1:1"));
    EXPECT_EQ(ChannelOf(reopened, 2), QStringLiteral("1:0"));
    // The window that stayed keeps the first run's points until the next start.
    EXPECT_EQ(PointsOf(reopened, 2), PointsOf(first, 2));

    const QJsonObject second = program.State("second.json");
    EXPECT_GE(PointsOf(second, 3), 20) << log.toStdString();
    EXPECT_GT(PointsOf(second, 2), 0) << log.toStdString();

    // The reopened window, the last opened, is the one exported: its export holds every point it shows.
    const QJsonObject stopped = program.State("stopped.json");
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log.toStdString();
    const QStringList rows = cp1251::Decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(rows.size() - 1, PointsOf(stopped, 3)) << rows.value(0).toStdString();
}

// A sensor on the second hub refuses a command its window sends as it opens: the box names it as the
// other boxes do, by its row, its port and its hub, so the user finds it among the hubs' like sensors;
// the refusal costs nothing else, and the next start measures on both hubs.
TEST(HubsProgram, ARefusedCommandIsNamedByTheSensorsHubAndPort) {
    SimProgram program;
    const QByteArray devices =
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\n"
        "[sensor]\nport = 0\nmodel = N747\nserial = 00000081\n"
        "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 2\n" +
        Counting(0, "F727") + "[sensor]\nport = 1\nmodel = N747\nserial = 00000082\nfail = MEASURE:3\n";
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", devices));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 state listed.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmN747 5\n"
                    "+0 wait points TfmF727 5\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 quit\n"));
    EXPECT_EQ(Rows(program.State("listed.json")), QStringList({"0 N747 +", "1 F727 +", "2 N747 +"}));
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    EXPECT_EQ(boxes.count(QStringLiteral("не выполнил команду")), 1) << boxes.toStdString();
    EXPECT_TRUE(
        boxes.contains(QStringLiteral("Датчик N747 (№ 2 в списке, порт 1 измерительного блока 4098) "
                                      "не выполнил команду (код ошибки 003).")))
        << boxes.toStdString();
}

namespace {

// The rows of an export file, its header first.
QStringList ExportRows(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return cp1251::Decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

}  // namespace

// The first of two hubs vanishes mid-run: the run stops with a box that names it, and the second
// hub's windows keep every point, their export holding them all. The removal's question answered No,
// the vanished hub goes with its window; the second hub's rows and windows move up to its new channels
// and the next start measures into them.
TEST(HubsProgram, AVanishedHubCostsTheOtherNoPointAndTheNextStartMeasuresOnTheOther) {
    SimProgram program;
    const QByteArray vanishing =
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\n"
        "fault = vanish\nvanish_after_ms = 1500\n" +
        Counting(0, "F727");
    const QByteArray sound = "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 2\n" +
                             Counting(0, "F727") + Counting(1, "V647");
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", vanishing + sound));
    // Every box is answered No: the receive error takes it as its OK, and the removal's question lets
    // the vanished hub go.
    program.Answers = QStringLiteral("7 7 7 7 7 7");
    const QString before = program.Path("before.txt"), after = program.Path("after.txt");
    ASSERT_NO_FATAL_FAILURE(program.Run(QStringLiteral("0 wait listed\n"
                                                       "+0 state listed.json\n"
                                                       "+0 action acMeasureStart\n"
                                                       "+0 wait points TfmV647 50\n"
                                                       "+0 wait stopped\n"
                                                       "+0 state stopped.json\n"
                                                       "+0 export %1\n"
                                                       "+0 unplug 4097\n"
                                                       "+0 wait box Продолжить работу с данными?\n"
                                                       "+0 wait idle\n"
                                                       "+0 state dropped.json\n"
                                                       "+0 action acMeasureStart\n"
                                                       "+0 wait points TfmV647 20\n"
                                                       "+0 wait points TfmF727 20\n"
                                                       "+0 action acMeasureStop\n"
                                                       "+0 wait stopped\n"
                                                       "+0 state again.json\n"
                                                       "+0 export %2\n"
                                                       "+0 quit\n")
                                            .arg(before, after)
                                            .toUtf8()));
    EXPECT_EQ(Rows(program.State("listed.json")), QStringList({"0 F727 +", "1 F727 +", "2 V647 +"}));
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    EXPECT_TRUE(
        boxes.contains(QStringLiteral("Ошибка получения данных от измерительного устройства.\r\n"
                                      "Измерительный блок 4097: F727 (порт 0).")))
        << boxes.toStdString();

    // The second hub's windows keep every point; the export of its V647 (the last opened) holds them.
    const QJsonObject stopped = program.State("stopped.json");
    const int f727 = PointsOf(stopped, 1), v647 = PointsOf(stopped, 2);
    EXPECT_GE(v647, 50);
    EXPECT_GT(f727, 0);
    EXPECT_EQ(ExportRows(before).size() - 1, v647);

    const QJsonObject dropped = program.State("dropped.json");
    EXPECT_EQ(Rows(dropped), QStringList({"0 F727 +", "1 V647 +"}));
    EXPECT_EQ(ChannelOf(dropped, 0), QStringLiteral("0:0"));
    EXPECT_EQ(ChannelOf(dropped, 1), QStringLiteral("0:1"));
    EXPECT_EQ(PointsOf(dropped, 0), f727);
    EXPECT_EQ(PointsOf(dropped, 1), v647);

    const QJsonObject again = program.State("again.json");
    EXPECT_GE(PointsOf(again, 0), 20);
    EXPECT_GE(PointsOf(again, 1), 20);
    EXPECT_EQ(ExportRows(after).size() - 1, PointsOf(again, 1));
}
