// The chart commands that compute from the points: the curve fitted by least squares over the chart's
// interval, and the area under the points. Both draw into the chart's curve series, so one replaces
// the other, and both write their coefficients into the chart's coefficient list, from which formulas
// read them as Chart<c>_<name>.
#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "StringTable.h"
#include "TValueListEditor.h"
#include "TfmProcess.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tChartInterval.h"
#include "tCurveFitter.h"
#include "tLegendBox.h"
#include "tLineArea.h"

namespace {

// The components of chart c that the two commands use; any of them may be missing.
struct tChartParts {
    Tsp_XYLine* Line = nullptr;
    Tsp_XYLine* Points = nullptr;
    QComboBox* FuncType = nullptr;
    TValueListEditor* CoeffHolder = nullptr;
    TValueListEditor* FuncHolder = nullptr;
    Tsp_LineMarker* Begin = nullptr;
    Tsp_LineMarker* End = nullptr;
    QLabel* Delta = nullptr;
};

tChartParts PartsOf(const TfmProcess& w, int c) {
    // No chart page shown (the table's page): no chart has parts to look up by name.
    if (c < 0) return {};
    tChartParts p;
    p.Line = w.ChartControl<Tsp_XYLine>("Line", c);
    p.Points = w.ChartControl<Tsp_XYLine>("Points", c);
    p.FuncType = w.ChartControl<QComboBox>("FuncType", c);
    p.CoeffHolder = w.ChartControl<TValueListEditor>("CoeffHolder", c);
    p.FuncHolder = w.ChartControl<TValueListEditor>("FuncHolder", c);
    p.Begin = w.ChartControl<Tsp_LineMarker>("bMarker", c);
    p.End = w.ChartControl<Tsp_LineMarker>("eMarker", c);
    p.Delta = w.ChartControl<QLabel>("lbDelta", c);
    return p;
}

// The series' points with finite coordinates: a point that is no number takes no part in a fit, an
// area or the interval they lie in.
std::vector<QPointF> PointsOf(const Tsp_XYLine* series) {
    std::vector<QPointF> points;
    points.reserve(series->Count());
    // Read into the one list (a million points' copy is mostly memory touched for the first time).
    for (int k = 0; k < series->Count(); ++k) {
        const double x = series->X(k), y = series->Y(k);
        if (std::isfinite(x) && std::isfinite(y)) points.emplace_back(x, y);
    }
    return points;
}

std::optional<double> ShownAt(const Tsp_LineMarker* marker) {
    if (marker && marker->Visible()) return marker->Position();
    return std::nullopt;
}

tChartInterval IntervalOf(const tChartParts& p, const std::vector<QPointF>& points) {
    return tChartInterval::Of(points, ShownAt(p.Begin), ShownAt(p.End));
}

// How many of the series' points take part in a fit over the chart's interval, counted up to 2. Read
// from the series in place: the command's state is asked for often, and the points may be millions.
int PointsInInterval(const tChartParts& p) {
    const Tsp_XYLine* series = p.Points;
    if (series->Count() < 2) return series->Count();
    const std::optional<double> begin = ShownAt(p.Begin), end = ShownAt(p.End);
    auto finite = [series](int k) { return std::isfinite(series->X(k)) && std::isfinite(series->Y(k)); };
    int found = 0;
    if (!begin && !end) {
        // The interval spans the points: every finite point is in it.
        for (int k = 0; k < series->Count() && found < 2; ++k)
            if (finite(k)) ++found;
        return found;
    }
    // The ends of the points, where a marker is hidden.
    double smallest = 0, largest = 0;
    bool any = false;
    for (int k = 0; k < series->Count() && !(begin && end); ++k) {
        if (!finite(k)) continue;
        const double x = series->X(k);
        smallest = any ? std::min(smallest, x) : x;
        largest = any ? std::max(largest, x) : x;
        any = true;
    }
    const tChartInterval interval = tChartInterval::Between(smallest, largest, begin, end);
    for (int k = 0; k < series->Count(); ++k)
        if (finite(k) && interval.Contains(series->X(k)) && ++found == 2) break;
    return found;
}

// The curve series emptied and without legend, and the warning that the data do not suffice.
void NoCurve(Tsp_XYLine* line, const QString& text) {
    line->Clear();
    line->SetLegend(QString());
    MessageBox(text, LoadStr(20001), MB_LAB_STYLE | MB_ICONWARNING);
}

// Repainting of the curve series held off while it is refilled; afterwards it is drawn over the
// other series.
class tRefill {
public:
    explicit tRefill(Tsp_XYLine* line) : line_(line) { line_->SetLockInvalidate(true); }
    ~tRefill() {
        line_->SetLockInvalidate(false);
        line_->BringToFront();
    }
    tRefill(const tRefill&) = delete;
    tRefill& operator=(const tRefill&) = delete;

private:
    Tsp_XYLine* line_;
};

}  // namespace

void TfmProcess::CreateFitActions() {
    QAction* fit = acChartCalcCoeff;
    fit->setToolTip(QStringLiteral("Подбирает наилучшую кривую по методу наименьших квадратов"));
    fit->setStatusTip(fit->toolTip());
    alMain->SetExecute(fit, [this](QAction*) { acChartCalcCoeffExecute(); });
    alMain->SetUpdate(fit, [this](QAction* a) { acChartCalcCoeffUpdate(a); });
    QAction* sum = acChartCalcSum;
    sum->setToolTip(QStringLiteral("Вычислить площадь под кривой"));
    sum->setStatusTip(sum->toolTip());
    alMain->SetExecute(sum, [this](QAction*) { acChartCalcSumExecute(); });
    alMain->SetUpdate(sum, [this](QAction* a) { acChartCalcSumUpdate(a); });
}

void TfmProcess::acChartCalcCoeffUpdate(QAction* sender) {
    const tChartParts p = PartsOf(*this, ActiveChart());
    // Offered whenever a curve type is chosen and the interval holds points to fit: also over a drawn
    // curve, which a moved interval or another curve type makes out of date.
    sender->setEnabled(p.Line && p.FuncType && !p.FuncType->isHidden() && p.FuncType->currentIndex() >= 0 &&
                       p.Points && PointsInInterval(p) > 1);
}

void TfmProcess::acChartCalcSumUpdate(QAction* sender) {
    const tChartParts p = PartsOf(*this, ActiveChart());
    sender->setEnabled(p.Line && p.Points && p.Points->Count() > 1);
}

void TfmProcess::FuncType0Change() {
    const tChartParts p = PartsOf(*this, ActiveChart());
    if (p.Line) p.Line->Clear();
    if (p.Delta) p.Delta->clear();
    UpdateActions();
}

void TfmProcess::acChartCalcCoeffExecute() {
    const int c = ActiveChart();
    const tChartParts p = PartsOf(*this, c);
    if (!p.Line || !p.Points || !p.FuncType || !p.CoeffHolder || !p.FuncHolder) return;
    SetCurveKeys(c, p.FuncType->currentIndex(), p.FuncHolder);
    const TValueListEditor* options = p.FuncHolder;
    const tCurveKeys keys = tCurveKeys::Read([options](const QString& name) { return options->Value(name); },
                                             c, p.FuncType->currentIndex());
    tCurveFitter::tLines coefficients;
    for (int r = 0; r < p.CoeffHolder->rowCount(); ++r) {
        const QTableWidgetItem* value = p.CoeffHolder->item(r, 1);
        coefficients.emplace_back(p.CoeffHolder->Key(r), value ? value->text() : QString());
    }
    const std::vector<QPointF> points = PointsOf(p.Points);
    const Tsp_Axis* axis = p.Points->XAxis();
    const tCurveFitter::tResult result =
        tCurveFitter(p.FuncType->currentText(), keys, c)
            .Fit(points, IntervalOf(p, points), BaseVariables(), coefficients, axis ? axis->Min() : 0,
                 axis ? axis->Max() : 0);

    switch (result.Outcome) {
        case tCurveFitter::tOutcome::UnknownCurve:
            throw Exception(LoadStr(6227));
        case tCurveFitter::tOutcome::TooFewData:
            NoCurve(p.Line, LoadStr(6228));
            return;
        case tCurveFitter::tOutcome::Fitted:
            break;
    }
    {
        const tRefill refill(p.Line);
        p.Line->Clear();
        if (p.Delta && !p.Delta->isHidden()) p.Delta->setText(result.Delta);
        for (const auto& [name, value] : result.Coefficients) p.CoeffHolder->SetValue(name, value);
        // The curve type's label, as the settings write it, with the coefficients put in.
        p.Line->SetWrittenLegend(result.Legend);
        for (const QPointF& at : result.Curve) p.Line->AddXY(at.x(), at.y());
    }
    UpdateActions();
}

void TfmProcess::acChartCalcSumExecute() {
    const int c = ActiveChart();
    const tChartParts p = PartsOf(*this, c);
    if (!p.Line || !p.Points) return;
    const std::vector<QPointF> points = PointsOf(p.Points);
    if (points.size() < 2) {
        NoCurve(p.Line, LoadStr(6229));
        return;
    }
    const QString strokes =
        p.FuncHolder ? p.FuncHolder->Value(QStringLiteral("Chart%1_SumIntervalCount").arg(c)) : QString();
    const tLineArea area(points, IntervalOf(p, points), tLineArea::StrokesOf(strokes));
    const tRefill refill(p.Line);
    p.Line->Clear();
    p.Line->SetLegend({Tsp_XYDataSeries::OwnText(tLineArea::LegendWord()),
                       Tsp_XYDataSeries::WrittenText(QStringLiteral(" = ") + area.Text())});
    if (p.CoeffHolder) p.CoeffHolder->SetValue(QStringLiteral("Sum"), area.Text());
    for (const QPointF& at : area.Hatch()) p.Line->AddXY(at.x(), at.y());
}

void TfmProcess::AddFitState(int j, QJsonObject& chart) const {
    const tChartParts p = PartsOf(*this, j);
    if (p.Line) {
        QJsonArray xy;
        for (const int k : StatePlaces(p.Line->Count())) xy.append(QJsonArray{p.Line->X(k), p.Line->Y(k)});
        chart[QStringLiteral("line")] = xy;
        chart[QStringLiteral("lineCount")] = p.Line->Count();
        chart[QStringLiteral("lineLegend")] = p.Line->Legend();
        // Where the plot's legend box stands, as last drawn: empty when it is not drawn.
        const QRect box = tLegendBox::ShownAt(p.Line->Plot());
        chart[QStringLiteral("legendBox")] = QJsonArray{box.x(), box.y(), box.width(), box.height()};
    }
    if (p.CoeffHolder) {
        QJsonObject coefficients;
        for (int r = 0; r < p.CoeffHolder->rowCount(); ++r) {
            const QTableWidgetItem* value = p.CoeffHolder->item(r, 1);
            coefficients[p.CoeffHolder->Key(r)] = value ? value->text() : QString();
        }
        chart[QStringLiteral("coefficients")] = coefficients;
    }
    if (p.FuncType) chart[QStringLiteral("function")] = p.FuncType->currentText();
    if (p.Delta) {
        chart[QStringLiteral("delta")] = p.Delta->text();
        // Whether the label shows its text whole: as wide as its text, and inside the window.
        const QRect inWindow(p.Delta->mapTo(window(), QPoint(0, 0)), p.Delta->size());
        chart[QStringLiteral("deltaWhole")] = p.Delta->isVisible() &&
                                              p.Delta->width() >= p.Delta->sizeHint().width() &&
                                              window()->rect().contains(inWindow);
    }
}
