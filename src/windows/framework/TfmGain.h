#pragma once
// "Расчет усилителя": turns a wanted total amplification (70 to 1280) into the settings of a two-stage
// amplifier, the first stage's 128 gains from 4.000 to 6.400 and the second stage's eight, with the
// output offset (0 to 255). The stages are chosen only through the wanted amplification.
#include "TOkCancelDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfmGain : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmGain(QWidget* owner);
    ~TfmGain() override;

    // The stage pair whose product is nearest the wanted amplification; on a tie the earlier pair (the
    // smaller first index, then the smaller second). Returns the error |product - wanted|.
    static double BestPair(double wanted, int* first, int* second);
    // The gain of an item of either list.
    static double FirstGain(int index);
    static double SecondGain(int index);
    // The product of the selected items (0 while a list has no selection).
    double SelectedGain() const;

    // Recomputes the stages from lbeCoeff. A text that is no number or is out of range is reported
    // only once the edit has lost the focus, and the focus goes back to it.
    void sbCalcGainClick();

    QLineEdit* lbeCoeff = nullptr;
    QPushButton* sbCalcGain = nullptr;
    QComboBox* cbFirstGain = nullptr;
    QComboBox* cbSecondGain = nullptr;
    QLineEdit* edError = nullptr;
    // The output offset: the edit with its up-down.
    QSpinBox* udOffset = nullptr;
};
