/*
 * Plots a flow signal with its zero level removed and integrates it between the two markers.
 * AddValues shifts each block by FZeroOffset and leaves the rest to TfmD947. The integral works on
 * the finished Line0 and draws its running sum into Line1, with the total in the legend.
 */
#include "TfmD147.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "ActionList.h"
#include "Experiment.h"
#include "FormatFloat.h"
#include "StringList.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tLineRepaintLock.h"

TfmD147::TfmD147(QWidget* owner) : TfmD947(owner) {
    setObjectName(QStringLiteral("fmD147"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("V, л/с"));
    Plot0->LeftAxis()->SetTicksCount(9);
    sbZero = tBarControls::Button(this, "sbZero", QStringLiteral(" > 0 < "), &TfmD147::sbZeroClick);
    sbZero->setCheckable(true);
    sbZero->setChecked(true);
    acToolsIntegral = alCalc->Add(QStringLiteral("acToolsIntegral"), QStringLiteral("&Интегрирование..."));
    acToolsIntegral->setToolTip(QStringLiteral("Вычислить интеграл в выбранном интервале"));
    acToolsIntegral->setStatusTip(acToolsIntegral->toolTip());
    alCalc->SetExecute(acToolsIntegral, [this](QAction*) { acToolsIntegralExecute(); });
    alCalc->SetUpdate(acToolsIntegral, [this](QAction*) { acToolsIntegralUpdate(); });
    tbIntegral = tBarControls::ActionBar(this, "tbIntegral", acToolsIntegral);
    HideFit();
}

void TfmD147::InitExperiment(const tMySensor& sensor) {
    // A missing or unreadable setting counts as 1, so the zero shift is on unless the experiment
    // turns it off.
    sbZero->setChecked(StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Zero")), 1) == 1);
    TfmD947::InitExperiment(sensor);
}

void TfmD147::AddValues(std::vector<double>* values, unsigned char channel, int zero) {
    if (!values || channel != 0) return;
    // Raw ADC codes are never shifted. Otherwise the offset comes from the first value of a block
    // that arrives while Line0 is still empty: after a first value of 0.3, a value of 0.5 is
    // passed on as 0.2.
    if (cbInterpol->currentIndex() == kRawAdc || !sbZero->isChecked())
        FZeroOffset = 0;
    else if (Line0->Count() == 0 && !values->empty())
        FZeroOffset = values->front();
    // The shift is applied to a copy, so the caller's values stay as they were.
    std::vector<double> shifted(*values);
    for (double& v : shifted) v -= FZeroOffset;
    TfmD947::AddValues(&shifted, channel, zero);
}

void TfmD147::acToolsIntegralUpdate() {
    acToolsIntegral->setEnabled(!bb0->isHidden() && LineMarker0->Visible() && StaticMarker0->Visible());
}

void TfmD147::acToolsIntegralExecute() {
    double s = 0;
    {
        tLineRepaintLock lock({Line1});
        Line1->Clear();
        const int n = Line0->Count();
        // The markers may stand in either order, and the bounds are kept within the curve. An
        // empty line or two markers on one point leave the loop without a pair, and the area is 0.
        const int a = std::max(0, std::min(LineMarker0->Tag(), StaticMarker0->Tag()));
        const int b = std::min(n - 1, std::max(LineMarker0->Tag(), StaticMarker0->Tag()));
        // Every pair up to the one that ends at the larger marker's point: the whole interval.
        for (int i = a + 1; i <= b; ++i) {
            // Trapezoid rule: values 2 and 4 that lie 0.1 s apart add (2 + 4) * 0.1 / 2 = 0.3. The
            // running sum is drawn midway between the two points.
            s += (Line0->Y(i - 1) + Line0->Y(i)) * (Line0->X(i) - Line0->X(i - 1)) / 2;
            Line1->AddXY((Line0->X(i - 1) + Line0->X(i)) / 2, s);
        }
    }
    Line1->SetLegend({Tsp_XYDataSeries::OwnText(QStringLiteral("Площадь")),
                      Tsp_XYDataSeries::WrittenText(QStringLiteral(" = ") + FormatFloat(FFormatY, s))});
}
