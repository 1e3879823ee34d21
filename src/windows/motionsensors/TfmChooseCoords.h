#pragma once
// "Выбор координат": which of a motion window's lines are shown (by default the three axes and the
// sum; a window with other lines lists its own).
#include <QStringList>
#include "TOkCancelDialog.h"

class QListWidget;
class QListWidgetItem;

class TfmChooseCoords : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmChooseCoords(QWidget* owner);
    ~TfmChooseCoords() override;

    bool Checked(int item) const;
    void SetChecked(int item, bool on);
    // Replaces the list by these items, all unchecked.
    void SetItems(const QStringList& texts);


    QListWidget* List = nullptr;
};
