#pragma once
// "Источник": the choice of the camera for a photo.
#include "TOkCancelDialog.h"

class QComboBox;
class QLabel;
class TfmPreview;

class TfmVideoSelect : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmVideoSelect(TfmPreview* owner);

    QLabel* lbSource = nullptr;
    QComboBox* cbSource = nullptr;
};
