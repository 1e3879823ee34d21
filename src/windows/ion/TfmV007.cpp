/*
 * Narrows the V047 window to three quantities per channel and two electrode kinds in the
 * calibration dialog; the rest is inherited.
 */
#include "TfmV007.h"

#include "StringTable.h"
#include "TfmV047_Choose.h"

TfmV007::TfmV007(QWidget* owner) : TfmV047(owner) {
    setObjectName(QStringLiteral("fmV007"));
    SetQuantityItems({LoadStr(5347), LoadStr(5358), LoadStr(5359)});
}

void TfmV007::acToolsCalibrateExecute() {
    auto* choose = new TfmV047_Choose(this);
    choose->rgbSensor->SetItems({LoadStr(5388), LoadStr(5389)}, 2);
    choose->rgbSensor->SetItemIndex(0);
    // Ownership of the dialog passes to RunCalibration.
    RunCalibration(choose);
}
