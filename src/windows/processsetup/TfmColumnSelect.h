#pragma once
// The column picker: a list of column titles that its user empties and fills.
#include "TSetupDialog.h"

class QComboBox;

class TfmColumnSelect : public TSetupDialog {
    Q_OBJECT
public:
    explicit TfmColumnSelect(QWidget* owner);

    QComboBox* cbSource = nullptr;
};
