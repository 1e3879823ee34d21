#pragma once
// The device parameter list ("Конфигуратор"): rows of a key and a value that the owning sensor
// window fills by querying the sensor and sends back on OK.
#include <QDialog>

class QPushButton;
class TValueListEditor;

class TfmCorrector : public QDialog {
    Q_OBJECT
public:
    explicit TfmCorrector(QWidget* owner);

    TValueListEditor* vleData = nullptr;
    QPushButton* sbCalc = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
