// A long lesson's data in the real program: an experiment whose stored table holds 600,000 rows (a
// ten-minute run at 1 ms), its chart of the current against the voltage with error bars shown by a
// click on its page and fitted, and its voltage chart, whose points fill every corner of the plot,
// fitted with its equation on the plot.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include "Cp1251.h"
#include "ProcessProgram.h"
#include "SimProgram.h"

namespace {

constexpr int kRows = 600000;

// The scenario: a voltage ramp of 4 000 samples from 0 to 5 V read to the millivolt, again and again, its
// time and the current through 10 Ohm beside it.
QByteArray Scenario() {
    QByteArray s = cp1251::Encode(QStringLiteral(
        "[General]\r\nName=Урок\r\nSensorCount=1\r\n"
        "[Sensor0]\r\nName=V647\r\n"
        "[Process]\r\ntsTable.TabVisible=TRUE\r\ntsChart.TabVisible=TRUE\r\nChartCount=2\r\n"
        "Chart0_Name=Ток от напряжения\r\nChart0_Points_X=U\r\nChart0_Points_Y=I\r\n"
        "Chart0_Points_X_Error=:dU\r\nChart0_Points_Y_Error=:dU/10\r\nChart0_Points_Legend=I(U)\r\n"
        "Chart0_LegendPos=1\r\nChart0_UseMarker=1\r\nChart0_UseInterval=1\r\nChart0_ManualLimits=1\r\n"
        "Chart0_X_Max=5\r\nChart0_Y_Max=0.5\r\nChart0_FunctionCount=2\r\nChart0_Function0=Y=A·X\r\n"
        "Chart0_Function1=Y=A·X+B\r\nChart0_DefFunction=0\r\n"
        "Chart1_Name=Напряжение\r\nChart1_Points_X=T\r\nChart1_Points_Y=U\r\nChart1_Points_Legend=U(t)\r\n"
        "Chart1_UseInterval=1\r\nChart1_ManualLimits=1\r\nChart1_ShowDelta=TRUE\r\nChart1_X_Max=600\r\n"
        "Chart1_Y_Max=5\r\nChart1_FunctionCount=1\r\nChart1_Function0=Y=A·X+B\r\nChart1_DefFunction=0\r\n"
        "[Table]\r\nFieldCount=4\r\n"
        "Field0_Name=T\r\nField0_Type=FLOAT\r\nField0_Visible=TRUE\r\n"
        "Field1_Name=U\r\nField1_Type=FLOAT\r\nField1_Visible=TRUE\r\n"
        "Field2_Name=I\r\nField2_Type=FLOAT\r\nField2_Visible=TRUE\r\n"
        "Field3_Name=dU\r\nField3_Type=FLOAT\r\nField3_Visible=TRUE\r\n"));
    s += "RecordCount=" + QByteArray::number(kRows) + "\r\n";
    s.reserve(s.size() + qsizetype(kRows) * 40);
    for (int r = 0; r < kRows; ++r) {
        const int millivolts = (r % 4000) * 5000 / 4000;
        s += "Data" + QByteArray::number(r) + '=' + QByteArray::number(r * 0.001, 'f', 3) + ' ' +
             QByteArray::number(millivolts / 1000.0, 'f', 3) + ' ' +
             QByteArray::number(millivolts / 10000.0, 'f', 4) + " 0.05\r\n";
    }
    return s;
}

// The time the log line holding the text was written, in milliseconds since the epoch; -1 without it.
qint64 LoggedAt(const QByteArray& log, const QString& text) {
    const QByteArray needle = cp1251::Encode(text);
    const qsizetype at = log.indexOf(needle);
    if (at < 0) return -1;
    const qsizetype start = log.lastIndexOf('\n', at) + 1;
    const QString stamp = QString::fromLatin1(log.mid(start, 23));
    return QDateTime::fromString(stamp, QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")).toMSecsSinceEpoch();
}

QJsonObject Chart(const SimProgram& program, const char* state, int chart) {
    return program.State(state)["process"].toObject()["charts"].toArray()[chart].toObject();
}

bool Shown(const QJsonObject& chart) {
    const QJsonArray box = chart["legendBox"].toArray();
    return box.size() == 4 && box[2].toInt() > 0 && box[3].toInt() > 0;
}

}  // namespace

// Each page shown and each fit is answered by the program within 10 s in the sanitized build (a
// person's budget is 2 s in a Release build): counted from the end of the step before it to the
// `state` that follows, by the times of the log's lines. The chart's legend box is drawn only when the
// plot is painted, so a box in the state shows that the page was drawn.
TEST(ProcessLessonProgram, AChartOf600000PointsWithErrorBarsIsShownAndFittedAtOnce) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("scenario")));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "7=scenario\\007scn.ini\r\n"));
    ASSERT_NO_FATAL_FAILURE(program.Write("scenario/007scn.ini", Scenario()));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 check 0\n"
                    "+0 experiment 7\n"
                    "+0 wait idle\n"
                    "+0 action acDataProcess\n"
                    "+0 wait rows 600000\n"
                    "+0 click process pcProcess Ток от напряжения\n"
                    "+0 state chart.json\n"
                    "+0 action acChartCalcCoeff\n"
                    "+0 state fitted.json\n"
                    "+0 click process pcProcess Напряжение\n"
                    "+0 action acChartCalcCoeff\n"
                    "+0 state corners.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    struct Bound {
        const char* from;  // the step before
        const char* to;    // the state that answers
    };
    for (const Bound& b : {Bound{"+0 wait rows 600000: met", "+0 state chart.json: written"},
                           Bound{"+0 state chart.json: written", "+0 state fitted.json: written"},
                           Bound{"+0 state fitted.json: written", "+0 state corners.json: written"}}) {
        const qint64 from = LoggedAt(log, QString::fromUtf8(b.from)),
                     to = LoggedAt(log, QString::fromUtf8(b.to));
        ASSERT_GE(from, 0) << b.from;
        ASSERT_GE(to, 0) << b.to;
        EXPECT_LE(to - from, 10000) << b.from << " .. " << b.to;
    }

    // The chart of the current with its points, one pair of error bars each, drawn.
    const QJsonObject chart = Chart(program, "chart.json", 0);
    EXPECT_EQ(chart["points"].toArray().size(), kRows);
    EXPECT_EQ(chart["errors"].toArray().size(), kRows);
    EXPECT_TRUE(Shown(chart));
    // Fitted: the current is a tenth of the voltage.
    const QJsonObject fitted = Chart(program, "fitted.json", 0);
    EXPECT_EQ(fitted["coefficients"].toObject()["A"].toString(), "0.100");
    EXPECT_EQ(fitted["lineLegend"].toString(), "Y=0.100·X");
    EXPECT_TRUE(Shown(fitted));
    // The voltage's points fill the plot's every corner; the legend with the fitted line's equation is
    // drawn all the same.
    const QJsonObject corners = Chart(program, "corners.json", 1);
    EXPECT_TRUE(corners["lineLegend"].toString().startsWith("Y="))
        << corners["lineLegend"].toString().toStdString();
    EXPECT_TRUE(Shown(corners));
}
