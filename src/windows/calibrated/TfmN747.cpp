/*
 * Keeps the unit choice, the Y axis title and the sensor's unit in step. A change by the user or
 * an experiment goes through cbMeasureChange, which sets the title and sends the command; a
 * MEASURE reply goes through OnSetMeasure, which sets the choice and title without sending one
 * back.
 */
#include "TfmN747.h"

#include <QComboBox>
#include <QPointer>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "StringList.h"
#include "StringTable.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"

using namespace sensorchoices;

TfmN747::TfmN747(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmN747"));
    AddCommandHandler(QStringLiteral("MEASURE"), &TfmN747::OnSetMeasure);
    SetYAxis(Plot0, QStringLiteral("F, Н"));
    cbMeasure = tBarControls::QuantityChoice(this, "cbMeasure", {LoadStr(5309), LoadStr(5310)}, 0,
                                             &TfmN747::cbMeasureChange);
    LockWhileMeasuring({cbMeasure});
}

void TfmN747::OnSetMeasure(const QString&, const QString& reply, bool& handled) {
    // A reply other than "G" or "N" leaves the choice and title as they were, but the value range
    // is still read.
    QChar c;
    if (OneChar(reply, &c) && c == u'G') {
        cbMeasure->setCurrentIndex(1);
        SetYAxis(Plot0, QStringLiteral("m, г"));
    } else if (OneChar(reply, &c) && c == u'N') {
        cbMeasure->setCurrentIndex(0);
        SetYAxis(Plot0, QStringLiteral("F, Н"));
    }
    ReadValueRange(this);
    handled = true;
}

void TfmN747::cbMeasureChange() {
    if (cbMeasure->currentIndex() == 0) {
        SetYAxis(Plot0, QStringLiteral("F, Н"));
        SendCommand(QStringLiteral("MEASURE=N"), CMD_REPLY_NONE);
    } else if (cbMeasure->currentIndex() == 1) {
        SetYAxis(Plot0, QStringLiteral("m, г"));
        SendCommand(QStringLiteral("MEASURE=G"), CMD_REPLY_NONE);
    }
}

void TfmN747::Init() {
    TfmDatCMeasureMDI::Init();
    if (cbInterpol->currentIndex() != kRawAdc) SendCommand(QStringLiteral("MEASURE=?"), CMD_REPLY_BYTE);
}

void TfmN747::InitExperiment(const tMySensor& sensor) {
    // Only 1, also the default, means newtons; 0 selects item 1 and sends "MEASURE=G".
    const int newtons = StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Newtons")), 1);
    cbMeasure->setCurrentIndex(newtons == 1 ? 0 : 1);
    // Sending the unit may end the window's life, so the base continues only if it still exists.
    QPointer<TfmN747> self(this);
    cbMeasureChange();
    if (self) TfmDatMeasureMDI::InitExperiment(sensor);
}
