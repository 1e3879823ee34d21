#pragma once
// The oscilloscope's settings as the sensor reports them ("Настройки осциллографа"): packet size,
// history, trigger channel (or none), level in volts and edge, each channel's gain code and input type,
// and the measured channels. With no trigger channel the level is greyed and reads "0".
#include "TfmSweepParams.h"

class TfmY749_Params : public TfmSweepParams {
    Q_OBJECT
public:
    explicit TfmY749_Params(QWidget* owner);

    // Handler: the trigger channel changed.
    void cbStartChannelChange();
    // OK: the packet size a whole number from 1 to 1e9, the history from 0 to 1e9, and with a trigger
    // channel the level within that channel's gain range (±100, ±25, ±5 or ±2 V); the first field that
    // is not is refused with its box and the dialog stays open on it. (A scripted run sets the fields
    // and accepts as the window's settings take them.)
    void bbOKClick();

    QLineEdit* lbePacketSize = nullptr;
    QLineEdit* lbeHistory = nullptr;
    QComboBox* cbStartChannel = nullptr;
    QLineEdit* lbeStartLevel = nullptr;
    QComboBox* cbDirection = nullptr;
    QComboBox* cbGain0 = nullptr;
    QComboBox* cbGain1 = nullptr;
    QComboBox* cbChannel0 = nullptr;
    QComboBox* cbChannel1 = nullptr;
    QCheckBox* chChannel0 = nullptr;
    QCheckBox* chChannel1 = nullptr;
};
