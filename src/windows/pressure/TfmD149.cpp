/*
 * Subtracts one offset from every value of a channel 0 batch before the base class receives it, so
 * the plotted pressure can start from zero.
 */
#include "TfmD149.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"

TfmD149::TfmD149(QWidget* owner) : TfmD947(owner) {
    setObjectName(QStringLiteral("fmD149"));
    sbZero = new QToolButton(cbMDI);
    sbZero->setObjectName(QStringLiteral("sbZero"));
    sbZero->setText(QStringLiteral(" > 0 < "));
    sbZero->setCheckable(true);
    tBarControls::Place(this, sbZero);
    HideFit();
    LockWhileMeasuring({sbZero});
}

void TfmD149::OnMeasureStart() {
    TfmD947::OnMeasureStart();
    FZeroOffset = 0;
}

void TfmD149::AddValues(std::vector<double>* values, unsigned char channel, int zero) {
    if (!values || channel != 0) return;
    // The offset is taken while Line0 is still empty and then kept: a first sample of 101.3 turns
    // a later 103.3 into 2.0. Raw counts pass unshifted.
    if (cbInterpol->currentIndex() == kRawAdc)
        FZeroOffset = 0;
    else if (Line0->Count() == 0 && !values->empty() && sbZero->isChecked())
        FZeroOffset = values->front();
    std::vector<double> shifted(*values);
    for (double& v : shifted) v -= FZeroOffset;
    TfmD947::AddValues(&shifted, channel, zero);
}
