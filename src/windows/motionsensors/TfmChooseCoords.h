#pragma once
// "Выбор координат": which of the motion window's four lines (three axes and the sum) are shown.
#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

class TfmChooseCoords : public QDialog {
    Q_OBJECT
public:
    explicit TfmChooseCoords(QWidget* owner);
    ~TfmChooseCoords() override;

    bool Checked(int item) const;
    void SetChecked(int item, bool on);

    // The list draws its items itself.
    void ListDrawItem() {}

    QListWidget* List = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;
};
