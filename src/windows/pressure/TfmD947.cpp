/*
 * Adds an exponential fit and a table choice to the base pressure window. A run starts by removing
 * the old curve and hiding the fit toolbar, and its end brings the toolbar back unless a derived
 * window has called HideFit. The fit reads Line0 between the two markers and writes its curve to
 * Line1, whose legend carries the formula. The range list and the two table actions drive each
 * other, so both show the same choice.
 */
#include "TfmD947.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ActionList.h"
#include "Dialogs.h"
#include "FormatSignificant.h"
#include "LeastSquares.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tLegendBox.h"
#include "tPlotStyle.h"

TfmD947::TfmD947(QWidget* owner) : TfmUnknown(owner) {
    setObjectName(QStringLiteral("fmD947"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("P, кПа"));
    Plot0->LeftAxis()->SetTicksCount(16);

    Line1 = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line1"), Qt::magenta);
    Plot0->OnDrawEnd = [this](Tsp_XYPlot*, TCanvas& canvas) { Plot0DrawEnd(canvas); };

    alCalc = new TActionList(this);
    alCalc->setObjectName(QStringLiteral("alCalc"));
    acToolsHyperbol = alCalc->Add(QStringLiteral("acToolsHyperbol"), QStringLiteral("&Экспонента..."));
    acToolsHyperbol->setToolTip(QStringLiteral("Провести экспоненту в заданном интервале"));
    acToolsHyperbol->setStatusTip(acToolsHyperbol->toolTip());
    alCalc->SetExecute(acToolsHyperbol, [this](QAction*) { acToolsHyperbolExecute(); });
    tlbCalc = tBarControls::ActionBar(this, "tlbCalc", acToolsHyperbol);
    tlbCalc->hide();

    cbRange =
        tBarControls::Choice(this, "cbRange", {QStringLiteral("0..200 кПа"), QStringLiteral("0..20 кПа")}, 0,
                             &TfmD947::cbRangeChange);
    cbRange->hide();

    // The table actions also move the range list.
    alCalibrate->SetExecute(acTableUser, [this](QAction*) { acTableUserExecute(); });
    alCalibrate->SetExecute(acTableBase, [this](QAction*) { acTableBaseExecute(); });
    LockWhileMeasuring({cbRange});
}

void TfmD947::HideFit() {
    acToolsHyperbol->setVisible(false);
    acToolsHyperbol->setEnabled(false);
    tlbCalc->hide();
    // OnMeasureStop tests this flag; without it the toolbar would come back after a run.
    fitOffered_ = false;
}

void TfmD947::Init() {
    TfmUnknown::Init();
    if (GetModelCode() == QLatin1String("D747")) cbRange->show();
}

void TfmD947::OnMeasureStart() {
    // The curve describes the previous run's samples, so it is removed before the base starts a
    // new run.
    Line1->Clear();
    Line1->SetLegend(QString());
    tlbCalc->hide();
    TfmUnknown::OnMeasureStart();
}

void TfmD947::OnMeasureStop() {
    TfmUnknown::OnMeasureStop();
    if (!fitOffered_) return;
    tlbCalc->setEnabled(true);
    tlbCalc->show();
}

void TfmD947::Plot0DrawEnd(TCanvas& canvas) {
    tLegendBox::DrawWithLegendText(Plot0, canvas);
}

void TfmD947::cbRangeChange() {
    if (cbRange->currentIndex() == 0) acTableBaseExecute();
    if (cbRange->currentIndex() == 1) acTableUserExecute();
}

void TfmD947::acTableUserExecute() {
    // If the window is destroyed during the base call, the guarded pointer becomes null and the
    // list is not touched.
    QPointer<TfmD947> self(this);
    TfmUnknown::acTableUserExecute();
    if (self) cbRange->setCurrentIndex(1);
}

void TfmD947::acTableBaseExecute() {
    QPointer<TfmD947> self(this);
    TfmUnknown::acTableBaseExecute();
    if (self) cbRange->setCurrentIndex(0);
}

void TfmD947::acToolsHyperbolExecute() {
    const int n = Line0->Count();
    if (n == 0) {
        MessageBox(LoadStr(5423), LoadStr(20000), MB_OK | MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    if (!LineMarker0->Visible() || !StaticMarker0->Visible()) {
        MessageBox(LoadStr(5424), LoadStr(20000), MB_OK | MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    // The tags are used as sample indexes. Min and max let the markers stand in either order, and
    // the clamp keeps both ends inside Line0: tags 40 and 12 give a = 12 and b = 40.
    const int a = std::clamp(std::min(LineMarker0->Tag(), StaticMarker0->Tag()), 0, n - 1);
    const int b = std::clamp(std::max(LineMarker0->Tag(), StaticMarker0->Tag()), 0, n - 1);
    // The asymptote is the whole line's last value.
    const double yInf = Line0->Y(n - 1);
    const double y0 = Line0->Y(a);
    const double span = y0 - yInf;
    std::vector<double> xs, ys;
    // A first value equal to the asymptote gives no ratios at all: the fit fails.
    if (span != 0) {
        for (int i = a; i <= b; ++i) {
            // The curve is made linear by ln(r) = -(t - t0)/τ. Points at or beyond the asymptote
            // have r <= 0 and no logarithm, so they are left out. X is stored as t0 - t, which
            // makes the slope A equal to 1/τ. With yInf = 100 and y0 = 120, a value of 107.36 five
            // seconds later gives r = 0.368, ln(r) = -1 and x = -5, so A = 0.2 and τ = 5.
            const double r = (Line0->Y(i) - yInf) / span;
            if (r > 0) {
                xs.push_back(Line0->X(a) - Line0->X(i));
                ys.push_back(std::log(r));
            }
        }
    }
    double A = 0, B = 0, dA = 0, dB = 0;
    // A zero slope is refused as well, because τ is its reciprocal. On failure the earlier curve
    // and formula go too, so they cannot be taken for the new result.
    if (xs.empty() || !LeastSquaresFit(xs, ys, 2, &A, &B, &dA, &dB) || A == 0) {
        Line1->Clear();
        Line1->SetLegend(QString());
        MessageBox(LoadStr(6228), LoadStr(20001), MB_OK | MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    const double tau = 1 / A;
    Line1->SetLegend(QStringLiteral("P = ") + FormatSignificant(3, yInf) + u'+' + FormatSignificant(3, span) +
                     QStringLiteral("·exp(-t/") + FormatSignificant(3, tau) + u')');
    Line1->Clear();
    // The fitted intercept B is not used: the curve is drawn through the measured point at a,
    // where the exponent is zero.
    const double xa = Line0->X(a);
    for (int i = a; i <= b; ++i) Line1->AddXY(Line0->X(i), yInf + std::exp((xa - Line0->X(i)) * A) * span);
}
