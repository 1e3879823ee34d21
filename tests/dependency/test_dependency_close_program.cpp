// The dependency window of the one-against-another modes closed by its close button in the real
// program, with two simulated mass sensors: before a run, during one and between runs. Closing only
// hides it: its curves keep every point, points measured meanwhile go on into them, the main window's
// export writes them, and the mode's choice or the next start shows the one window again.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\n";

const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4101\nkind = hub\nports = 2\n"
    "[sensor]\nport = 0\nmodel = Q947\nserial = 00000301\nwave = ramp\n"
    "[sensor]\nport = 1\nmodel = Q947\nserial = 00000302\nwave = sine\n";

// Both rows ticked and mode 4 chosen with the first window's mass as the abscissa.
const QByteArray kModeFour =
    "0 wait listed\n"
    "+0 check 0\n"
    "+0 check 1\n"
    "+0 wait idle\n"
    "+0 file 0\n"
    "+0 mode 4\n";

const QByteArray kClose = "+0 close Зависимость\n";

// The dependency windows a state file shows over the main window.
int ShownDependencyWindows(const QJsonObject& state) {
    int n = 0;
    for (const QJsonValue w : state[QStringLiteral("floating")].toArray())
        n += w[QStringLiteral("class")].toString() == QLatin1String("TfmPreProcessTpl");
    return n;
}

int CurvePoints(const QJsonObject& state) {
    const QJsonArray curves = state[QStringLiteral("dependency")][QStringLiteral("curves")].toArray();
    return curves.size() == 1 ? curves[0][QStringLiteral("count")].toInt() : -1;
}

// The window as the person sees it again: one, shown, in the mode chosen, its curve against the first
// mass.
void ExpectShownAgain(const QJsonObject& state, int mode = 4) {
    EXPECT_EQ(state[QStringLiteral("mode")].toInt(), mode);
    EXPECT_EQ(ShownDependencyWindows(state), 1);
    const QJsonObject dependency = state[QStringLiteral("dependency")].toObject();
    EXPECT_TRUE(dependency[QStringLiteral("visible")].toBool());
    EXPECT_EQ(dependency[QStringLiteral("bottom")].toString(), QStringLiteral("m, г"));
    EXPECT_EQ(dependency[QStringLiteral("labels")].toArray().size(), 1);
}

}  // namespace

// Closed at each moment, then the start pressed, the mode chosen again or the window asked for from the
// menu: nothing measured is lost, the export writes every point of the curve, and the one window shows
// again. The standing mode chosen again with its set-up cancelled stays as it was, its curve too.
TEST(DependencyClose, TheClosedWindowKeepsItsPointsAndShowsAgain) {
    const struct {
        const char* moment;
        QByteArray steps;       // from mode 4 on; "closed.json" after the close, "again.json" once shown
        bool keptAtShow;  // the points at the close are still there in again.json
        int mode = 4;
    } cases[] = {
        {"before a run, then the start",
         kClose + "+0 state closed.json\n"
                  "+0 action acMeasureStart\n"
                  "+0 wait points TfmQ947 10\n"
                  "+0 state again.json\n"
                  "+0 action acMeasureStop\n",
         false},
        {"during a run, then the start after the stop",
         "+0 action acMeasureStart\n"
         "+0 wait points TfmQ947 10\n" +
             kClose +
             "+0 state closed.json\n"
             "+0 wait points TfmQ947 20\n"
             "+0 action acMeasureStop\n"
             "+0 wait stopped\n"
             "+0 state stopped.json\n"
             "+0 action acMeasureStart\n"
             "+0 wait points TfmQ947 5\n"
             "+0 state again.json\n"
             "+0 action acMeasureStop\n",
         false},
        {"between runs, then the mode chosen again",
         "+0 action acMeasureStart\n"
         "+0 wait points TfmQ947 10\n"
         "+0 action acMeasureStop\n"
         "+0 wait stopped\n" +
             kClose +
             "+0 state closed.json\n"
             "+0 file 0\n"
             "+0 mode 4\n"
             "+0 state again.json\n",
         true},
        {"between runs, then \"Представление\"",
         "+0 action acMeasureStart\n"
         "+0 wait points TfmQ947 10\n"
         "+0 action acMeasureStop\n"
         "+0 wait stopped\n" +
             kClose +
             "+0 state closed.json\n"
             "+0 action acDataPreProcess\n"
             "+0 state again.json\n",
         true},
        {"between runs, then the mode chosen again and its set-up cancelled",
         "+0 action acMeasureStart\n"
         "+0 wait points TfmQ947 10\n"
         "+0 action acMeasureStop\n"
         "+0 wait stopped\n" +
             kClose +
             "+0 state closed.json\n"
             // No abscissa queued: the set-up is cancelled.
             "+0 mode 4\n"
             "+0 action acDataPreProcess\n"
             "+0 state again.json\n",
         true},
        {"mode 5, during a run, a point kept meanwhile, then the start after the stop",
         "+0 file 0\n"
         "+0 mode 5\n"
         "+0 action acMeasureStart\n"
         "+0 wait points TfmQ947 5\n"
         "+0 action acMeasureSavePoint\n"
         "+0 action acMeasureSavePoint\n" +
             kClose +
             "+0 state closed.json\n"
             "+0 action acMeasureSavePoint\n"
             "+0 wait points TfmQ947 10\n"
             "+0 action acMeasureStop\n"
             "+0 wait stopped\n"
             "+0 state stopped.json\n"
             "+0 action acMeasureStart\n"
             "+0 wait points TfmQ947 5\n"
             "+0 action acMeasureSavePoint\n"
             "+0 state again.json\n"
             "+0 action acMeasureStop\n",
         false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
        ASSERT_NO_FATAL_FAILURE(program.Run(kModeFour + c.steps +
                                            "+0 wait stopped\n"
                                            "+0 state end.json\n"
                                            "+0 file dependency.txt\n"
                                            "+0 action acMeasureTableExport\n"
                                            "+0 quit\n"));
        // The log is written in Windows-1251.
        const QString log = cp1251::Decode(program.Read("tarvel.log"));
        EXPECT_TRUE(log.contains(QStringLiteral("close Зависимость: closed"))) << log.toStdString();

        // Closed, it is hidden, not gone: the mode and its curve stay.
        const QJsonObject closed = program.State("closed.json");
        EXPECT_EQ(closed[QStringLiteral("mode")].toInt(), c.mode);
        EXPECT_EQ(ShownDependencyWindows(closed), 0);
        EXPECT_FALSE(closed[QStringLiteral("dependency")][QStringLiteral("visible")].toBool());
        const int atClose = CurvePoints(closed);
        EXPECT_GE(atClose, 0);

        // A run goes on into the hidden curve.
        if (program.Read("script.txt").contains("stopped.json")) {
            EXPECT_GT(CurvePoints(program.State("stopped.json")), atClose);
        }

        const QJsonObject again = program.State("again.json");
        ExpectShownAgain(again, c.mode);
        EXPECT_GT(CurvePoints(again), 0);
        if (c.keptAtShow) {
            EXPECT_EQ(CurvePoints(again), atClose);
        }

        // The export writes the curve as it stands: a header, then a row per point.
        const QJsonObject end = program.State("end.json");
        const QStringList lines = QString::fromUtf8(program.Read("dependency.txt")).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.size() - 2, CurvePoints(end)) << lines.join(u'|').toStdString();
    }
}

// Closed before the first run, then during each run and, every other time, between runs once the mode
// has been chosen again, 25 runs over: each start shows the one window again, its curve taking the
// run's points, and the points taken while it was closed are in it and in the export at the end.
TEST(DependencyClose, ClosedTwentyFiveTimesOverItComesBackAsTheFirstTime) {
    constexpr int kTimes = 25;
    QByteArray script = kModeFour + kClose;
    int closes = 1;
    for (int i = 0; i < kTimes; ++i) {
        script += "+0 action acMeasureStart\n"
                  "+0 wait points TfmQ947 3\n"
                  "+0 state shown" +
                  QByteArray::number(i) + ".json\n" + kClose +
                  "+0 wait points TfmQ947 6\n"
                  "+0 action acMeasureStop\n"
                  "+0 wait stopped\n";
        ++closes;
        if (i % 2) {
            script += "+0 file 0\n+0 mode 4\n" + kClose;
            ++closes;
        }
    }
    script +=
        "+0 state end.json\n"
        "+0 file dependency.txt\n"
        "+0 action acMeasureTableExport\n"
        "+0 quit\n";
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QString log = cp1251::Decode(program.Read("tarvel.log"));
    EXPECT_EQ(log.count(QStringLiteral("close Зависимость: closed")), closes) << log.toStdString();
    int last = 0;
    for (int i = 0; i < kTimes; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject shown = program.State(("shown" + QByteArray::number(i) + ".json").constData());
        ExpectShownAgain(shown);
        last = CurvePoints(shown);
        EXPECT_GT(last, 0);
    }
    const QJsonObject end = program.State("end.json");
    EXPECT_EQ(end[QStringLiteral("mode")].toInt(), 4);
    EXPECT_EQ(ShownDependencyWindows(end), 0);
    EXPECT_GT(CurvePoints(end), last);
    const QStringList lines = QString::fromUtf8(program.Read("dependency.txt")).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.size() - 2, CurvePoints(end));
}
