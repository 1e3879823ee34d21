#pragma once
// The two-channel oscilloscope's settings: trigger mode and time per division; the trigger's channel,
// level, edge and position on the screen; and per channel whether it is measured, whether its line
// and zero line are drawn and where the zero line sits.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

class TfmL149_Params : public QDialog {
    Q_OBJECT
public:
    explicit TfmL149_Params(QWidget* owner);

    QComboBox* cbMode = nullptr;
    QComboBox* cbFreq = nullptr;
    QComboBox* cbChStartup = nullptr;
    QComboBox* cbStartupLevel = nullptr;
    QComboBox* cbSignalType = nullptr;
    QComboBox* cbStartupPos = nullptr;
    QCheckBox* chChannel0 = nullptr;
    QCheckBox* chChannel1 = nullptr;
    QCheckBox* chDrawSignal0 = nullptr;
    QCheckBox* chDrawSignal1 = nullptr;
    QComboBox* cbZeroPosition0 = nullptr;
    QComboBox* cbZeroPosition1 = nullptr;
    QCheckBox* chDrawZeroLine0 = nullptr;
    QCheckBox* chDrawZeroLine1 = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;
};
