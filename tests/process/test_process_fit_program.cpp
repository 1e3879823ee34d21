// The shipped heating scenario in the real program: a simulated voltage sensor behind the stand-in
// FTDI driver fills the table, the user fits the voltage chart with a built-in and a formula curve and
// integrates the power chart, and the answer checks read the chart's coefficients.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "Cp1251.h"
#include "ProcessProgram.h"
#include "SimProgram.h"

namespace {

// The program's state is read with at(): a chart, check or point the state lacks (a window that
// failed to open) reads as empty, and the test fails on it rather than reading past the array.
QJsonObject Chart(const SimProgram& program, const char* state, int chart) {
    return program.State(state)["process"].toObject()["charts"].toArray().at(chart).toObject();
}

QJsonObject Check(const SimProgram& program, const char* state, int check) {
    return program.State(state)["process"].toObject()["checks"].toArray().at(check).toObject();
}

double Number(const QJsonValue& v) {
    return v.toString().toDouble();
}

// The slope and intercept of the points by least squares.
std::pair<double, double> Line(const std::vector<std::pair<double, double>>& points) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double a = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {a, (sy - a * sx) / n};
}

std::vector<std::pair<double, double>> PointsOf(const QJsonObject& chart) {
    std::vector<std::pair<double, double>> points;
    for (const QJsonValue& p : chart["points"].toArray())
        points.emplace_back(p.toArray().at(0).toDouble(), p.toArray().at(1).toDouble());
    return points;
}

// Equal to three significant digits.
void ExpectRoughly(double shown, double exact, const char* what) {
    EXPECT_NEAR(shown, exact, std::fabs(exact) * 0.006 + 1e-6) << what;
}

}  // namespace

TEST(ProcessFitProgram, MeasuredVoltageFittedAndItsPowerIntegrated) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
    ASSERT_NO_FATAL_FAILURE(program.Run(ExperimentChosen(202) + Measured(20) +
                                        "+0 click process pcProcess Напряжение\n"
                                        "+0 click process FuncType0 Y=A·X+B\n"
                                        "+0 action acChartCalcCoeff\n"
                                        "+0 click process pcProcess Измерения\n"
                                        "+0 click process dbgeTable 0\n"
                                        "+0 state line.json\n"
                                        "+0 click process pcProcess Напряжение\n"
                                        "+0 click process FuncType0 Y=B·e^(A·X)\n"
                                        "+0 action acChartCalcCoeff\n"
                                        "+0 state exponential.json\n"
                                        "+0 click process pcProcess Теплота\n"
                                        "+0 action acChartCalcSum\n"
                                        "+0 click process pcProcess Измерения\n"
                                        "+0 click process dbgeTable 1\n"
                                        "+0 state area.json\n"
                                        "+0 quit\n"));
    // The steps' results in the log, in the order the steps ran.
    const QByteArray log = program.Read("tarvel.log");
    qsizetype from = 0;
    for (const char* step :
         {"+0 click process pcProcess Напряжение: chosen", "+0 click process FuncType0 Y=A·X+B: chosen",
          "+0 action acChartCalcCoeff: done", "+0 click process dbgeTable 0: chosen",
          "+0 action acChartCalcCoeff: done", "+0 action acChartCalcSum: done"}) {
        const QByteArray line = cp1251::Encode(QString::fromUtf8(step));
        const qsizetype at = log.indexOf(line, from);
        EXPECT_GE(at, 0) << step;
        if (at >= 0) from = at + line.size();
    }

    // The straight line through the measured voltages, as the legend and the coefficients show it.
    const QJsonObject line = Chart(program, "line.json", 0);
    const auto points = PointsOf(line);
    ASSERT_GT(points.size(), 3u);
    const auto [a, b] = Line(points);
    const QJsonObject k = line["coefficients"].toObject();
    ExpectRoughly(Number(k["A"]), a, "A");
    ExpectRoughly(Number(k["B"]), b, "B");
    const QString bText = k["B"].toString();
    EXPECT_EQ(line["lineLegend"].toString(),
              "Y=" + k["A"].toString() + "·X" + (bText.startsWith('-') ? bText : "+" + bText));
    EXPECT_EQ(line["line"].toArray().size(), 100);
    EXPECT_TRUE(line["delta"].toString().startsWith(" dA=")) << line["delta"].toString().toStdString();
    // The check's answer is the chart's A.
    EXPECT_DOUBLE_EQ(Number(Check(program, "line.json", 0)["expected"]), Number(k["A"]));

    // The formula curve: a line of ln U; the legend shows e^B, the coefficients keep B.
    const QJsonObject exponential = Chart(program, "exponential.json", 0);
    const QJsonObject e = exponential["coefficients"].toObject();
    const QString legend = exponential["lineLegend"].toString();
    ASSERT_TRUE(legend.startsWith("Y=")) << legend.toStdString();
    ExpectRoughly(legend.section("·", 0, 0).mid(2).toDouble(), std::exp(Number(e["B"])), "e^B");
    EXPECT_TRUE(legend.endsWith("·e^(" + e["A"].toString() + "·X)")) << legend.toStdString();
    EXPECT_FALSE(exponential["line"].toArray().isEmpty());

    // The heat: the power's trapezoids over all points (the chart holds them from the last time on),
    // four strokes and a closing one per segment.
    const QJsonObject power = Chart(program, "area.json", 1);
    const auto watts = PointsOf(power);
    ASSERT_GT(watts.size(), 3u);
    double heat = 0;
    for (size_t i = 1; i < watts.size(); ++i)
        heat += std::fabs(watts[i].first - watts[i - 1].first) * (watts[i].second + watts[i - 1].second) / 2;
    const QString sum = power["coefficients"].toObject()["Sum"].toString();
    ExpectRoughly(sum.toDouble(), heat, "Sum");
    EXPECT_EQ(power["lineLegend"].toString(), "Площадь = " + sum);
    EXPECT_EQ(power["line"].toArray().size(), int(watts.size() - 1) * 10);
    EXPECT_DOUBLE_EQ(Number(Check(program, "area.json", 1)["expected"]), sum.toDouble());
    if (QFile::exists(program.Path("boxes.txt"))) {
        EXPECT_FALSE(program.Read("boxes.txt").contains("Невозможно"));
    }
}

// A fitted chart whose interval is then moved with the mouse (the interval button pressed, the end
// set with the left button, the begin with the right one) is fitted again at once: the fit stays
// offered, without choosing the curve type again.
TEST(ProcessFitProgram, AMovedIntervalIsFittedAgain) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayScenarioProgram(program));
    ASSERT_NO_FATAL_FAILURE(program.Run(ExperimentChosen(202) + Measured(20) +
                                        "+0 action acDataProcess\n"
                                        "+0 click process pcProcess Напряжение\n"
                                        "+0 click process FuncType0 Y=A·X+B\n"
                                        "+0 action acChartCalcCoeff\n"
                                        "+0 state fitted.json\n"
                                        "+0 click process tbChartInterval\n"
                                        "+0 click process Plot0 150,20 right\n"
                                        "+0 click process Plot0 2000,20\n"
                                        "+0 action acChartCalcCoeff\n"
                                        "+0 state moved.json\n"
                                        "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_EQ(log.count("+0 action acChartCalcCoeff: done"), 2) << log.toStdString();
    EXPECT_TRUE(log.contains("+0 click process tbChartInterval: clicked")) << log.toStdString();

    // Two points at least between the markers; the fit over them is drawn.
    const QJsonObject moved = Chart(program, "moved.json", 0);
    const auto points = PointsOf(moved);
    ASSERT_GT(points.size(), 3u);
    const QJsonArray interval = moved["interval"].toArray();
    ASSERT_EQ(interval.size(), 2);
    int inside = 0;
    for (const auto& [x, y] : points) inside += interval[0].toDouble() <= x && x <= interval[1].toDouble();
    EXPECT_GE(inside, 2);
    EXPECT_EQ(moved["line"].toArray().size(), 100);
    EXPECT_FALSE(moved["lineLegend"].toString().isEmpty());
}
