/*
 * Builds the range list by asking the sensor for one pair of limits after another. Init sends the
 * numbered MINMAX requests, OnGetMinMax appends each pair to cbRange, and a request that adds
 * nothing ends the loop. As long as no item is selected the list counts as open; OnSetRange closes
 * it by selecting the active range.
 */
#include "TfmG047.h"

#include <QComboBox>
#include <QPointer>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"

using namespace sensorchoices;

TfmG047::TfmG047(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmG047"));
    AddCommandHandler(QStringLiteral("RANGE"), &TfmG047::OnSetRange);
    AddCommandHandler(QStringLiteral("MINMAX"), &TfmG047::OnGetMinMax);
    SetYAxis(Plot0, QStringLiteral("E, лк"), 11);
    cbRange = tBarControls::Choice(this, "cbRange", {}, -1, &TfmG047::cbRangeChange);
    LockWhileMeasuring({cbRange});
}

void TfmG047::OnSetRange(const QString&, const QString& reply, bool& handled) {
    SelectByDigit(cbRange, reply);
    ReadValueRange(this);
    handled = true;
}

void TfmG047::OnGetMinMax(const QString&, const QString& reply, bool& handled) {
    if (cbRange->currentIndex() >= 0) return;
    const QString text = reply.trimmed();
    const qsizetype comma = text.indexOf(u',');
    // A reply that holds no pair adds no range, which ends the list.
    if (comma < 0) return;
    // The reply "0,1000" becomes the item "0..1000".
    cbRange->addItem(text.left(comma) + QStringLiteral("..") + text.mid(comma + 1));
    // QComboBox selects the first item added to an empty box, which would pass here for a finished
    // list, so the selection is cleared again.
    cbRange->setCurrentIndex(-1);
    handled = true;
}

void TfmG047::OnReply(const QString& request, const QString& reply, bool showErrors) {
    if (request.startsWith(QStringLiteral("MINMAX ")) && cbRange->currentIndex() < 0 &&
        reply.startsWith(QStringLiteral("CONNECT: Error"))) {
        // The end of the sensor's list: it now tells its active range.
        SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
        return;
    }
    TfmCalibratedSensor::OnReply(request, reply, showErrors);
}

void TfmG047::Init() {
    TfmCalibratedSensor::Init();
    // The window may be destroyed during SendCommand, so the pointer is tested before a member is
    // touched again.
    QPointer<TfmG047> self(this);
    bool ended = false;
    for (int i = 0; self && i < kMaxRanges; ++i) {
        if (cbRange->currentIndex() >= 0) {
            ended = true;
            break;
        }
        const int count = cbRange->count();
        SendCommand(QStringLiteral("MINMAX ") + QString::number(i), CMD_REPLY_TEXT);
        if (!self) return;
        // This test relies on the reply having been handled by the time SendCommand returns.
        if (cbRange->count() == count) {
            ended = true;
            break;
        }
    }
    if (!self) return;
    // A sensor that never ends its list still tells its active range.
    if (!ended && cbRange->currentIndex() < 0) SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
    if (self) cbRange->setVisible(cbRange->count() > 0);
}

// The index is the sensor's range number: the third item sends "RANGE=2".
void TfmG047::cbRangeChange() {
    if (cbRange->currentIndex() >= 0)
        SendCommand(QStringLiteral("RANGE=") + QString::number(cbRange->currentIndex()), CMD_REPLY_NONE);
}
