/*
 * Adds a probe range choice to the magnetic sensor window, built on a base that was given no probe
 * ranges. The base's own cbSensor therefore stays null and is hidden by the member of the same
 * name here, so the base's Init asks nothing about the probe and this class's Init sends the
 * request itself.
 */
#include "TfmProbeSensor.h"

#include <QComboBox>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "StringList.h"
#include "Utils.h"
#include "tBarControls.h"

using namespace sensorchoices;

// The probe range: "M" the wide range (index 0), "E" the narrow one (index 1).
TfmProbeSensor::TfmProbeSensor(QWidget* owner, const char* name, const QString& wide, int shown)
    : TfmMagnetSensor(owner) {
    // Replaces the default name that the base constructor has just set.
    setObjectName(QString::fromLatin1(name));
    AddCommandHandler(QStringLiteral("SENSOR"), &TfmProbeSensor::OnSetSensor);
    cbSensor = tBarControls::Choice(this, "cbSensor", {wide, QStringLiteral("±5 мТл")}, shown,
                                    &TfmProbeSensor::cbSensorChange);
    LockWhileMeasuring({cbSensor});
}

void TfmProbeSensor::OnSetSensor(const QString&, const QString& reply, bool& handled) {
    SelectByLetter(cbSensor, reply, {{'M', 0}, {'E', 1}});
    ReadValueRange(this);
    handled = true;
}

void TfmProbeSensor::cbSensorChange() {
    if (cbSensor->currentIndex() == 0) SendCommand(QStringLiteral("SENSOR=M"), CMD_REPLY_NONE);
    if (cbSensor->currentIndex() == 1) SendCommand(QStringLiteral("SENSOR=E"), CMD_REPLY_NONE);
}

void TfmProbeSensor::Init() {
    TfmMagnetSensor::Init();
    SendCommand(QStringLiteral("SENSOR=?"), CMD_REPLY_BYTE);
}

void TfmProbeSensor::InitExperiment(const tMySensor& sensor) {
    TfmCalibratedSensor::InitExperiment(sensor);
    const int range = StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Range")), 0);
    // With two items, 0 and 1 are kept; 2 or -3 becomes -1, and then cbSensorChange sends no
    // command.
    cbSensor->setCurrentIndex(range >= 0 && range < cbSensor->count() ? range : -1);
    cbSensorChange();
}
