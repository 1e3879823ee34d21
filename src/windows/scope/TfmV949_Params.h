#pragma once
// The two-channel voltage oscilloscope's settings ("Параметры"), the window's whole configuration:
// the sweep mode and time per division; the trigger's channel, level in volts, edge and position on
// the screen; per channel whether it is measured and drawn, its sensitivity, zero line and input type.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

class TfmV949_Params : public QDialog {
    Q_OBJECT
public:
    explicit TfmV949_Params(QWidget* owner);

    QComboBox* cbMode = nullptr;
    QComboBox* cbFreq = nullptr;
    QComboBox* cbChStartup = nullptr;
    QComboBox* cbStartupLevel = nullptr;
    QComboBox* cbSignalType = nullptr;
    QComboBox* cbStartupPos = nullptr;
    QCheckBox* chChannel0 = nullptr;
    QCheckBox* chChannel1 = nullptr;
    QComboBox* cbGain0 = nullptr;
    QComboBox* cbGain1 = nullptr;
    QCheckBox* chDrawSignal0 = nullptr;
    QCheckBox* chDrawSignal1 = nullptr;
    QComboBox* cbZeroPosition0 = nullptr;
    QComboBox* cbZeroPosition1 = nullptr;
    QCheckBox* chDrawZeroLine0 = nullptr;
    QCheckBox* chDrawZeroLine1 = nullptr;
    QComboBox* cbSignalType0 = nullptr;
    QComboBox* cbSignalType1 = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;
};
