/*
 * Puts one of two fixed kPa ranges on the left axis, and applies the selected one again at
 * initialisation and when the user picks an interpolation mode.
 */
#include "TfmD941.h"

#include <QComboBox>

#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"

namespace {
constexpr int kRawAdc = 2;
}

TfmD941::TfmD941(QWidget* owner) : TfmUnknown(owner) {
    setObjectName(QStringLiteral("fmD941"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("P, кПа"));
    cbRange =
        tBarControls::Choice(this, "cbRange", {QStringLiteral("0..200 кПа"), QStringLiteral("0..500 кПа")}, 1,
                             &TfmD941::cbRangeChange);
    cbRange->hide();
    // After the base's own handling of the user's choice.
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });
    LockWhileMeasuring({cbRange});
}

void TfmD941::cbRangeChange() {
    // Raw output is in converter counts, so kPa limits would not fit its axis.
    if (cbInterpol->currentIndex() == kRawAdc) return;
    if (cbRange->currentIndex() == 0) SetYLimits(0, 200);
    if (cbRange->currentIndex() == 1) SetYLimits(0, 500);
}

void TfmD941::cbInterpolChange() {
    cbRangeChange();
}

void TfmD941::Init() {
    TfmUnknown::Init();
    // This follows the base Init, so the selected range is applied over the limits set there.
    cbRange->show();
    cbRangeChange();
}
