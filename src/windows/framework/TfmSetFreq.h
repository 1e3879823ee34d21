#pragma once
// Lets the user pick a sampling period from a fixed list (milliseconds), narrowed to the periods the
// sensor allows. Periods come in and go out in microseconds.
#include "TOkCancelDialog.h"

class QComboBox;
class QLabel;

class TfmSetFreq : public TOkCancelDialog {
    Q_OBJECT
public:
    // period, maxPeriod, minPeriod in microseconds; items outside [minPeriod, maxPeriod] are removed
    // and the item equal to period is selected (none when no item equals it).
    TfmSetFreq(QWidget* owner, int period, int maxPeriod, int minPeriod);
    ~TfmSetFreq() override;

    // The chosen period in microseconds; raises EConvertError when nothing is chosen.
    int GetPeriod();

    QLabel* lbTimeout = nullptr;
    QComboBox* cbTimeout = nullptr;
};
