// Several hubs in one run of the real program against simulated devices: a fault of one hub (broken
// packets, a vanished link, a refused command) costs the other hubs' windows and the joined table
// nothing and is named by its hub and port, the next start measures on the hubs still there, a window
// of the second hub closed and opened again takes its channel, sensors of one model are told apart,
// a hub plugged in during a run is listed once it stops, and a hub pulled out during a run is asked
// about once it stops.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <string_view>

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

// The first of two hubs vanishes mid-run: it alone stops, with a box that names it, and the second
// hub measures on until the stop, its windows keeping every point, their export holding them all. The
// removal's question answered No, the vanished hub goes with its window; the second hub's rows and windows
// move up to its new channels and the next start measures into them.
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
                                                       "+0 wait box Ошибка получения\n"
                                                       "+0 action acMeasureStop\n"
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

namespace {

// A counting sensor whose samples run from its own first value up, so that a value shows which sensor
// it came from: one sample every 10 ms, written without decimals.
QByteArray CountingFrom(int port, const char* model, int first) {
    return QStringLiteral(
               "[sensor]\nport = %1\nmodel = %2\nserial = %3\nwave = count\noffset = %4\ndecimals = 0\n"
               "freq = 10000\nmin_freq = 10000\n")
        .arg(port)
        .arg(QLatin1String(model))
        .arg(first, 8, 10, QLatin1Char('0'))
        .arg(first)
        .toLatin1();
}

// A hub of the given location id with a counting sensor of each model on its ports in turn, each
// sensor's samples from (id - 4096) * 10000 + port * 1000 up: every sensor of the file counts from its
// own, far from the others.
struct tHub {
    int id;
    std::vector<const char*> models;
    QByteArray Section() const {
        QByteArray s = QStringLiteral("[device]\ntransport = ftdi\nid = %1\nkind = hub\nports = %2\n")
                           .arg(id)
                           .arg(models.size())
                           .toLatin1();
        for (size_t p = 0; p < models.size(); ++p)
            s += CountingFrom(static_cast<int>(p), models[p], FirstValue(static_cast<int>(p)));
        return s;
    }
    int FirstValue(int port) const { return (id - 4096) * 10000 + port * 1000; }
};

// A series of a window in a state file: its point count, first and last value, and the steps of its
// count that are no step of one (gaps, doubles).
struct tSeen {
    int count = 0;
    double first = 0, last = 0;
    int broken = 0;
};

tSeen SeenOf(const QJsonObject& window) {
    const QJsonObject line = LineOf(window);
    return {line[QStringLiteral("count")].toInt(), line[QStringLiteral("first")][1].toDouble(),
            line[QStringLiteral("last")][1].toDouble(),
            line[QStringLiteral("gaps")].toInt() + line[QStringLiteral("doubles")].toInt()};
}

// The value column's title of a model's window in its export.
QString TitleOf(const char* model) {
    return QString::fromUtf8(std::string_view(model) == "F727" ? "t, °C" : "Напряжение U, В");
}

}  // namespace

// Several hubs carrying sensors of one model measure together, and one hub fails in the middle of the
// run: it sends broken packets, or it is pulled out. Every sensor is listed by its hub and port and its
// window is captioned apart; every window plots its own sensor's samples alone and without a gap; the
// failed hub stops alone with a box naming it, while the others go on and lose nothing. The joined
// table of all windows (the main window's "Экспорт...") names each column of a shared title by its
// window's caption, and holds every point of every window: the rows of windows sampling at
// one pace but other instants joined, the rows after the failed hub's end with its cells empty. Its
// fault mended (the hub plugged back in), the next start measures on every hub again.
TEST(HubsProgram, SensorsOfOneModelOnSeveralHubsMeasureApartAndAFailedHubCostsTheJoinedTableNothing) {
    struct Case {
        const char* name;
        std::vector<tHub> hubs;
        int failing;        // the hub that fails mid-run
        bool pulled;        // pulled out (else it sends broken packets)
        const char* model;  // the window class the waits count points of
    };
    const std::vector<Case> cases = {
        {"two hubs, the first sends broken packets",
         {{4097, {"F727"}}, {4098, {"F727"}}},
         4097,
         false,
         "TfmF727"},
        {"three hubs, the middle one sends broken packets",
         {{4097, {"V647", "V647"}}, {4098, {"V647"}}, {4099, {"V647"}}},
         4098,
         false,
         "TfmV647"},
        {"three hubs of two models, the middle one pulled out and plugged back",
         {{4097, {"F727", "V647"}}, {4098, {"F727", "V647"}}, {4099, {"F727"}}},
         4098,
         true,
         "TfmF727"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        QByteArray devices;
        QStringList expectedRows;
        for (const tHub& hub : c.hubs) {
            devices += hub.Section();
            if (hub.id == c.failing) {
                ASSERT_NO_FATAL_FAILURE(program.Write("back.txt", hub.Section()));
            }
            for (const char* model : hub.models)
                expectedRows << QStringLiteral("%1 %2 +").arg(expectedRows.size()).arg(QLatin1String(model));
        }
        ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", devices));
        const QString joined = program.Path("joined.txt");
        const QString fail =
            c.pulled ? QStringLiteral("unplug %1\n+0 wait box Ошибка получения").arg(c.failing)
                     : QStringLiteral("fault %1 broken\n+0 wait box неверный формат").arg(c.failing);
        const QString mend = c.pulled ? QStringLiteral("plug back.txt\n+0 wait idle")
                                      : QStringLiteral("fault %1 none").arg(c.failing);
        ASSERT_NO_FATAL_FAILURE(program.Run(QStringLiteral("0 wait listed\n"
                                                           "+0 wait idle\n"
                                                           "+0 state listed.json\n"
                                                           "+0 action acMeasureStart\n"
                                                           "+0 wait points %1 50\n"
                                                           "+0 %2\n"
                                                           "+0 state failed.json\n"
                                                           "+1500 state later.json\n"
                                                           "+0 action acMeasureStop\n"
                                                           "+0 wait stopped\n"
                                                           "+0 state stopped.json\n"
                                                           "+0 file %3\n"
                                                           "+0 action acMeasureTableExport\n"
                                                           "+0 %4\n"
                                                           "+0 action acMeasureStart\n"
                                                           "+0 wait points %1 50\n"
                                                           "+0 action acMeasureStop\n"
                                                           "+0 wait stopped\n"
                                                           "+0 state again.json\n"
                                                           "+0 quit\n")
                                                .arg(QLatin1String(c.model), fail, joined, mend)
                                                .toUtf8()));
        EXPECT_EQ(Rows(program.State("listed.json")), expectedRows);

        // The box names the failed hub and its sensors, and says that the others measure on.
        QString sensors;
        for (const tHub& hub : c.hubs)
            if (hub.id == c.failing)
                for (size_t p = 0; p < hub.models.size(); ++p)
                    sensors += QStringLiteral("%1%2 (порт %3)")
                                   .arg(p == 0 ? "" : ", ")
                                   .arg(QLatin1String(hub.models[p]))
                                   .arg(p);
        const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
        const QString why = c.pulled ? QStringLiteral("Ошибка получения данных от измерительного устройства.")
                                     : QStringLiteral("Полученный пакет имеет неверный формат.");
        EXPECT_EQ(boxes.count(why), 1) << boxes.toStdString();
        EXPECT_TRUE(boxes.contains(why + QStringLiteral("\r\nИзмерительный блок %1: %2.\r\nИзмерения этого "
                                                        "устройства остановлены, остальные устройства "
                                                        "продолжают измерения.")
                                             .arg(c.failing)
                                             .arg(sensors)))
            << boxes.toStdString();

        const QJsonObject failed = program.State("failed.json"), later = program.State("later.json"),
                          stopped = program.State("stopped.json"), again = program.State("again.json");
        QStringList captions;
        QStringList header{QStringLiteral("t, с")};
        std::vector<tSeen> seen;
        int channel = 0;
        for (const tHub& hub : c.hubs)
            for (size_t p = 0; p < hub.models.size(); ++p, ++channel) {
                SCOPED_TRACE(channel);
                const QJsonObject window = WindowOfTag(stopped, channel);
                captions << window[QStringLiteral("caption")].toString();
                // Its own sensor's samples alone, from the first on, none missing or twice.
                const tSeen s = SeenOf(window);
                EXPECT_EQ(s.first, hub.FirstValue(static_cast<int>(p)));
                EXPECT_EQ(s.last, s.first + s.count - 1);
                EXPECT_EQ(s.broken, 0);
                if (hub.id == c.failing) {
                    EXPECT_EQ(s.count, SeenOf(WindowOfTag(failed, channel)).count);
                } else {
                    EXPECT_GT(SeenOf(WindowOfTag(later, channel)).count,
                              SeenOf(WindowOfTag(failed, channel)).count + 50);
                }
                seen.push_back(s);
                // Every title is shared: each value column names its window.
                header << QStringLiteral("%1 (%2)").arg(TitleOf(hub.models[p]), captions.back());
                // The next run measures on every hub again.
                const tSeen next = SeenOf(WindowOfTag(again, channel));
                EXPECT_GE(next.count, 50);
                EXPECT_EQ(next.broken, 0);
            }
        EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), captions.size())
            << captions.join(u'|').toStdString();

        // The joined table: the header tells the columns apart, and each column holds its window's
        // points in order, every one of them.
        const QStringList rows = ExportRows(joined);
        EXPECT_FALSE(rows.isEmpty()) << boxes.toStdString();
        EXPECT_EQ(rows.value(0).toStdString(), header.join(u'\t').toStdString());
        std::vector<QStringList> columns(seen.size());
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const QStringList fields = rows[r].split(u'\t');
            EXPECT_EQ(fields.size(), static_cast<qsizetype>(seen.size()) + 1) << rows[r].toStdString();
            for (size_t k = 0; k < seen.size() && k + 1 < static_cast<size_t>(fields.size()); ++k)
                if (!fields[static_cast<qsizetype>(k) + 1].isEmpty())
                    columns[k] << fields[static_cast<qsizetype>(k) + 1];
        }
        for (size_t k = 0; k < seen.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(columns[k].size(), seen[k].count);
            if (columns[k].isEmpty()) continue;
            EXPECT_EQ(columns[k].front().toDouble(), seen[k].first);
            EXPECT_EQ(columns[k].back().toDouble(), seen[k].last);
        }
    }
}

// A third hub plugged in while two measure: the run goes on undisturbed, and once it has stopped the
// new hub is listed behind the others, its sensor's window opened, with no point of the others' windows
// lost; the next start measures on all three hubs.
TEST(HubsProgram, AHubPluggedInDuringARunIsListedOnceTheRunStops) {
    SimProgram program;
    const tHub first{4097, {"F727", "V647"}}, second{4098, {"F727"}}, third{4099, {"F727"}};
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", first.Section() + second.Section()));
    ASSERT_NO_FATAL_FAILURE(program.Write("third.txt", third.Section()));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmF727 50\n"
                    "+0 plug third.txt\n"
                    "+500 state plugged.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 state stopped.json\n"
                    "+0 wait listed 4\n"
                    "+0 wait idle\n"
                    "+0 state listed.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmF727 50\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 state again.json\n"
                    "+0 quit\n"));
    EXPECT_TRUE(QString::fromUtf8(program.Read("boxes.txt")).isEmpty());
    const QJsonObject plugged = program.State("plugged.json"), listed = program.State("listed.json");
    EXPECT_EQ(Rows(plugged), QStringList({"0 F727 +", "1 V647 +", "2 F727 +"}));
    EXPECT_EQ(Rows(listed), QStringList({"0 F727 +", "1 V647 +", "2 F727 +", "3 F727 +"}));
    EXPECT_EQ(WindowOfTag(listed, 3)[QStringLiteral("caption")].toString(), QStringLiteral("3 : F727"));
    EXPECT_EQ(ChannelOf(listed, 3), QStringLiteral("2:0"));
    const QJsonObject stopped = program.State("stopped.json"), again = program.State("again.json");
    for (int tag = 0; tag < 3; ++tag) {
        SCOPED_TRACE(tag);
        EXPECT_GT(PointsOf(stopped, tag), PointsOf(plugged, tag));
        EXPECT_EQ(PointsOf(listed, tag), PointsOf(stopped, tag));
    }
    const tSeen added = SeenOf(WindowOfTag(again, 3));
    EXPECT_GE(added.count, 50);
    EXPECT_EQ(added.first, third.FirstValue(0));
    EXPECT_EQ(added.broken, 0);
}

namespace {

const char* const kRemovalQuestion =
    "Одно или несколько USB-устройств было извлечено.\r\nПродолжить работу с данными?";

}  // namespace

// A hub pulled out while a run measures is asked about once the run has stopped, never during it: the
// other hubs measure on with the rows as they were, and after the stop the removal's question comes,
// as outside a run. Given up ("Нет"), the hub goes with its rows and windows and the others' rows move
// up, keeping every point; kept ("Да"), its windows keep their points. The cases: one of two measuring
// hubs pulled out and ■ pressed; the only hub pulled out, the run stopping by itself; a hub pulled out
// and plugged back in before ■, which comes back at its place, nothing doubled; an idle hub pulled out
// (no receive error tells of it); a measuring hub falling silent with the removal notice, which no
// receive error tells of either and which no longer answers once stopped.
TEST(HubsProgram, AHubPulledOutDuringARunIsAskedAboutOnceTheRunStops) {
    struct Case {
        const char* name;
        std::vector<tHub> hubs;
        const char* before;     // steps before the start
        const char* pull;       // the steps that pull the first hub out while the run measures
        bool measuresOn;        // the other hubs measure on (else the run stops by itself)
        const char* answer;     // the removal's question: 6 Да, 7 Нет (the receive error's box takes
                                // it as its OK)
        QStringList rowsAfter;  // the list once the question is answered
        bool firstKept;         // the first hub's windows stay, with their points
    };
    const tHub one{4097, {"F727"}}, two{4098, {"F727", "V647"}};
    const std::vector<Case> cases = {
        {"one of two measuring hubs pulled out, ■ pressed, its data given up",
         {one, two},
         "",
         "unplug 4097\n+0 wait box Ошибка получения\n",
         true,
         "7",
         {"0 F727 +", "1 V647 +"},
         false},
        {"the only hub pulled out, the run stopping by itself, its data kept",
         {two},
         "",
         "unplug 4098\n+0 wait stopped\n",
         false,
         "6",
         {"0 F727 +", "1 V647 +"},
         true},
        {"a hub pulled out and plugged back in before ■, its data kept",
         {one, two},
         "",
         "unplug 4097\n+0 wait box Ошибка получения\n+0 plug back.txt\n",
         true,
         "6",
         {"0 F727 +", "1 F727 +", "2 V647 +"},
         true},
        {"an idle hub pulled out, its data given up",
         {one, two},
         "+0 uncheck 0\n",
         "unplug 4097\n",
         true,
         "7",
         {"0 F727 +", "1 V647 +"},
         false},
        {"a measuring hub fallen silent with the removal notice, its data given up",
         {one, two},
         "",
         "fault 4097 silent\n+0 usb removal\n",
         true,
         "7",
         {"0 F727 +", "1 V647 +"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        QByteArray devices;
        QStringList listedRows;
        for (const tHub& hub : c.hubs) {
            devices += hub.Section();
            for (const char* model : hub.models)
                listedRows << QStringLiteral("%1 %2 +").arg(listedRows.size()).arg(QLatin1String(model));
        }
        ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", devices));
        ASSERT_NO_FATAL_FAILURE(program.Write("back.txt", c.hubs.front().Section()));
        program.Answers = QStringLiteral("%1 %1 %1 %1").arg(QLatin1String(c.answer));
        const bool plugged = QByteArray(c.pull).contains("plug back");
        const QByteArray measureOn = c.measuresOn ? "+1000 state during.json\n"
                                                    "+0 action acMeasureStop\n"
                                                  : "";
        const QByteArray again = c.measuresOn ? "+0 action acMeasureStart\n"
                                                "+0 wait points TfmV647 50\n"
                                                "+0 action acMeasureStop\n"
                                                "+0 wait stopped\n"
                                                "+0 state again.json\n"
                                              : "";
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait listed\n"
                        "+0 wait idle\n" +
                        QByteArray(c.before) +
                        "+0 action acMeasureStart\n"
                        "+0 wait points TfmV647 50\n"
                        "+0 " +
                        c.pull + measureOn +
                        "+0 wait stopped\n"
                        "+0 state stopped.json\n"
                        "+0 wait box Продолжить работу с данными?\n"
                        "+0 wait idle\n" +
                        (plugged ? "+0 wait linked\n" : "") + "+0 state after.json\n" + again + "+0 quit\n"));
        const QString log = cp1251::Decode(program.Read("tarvel.log"));
        const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
        // The question came once.
        EXPECT_EQ(boxes.count(QString::fromUtf8(kRemovalQuestion)), 1) << boxes.toStdString();
        if (c.measuresOn) {
            // During the run nothing was asked: the list stood as it was (the idle hub's row cleared).
            if (*c.before) listedRows[0].replace(u'+', u'-');
            EXPECT_EQ(Rows(program.State("during.json")), listedRows) << boxes.toStdString();
        }
        const QJsonObject stopped = program.State("stopped.json"), after = program.State("after.json");
        EXPECT_EQ(Rows(after), c.rowsAfter) << boxes.toStdString();
        // A window for each row, and each window left keeps every point it showed at the stop, at its
        // channel moved up when the hubs before it went.
        EXPECT_EQ(static_cast<qsizetype>(WindowPoints(after).size()), c.rowsAfter.size());
        const int firstPorts = c.hubs.size() > 1 ? static_cast<int>(c.hubs.front().models.size()) : 0;
        int tag = 0;
        for (const tHub& hub : c.hubs)
            for (size_t p = 0; p < hub.models.size(); ++p, ++tag) {
                SCOPED_TRACE(tag);
                const bool first = firstPorts > 0 && &hub == &c.hubs.front();
                if (first && !c.firstKept) continue;
                EXPECT_EQ(PointsOf(after, first || c.firstKept ? tag : tag - firstPorts),
                          PointsOf(stopped, tag));
                if (!first) {
                    EXPECT_GE(PointsOf(stopped, tag), 50);
                }
            }
        if (plugged) {
            // The hub plugged back in is the same device again, at its place.
            EXPECT_TRUE(log.contains(QStringLiteral("4097: the device is back and takes its channels again")))
                << log.toStdString();
        }
        if (c.measuresOn) {
            // The next start measures on every hub listed, refused by nothing.
            const QJsonObject next = program.State("again.json");
            for (int t = 0; t < c.rowsAfter.size(); ++t) EXPECT_GT(PointsOf(next, t), 0) << t;
            EXPECT_FALSE(boxes.contains(QStringLiteral("Невозможно начать"))) << boxes.toStdString();
        }
    }
}

// The only hub pulled out while it measures, with the boxes really shown: the run stops by itself with
// the receive error's box, and the removal's question comes only once that box is read, never over it
// (the stop is under way until then); answered "Нет", the hub goes with its rows and windows.
TEST(HubsProgram, TheRemovalQuestionAfterARunComesOnceItsErrorIsRead) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\n", tHub{4097, {"F727", "V647"}}.Section()));
    program.AsAPerson = true;
    // The second the error's box stands alone is three times the settle time after which the question
    // would come.
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait start\n"
                    "+0 chapter Физика\n"
                    "+0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmV647 30\n"
                    "+0 unplug 4097\n"
                    "+0 wait box Ошибка получения\n"
                    "+1000 state error.json\n"
                    "+0 press OK\n"
                    "+0 wait box Продолжить работу с данными?\n"
                    "+0 press Нет\n"
                    "+0 wait idle\n"
                    "+0 state after.json\n"
                    "+0 quit\n"));
    QStringList shown;
    for (const QJsonValue b : program.State("error.json")[QStringLiteral("boxes")].toArray())
        shown << b[QStringLiteral("text")].toString();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Ошибка получения данных"))) << shown[0].toStdString();
    const QJsonObject after = program.State("after.json");
    EXPECT_TRUE(Rows(after).isEmpty());
    EXPECT_TRUE(WindowPoints(after).empty());
}
