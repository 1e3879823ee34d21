/*
 * Maps three display ranges onto the sensor's two. Choosing an item sends the sensor range that
 * covers it and then sets the Y limits; a RANGE reply selects an item and does the same after
 * reading the value range.
 */
#include "TfmU940.h"

#include <QComboBox>
#include <QPointer>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "StringTable.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"

using namespace sensorchoices;

TfmU940::TfmU940(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmU940"));
    AddCommandHandler(QStringLiteral("RANGE"), &TfmU940::OnSetRange);
    SetYAxis(Plot0, QStringLiteral("G, мСм/см"));
    cbRange = tBarControls::Choice(this, "cbRange", {LoadStr(5313), LoadStr(5314), LoadStr(5315)}, -1,
                                   &TfmU940::cbRangeChange);
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });
    LockWhileMeasuring({cbRange});
}

void TfmU940::ApplyRangeLimits() {
    if (cbInterpol->currentIndex() == kRawAdc) return;
    // Upper limits by item index, so the order must match the items of cbRange.
    static const double kMax[] = {0.2, 2, 20};
    const int i = cbRange->currentIndex();
    if (i >= 0 && i < 3) SetYLimits(0, kMax[i]);
}

void TfmU940::OnSetRange(const QString&, const QString& reply, bool& handled) {
    const int i = OneCharInteger(reply);
    // Sensor range 0 selects item 1 (0..2) and range 1 selects item 2 (0..20), so a reply never
    // selects item 0. A 2 would give index 3, outside the list, and clears the choice.
    if (i >= 0) cbRange->setCurrentIndex(i + 1 < cbRange->count() ? i + 1 : -1);
    QPointer<TfmU940> self(this);
    ReadValueRange(this);
    if (self) ApplyRangeLimits();
    handled = true;
}

void TfmU940::cbRangeChange() {
    const int i = cbRange->currentIndex();
    if (i < 0) return;
    QPointer<TfmU940> self(this);
    // Items 0 and 1 share sensor range 0 and differ only in the limits set below.
    SendCommand(i == 2 ? QStringLiteral("RANGE=1") : QStringLiteral("RANGE=0"), CMD_REPLY_NONE);
    if (self) ApplyRangeLimits();
}

void TfmU940::cbInterpolChange() {
    ApplyRangeLimits();
}

void TfmU940::Init() {
    TfmCalibratedSensor::Init();
    SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
}
