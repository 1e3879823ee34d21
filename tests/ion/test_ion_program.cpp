// The ion meters in the real program, end to end against their simulated sensors: each model opens
// its window, which reads the sensor's quantities and plots what each channel measures.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

// Steady potentials: channel 0 at 120 mV, channel 1 at 121 mV (the simulated steady wave adds the
// channel number).
QByteArray Sensor(int port, const char* model, int channels) {
    const QByteArray p = QByteArray::number(port);
    return "[sensor]\nport = " + p + "\nmodel = " + model + "\nchannels = " + QByteArray::number(channels) +
           "\nserial = 0000070" + p + "\nwave = const\noffset = 120\n";
}

const QByteArray kHub = "[device]\ntransport = ftdi\nid = 4701\nkind = hub\nports = 4\n" +
                        Sensor(0, "V047", 2) + Sensor(1, "V007", 2) + Sensor(2, "V079", 1) +
                        Sensor(3, "V099", 1);

QJsonObject Window(const QJsonArray& windows, const char* model) {
    for (const QJsonValue w : windows)
        if (w[QStringLiteral("caption")].toString().endsWith(QString::fromLatin1(model))) return w.toObject();
    return {};
}

}  // namespace

TEST(IonProgram, EveryModelOpensItsWindowAndMeasures) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kHub));
    QByteArray script = RowsTicked(4);
    // Each line of a window needs 4 points. The two one-channel windows share their class and name,
    // and the wait asks both of them.
    script +=
        "+0 wait idle\n+0 action acMeasureStart\n"
        "+0 wait points fmV047 8\n+0 wait points fmV007 8\n+0 wait points fmV0U9 8\n"
        "+0 action acMeasureStop\n+0 state stopped.json\n+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done")) << log.toStdString();
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    const QJsonArray windows = program.State("stopped.json")[QStringLiteral("windows")].toArray();
    const struct {
        const char* model;
        const char* windowClass;
        bool twoChannels;
    } expected[] = {{"V047", "TfmV047", true},
                    {"V007", "TfmV007", true},
                    {"V079", "TfmV0U9", false},
                    {"V099", "TfmV0U9", false}};
    for (const auto& e : expected) {
        const QJsonObject w = Window(windows, e.model);
        ASSERT_FALSE(w.isEmpty()) << e.model;
        EXPECT_EQ(w[QStringLiteral("class")].toString(), QString::fromLatin1(e.windowClass)) << e.model;
        const QJsonObject state = w[QStringLiteral("state")].toObject();
        const QJsonArray line0 = state[QStringLiteral("line0")].toArray();
        EXPECT_GT(line0.size(), 3) << e.model;
        if (line0.isEmpty()) continue;
        EXPECT_DOUBLE_EQ(line0[0].toArray()[1].toDouble(), 120) << e.model;
        if (e.twoChannels) {
            const QJsonArray line1 = state[QStringLiteral("line1")].toArray();
            ASSERT_FALSE(line1.isEmpty()) << e.model;
            EXPECT_DOUBLE_EQ(line1[0].toArray()[1].toDouble(), 121) << e.model;
            EXPECT_EQ(state[QStringLiteral("quantity0")].toString(), QStringLiteral("Напряжение")) << e.model;
            EXPECT_EQ(state[QStringLiteral("left1")].toString(), QStringLiteral("E, мВ")) << e.model;
        } else {
            EXPECT_EQ(state[QStringLiteral("quantity")].toString(), QStringLiteral("Потенциал электрода"))
                << e.model;
        }
    }
}

// Measured millivolts are never shown under another quantity: choosing "Показатель активности N" for
// channel 1 after a run asks first; answered "Нет", the quantity and the points stay; "Да", the
// window's points go (the plots, the table and the export made from them) and the sensor is switched.
TEST(IonProgram, AQuantityChosenAfterARunNeverRelabelsTheMeasuredValues) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\n",
                    "[device]\ntransport = ftdi\nid = 4701\nkind = hub\nports = 4\n" + Sensor(0, "V047", 2)));
    program.Answers = QStringLiteral("7 6");  // "Нет", then "Да"
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points fmV047 8\n"
                    "+0 action acMeasureStop\n"
                    "+0 click 0 cbCh0 Показатель активности N\n"
                    "+0 wait idle\n"
                    "+0 state kept.json\n"
                    "+0 click 0 cbCh0 Показатель активности N\n"
                    "+0 wait idle\n"
                    "+0 state chosen.json\n"
                    "+0 export chosen.txt\n"
                    "+0 quit\n"));
    // The log is written in Windows-1251.
    const QString log = cp1251::Decode(program.Read("tarvel.log"));
    EXPECT_FALSE(log.contains(QStringLiteral("timed out"))) << log.toStdString();
    const QByteArray boxes = program.Read("boxes.txt");
    EXPECT_EQ(boxes.count("Подтверждение|"), 2) << boxes.toStdString();
    EXPECT_EQ(boxes.count("Измеренные значения будут удалены. Продолжить?"), 2) << boxes.toStdString();

    const QJsonObject kept = Window(program.State("kept.json")[QStringLiteral("windows")].toArray(), "V047");
    const QJsonObject keptState = kept[QStringLiteral("state")].toObject();
    EXPECT_EQ(keptState[QStringLiteral("quantity0")].toString(), QStringLiteral("Напряжение"));
    EXPECT_GT(keptState[QStringLiteral("line0")].toArray().size(), 3);
    EXPECT_GT(keptState[QStringLiteral("line1")].toArray().size(), 3);

    const QJsonObject chosen =
        Window(program.State("chosen.json")[QStringLiteral("windows")].toArray(), "V047");
    const QJsonObject state = chosen[QStringLiteral("state")].toObject();
    EXPECT_EQ(state[QStringLiteral("quantity0")].toString(), QStringLiteral("Показатель активности N"));
    EXPECT_EQ(state[QStringLiteral("line0")].toArray().size(), 0);
    EXPECT_EQ(state[QStringLiteral("line1")].toArray().size(), 0);
    // The export holds its header alone: no millivolts under the new quantity.
    EXPECT_TRUE(log.contains(QStringLiteral("export chosen.txt: 1 lines"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("SENSOR0=1"))) << log.toStdString();
}

// After a run the markers placed right, then left (the moving one before the static one) read the time
// between them as a duration, in the two-channel and the ion-selective window; a second run clears
// both readouts. V079's concentration, whose sensor states the range of the activity index, is drawn
// on an axis fitted to the measured values, its tick labels distinct numbers.
TEST(IonProgram, MarkerTimesArePositiveANewRunClearsThemAndTheConcentrationIsInView) {
    SimProgram program;
    // V079 at 100..140 mV: an activity index of about 2.3 to 1.6, some 170 to 880 mg/l of chloride.
    ASSERT_NO_FATAL_FAILURE(program.Lay(
        "Timeout=300\r\nUseFTDI=1\r\n",
        "[device]\ntransport = ftdi\nid = 4701\nkind = hub\nports = 4\n" + Sensor(0, "V047", 2) +
            "[sensor]\nport = 1\nmodel = V079\nchannels = 1\nserial = 00000702\nwave = sine\noffset = 120\n"
            "amplitude = 20\nwave_period_ms = 400\n"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n+0 check 1\n"
                    "+0 wait idle\n"
                    "+0 click 1 cbCh0 Концентрация\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points fmV047 20\n"
                    "+0 wait points fmV0U9 20\n"
                    "+0 action acMeasureStop\n"
                    "+0 click 0 Plot0 250,60 right\n"
                    "+0 click 0 Plot0 5,60\n"
                    "+0 click 1 Plot0 250,100 right\n"
                    "+0 state right.json\n"
                    "+0 click 1 Plot0 5,100\n"
                    "+0 state marked.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points fmV047 4\n"
                    "+0 action acMeasureStop\n"
                    "+0 state again.json\n"
                    "+0 quit\n"));
    const QString log = cp1251::Decode(program.Read("tarvel.log"));
    EXPECT_FALSE(log.contains(QStringLiteral("timed out"))) << log.toStdString();
    // " t, с = <time>" after a right click, "... dt, с = <time>" last after a left one.
    for (const char* file : {"right.json", "marked.json"})
        for (const char* model : {"V047", "V079"}) {
            const QJsonObject w = Window(program.State(file)[QStringLiteral("windows")].toArray(), model);
            SCOPED_TRACE(std::string(file) + ": " + model);
            ExpectMarkerReadoutIsTheirInterval(w);
        }
    for (const char* model : {"V047", "V079"}) {
        const QJsonObject w = Window(program.State("again.json")[QStringLiteral("windows")].toArray(), model);
        EXPECT_EQ(w[QStringLiteral("readout")].toString(), QString()) << model;
    }

    const QJsonObject state = Window(program.State("marked.json")[QStringLiteral("windows")].toArray(),
                                     "V079")[QStringLiteral("state")]
                                  .toObject();
    EXPECT_EQ(state[QStringLiteral("quantity")].toString(), QStringLiteral("Концентрация"));
    const QJsonArray axis = state[QStringLiteral("y")].toArray();
    const QJsonArray line = state[QStringLiteral("line0")].toArray();
    ASSERT_GT(line.size(), 10);
    double low = 1e300, high = -1e300;
    for (const QJsonValue p : line) {
        const double y = p.toArray()[1].toDouble();
        EXPECT_GT(y, 100);
        EXPECT_GE(y, axis[0].toDouble());
        EXPECT_LE(y, axis[1].toDouble());
        low = std::min(low, y);
        high = std::max(high, y);
    }
    // The values fill the axis: it reaches past them by a small part of their spread, not over the
    // concentrations of the sensor's whole index range (up to 35500 mg/l).
    EXPECT_GE(high - low, 0.8 * (axis[1].toDouble() - axis[0].toDouble()))
        << low << ".." << high << " on " << axis[0].toDouble() << ".." << axis[1].toDouble();
    QStringList ticks;
    for (const QJsonValue t : state[QStringLiteral("ticks")].toArray()) ticks << t.toString();
    EXPECT_GE(ticks.size(), 3) << ticks.join(u' ').toStdString();
    QStringList distinct = ticks;
    distinct.removeDuplicates();
    EXPECT_EQ(distinct, ticks);
}
