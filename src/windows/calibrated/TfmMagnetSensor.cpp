#include "TfmMagnetSensor.h"

#include <QComboBox>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "Sleeper.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"

using namespace sensorchoices;

TfmMagnetSensor::TfmMagnetSensor(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmMagnetSensor"));
    AddCommandHandler(QStringLiteral("MEASURE"), &TfmMagnetSensor::OnSetMeasure);
    SetYAxis(Plot0, QStringLiteral("B"));
    FFormatY = QStringLiteral("0.00");
    cbMeasure = new QComboBox(cbMDI);
    cbMeasure->setObjectName(QStringLiteral("cbMeasure"));
    cbMeasure->addItems({QStringLiteral("млТл"), QStringLiteral("Гаусс")});
    cbMeasure->setCurrentIndex(1);
    tBarControls::Place(this, cbMeasure);
    cbMeasure->hide();
    sbZero = tBarControls::Button(this, "sbZero", QStringLiteral("> 0 <"), &TfmMagnetSensor::sbZeroClick);
    LockWhileMeasuring({cbMeasure, sbZero});
}

void TfmMagnetSensor::OnSetMeasure(const QString&, const QString& reply, bool& handled) {
    SelectByLetter(cbMeasure, reply, {{'T', 0}, {'G', 1}});
    ReadValueRange(this);
    handled = true;
}

void TfmMagnetSensor::sbZeroClick() {
    SendCommand(QStringLiteral("ZERO"), CMD_REPLY_NONE);
    if (GetModelCode() == QLatin1String("S046")) DeviceSleep(kS046ZeroMs);
}

void TfmMagnetSensor::Init() {
    TfmDatCMeasureMDI::Init();
    if (cbInterpol->currentIndex() != kRawAdc) SendCommand(QStringLiteral("MEASURE=?"), CMD_REPLY_BYTE);
}
