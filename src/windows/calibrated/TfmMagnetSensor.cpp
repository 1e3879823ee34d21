/*
 * Shows the field in the unit the sensor reports and, when ProbeRanges are given, lets the user
 * switch the probe range. Init and the control handlers send the commands; the replies to MEASURE
 * and SENSOR select the matching item and then read the value range again. Without probe ranges
 * cbSensor stays null, so Init and InitExperiment test it before they use it.
 */
#include "TfmMagnetSensor.h"

#include <QComboBox>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "Sleeper.h"
#include "StringList.h"
#include "StringTable.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"

using namespace sensorchoices;

TfmMagnetSensor::TfmMagnetSensor(QWidget* owner, const char* name, std::optional<ProbeRanges> probe)
    : TfmCalibratedSensor(owner) {
    setObjectName(QString::fromLatin1(name));
    AddCommandHandler(QStringLiteral("MEASURE"), &TfmMagnetSensor::OnSetMeasure);
    SetYAxis(Plot0, QStringLiteral("B"));
    FFormatY = QStringLiteral("0.00");
    cbMeasure = new QComboBox(cbMDI);
    cbMeasure->setObjectName(QStringLiteral("cbMeasure"));
    cbMeasure->addItems({LoadStr(5304), LoadStr(5305)});
    cbMeasure->setCurrentIndex(1);
    tBarControls::Place(this, cbMeasure);
    cbMeasure->hide();
    sbZero = tBarControls::Button(this, "sbZero", QStringLiteral("> 0 <"), &TfmMagnetSensor::sbZeroClick);
    LockWhileMeasuring({cbMeasure, sbZero});
    if (!probe) return;
    // The probe range: "M" the wide range (index 0), "E" the narrow one (index 1).
    AddCommandHandler(QStringLiteral("SENSOR"), &TfmMagnetSensor::OnSetSensor);
    cbSensor = tBarControls::Choice(this, "cbSensor", {probe->wide, LoadStr(5306)}, probe->shown,
                                    &TfmMagnetSensor::cbSensorChange);
    LockWhileMeasuring({cbSensor});
}

void TfmMagnetSensor::OnSetMeasure(const QString&, const QString& reply, bool& handled) {
    SelectByLetter(cbMeasure, reply, {{'T', 0}, {'G', 1}});
    ReadValueRange(this);
    handled = true;
}

void TfmMagnetSensor::OnSetSensor(const QString&, const QString& reply, bool& handled) {
    SelectByLetter(cbSensor, reply, {{'M', 0}, {'E', 1}});
    ReadValueRange(this);
    handled = true;
}

void TfmMagnetSensor::sbZeroClick() {
    SendCommand(QStringLiteral("ZERO"), CMD_REPLY_NONE);
    // The wait has to follow the ZERO command, since it covers the settling that the command
    // starts; other models return at once.
    if (GetModelCode() == QLatin1String("S046")) DeviceSleep(kS046ZeroMs);
}

void TfmMagnetSensor::cbSensorChange() {
    if (cbSensor->currentIndex() == 0) SendCommand(QStringLiteral("SENSOR=M"), CMD_REPLY_NONE);
    if (cbSensor->currentIndex() == 1) SendCommand(QStringLiteral("SENSOR=E"), CMD_REPLY_NONE);
}

void TfmMagnetSensor::Init() {
    TfmDatCMeasureMDI::Init();
    // With raw ADC output the unit is not asked, so no MEASURE reply sets off a read of the value
    // range.
    if (cbInterpol->currentIndex() != kRawAdc) SendCommand(QStringLiteral("MEASURE=?"), CMD_REPLY_BYTE);
    if (cbSensor) SendCommand(QStringLiteral("SENSOR=?"), CMD_REPLY_BYTE);
}

void TfmMagnetSensor::InitExperiment(const tMySensor& sensor) {
    TfmCalibratedSensor::InitExperiment(sensor);
    if (!cbSensor) return;
    // A "Range" that is no number counts as 0, the wide range. 1 selects the narrow one, and a
    // number outside the list, such as 2, clears the choice, for which cbSensorChange sends
    // nothing.
    const int range = StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Range")), 0);
    cbSensor->setCurrentIndex(range >= 0 && range < cbSensor->count() ? range : -1);
    cbSensorChange();
}
