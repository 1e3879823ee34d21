#pragma once
// The magnetic field sensors with two probe ranges, the wide one first and ±5 mT: the sensor names
// them "M" and "E" ("SENSOR=M", "SENSOR=E", asked by "SENSOR=?"); every answer re-reads the value
// range, and an experiment's "Range" chooses one.
#include "TfmMagnetSensor.h"

class QComboBox;

class TfmProbeSensor : public TfmMagnetSensor {
    Q_OBJECT
public:
    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetSensor(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;

    // Handlers of the controls and actions.
    void cbSensorChange();

    // Controls.
    QComboBox* cbSensor = nullptr;

protected:
    // wide: the wide range's caption; shown: the range shown before the sensor tells its own (-1 none).
    TfmProbeSensor(QWidget* owner, const char* name, const QString& wide, int shown);
};
