#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "FormatFloat.h"
#include "FormulaEvaluator.h"
#include "LeastSquares.h"
#include "NumberFormat.h"
#include "SeparatorScope.h"
#include "tChartInterval.h"
#include "tCurveFitter.h"

namespace {

using Outcome = tCurveFitter::tOutcome;
using Points = std::vector<QPointF>;

tCurveFitter::tResult FitOver(const QString& label, const Points& points, const tCurveKeys& keys = {},
                              std::optional<double> begin = std::nullopt,
                              std::optional<double> end = std::nullopt, const QString& variables = {}) {
    return tCurveFitter(label, keys, 0)
        .Fit(points, tChartInterval::Of(points, begin, end), variables, {}, 0, 10);
}

QString Line(const tCurveFitter::tResult& r, const QString& name) {
    for (const auto& [n, v] : r.Coefficients)
        if (n == name) return v;
    return QStringLiteral("<none>");
}

}  // namespace

TEST(CurveFitter, OnePointFitsOnlyTheCurvesOfOneCoefficient) {
    const Points one{{2, 6}};
    struct Case {
        const char* label;
        Outcome outcome;
        double a, b;
    } cases[] = {
        {"Y=A·X+B", Outcome::TooFewData, 0, 0},
        {"Y=A·X", Outcome::Fitted, 3, 0},
        {"Y=B", Outcome::Fitted, 0, 6},
    };
    for (const Case& c : cases) {
        const auto r = FitOver(QString::fromUtf8(c.label), one);
        EXPECT_EQ(r.Outcome, c.outcome) << c.label;
        EXPECT_DOUBLE_EQ(r.A, c.a) << c.label;
        EXPECT_DOUBLE_EQ(r.B, c.b) << c.label;
        if (c.outcome != Outcome::Fitted) {
            EXPECT_TRUE(r.Curve.empty());
            EXPECT_TRUE(r.Coefficients.empty());
        }
    }
}

TEST(CurveFitter, IntervalIsTheSameWithSwappedMarkersAndHoldsItsEnds) {
    const Points points{{0, 0}, {1, 5}, {2, 7}, {3, 9}, {4, 40}};
    const auto inOrder = FitOver(QStringLiteral("Y=A·X+B"), points, {}, 1.0, 3.0);
    const auto swapped = FitOver(QStringLiteral("Y=A·X+B"), points, {}, 3.0, 1.0);
    // The points at 1, 2 and 3, the two on the markers included: Y = 2X + 3.
    for (const auto& r : {inOrder, swapped}) {
        ASSERT_EQ(r.Outcome, Outcome::Fitted);
        EXPECT_NEAR(r.A, 2, 1e-12);
        EXPECT_NEAR(r.B, 3, 1e-12);
        EXPECT_NEAR(r.dA, 0, 1e-12);
    }
    // Hidden markers: the points' extremes.
    const tChartInterval all = tChartInterval::Of(points, std::nullopt, std::nullopt);
    EXPECT_EQ(all.Low(), 0);
    EXPECT_EQ(all.High(), 4);
    const tChartInterval half = tChartInterval::Of(points, std::nullopt, -1.0);
    EXPECT_EQ(half.Low(), -1);
    EXPECT_EQ(half.High(), 0);
}

TEST(CurveFitter, BuiltInCurvesLeaveOutThePointsTheirRuleCannotUse) {
    // Each set lies on its curve except one point that the rule must not use.
    struct Case {
        const char* label;
        Points points;
        double a, b;
    } cases[] = {
        // A negative ordinate, whatever its abscissa.
        {"Y=A·X^2", {{1, 2}, {2, 8}, {3, -50}}, 2, 0},
        // A negative abscissa.
        {"Y=A·X^0.5", {{1, 3}, {4, 6}, {-4, 100}}, 3, 0},
        // The abscissa 0, where Y/X has no value.
        {"Y=A·X^2+B·X", {{0, 100}, {1, 3}, {2, 10}}, 2, 1},
    };
    for (const Case& c : cases) {
        const auto r = FitOver(QString::fromUtf8(c.label), c.points);
        ASSERT_EQ(r.Outcome, Outcome::Fitted) << c.label;
        EXPECT_NEAR(r.A, c.a, 1e-12) << c.label;
        EXPECT_NEAR(r.B, c.b, 1e-12) << c.label;
    }
}

TEST(CurveFitter, LegendTakesTheFormattedCoefficients) {
    struct Case {
        const char* label;
        Points points;
        const char* formatA;
        const char* formatB;
        const char* legend;
    } cases[] = {
        {"Y=A·X+B", {{0, 3}, {1, 5}}, "0", "0", "Y=2·X+3"},
        // The minus sign takes the place of the "+".
        {"Y=A·X+B", {{0, -3}, {1, -1}}, "0", "0", "Y=2·X-3"},
        {"Y=B", {{0, -1}, {1, -2}}, "", "0.0", "Y=-1.5"},
        // Three significant digits without a format.
        {"Y=A·X+B", {{0, 0.5}, {1, 1.734}}, "", "", "Y=1.23·X+0.500"},
    };
    // The legend is written with '.' whatever separator the tables use, which the fit leaves as it was.
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        const SeparatorScope tables(separator);
        for (const Case& c : cases) {
            tCurveKeys keys;
            keys.FormatA = QString::fromUtf8(c.formatA);
            keys.FormatB = QString::fromUtf8(c.formatB);
            const auto r = FitOver(QString::fromUtf8(c.label), c.points, keys);
            ASSERT_EQ(r.Outcome, Outcome::Fitted) << c.legend;
            EXPECT_EQ(r.Legend, QString::fromUtf8(c.legend)) << "tables with " << separator.toLatin1();
            EXPECT_EQ(DecimalSeparator(), separator);
        }
    }
}

TEST(CurveFitter, CoefficientsAndDeviationsAsTexts) {
    // Y = 2X + 1 with a residual: the list keeps its other lines and gains the four in order.
    const Points points{{0, 1}, {1, 3.1}, {2, 4.9}, {3, 7}};
    const auto r =
        tCurveFitter(QStringLiteral("Y=A·X+B"), {}, 0)
            .Fit(points, tChartInterval::Of(points, std::nullopt, std::nullopt), {},
                 {{QStringLiteral("Sum"), QStringLiteral("12.0")}, {QStringLiteral("a"), "9"}}, 0, 3);
    ASSERT_EQ(r.Outcome, Outcome::Fitted);
    ASSERT_EQ(r.Coefficients.size(), 5u);
    EXPECT_EQ(r.Coefficients[0].first, "Sum");
    EXPECT_EQ(r.Coefficients[1], (std::pair<QString, QString>{"a", "1.98"}));  // any letter case
    EXPECT_EQ(Line(r, "dA"), "0.0300");
    EXPECT_EQ(Line(r, "B"), "1.03");
    EXPECT_EQ(Line(r, "dB"), "0.0335");
    EXPECT_EQ(r.Delta, " dA=0.0300 dB=0.0335");
}

TEST(CurveFitter, CurveSpansTheAxisInHundredths) {
    const Points points{{4, 9}, {5, 11}};
    const auto r = tCurveFitter(QStringLiteral("Y=A·X+B"), {}, 0)
                       .Fit(points, tChartInterval::Of(points, std::nullopt, std::nullopt), {}, {}, -1, 9);
    ASSERT_EQ(r.Curve.size(), 100u);
    EXPECT_EQ(r.Curve.front(), QPointF(-1, -1));
    EXPECT_NEAR(r.Curve.back().x(), 8.9, 1e-12);
    EXPECT_NEAR(r.Curve.back().y(), 18.8, 1e-12);
    // A span too small to move the abscissa still ends after a hundred points; none when it is empty.
    EXPECT_EQ(
        tCurveFitter(QStringLiteral("Y=A·X+B"), {}, 0)
            .Fit(points, tChartInterval::Of(points, std::nullopt, std::nullopt), {}, {}, 1e17, 1e17 + 64)
            .Curve.size(),
        100u);
    EXPECT_TRUE(tCurveFitter(QStringLiteral("Y=A·X+B"), {}, 0)
                    .Fit(points, tChartInterval::Of(points, std::nullopt, std::nullopt), {}, {}, 3, 3)
                    .Curve.empty());
    // The root has no point left of zero.
    const auto root = tCurveFitter(QStringLiteral("Y=A·X^0.5"), {}, 0)
                          .Fit(points, tChartInterval::Of(points, std::nullopt, std::nullopt), {}, {}, -5, 5);
    ASSERT_EQ(root.Curve.size(), 50u);
    EXPECT_NEAR(root.Curve.front().x(), 0, 1e-12);
}

TEST(CurveFitter, CurvesOfFormulas) {
    SetDecimalSeparator(u',');
    // Y = B·e^(A·X) as a straight line of ln Y; the legend shows e^B, the list keeps B; a point whose
    // logarithm has no value is skipped.
    tCurveKeys keys;
    keys.InvX = QStringLiteral(":X");
    keys.InvY = QStringLiteral("LN(:Y)");
    keys.Func = QStringLiteral("EXP(:Chart2_B)*EXP(:Chart2_A*:X)");
    keys.InvB = QStringLiteral("EXP(:Chart2_B)");
    const Points points{{0, 2}, {1, 2 * std::exp(0.5)}, {2, 2 * std::exp(1.0)}, {3, -1}};
    const auto r = tCurveFitter(QStringLiteral("Y=B·e^(A·X)"), keys, 2)
                       .Fit(points, tChartInterval::Of(points, std::nullopt, std::nullopt),
                            QStringLiteral("k=1"), {}, 0, 2);
    ASSERT_EQ(r.Outcome, Outcome::Fitted);
    EXPECT_NEAR(r.A, 0.5, 1e-4);
    EXPECT_EQ(r.Legend, QStringLiteral("Y=2.00·e^(0.500·X)"));
    EXPECT_EQ(Line(r, "B"), "0.693");
    ASSERT_EQ(r.Curve.size(), 100u);
    EXPECT_NEAR(r.Curve[50].y(), 2 * std::exp(0.5), 0.01);
    // The separator the program had comes back.
    EXPECT_EQ(DecimalSeparator(), u',');
    SetDecimalSeparator(u'.');

    // Formulas see the point's coordinates to four decimals: 0.00004 is 0.
    tCurveKeys rounded;
    rounded.InvX = QStringLiteral(":X");
    rounded.InvY = QStringLiteral(":X*1000+:Y");
    rounded.Func = QStringLiteral(":X");
    const Points tiny{{0.00004, 1}, {1, 2}};
    const auto t = tCurveFitter(QStringLiteral("Y=tiny"), rounded, 0)
                       .Fit(tiny, tChartInterval::Of(tiny, std::nullopt, std::nullopt), {}, {}, 0, 1);
    ASSERT_EQ(t.Outcome, Outcome::Fitted);
    EXPECT_NEAR(t.B, 1, 1e-9);  // the first pair is (0.00004, 1), not (0.00004, 1.04)
}

// A curve of formulas reads each point as its variable list written out as text would give it: the
// window's variables, then "X" and "Y" to four decimals. Fitted through that text, pair by pair, the
// same points give the same coefficients to the last bit, for formulas that fail at some points
// (division by zero, a logarithm or root of a negative number), at every point (an unknown name, a
// syntax error), and with a window variable "X" that the point's own does not replace.
TEST(CurveFitter, FormulasReadEachPointAsItsText) {
    struct Case {
        const char* label;
        const char* invX;
        const char* invY;
        const char* lineType;
        const char* variables;
        std::optional<double> begin;
        bool fits;  // whether enough pairs remain for a line
    };
    const Case cases[] = {
        {"Y=B·e^(A·X)", ":X", "LN(:Y)", "", "k=1", std::nullopt, true},
        {"Y=A/X+B", "1/:X", ":Y", "", "", std::nullopt, true},
        {"Y=A·X^4", ":X*:X", "SQRT(:Y)*:K", "2", "K=2;", 0.001, true},
        {"Y=shadowed", ":Y", ":X+:Y*[:X*3]", "", "X=7;K=1", std::nullopt, true},
        {"Y=IF", "MOD(:X*1000,7)", "IF(:Y>0,:Y,-:Y)/(:X-1)", "", "", -0.5, true},
        {"Y=A·X^2+B·X+Yo", ":X*2", "", "", "Source_Yo=1", std::nullopt, true},
        {"Y=unknown", ":X", ":NOPE+:Y", "", "", std::nullopt, false},
        {"Y=broken", ":X", "(:Y", "", "", std::nullopt, false},
    };
    Points points{{0, 1},
                  {0.00004, 2},
                  {0.00125, -0.00125},
                  {-0.00125, 0.00015},
                  {1.00005, 3.00005},
                  {2.675, 0},
                  {-2.675, -1},
                  {1, 1e5 + 0.00005},
                  {std::nan(""), 1},
                  {3, std::nan("")},
                  {123.45675, 0.99995}};
    for (int i = 0; i < 200; ++i) points.emplace_back((i % 40) * 0.0125 - 0.1, 0.37 * i - 20);
    SetDecimalSeparator(u'.');
    for (const Case& c : cases) {
        tCurveKeys keys;
        keys.InvX = QString::fromLatin1(c.invX);
        keys.InvY = QString::fromLatin1(c.invY);
        keys.LineType = QString::fromLatin1(c.lineType);
        keys.Func = QStringLiteral(":X");
        const QString variables = QString::fromLatin1(c.variables);
        const tChartInterval interval = tChartInterval::Of(points, c.begin, std::nullopt);
        std::vector<double> xs, ys;
        for (const QPointF& p : points) {
            if (!interval.Contains(p.x())) continue;
            QString text = variables;
            if (!text.isEmpty() && !text.endsWith(u';')) text += u';';
            text += QStringLiteral("X=") + FormatFloat(QStringLiteral("0.0000"), p.x()) +
                    QStringLiteral(";Y=") + FormatFloat(QStringLiteral("0.0000"), p.y());
            const QByteArray list = text.toLatin1();
            auto evaluate = [&](const char* formula, double& value) {
                QByteArray f(formula);
                if (CheckFormula(f.data(), list.constData()) != 0) return false;
                value = EvaluateFormula(f.data(), list.constData());
                return true;
            };
            double x = p.x(), y = 0;
            if (*c.invX && !evaluate(c.invX, x)) continue;
            if (*c.invY) {
                if (!evaluate(c.invY, y)) continue;
            } else if (std::fabs(p.x()) > 1e-6) {
                y = p.y() / p.x();
            } else {
                continue;
            }
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            xs.push_back(x);
            ys.push_back(y);
        }
        double a = 0, b = 0, da = 0, db = 0;
        const int mode = *c.lineType ? std::atoi(c.lineType) : 1;
        const bool fitted = LeastSquaresFit(xs, ys, static_cast<unsigned char>(mode), &a, &b, &da, &db);
        const auto r =
            tCurveFitter(QString::fromUtf8(c.label), keys, 0).Fit(points, interval, variables, {}, 0, 1);
        ASSERT_EQ(fitted, c.fits) << c.label;
        ASSERT_EQ(r.Outcome, fitted ? Outcome::Fitted : Outcome::TooFewData) << c.label;
        EXPECT_EQ(r.A, a) << c.label;
        EXPECT_EQ(r.B, b) << c.label;
        EXPECT_EQ(r.dA, da) << c.label;
        EXPECT_EQ(r.dB, db) << c.label;
    }
}

TEST(CurveFitter, LabelsWithoutARuleOrWithTooFewData) {
    const Points points{{1, 1}, {2, 2}, {3, 3}};
    tCurveKeys noFunc;
    noFunc.InvX = QStringLiteral(":X");
    noFunc.InvY = QStringLiteral(":Y");
    EXPECT_EQ(FitOver(QStringLiteral("Y=C·X"), points, noFunc).Outcome, Outcome::UnknownCurve);
    // The periodic curve is known but collects no pair, whatever its formulas.
    tCurveKeys all = noFunc;
    all.Func = QStringLiteral(":X");
    EXPECT_EQ(FitOver(QStringLiteral("Y=A·cos(2п/T·t+B)"), points, all).Outcome, Outcome::TooFewData);
    EXPECT_EQ(FitOver(QStringLiteral("Y=C·X"), points, all).Outcome, Outcome::Fitted);
    // Line types that are no mode.
    for (const char* type : {"4", "x", "257"}) {
        tCurveKeys k = all;
        k.LineType = QString::fromLatin1(type);
        EXPECT_EQ(FitOver(QStringLiteral("Y=C·X"), points, k).Outcome, Outcome::TooFewData) << type;
    }
    // All abscissas equal.
    EXPECT_EQ(FitOver(QStringLiteral("Y=A·X+B"), {{1, 1}, {1, 2}}).Outcome, Outcome::TooFewData);
}

TEST(CurveFitter, OffsetCurvesShowTheSourceParameter) {
    // Y = A·X^2 + B·X + Yo by default as a line of Y/X; the legend takes Yo from the source list.
    const Points points{{1, 3}, {2, 10}, {3, 21}};
    const auto r = FitOver(QStringLiteral("Y=A·X^2+B·X+Yo"), points, {}, std::nullopt, std::nullopt,
                           QStringLiteral("Source_Yo=-4.5"));
    ASSERT_EQ(r.Outcome, Outcome::Fitted);
    EXPECT_EQ(r.Legend, QStringLiteral("Y=2.00·X^2+1.00·X-4.50"));
    // Without the parameter it shows as 0; the cosine's "Wo" follows the same rule.
    EXPECT_EQ(FitOver(QStringLiteral("Y=A·X^2+B·X+Yo"), points).Legend,
              QStringLiteral("Y=2.00·X^2+1.00·X+0"));
    const auto cosine = FitOver(QStringLiteral("Y=A·cos^2(W-Wo)"), points, {}, std::nullopt, std::nullopt,
                                QStringLiteral("Source_Wo=30;"));
    EXPECT_EQ(cosine.Legend, QStringLiteral("Y=2.00·cos^2(W-30.0)"));
    // Its curve is A·x² + B·x without a formula.
    EXPECT_NEAR(cosine.Curve[10].y(), 3, 1e-12);  // at x = 1
}

TEST(CurveFitter, PointsThatAreNoNumberTakeNoPart) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // Y = 2X + 3 through the points that are numbers.
    const Points mixed{{nan, 1}, {0, 3}, {1, 5}, {2, nan}, {3, 9}, {inf, 4}, {4, -inf}};
    const auto r = FitOver(QStringLiteral("Y=A·X+B"), mixed);
    ASSERT_EQ(r.Outcome, Outcome::Fitted);
    EXPECT_NEAR(r.A, 2, 1e-12);
    EXPECT_NEAR(r.B, 3, 1e-12);
    EXPECT_FALSE(r.Legend.contains(QStringLiteral("NAN"), Qt::CaseInsensitive));
    // Too few points that are numbers: no curve, no coefficients.
    for (const Points& few : {Points{{0, nan}, {1, 5}}, Points{{nan, nan}, {nan, 2}}}) {
        const auto none = FitOver(QStringLiteral("Y=A·X+B"), few);
        EXPECT_EQ(none.Outcome, Outcome::TooFewData);
        EXPECT_TRUE(none.Curve.empty());
        EXPECT_TRUE(none.Coefficients.empty());
    }
}
