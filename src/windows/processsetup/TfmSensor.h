#pragma once
// The sensor-field chooser of a column: one of the open sensors (the model code of each measurement
// window, "Camera" for each camera window, in the main window's child order) and its value, time or
// amplitude, which together name the processing table's column of that quantity.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "TSetupDialog.h"

class QComboBox;
class QRadioButton;

class TfmSensor : public TSetupDialog {
    Q_OBJECT
public:
    explicit TfmSensor(QWidget* owner);

    // The entries the chooser offers for these main-window children.
    static QStringList SensorEntries(const std::vector<QWidget*>& mdiChildren);
    // Fills cbSensor with them and selects the first.
    void FillSensors(const std::vector<QWidget*>& mdiChildren);

    // "_", "_T_" or "_AMP_" by the chosen quantity, then the chosen sensor's entry.
    QString GetFieldName() const;

    // Shows the chooser modally; with a scripted choice pending, picks that field and accepts without
    // showing anything (cancels when the list does not offer its sensor).
    int exec() override;
    // The next exec() picks the field of this name ("_F727", "_T_F727", "_AMP_F727"): the scripted
    // run's column step.
    static void ScriptChoice(const QString& fieldName) { scriptedChoice_ = fieldName; }

    QComboBox* cbSensor = nullptr;
    QRadioButton* rbData = nullptr;
    QRadioButton* rbTime = nullptr;
    QRadioButton* rbAmp = nullptr;

private:
    static std::optional<QString> scriptedChoice_;
};
