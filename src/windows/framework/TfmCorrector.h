#pragma once
// The device parameter list ("Конфигуратор"): rows of a key and a value that the owning sensor
// window fills by querying the sensor and sends back on OK. Sensors with a two-stage amplifier get a
// button that works out the stage settings from a wanted amplification.
#include "TOkCancelDialog.h"

class QPushButton;
class TValueListEditor;

class TfmCorrector : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmCorrector(QWidget* owner);
    ~TfmCorrector() override;

    // Shows the amplifier button when the list has a row GAIN_ST1, GAIN_ST2 or OUT_OFFSET; the keys
    // cannot be edited, the values can.
    void FormShow();
    // Runs the amplifier calculation on the current rows and writes back those that exist on OK.
    void sbCalcClick();

    // The row of a key (any letter case), -1 when there is none.
    int RowOf(const QString& key) const;
    // The value of a key's row as an integer; 0 when the row is missing or holds no integer.
    int IntValue(const QString& key) const;

    TValueListEditor* vleData = nullptr;
    QPushButton* sbCalc = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
