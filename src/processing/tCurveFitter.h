#pragma once
// Fits a curve of a chart's curve type to the chart's points by linear least squares and writes what
// the chart shows of it: the coefficient texts, the deviation caption, the legend and the drawn curve.
//
// Six labels have fixed rules ("Y=A·X+B", "Y=A·X", "Y=A·X^2+B·X", "Y=B", "Y=A·X^0.5", "Y=A·X^2");
// "Y=A·X^2+B·X+Yo" and "Y=A·cos^2(W-Wo)" have defaults that the curve's formulas override; any other
// label is wholly defined by its formulas, which turn it into a straight-line problem (InvX, InvY and
// LineType), draw it (Func) and, optionally, turn the straight line's coefficients into the legend's
// (InvA, InvB). Formulas see the variable list of the chart's window with the point's "X" and "Y",
// both rounded to four decimals, and after the fit the coefficients as Chart<c>_<name>.
#include <QPointF>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class tChartInterval;

// The formulas and formats of one curve type; an empty text is an absent key.
struct tCurveKeys {
    QString LineType, InvX, InvY, Func, FormatA, FormatB, InvA, InvB;

    // The keys Chart<chart>_Function<item> + "_LineType", "_InvX", ... as value() reads them.
    static tCurveKeys Read(const std::function<QString(const QString& name)>& value, int chart, int item);
};

class tCurveFitter {
public:
    enum class tOutcome {
        Fitted,
        UnknownCurve,  // a label of no fixed rule without InvX, InvY and Func
        TooFewData,    // the least squares found no line: too few points, all X' equal, a bad LineType
    };
    // The name=value lines of the chart's coefficient list, in order.
    using tLines = std::vector<std::pair<QString, QString>>;

    struct tResult {
        tOutcome Outcome = tOutcome::TooFewData;
        double A = 0, B = 0, dA = 0, dB = 0;
        // The coefficient list after the fit: "A", "dA", "B" and "dB" set to the straight line's texts,
        // its other lines kept.
        tLines Coefficients;
        QString Delta;   // " dA=<dA> dB=<dB>"
        QString Legend;  // the label with the coefficients put in
        std::vector<QPointF> Curve;
    };

    tCurveFitter(QString label, tCurveKeys keys, int chart);

    // points: the chart's data points in series order; variables: the window's variable list;
    // coefficients: the chart's coefficient list before the fit; the curve is drawn from axisMin in
    // hundredths of the axis span, up to but not including axisMax.
    tResult Fit(const std::vector<QPointF>& points, const tChartInterval& interval, const QString& variables,
                const tLines& coefficients, double axisMin, double axisMax) const;

    // Whether the label has a rule of its own (formulas, if given, only adjust it).
    static bool BuiltIn(const QString& label);

private:
    // Defaulted: the two labels whose formulas may replace their defaults; Formulas: a label that is
    // nothing but its formulas.
    enum class tRule { Line, Proportional, Parabola, Constant, Root, Square, Defaulted, Periodic, Formulas };

    // The pairs (X', Y') of the points in the interval, and the straight-line mode; false for an
    // unknown curve.
    bool Collect(const std::vector<QPointF>& points, const tChartInterval& interval, const QString& variables,
                 std::vector<double>& x, std::vector<double>& y, int& mode) const;
    QString TextOfA(double a) const;
    QString TextOfB(double b) const;
    QString Legend(const QString& aText, const QString& bText, const QByteArray& w) const;
    std::vector<QPointF> Curve(double a, double b, const QByteArray& w, double axisMin, double axisMax) const;

    QString label_;
    tCurveKeys keys_;
    int chart_;
    tRule rule_;
};
