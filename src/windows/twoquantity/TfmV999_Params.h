#pragma once
// The range dialog of the current-voltage sensor: one group of five ranges (gain codes 0 to 4) per
// channel, none chosen at first.
#include "TOkCancelDialog.h"

class QButtonGroup;
class QGroupBox;

class TfmV999_Params : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmV999_Params(QWidget* owner);

    // The chosen item of a group, -1 when none; an index outside the items chooses none.
    static int ItemIndex(const QButtonGroup* group);
    static void SetItemIndex(QButtonGroup* group, int index);

    QGroupBox* gbCh0 = nullptr;
    QGroupBox* gbCh1 = nullptr;
    QButtonGroup* rgbCh0 = nullptr;
    QButtonGroup* rgbCh1 = nullptr;
};
