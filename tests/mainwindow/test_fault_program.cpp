// A run after a fault, in the real program against simulated devices: a hub or a directly attached
// sensor that vanishes while measuring, a hub pulled out and plugged back in, and a Bluetooth LE
// sensor that falls silent. The next start is refused with a box that names the device while every
// window keeps its points, and once the device is back the next run measures again.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <map>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

// The point count of every open window's line with points, by the window's tag.
std::map<int, int> Points(const QJsonObject& state) {
    std::map<int, int> points;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        if (w[QStringLiteral("closing")].toBool()) continue;
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
                if (const int n = s[QStringLiteral("count")].toInt(); n > 0)
                    points[w[QStringLiteral("tag")].toInt()] += n;
    }
    return points;
}

const char* const kRefusal = "Внимание! Невозможно начать измерения.\r\nНет связи с устройством:\r\n";
const char* const kRefusalEnd =
    "\r\nПодключите устройство заново и повторите запуск. Данные в окнах сохранены.";
const char* const kRemoval =
    "Одно или несколько USB-устройств было извлечено.\r\nПродолжить работу с данными?";

QByteArray Hub(const QByteArray& fault, int id = 4097) {
    return "[device]\ntransport = ftdi\nid = " + QByteArray::number(id) + "\nkind = hub\nports = 2\n" +
           fault + Counting(0, "F727") + Counting(1, "V647");
}

QByteArray Direct(const QByteArray& fault, int id = 4097) {
    return "[device]\ntransport = ftdi\nid = " + QByteArray::number(id) +
           "\nkind = sensor\nmodel = F727\nserial = 00000001\n"
           "wave = count\noffset = 100\ndecimals = 0\nfreq = 10000\nmin_freq = 10000\n" +
           fault;
}

// Each window holds points, the same in both states.
void ExpectKept(const std::map<int, int>& before, const std::map<int, int>& after, size_t windows) {
    EXPECT_EQ(before.size(), windows);
    for (const auto& [tag, count] : before) EXPECT_GT(count, 1) << tag;
    EXPECT_EQ(after, before);
}

// The script's waits for the program's windows to hold points: the hub's two, the direct sensor's one.
QByteArray WaitForPoints(size_t windows, int n) {
    QByteArray waits = "+0 wait points TfmF727 " + QByteArray::number(n) + "\n";
    if (windows > 1) waits += "+0 wait points TfmV647 " + QByteArray::number(n) + "\n";
    return waits;
}

// The points every window holds before the state that shows a run growing: well past the 20 the state
// before waits for (and past what a window keeps of a run before), so that state, even taken late,
// holds fewer; three seconds of a sensor's samples.
const int kLater = 300;

// No wait of the script ran out of time (the log is written in Windows-1251).
void ExpectNoWaitTimedOut(const QByteArray& log) {
    EXPECT_FALSE(log.contains("timed out")) << cp1251::Decode(log).toStdString();
}

const char* const kRemovalWait = "+0 wait box Одно или несколько USB-устройств было извлечено\n";

// Every window holds more points in the later state.
void ExpectGrowing(const std::map<int, int>& earlier, const std::map<int, int>& later, size_t windows) {
    EXPECT_EQ(earlier.size(), windows);
    EXPECT_EQ(later.size(), windows);
    for (const auto& [tag, count] : earlier) {
        EXPECT_GT(count, 0) << tag;
        EXPECT_GT(later.count(tag) ? later.at(tag) : 0, count) << tag;
    }
}

}  // namespace

// A hub or a directly attached sensor vanishes while measuring: the run stops with the receive error,
// the next start is refused with a box naming the device and its sensors, and the windows keep their
// points. Pulled out (the removal answered No, so the dead device goes) and plugged back in, it
// measures again.
TEST(FaultProgram, AVanishedDeviceRefusesTheNextStartAndMeasuresAgainOncePluggedBackIn) {
    struct Case {
        const char* name;
        QByteArray (*device)(const QByteArray&, int);
        const char* lost;  // the refusal's line for the device
        size_t windows;
        // A hub's run stops with the receive error; a direct sensor's counts its failed reads for
        // longer, and the script stops it.
        bool stopsItself;
    };
    const Case cases[] = {
        {"hub", Hub, "измерительный блок 4097: F727 (порт 0), V647 (порт 1)", 2, true},
        {"direct sensor", Direct, "датчик 4097: F727 (порт 0)", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n",
                                            c.device("fault = vanish\nvanish_after_ms = 1500\n", 4097)));
        // Plugged back in on another USB port: the stand-in driver reads the device file again once
        // nothing is open, and there the device still vanishes.
        program.Write("back.txt", c.device("", 4098));
        // Every box is answered No: the receive error's boxes (one or more) and the refusal take it
        // as their OK, and the removal's question lets the dead device go.
        program.Answers = QStringLiteral("7 7 7 7 7 7 7 7 7 7");
        // The device vanishes 1.5 s into its run (the simulated device's own timer). The hub's run stops
        // itself, and the script's stop then finds nothing to stop; the direct sensor's run shows no
        // sign of the loss the script could wait for, so it is stopped three seconds on, well after the
        // device has gone: that time is what the case is about, a stop that comes after the loss.
        const QByteArray stop =
            c.stopsItself ? "+0 wait stopped\n+0 action acMeasureStop\n" : "+3000 action acMeasureStop\n";
        ASSERT_NO_FATAL_FAILURE(program.Run(
            "0 wait listed\n"
            "+0 state listed.json\n"
            "+0 action acMeasureStart\n" +
            WaitForPoints(c.windows, 50) + stop +
            "+0 wait stopped\n"
            "+0 state stopped.json\n"
            "+0 action acMeasureStart\n"
            "+0 state refused.json\n"
            "+0 unplug 4097\n" +
            kRemovalWait + "+0 plug " + program.Path("back.txt").toUtf8() +
            "\n"
            // The removal took the dead device's rows; the device plugged back in fills the list again.
            "+0 wait linked\n"
            "+0 state back.json\n"
            "+0 action acMeasureStart\n" +
            WaitForPoints(c.windows, 20) + "+0 state running.json\n" +
            // Grown well past what the state before can hold.
            WaitForPoints(c.windows, kLater) +
            "+0 state later.json\n"
            "+0 action acMeasureStop\n"
            "+0 quit\n"));
        const QString refusal =
            QString::fromUtf8(kRefusal) + QString::fromUtf8(c.lost) + QString::fromUtf8(kRefusalEnd);
        const QString all = QString::fromUtf8(program.Read("boxes.txt"));
        EXPECT_EQ(all.count(refusal), 1) << all.toStdString();
        EXPECT_EQ(all.count(QString::fromUtf8(kRemoval)), 1) << all.toStdString();
        // The receive error's box names the device and its sensors, as the malformed packet's does.
        const QString error = QStringLiteral("Ошибка получения данных от измерительного устройства.");
        const QString named =
            error + QStringLiteral("\r\nИзмерительный блок 4097: F727 (порт 0), V647 (порт 1).\n");
        EXPECT_EQ(all.contains(error), c.stopsItself) << all.toStdString();
        EXPECT_EQ(all.count(named), all.count(error)) << all.toStdString();
        // The last run's stop, and for the direct sensor the first run's too.
        EXPECT_EQ(program.Read("tarvel.log").count("action acMeasureStop: done"), c.stopsItself ? 1 : 2);
        ExpectKept(Points(program.State("stopped.json")), Points(program.State("refused.json")), c.windows);
        EXPECT_EQ(Rows(program.State("back.json")), Rows(program.State("listed.json")));
        ExpectGrowing(Points(program.State("running.json")), Points(program.State("later.json")), c.windows);
        const QByteArray log = program.Read("tarvel.log");
        // Each start ran: the first, the refused one and the last.
        EXPECT_EQ(log.count("action acMeasureStart: done"), 3);
        ExpectNoWaitTimedOut(log);
    }
}

// A hub pulled out while idle, its removal answered Yes: the windows keep their points, the start is
// refused, and the same hub plugged back in is attached again as a new device; once the user gives up
// the old windows' data the old device goes and the next run measures.
TEST(FaultProgram, APulledHubKeptWithItsDataIsAttachedAgainWhenPluggedBackIn) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", Hub("")));
    program.Write("back.txt", Hub(""));
    // Removal: Yes (go on with the data); the refusal's OK; the replaced hub's question: No.
    program.Answers = QStringLiteral("6 1 7");
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 state listed.json\n"
                    "+0 action acMeasureStart\n" +
                    WaitForPoints(2, 20) +
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 unplug 4097\n" +
                    kRemovalWait +
                    "+0 state kept.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 state refused.json\n"
                    "+0 plug " +
                    program.Path("back.txt").toUtf8() +
                    "\n"
                    // The new hub is attached and the old one gone with its data.
                    "+0 wait linked\n"
                    "+0 state back.json\n"
                    "+0 action acMeasureStart\n" +
                    WaitForPoints(2, 20) + "+0 state running.json\n" + WaitForPoints(2, kLater) +
                    "+0 state later.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 quit\n"));
    // The removal's question, the refusal, and the question when the hub comes back, in this order.
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    const QString removal = QString::fromUtf8(kRemoval);
    const QString refusal = QString::fromUtf8(kRefusal) +
                            QStringLiteral("измерительный блок 4097: F727 (порт 0), V647 (порт 1)") +
                            QString::fromUtf8(kRefusalEnd);
    EXPECT_EQ(boxes.count(QStringLiteral("Внимание|")), 3) << boxes.toStdString();
    EXPECT_EQ(boxes.count(removal), 2) << boxes.toStdString();
    EXPECT_EQ(boxes.count(refusal), 1) << boxes.toStdString();
    EXPECT_LT(boxes.indexOf(removal), boxes.indexOf(refusal));
    EXPECT_LT(boxes.indexOf(refusal), boxes.lastIndexOf(removal));
    const std::map<int, int> stopped = Points(program.State("stopped.json"));
    ExpectKept(stopped, Points(program.State("kept.json")), 2);
    ExpectKept(stopped, Points(program.State("refused.json")), 2);
    EXPECT_EQ(Rows(program.State("kept.json")), Rows(program.State("listed.json")));
    // The old hub's rows and windows went; the new one's took channels 0 and 1.
    EXPECT_EQ(Rows(program.State("back.json")), Rows(program.State("listed.json")));
    ExpectGrowing(Points(program.State("running.json")), Points(program.State("later.json")), 2);
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("4097: the link is gone"));
    // Both runs' stops, the last run's included.
    EXPECT_EQ(log.count("action acMeasureStop: done"), 2);
    ExpectNoWaitTimedOut(log);
}

namespace {

// The first point of every open window's line with points, by the window's tag.
std::map<int, QJsonArray> FirstPoints(const QJsonObject& state) {
    std::map<int, QJsonArray> first;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        if (w[QStringLiteral("closing")].toBool()) continue;
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
                if (s[QStringLiteral("count")].toInt() > 0 && !first.count(w[QStringLiteral("tag")].toInt()))
                    first[w[QStringLiteral("tag")].toInt()] = s[QStringLiteral("first")].toArray();
    }
    return first;
}

// The caption of every open window, by the window's tag.
std::map<int, QString> Captions(const QJsonObject& state) {
    std::map<int, QString> captions;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        if (!w[QStringLiteral("closing")].toBool())
            captions[w[QStringLiteral("tag")].toInt()] = w[QStringLiteral("caption")].toString();
    return captions;
}

}  // namespace

// A hub pulled out while measuring and plugged back in: the user goes on with the data, so the hub
// takes its channels again, and the next start (continuing the curves) measures into the same windows
// with the kept points still on screen; no start is refused, since the hub is there. A port whose
// sensor was changed meanwhile gets its new sensor's window.
TEST(FaultProgram, AHubPulledWhileMeasuringAndPluggedBackMeasuresOnWithTheKeptPoints) {
    struct Case {
        const char* name;
        const char* port1;  // the sensor on port 1 when the hub comes back
    };
    const Case cases[] = {{"the same sensors", "V647"}, {"another sensor on port 1", "F729"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool same = QByteArray(c.port1) == "V647";
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", Hub("")));
        program.Write("back.txt", "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 2\n" +
                                      Counting(0, "F727") + Counting(1, c.port1));
        // Yes to every box: the receive error's boxes take it as their OK, and the question whether to
        // go on with the data (when the hub comes back, or also after its removal) is answered Yes.
        program.Answers = QStringLiteral("6 6 6 6 6 6 6 6 6 6");
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait listed\n"
                        "+0 state listed.json\n"
                        "+0 action acMeasureStart\n"
                        "+0 wait points TfmF727 30\n"
                        "+0 unplug 4097\n"
                        "+0 wait stopped\n"
                        "+0 state kept.json\n"
                        "+0 plug " +
                        program.Path("back.txt").toUtf8() +
                        "\n"
                        // The hub is back in its channels: every device answers again.
                        "+0 wait linked\n"
                        "+0 action acServiceContinue\n"
                        "+0 action acMeasureStart\n"
                        "+0 wait measuring\n"
                        "+0 wait points TfmF727 200\n"
                        "+0 state later.json\n"
                        "+0 action acMeasureStop\n"
                        "+0 wait stopped\n"
                        "+0 quit\n"));
        const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
        EXPECT_GE(boxes.count(QString::fromUtf8(kRemoval)), 1) << boxes.toStdString();
        EXPECT_FALSE(boxes.contains(QStringLiteral("Подключите устройство заново"))) << boxes.toStdString();
        const QJsonObject kept = program.State("kept.json");
        const QJsonObject later = program.State("later.json");
        EXPECT_EQ(Rows(later),
                  QStringList({"0 F727 +", QStringLiteral("1 %1 +").arg(QLatin1String(c.port1))}));
        EXPECT_EQ(Captions(later),
                  (std::map<int, QString>{{0, QStringLiteral("0 : F727")},
                                          {1, QStringLiteral("1 : ") + QLatin1String(c.port1)}}));
        const std::map<int, int> before = Points(kept), after = Points(later);
        ExpectKept(before, before, 2);
        ASSERT_EQ(after.size(), 2u);
        // The kept points are the start of each kept window's line, and it grew; the new sensor's
        // window measures from its first point.
        const std::map<int, QJsonArray> first = FirstPoints(kept), firstLater = FirstPoints(later);
        for (int tag : {0, 1}) {
            if (tag == 1 && !same) continue;
            EXPECT_GT(after.at(tag), before.at(tag)) << tag;
            EXPECT_EQ(firstLater.at(tag), first.at(tag)) << tag;
        }
        if (!same) {
            EXPECT_GT(after.at(1), 0);
        }
        const QByteArray log = program.Read("tarvel.log");
        EXPECT_TRUE(log.contains("4097: the link is gone"));
        EXPECT_TRUE(log.contains("4097: the device is back and takes its channels again"));
        EXPECT_FALSE(log.contains("acMeasureStart: disabled"));
        ExpectNoWaitTimedOut(log);
    }
}

// A Bluetooth LE sensor falls silent while measuring: after the stop the presence poll asks the
// removal's question before its window goes; answered Yes, the window keeps its points, the start is
// refused, and once the same sensor answers again the next run measures into the same window.
TEST(FaultProgram, ASilentBluetoothSensorKeepsItsWindowUntilTheUserGivesItUp) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(
        "Timeout=300\r\nUseFTDI=0\r\nUseBLE=1\r\nBLEScanTime=100\r\nCheckBluetoothTimeout=200\r\n",
        "[device]\ntransport = ble\nid = SENS1\nkind = sensor\nmodel = V647\nserial = 00000001\n"
        "wave = count\ndecimals = 0\nfreq = 10000\nmin_freq = 10000\n"));
    ASSERT_NO_FATAL_FAILURE(program.LayBLE());
    // The poll's question: Yes; the refusal's OK.
    program.Answers = QStringLiteral("6 1");
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 state listed.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmV647 20\n"
                    "+0 silence SENS1\n"
                    // Measuring on half a second with the sensor silent: the time is what is tested,
                    // the run goes on and adds nothing while its sensor says nothing.
                    "+500 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    // The presence poll asks once the run is down.
                    + QByteArray(kRemovalWait) +
                    "+0 state kept.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 state refused.json\n"
                    "+0 revive SENS1 00000001\n"
                    // Until the presence poll finds it again.
                    "+0 wait linked\n"
                    "+0 state back.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmV647 20\n"
                    "+0 state running.json\n"
                    "+0 wait points TfmV647 " +
                    QByteArray::number(kLater) +
                    "\n"
                    "+0 state later.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 quit\n"));
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    EXPECT_EQ(boxes.count(QStringLiteral("Внимание|")), 2) << boxes.toStdString();
    EXPECT_EQ(boxes.count(QString::fromUtf8(kRemoval)), 1) << boxes.toStdString();
    EXPECT_EQ(boxes.count(QString::fromUtf8(kRefusal) + QStringLiteral("датчик SENS1: V647 (порт 0)") +
                          QString::fromUtf8(kRefusalEnd)),
              1)
        << boxes.toStdString();
    const std::map<int, int> stopped = Points(program.State("stopped.json"));
    ExpectKept(stopped, Points(program.State("kept.json")), 1);
    ExpectKept(stopped, Points(program.State("refused.json")), 1);
    EXPECT_EQ(Rows(program.State("kept.json")), QStringList({"0 V647 +"}));
    EXPECT_EQ(Rows(program.State("back.json")), QStringList({"0 V647 +"}));
    ExpectGrowing(Points(program.State("running.json")), Points(program.State("later.json")), 1);
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains(" BT sensor disconnected"));
    EXPECT_FALSE(log.contains(" BT sensor changed"));
    ExpectNoWaitTimedOut(log);
}

// A hub that sends 64 MB a second, more than any device link carries: however fast the program
// routes its packets and however busy the machine, the run stops with a box that names the hub within
// five seconds of the stream's start (the time is what is tested here: from the state written once
// the start has ended to the one written once the box came), the windows show what was queued, and
// the stop ends. The program runs without its log, whose dump of every hub packet would slow the
// reading; the queue's and the rate's bounds themselves are held in test_measure_thread.
TEST(FaultProgram, AHubSendingFasterThanItIsRoutedIsStoppedWithABoxNamingIt) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\n", Hub("packet_size = 65536\npacket_ms = 1\n")));
    program.Answers = QStringLiteral("1");
    program.Log = false;
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 action acMeasureStart\n"
                    "+0 state started.json\n"
                    "+0 wait box передает данные быстрее\n"
                    "+0 state boxed.json\n"
                    "+0 wait stopped\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QDateTime started = QFileInfo(program.Path("started.json")).lastModified();
    const QDateTime boxed = QFileInfo(program.Path("boxed.json")).lastModified();
    ASSERT_TRUE(started.isValid() && boxed.isValid());
    EXPECT_LE(started.msecsTo(boxed), 5000);
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    // One box, "caption|flags|text".
    EXPECT_EQ(boxes.count(u'|'), 2) << boxes.toStdString();
    EXPECT_TRUE(boxes.startsWith(QStringLiteral("Внимание|"))) << boxes.toStdString();
    EXPECT_TRUE(
        boxes.endsWith(QStringLiteral("|Внимание! Измерения были остановлены.\r\nИзмерительный блок 4097 "
                                      "передает данные быстрее, чем программа успевает их обработать.\n")))
        << boxes.toStdString();
    const QJsonObject stopped = program.State("stopped.json");
    EXPECT_FALSE(Points(stopped).empty());
}

// A hub, or a sensor attached directly, that answers its identification with garbage is not taken: the
// connect names its port in a box, and the hub beside it is listed as usual.
TEST(FaultProgram, ADeviceAnsweringItsIdentificationWithGarbageIsNamedAndLeftOut) {
    const struct {
        const char* name;
        QByteArray (*device)(const QByteArray&, int);
    } cases[] = {{"hub", Hub}, {"direct sensor", Direct}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(
            program.Lay("Timeout=300\r\nUseFTDI=1\r\n", c.device("fault = garbage\n", 4097) + Hub("", 4098)));
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait listed\n"
                        "+0 state listed.json\n"
                        "+0 quit\n"));
        const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
        EXPECT_EQ(boxes.count(QStringLiteral("Внимание|")), 1) << boxes.toStdString();
        EXPECT_EQ(
            boxes.count(QStringLiteral("Устройство на порту 4097 отвечает не так, как ожидается: ответ на "
                                       "запрос INFO не распознан. Устройство не подключено.")),
            1)
            << boxes.toStdString();
        EXPECT_EQ(Rows(program.State("listed.json")), QStringList({"0 F727 +", "1 V647 +"}));
        ExpectNoWaitTimedOut(program.Read("tarvel.log"));
    }
}

// Two hubs measure, and the first sends packets without their end byte: that hub alone stops, with a
// box that names it and its sensor, while the other hub's windows go on growing until the user stops.
TEST(FaultProgram, AHubSendingBrokenPacketsStopsAloneAndIsNamed) {
    SimProgram program;
    const QByteArray broken =
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 2\nfault = broken\n" +
        Counting(0, "S947");
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", broken + Hub("", 4098)));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 state listed.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait box неверный формат\n" +
                    WaitForPoints(2, 20) + "+0 state running.json\n" + WaitForPoints(2, kLater) +
                    "+0 state later.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 quit\n"));
    EXPECT_EQ(Rows(program.State("listed.json")),
              QStringList({"0 S947 +", "1 NULL -", "2 F727 +", "3 V647 +"}));
    EXPECT_EQ(
        QString::fromUtf8(program.Read("boxes.txt")),
        QStringLiteral("Внимание|53030|Полученный пакет имеет неверный формат.\r\nИзмерительный блок 4097: "
                       "S947 (порт 0).\r\nИзмерения этого устройства остановлены, остальные устройства "
                       "продолжают измерения.\n"));
    const std::map<int, int> running = Points(program.State("running.json"));
    const std::map<int, int> later = Points(program.State("later.json"));
    ExpectGrowing(running, later, 2);
    EXPECT_EQ(later.count(0), 0u);
    const QByteArray log = program.Read("tarvel.log");
    // The run went on until the script stopped it.
    EXPECT_EQ(log.count("action acMeasureStop: done"), 1);
    ExpectNoWaitTimedOut(log);
}

namespace {

// The run's clock in a state file ("mm:ss.t" of the status bar), in tenths of a second; -1 when none
// shows.
int Clock(const QJsonObject& state) {
    static const QRegularExpression clock(QStringLiteral("^(\\d{2,}):(\\d{2})\\.(\\d)$"));
    for (const QJsonValue t : state[QStringLiteral("shown")].toArray())
        if (const QRegularExpressionMatch m = clock.match(t.toString()); m.hasMatch())
            return (m.captured(1).toInt() * 60 + m.captured(2).toInt()) * 10 + m.captured(3).toInt();
    return -1;
}

}  // namespace

// Two hubs measure as a person sees them, the first sending broken packets: its box, really shown,
// is left standing four seconds. Under it the other hub's window goes on gaining points at its rate
// and the clock runs; once it is closed the run goes on and nothing of it is lost.
TEST(FaultProgram, ADeviceBoxLeftStandingHoldsUpNoOtherDevice) {
    SimProgram program;
    const QByteArray broken =
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\nfault = broken\n" +
        Counting(0, "F727");
    const QByteArray sound =
        "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 1\n" + Counting(0, "V647");
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", broken + sound));
    program.AsAPerson = true;
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait start\n"
                    "+0 chapter Физика\n"
                    "+0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait box неверный формат\n"
                    "+0 state boxed.json\n"
                    // The box stands four seconds: that time is what is tested.
                    "+4000 state standing.json\n"
                    "+0 press OK\n"
                    "+0 state closed.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QJsonObject boxed = program.State("boxed.json"), standing = program.State("standing.json");
    QStringList texts;
    for (const QJsonValue b : standing[QStringLiteral("boxes")].toArray())
        texts << b[QStringLiteral("text")].toString();
    EXPECT_EQ(texts,
              QStringList({QStringLiteral("Полученный пакет имеет неверный формат.\r\nИзмерительный блок "
                                          "4097: F727 (порт 0).\r\nИзмерения этого устройства "
                                          "остановлены, остальные устройства продолжают измерения.")}));
    // The sound hub's sensor sends a sample every 10 ms: 400 in the four seconds.
    const int before = WindowPoints(boxed)[QStringLiteral("1 : V647")];
    const int under = WindowPoints(standing)[QStringLiteral("1 : V647")];
    EXPECT_GE(under - before, 30) << before << " " << under;
    EXPECT_GE(Clock(standing) - Clock(boxed), 30) << Clock(boxed) << " " << Clock(standing);
    // Nothing is lost: the window keeps every point it took, each sample once and none missing, and the
    // run was not stopped for it.
    const QJsonObject stopped = program.State("stopped.json");
    EXPECT_GE(WindowPoints(stopped)[QStringLiteral("1 : V647")], under);
    int series = 0;
    for (const QJsonValue plot : WindowOfTag(stopped, 1)[QStringLiteral("plots")].toArray())
        for (const QJsonValue s : plot[QStringLiteral("series")].toArray()) {
            if (s[QStringLiteral("count")].toInt() == 0) continue;
            ++series;
            EXPECT_EQ(s[QStringLiteral("gaps")].toInt(-1), 0);
            EXPECT_EQ(s[QStringLiteral("doubles")].toInt(-1), 0);
        }
    EXPECT_EQ(series, 1);
    const QString log = QString::fromUtf8(program.Read("tarvel.log"));
    EXPECT_FALSE(log.contains(QStringLiteral("быстрее, чем программа успевает"))) << log.toStdString();
    EXPECT_EQ(program.Read("tarvel.log").count("action acMeasureStop: done"), 1);
}
