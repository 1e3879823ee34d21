#pragma once
// "Источник": the choice of the camera for a photo.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TfmPreview;

class TfmVideoSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfmVideoSelect(TfmPreview* owner);

    QLabel* lbSource = nullptr;
    QComboBox* cbSource = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;
};
