#include "tCurveFitter.h"

#include <cmath>
#include <memory>

#include "Cp1251.h"
#include "FormatFloat.h"
#include "FormatSignificant.h"
#include "FormulaEvaluator.h"
#include "LeastSquares.h"
#include "Utils.h"
#include "tChartInterval.h"
#include "tDecimalPoint.h"
#include "tPointVariables.h"

namespace {

const QString kLine = QStringLiteral("Y=A·X+B");
const QString kProportional = QStringLiteral("Y=A·X");
const QString kParabolaWithOffset = QStringLiteral("Y=A·X^2+B·X+Yo");
const QString kSquaredCosine = QStringLiteral("Y=A·cos^2(W-Wo)");
const QString kParabola = QStringLiteral("Y=A·X^2+B·X");
const QString kConstant = QStringLiteral("Y=B");
const QString kRoot = QStringLiteral("Y=A·X^0.5");
const QString kSquare = QStringLiteral("Y=A·X^2");
// No pairs are collected for the periodic curve: its fit always reports too few data.
const QString kPeriodic = QStringLiteral("Y=A·cos(2п/T·t+B)");

// Below this an abscissa counts as zero where the rule divides by it.
constexpr double kTiny = 1e-6;

bool Checks(const QString& formula, const QByteArray& variables) {
    QByteArray text = cp1251::Encode(formula);
    return CheckFormula(text.data(), variables.constData()) == 0;
}

double Evaluate(const QString& formula, const QByteArray& variables) {
    QByteArray text = cp1251::Encode(formula);
    return EvaluateFormula(text.data(), variables.constData());
}

// A list continued with more entries.
QString Continued(const QString& list) {
    return list.isEmpty() || list.endsWith(u';') ? list : list + u';';
}

QString FourDecimals(double v) {
    return FormatFloat(QStringLiteral("0.0000"), v);
}

// Puts text in place of the first token of the legend; a negative text takes the place of a "+"
// before the token.
void PutInto(QString& legend, const QString& token, const QString& text) {
    const qsizetype at = legend.indexOf(token);
    if (at < 0) return;
    legend.replace(at, token.size(), text);
    if (text.startsWith(u'-') && at > 0 && legend.at(at - 1) == u'+') legend.remove(at - 1, 1);
}

void SetLine(tCurveFitter::tLines& lines, const QString& name, const QString& value) {
    for (auto& [n, v] : lines)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    lines.emplace_back(name, value);
}

}  // namespace

tCurveKeys tCurveKeys::Read(const std::function<QString(const QString& name)>& value, int chart, int item) {
    const QString k = QStringLiteral("Chart%1_Function%2_").arg(chart).arg(item);
    return {value(k + QStringLiteral("LineType")), value(k + QStringLiteral("InvX")),
            value(k + QStringLiteral("InvY")),     value(k + QStringLiteral("Func")),
            value(k + QStringLiteral("FormatA")),  value(k + QStringLiteral("FormatB")),
            value(k + QStringLiteral("InvA")),     value(k + QStringLiteral("InvB"))};
}

bool tCurveFitter::BuiltIn(const QString& label) {
    for (const QString* known : {&kLine, &kProportional, &kParabolaWithOffset, &kSquaredCosine, &kParabola,
                                 &kConstant, &kRoot, &kSquare, &kPeriodic})
        if (label == *known) return true;
    return false;
}

tCurveFitter::tCurveFitter(QString label, tCurveKeys keys, int chart)
    : label_(std::move(label)), keys_(std::move(keys)), chart_(chart), rule_(tRule::Formulas) {
    if (label_ == kLine)
        rule_ = tRule::Line;
    else if (label_ == kProportional)
        rule_ = tRule::Proportional;
    else if (label_ == kParabolaWithOffset || label_ == kSquaredCosine)
        rule_ = tRule::Defaulted;
    else if (label_ == kParabola)
        rule_ = tRule::Parabola;
    else if (label_ == kConstant)
        rule_ = tRule::Constant;
    else if (label_ == kRoot)
        rule_ = tRule::Root;
    else if (label_ == kSquare)
        rule_ = tRule::Square;
    else if (label_ == kPeriodic)
        rule_ = tRule::Periodic;
}

bool tCurveFitter::Collect(const std::vector<QPointF>& points, const tChartInterval& interval,
                           const QString& variables, std::vector<double>& x, std::vector<double>& y,
                           int& mode) const {
    // A point that is no number (an empty cell, a formula's failure) or an infinity takes no part.
    auto add = [&](double a, double b) {
        if (!std::isfinite(a) || !std::isfinite(b)) return;
        x.push_back(a);
        y.push_back(b);
    };
    x.reserve(points.size());
    y.reserve(points.size());
    switch (rule_) {
        case tRule::Line:
        case tRule::Proportional:
        case tRule::Constant:
            mode = rule_ == tRule::Line ? 1 : rule_ == tRule::Proportional ? 2 : 3;
            for (const QPointF& p : points)
                if (interval.Contains(p.x())) add(p.x(), p.y());
            return true;
        case tRule::Parabola:
            mode = 1;
            for (const QPointF& p : points)
                if (interval.Contains(p.x()) && std::fabs(p.x()) > kTiny) add(p.x(), p.y() / p.x());
            return true;
        case tRule::Root:
            mode = 2;
            for (const QPointF& p : points)
                if (interval.Contains(p.x()) && p.x() >= 0) add(std::sqrt(p.x()), p.y());
            return true;
        case tRule::Square:
            mode = 2;
            for (const QPointF& p : points)
                if (interval.Contains(p.x()) && p.y() >= 0) add(p.x() * p.x(), p.y());
            return true;
        case tRule::Periodic:
            mode = 1;
            return true;
        case tRule::Formulas:
            if (keys_.InvX.isEmpty() || keys_.InvY.isEmpty() || keys_.Func.isEmpty()) return false;
            break;
        case tRule::Defaulted:
            break;
    }

    // An empty line type is the full straight line; a text that is no whole number is no mode.
    mode = keys_.LineType.isEmpty() ? 1 : StrToIntDef(keys_.LineType, 0);
    // The formulas see the variable list followed by the point's "X" and "Y" to four decimals: the list
    // is read once, and each point sets the values of its last two entries.
    tPointVariables list(Continued(variables), {QStringLiteral("X"), QStringLiteral("Y")});
    // The evaluator upper-cases a formula in place, which leaves it the same for the next point.
    QByteArray invX = cp1251::Encode(keys_.InvX), invY = cp1251::Encode(keys_.InvY);
    for (const QPointF& p : points) {
        if (!interval.Contains(p.x())) continue;
        // A coordinate that is no number is a text without a value.
        list.Set(0, std::isfinite(p.x()), FixedValue(p.x(), 4));
        list.Set(1, std::isfinite(p.y()), FixedValue(p.y(), 4));
        double xs = p.x(), ys = 0;
        if (!invX.isEmpty() && EvaluateFormula(invX.data(), list.List(), xs) != 0) continue;
        if (!invY.isEmpty()) {
            if (EvaluateFormula(invY.data(), list.List(), ys) != 0) continue;
        } else if (std::fabs(p.x()) > kTiny) {
            ys = p.y() / p.x();
        } else {
            continue;
        }
        add(xs, ys);
    }
    return true;
}

QString tCurveFitter::TextOfA(double a) const {
    return keys_.FormatA.isEmpty() ? FormatSignificant(3, a) : FormatFloat(keys_.FormatA, a);
}

QString tCurveFitter::TextOfB(double b) const {
    return keys_.FormatB.isEmpty() ? FormatSignificant(3, b) : FormatFloat(keys_.FormatB, b);
}

tCurveFitter::tResult tCurveFitter::Fit(const std::vector<QPointF>& points, const tChartInterval& interval,
                                        const QString& variables, const tLines& coefficients, double axisMin,
                                        double axisMax) const {
    tResult r;
    std::vector<double> x, y;
    int mode = 0;
    if (!Collect(points, interval, variables, x, y, mode)) {
        r.Outcome = tOutcome::UnknownCurve;
        return r;
    }
    // The mode is checked here: a large line type would wrap round in the solver's byte.
    if (mode < 1 || mode > 3 ||
        !LeastSquaresFit(x, y, static_cast<unsigned char>(mode), &r.A, &r.B, &r.dA, &r.dB) ||
        !std::isfinite(r.A) || !std::isfinite(r.B)) {
        r = tResult{};
        return r;
    }
    r.Outcome = tOutcome::Fitted;

    const tDecimalPoint point;
    QString aText = TextOfA(r.A), bText = TextOfB(r.B);
    const QString dAText = FormatSignificant(3, r.dA), dBText = FormatSignificant(3, r.dB);
    r.Delta = QStringLiteral(" dA=") + dAText + QStringLiteral(" dB=") + dBText;
    r.Coefficients = coefficients;
    SetLine(r.Coefficients, QStringLiteral("A"), aText);
    SetLine(r.Coefficients, QStringLiteral("dA"), dAText);
    SetLine(r.Coefficients, QStringLiteral("B"), bText);
    SetLine(r.Coefficients, QStringLiteral("dB"), dBText);

    QString wText = Continued(variables);
    for (const auto& [name, value] : r.Coefficients)
        wText += QStringLiteral("Chart") + QString::number(chart_) + u'_' + name + u'=' + value + u';';
    const QByteArray w = cp1251::Encode(wText);

    // The legend may show other coefficients than the straight line's, which the list keeps.
    if (!keys_.InvA.isEmpty() && Checks(keys_.InvA, w)) aText = TextOfA(Evaluate(keys_.InvA, w));
    if (!keys_.InvB.isEmpty() && Checks(keys_.InvB, w)) bText = TextOfB(Evaluate(keys_.InvB, w));
    r.Legend = Legend(aText, bText, w);
    r.Curve = Curve(r.A, r.B, w, axisMin, axisMax);
    return r;
}

QString tCurveFitter::Legend(const QString& aText, const QString& bText, const QByteArray& w) const {
    QString legend = label_;
    const qsizetype a = legend.indexOf(u'A');
    if (a >= 0) legend.replace(a, 1, aText);
    PutInto(legend, QStringLiteral("B"), bText);
    // A missing source parameter evaluates to 0.
    if (legend.contains(QLatin1String("Yo")))
        PutInto(legend, QStringLiteral("Yo"),
                FormatSignificant(3, Evaluate(QStringLiteral(":Source_Yo"), w)));
    if (legend.contains(QLatin1String("Wo")))
        PutInto(legend, QStringLiteral("Wo"),
                FormatSignificant(3, Evaluate(QStringLiteral(":Source_Wo"), w)));
    return legend;
}

std::vector<QPointF> tCurveFitter::Curve(double a, double b, const QByteArray& w, double axisMin,
                                         double axisMax) const {
    std::vector<QPointF> curve;
    if (!(axisMax > axisMin)) return curve;
    const double step = (axisMax - axisMin) / 100;
    QByteArray base = w;
    if (!base.isEmpty() && !base.endsWith(';')) base += ';';
    double y = 0;
    // A hundred steps whatever the span: a span too small to move x in double precision still ends.
    for (int i = 0; i < 100; ++i) {
        const double x = axisMin + i * step;
        auto formula = [&](double& value) {
            const QByteArray e = base + "X=" + FourDecimals(x).toLatin1();
            if (!Checks(keys_.Func, e)) return false;
            value = Evaluate(keys_.Func, e);
            return true;
        };
        switch (rule_) {
            case tRule::Line:
                y = a * x + b;
                break;
            case tRule::Proportional:
                y = a * x;
                break;
            case tRule::Parabola:
                y = a * x * x + b * x;
                break;
            case tRule::Constant:
                y = b;
                break;
            case tRule::Root:
                // No real root left of zero: the curve starts at x = 0.
                if (x < 0) continue;
                y = a * std::sqrt(x);
                break;
            case tRule::Square:
                y = a * x * x;
                break;
            case tRule::Defaulted:
                // A formula that does not evaluate here keeps the previous ordinate.
                if (keys_.Func.isEmpty())
                    y = a * x * x + b * x;
                else
                    formula(y);
                break;
            case tRule::Formulas:
            case tRule::Periodic:
                if (!formula(y)) continue;
                break;
        }
        curve.emplace_back(x, y);
    }
    return curve;
}
