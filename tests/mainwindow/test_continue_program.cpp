// "Продолжить кривую" in the real program on the classroom set: a run, a stop, the switch, a second
// run. Every window keeps the first run's points and gains every sample of the second one, its times
// going on after the first run's end, at 10 and 100 samples a second, and also when the hub was pulled
// out and plugged back in between the runs and the question whether to go on with the data was
// answered Yes. The temperature and voltage sensors count their samples (each run from 100 up), so
// their lines show every sample of both runs; the hub samples all its sensors at the same instants, so
// the photogate and the accelerometer hold as many.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <cmath>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

// The classroom set with every sensor sampling once every period microseconds, the temperature and
// voltage sensors counting: keys added at the end of a section take the place of the file's own.
QByteArray Classroom(int period) {
    QFile f(QStringLiteral(TARVEL_CLASSROOM_FILE));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList sections = QString::fromUtf8(f.readAll()).split(QStringLiteral("\n["));
    for (QString& section : sections) {
        if (!section.startsWith(QLatin1String("sensor]"))) continue;
        section += QStringLiteral("\nfreq = %1\n").arg(period);
        if (section.contains(QLatin1String("model = F727")) ||
            section.contains(QLatin1String("model = V647")))
            section += QStringLiteral("wave = count\noffset = 100\ndecimals = 0\n");
    }
    return sections.join(QStringLiteral("\n[")).toUtf8();
}

// The classroom's windows, and the points each holds after a run's first two seconds or so at 10
// samples a second.
struct Sensor {
    const char* window;
    bool counting;
    int wait;
};
const Sensor kSensors[] = {
    {"TfmF727", true, 20}, {"TfmV647", true, 20}, {"TfmG747", false, 4}, {"TfmR747", false, 80}};

QJsonObject Window(const QJsonObject& state, const char* cls) {
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("class")].toString() == QLatin1String(cls)) return w.toObject();
    return QJsonObject();
}

// The window's lines: every series of its plots.
std::vector<QJsonObject> Lines(const QJsonObject& window) {
    std::vector<QJsonObject> lines;
    for (const QJsonValue plot : window[QStringLiteral("plots")].toArray())
        for (const QJsonValue series : plot[QStringLiteral("series")].toArray())
            lines.push_back(series.toObject());
    return lines;
}

double X(const QJsonObject& line, const char* end) {
    return line[QLatin1String(end)].toArray()[0].toDouble();
}

}  // namespace

TEST(ContinueProgram, EveryWindowKeepsTheFirstRunAndGainsEverySampleOfTheSecond) {
    struct Case {
        int period;  // microseconds
        bool replug;
    } cases[] = {{100000, false}, {10000, false}, {100000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " us" << (c.replug ? ", re-plugged" : ""));
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", Classroom(c.period)));
        program.Write("hub.txt", Classroom(c.period));
        // Yes to the question whether to go on with the data once the hub is gone.
        program.Answers = QStringLiteral("6 6 6");
        QByteArray first, second;
        for (const Sensor& s : kSensors) {
            // The photogate's step line gains points at its changes, whatever the rate.
            const int n = s.window == QByteArrayView("TfmG747") ? s.wait : s.wait * 100000 / c.period;
            first += "+0 wait points " + QByteArray(s.window) + ' ' + QByteArray::number(n) + '\n';
            second += "+0 wait points " + QByteArray(s.window) + ' ' + QByteArray::number(3 * n) + '\n';
        }
        const QByteArray replug =
            c.replug ? "+0 unplug 4097\n+0 plug " + program.Path("hub.txt").toUtf8() + "\n+0 wait linked\n"
                     : "";
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait listed\n"
                        "+0 wait linked\n"
                        "+0 action acMeasureStart\n" +
                        first +
                        "+0 action acMeasureStop\n"
                        "+0 wait stopped\n"
                        "+0 state first.json\n" +
                        replug +
                        "+0 action acServiceContinue\n"
                        "+0 action acMeasureStart\n" +
                        second +
                        "+0 action acMeasureStop\n"
                        "+0 wait stopped\n"
                        "+0 state second.json\n"
                        "+0 quit\n"));
        const QByteArray log = program.Read("tarvel.log");
        ASSERT_EQ(log.count("action acMeasureStart: done"), 2) << cp1251::Decode(log).toStdString();
        // The boxes the program showed, when it showed any.
        const QString boxes = QFile::exists(program.Path("boxes.txt"))
                                  ? QString::fromUtf8(program.Read("boxes.txt"))
                                  : QString();
        EXPECT_EQ(boxes.contains(QStringLiteral("Продолжить работу с данными?")), c.replug)
            << boxes.toStdString();
        const QJsonObject before = program.State("first.json"), after = program.State("second.json");
        // The samples of each run, as the voltage sensor counted them.
        const std::vector<QJsonObject> voltage = Lines(Window(after, "TfmV647"));
        ASSERT_EQ(voltage.size(), 1u);
        const int run1 = Lines(Window(before, "TfmV647")).at(0)[QStringLiteral("count")].toInt();
        const int run2 = voltage[0][QStringLiteral("last")].toArray()[1].toInt() - 100 + 1;
        ASSERT_GT(run1, 0);
        ASSERT_GT(run2, 0);
        const double period = c.period * 1e-6;
        for (const Sensor& s : kSensors) {
            SCOPED_TRACE(s.window);
            const std::vector<QJsonObject> kept = Lines(Window(before, s.window)),
                                           lines = Lines(Window(after, s.window));
            ASSERT_FALSE(lines.empty());
            ASSERT_EQ(lines.size(), kept.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                const QJsonObject& line = lines[i];
                SCOPED_TRACE(line[QStringLiteral("name")].toString().toStdString());
                // A time line has a point a sample, a period apart; the photogate's step line has one at
                // each change of state and its last one at the time of the last sample.
                auto samples = [&](const QJsonObject& l) {
                    return s.window == QByteArrayView("TfmG747")
                               ? static_cast<int>(std::lround((X(l, "last") - X(l, "first")) / period)) + 1
                               : l[QStringLiteral("count")].toInt();
                };
                EXPECT_EQ(samples(kept[i]), run1);
                // The first run is the start of the line, and the second run's samples follow it.
                EXPECT_EQ(line[QStringLiteral("first")], kept[i][QStringLiteral("first")]);
                EXPECT_EQ(samples(line), run1 + run2);
                EXPECT_NEAR(X(line, "last") - X(line, "first"), (run1 + run2 - 1) * period, period * 1e-3);
                // A counting line steps by one, but where the second run starts again from 100.
                if (s.counting) {
                    EXPECT_EQ(line[QStringLiteral("gaps")].toInt(), 1);
                    EXPECT_EQ(line[QStringLiteral("doubles")].toInt(), 0);
                }
            }
        }
    }
}
