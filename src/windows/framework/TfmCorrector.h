#pragma once
// The device parameter list ("Конфигуратор"): rows of a key and a value that the owning sensor
// window fills by querying the sensor and sends back on OK. Sensors with a two-stage amplifier get a
// button that works out the stage settings from a wanted amplification.
#include <QHash>

#include "TOkCancelDialog.h"

class QPushButton;
class TValueListEditor;

class TfmCorrector : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmCorrector(QWidget* owner);
    ~TfmCorrector() override;

    // Shows the amplifier button when the list has a row GAIN_ST1, GAIN_ST2 or OUT_OFFSET; the keys
    // cannot be edited, the values can. A row whose value then reads as a number is a number's row.
    void FormShow();
    // OK takes the rows only when each the person changed holds what can be sent: the amplifier's rows
    // a whole number of its lists (GAIN_ST1 0 .. 127, GAIN_ST2 0 .. 7, OUT_OFFSET 0 .. 255), a
    // number's row a number the data-entry modes take (-1e9 .. 1e9), and no row a control character
    // (the sensor would take it as the end of the command). The first row that does not is refused in
    // its box, the dialog kept open on it. A row as the sensor gave it goes back as it was.
    void accept() override;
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

private:
    // The values the rows held when the dialog showed, by key (upper case).
    QHash<QString, QString> FShownValues;
};
