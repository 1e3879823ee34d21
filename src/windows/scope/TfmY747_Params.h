#pragma once
// The voltage sensor's oscilloscope parameters: trigger mode, level and edge, time base and input
// range; the sweep length and pre-history are kept hidden.
#include "TfmSweepParams.h"

class QLabel;

class TfmY747_Params : public TfmSweepParams {
    Q_OBJECT
public:
    explicit TfmY747_Params(QWidget* owner);

    // OK takes the dialog only with the trigger level, in volts, within the input range the chosen
    // sensitivity gives the screen's ten divisions (±10, ±5, ±2 or ±1 V); otherwise the level is
    // refused in its box and the dialog stays open on it.
    void bbOKClick();

    QComboBox* cbMode = nullptr;
    QLineEdit* edLevel = nullptr;
    QComboBox* cbDirection = nullptr;
    QComboBox* cbFreq = nullptr;
    QComboBox* cbVoltPerDiv = nullptr;
    QLabel* lbSample = nullptr;
    QComboBox* cbSample = nullptr;
    QLabel* lbHistory = nullptr;
    QLineEdit* edHistory = nullptr;
};
