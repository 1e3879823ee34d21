#pragma once
// "Установка уровней": the parameter list of a motion sensor with the live readings of its three axes;
// a double click on a reading makes it the zero level of that axis (the row named after the reading);
// OK takes only zero levels that are numbers within the data-entry range.
#include "TfmCorrector.h"

class QLineEdit;

class TfmSetZero : public TfmCorrector {
    Q_OBJECT
public:
    explicit TfmSetZero(QWidget* owner);
    ~TfmSetZero() override;

    // sender: one of the three readings. Its row (ZERO_X, ZERO_Y or ZERO_Z) takes its text; the row is
    // added when missing, and an empty text removes it.
    void ZERO_XDblClick(QLineEdit* sender);

    // OK: every zero level's row (ZERO_X, ZERO_Y, ZERO_Z) holds a number the data-entry modes take
    // (±1e9); the first that holds none, or is empty, takes the cursor and is told in the field's box,
    // and the dialog stays open with nothing sent.
    void accept() override;

    QLineEdit* ZERO_X = nullptr;
    QLineEdit* ZERO_Y = nullptr;
    QLineEdit* ZERO_Z = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
