/*
 * Connects the chart actions to handlers that work on the active chart, finding its plot, markers
 * and tool bar by name and chart number at each call. Accepted limits go straight to the axis, and
 * those of X also move the b and e markers. A mouse release moves either v and h together or one
 * of b and e, as the chart's interval button decides. Separately, base values, chart coefficients,
 * table fields and footer values are joined into one text for the answer checks.
 */
#include "TfmProcess.h"

#include <QAction>
#include <QComboBox>
#include <QTableWidgetItem>
#include <QToolButton>
#include <functional>

#include "ActionList.h"
#include "FormatFloat.h"
#include "FormatSignificant.h"
#include "TField.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TValueListEditor.h"
#include "TfmLimits.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tDecimalPoint.h"

// The chart pages' commands: the axes' limits, the cross-hair and the interval placed by a click,
// the coefficients' variables and the answer checks that read them.

void TfmProcess::CreateChartActions() {
    alMain->SetExecute(acChartX, [this](QAction*) { acChartXExecute(); });
    alMain->SetExecute(acChartY, [this](QAction*) { acChartYExecute(); });
    // Both stay enabled even with no chart active; their handlers return when they find no plot.
    for (QAction* axis : {acChartX, acChartY})
        alMain->SetUpdate(axis, [](QAction* a) { a->setEnabled(true); });
    acChartX->setToolTip(QStringLiteral("Задать пределы по оси X"));
    acChartY->setToolTip(QStringLiteral("Задать пределы по оси Y"));
    acChartSetParams->setToolTip(QStringLiteral("Задать коэффициенты кривой"));
    alMain->SetUpdate(acChartSetParams, [this](QAction* a) { acChartSetParamsUpdate(a); });
}

namespace {

// moved runs only after acceptance and after SetMinMax, so it can read the new limits from the
// axis. Cancelling changes nothing, and an empty moved is skipped.
void AskAxisLimits(QWidget* owner, Tsp_Axis* axis, const QString& name, const std::function<void()>& moved) {
    TfmLimits dialog(owner);
    dialog.setWindowTitle(dialog.windowTitle() + u' ' + name);
    dialog.lbeLow->setText(FormatFloat(QStringLiteral("0.###"), axis->Min()));
    dialog.lbeHigh->setText(FormatFloat(QStringLiteral("0.###"), axis->Max()));
    if (dialog.exec() != QDialog::Accepted) return;
    axis->SetMinMax(StrToFloat(FixDecimalSeparator(dialog.lbeLow->text())),
                    StrToFloat(FixDecimalSeparator(dialog.lbeHigh->text())));
    if (moved) moved();
}

}  // namespace

void TfmProcess::acChartXExecute() {
    const int c = ActiveChart();
    auto* plot = ChartControl<Tsp_XYPlot>("Plot", c);
    if (!plot) return;
    AskAxisLimits(this, plot->BottomAxis(), QStringLiteral("X"), [this, c, plot] {
        // The interval follows the visible range.
        auto* b = ChartControl<Tsp_LineMarker>("bMarker", c);
        auto* e = ChartControl<Tsp_LineMarker>("eMarker", c);
        // Limits of 2 and 8 put b at 2 and e at 8.
        b->SetPosition(plot->BottomAxis()->Min());
        e->SetPosition(plot->BottomAxis()->Max());
    });
}

void TfmProcess::acChartYExecute() {
    auto* plot = ChartControl<Tsp_XYPlot>("Plot", ActiveChart());
    if (!plot) return;
    AskAxisLimits(this, plot->LeftAxis(), QStringLiteral("Y"), nullptr);
}

void TfmProcess::Plot0MouseUp(QObject* sender, Qt::MouseButton button, int x, int y) {
    // Further charts carry a copy of chart 0's mouse handler, so the number comes from the active
    // page and only the plot from the sender.
    const int c = ActiveChart();
    auto* plot = qobject_cast<Tsp_XYPlot*>(sender);
    if (!plot || c < 0) return;
    auto* points = ChartControl<Tsp_XYLine>("Points", c);
    auto* h = ChartControl<Tsp_LineMarker>("hMarker", c);
    auto* v = ChartControl<Tsp_LineMarker>("vMarker", c);
    auto* b = ChartControl<Tsp_LineMarker>("bMarker", c);
    auto* e = ChartControl<Tsp_LineMarker>("eMarker", c);
    auto* bar = ChartControl<QWidget>("tlbChart", c);
    const bool intervalMode = NamedControl<QToolButton>(bar, QStringLiteral("tbChartInterval"))->isChecked();
    const double vx = plot->BottomAxis()->ValueFromPixel(x);
    const double vy = plot->LeftAxis()->ValueFromPixel(y);
    // BuildChart detaches v and h when UseMarker is 0, and b and e when UseInterval is 0; Plot()
    // is then null and the click moves nothing.
    if (button == Qt::LeftButton && !intervalMode && v->Plot() && h->Plot()) {
        // The axes' captions as they hold them, with the values read at the click written in.
        points->SetLegend(
            {Tsp_XYDataSeries::CaptionOf(plot->BottomAxis()),
             Tsp_XYDataSeries::WrittenText(u'=' + FormatSignificant(3, vx) + QStringLiteral("     ")),
             Tsp_XYDataSeries::CaptionOf(plot->LeftAxis()),
             Tsp_XYDataSeries::WrittenText(u'=' + FormatSignificant(3, vy))});
        // RefreshChartPoints hides both markers, so a click has to show them again.
        v->SetVisible(true);
        h->SetVisible(true);
        v->SetPosition(vx);
        h->SetPosition(vy);
    } else if (intervalMode && b->Plot() && e->Plot() &&
               (button == Qt::LeftButton || button == Qt::RightButton)) {
        (button == Qt::LeftButton ? e : b)->SetPosition(vx);
        // One click moves one end; the other is shown where it already stood.
        b->SetVisible(true);
        e->SetVisible(true);
    }
}

QString TfmProcess::ChartCoefficientVariables() const {
    const tDecimalPoint point;
    QString text;
    // BuildCharts sets the tag to the chart count plus one: with three charts it is 4, and c runs
    // from 0 to 2.
    for (int c = 0; c < pcProcessTag - 1; ++c) {
        // With make false, a chart whose coefficient list was not yet created gives null and adds
        // nothing.
        const TValueListEditor* holder = ChartHolder(c, true, false);
        for (int r = 0; holder && r < holder->rowCount(); ++r) {
            const QTableWidgetItem* value = holder->item(r, 1);
            AddVariable(text, QStringLiteral("Chart%1_").arg(c), holder->Key(r),
                        value ? value->text() : QString());
        }
    }
    return text;
}

void TfmProcess::jvdsTableDataSetScrolled() {
    if (!loaded_ || !jvdsTable->DataSet()) return;
    // The parts are joined without a separator, so each must close its last entry with ";".
    QString list = BaseVariables() + ChartCoefficientVariables();
    {
        const tDecimalPoint point;
        for (int i = 0; i < jvmdTable->FieldCount(); ++i) {
            const TField* f = jvmdTable->Fields(i);
            if (!f->IsNumeric() || f->FieldName().contains(u':')) continue;
            list += f->FieldName() + u'=' + GetFieldValueText(f) + u';';
        }
    }
    list += GetTableFooterVariables();
    UpdateAnswerChecks(list);
}

void TfmProcess::acChartSetParamsUpdate(QAction* sender) {
    const QAction* fit = acChartCalcCoeff;
    const auto* combo = ChartControl<QComboBox>("FuncType", ActiveChart());
    // The label must match exactly; it comes from the chart's Function lines, so respelling it
    // there disables this action.
    sender->setEnabled(fit && fit->isEnabled() && combo &&
                       combo->currentText() == QStringLiteral("Y=A·X^2+B·X+C"));
}
