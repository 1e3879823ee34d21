#pragma once
// The dialog "Выбор калибровки" of the two-channel ion meters: which channel, which of its tables
// and which electrode kind a calibration run opens.
#include <QGroupBox>
#include <QStringList>
#include <vector>

#include "TOkCancelDialog.h"

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A titled group of radio buttons in columns; its item index is the checked one (-1 none).
class tRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    tRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent);
    void SetItems(const QStringList& items, int columns);
    QStringList Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);

private:
    QGridLayout* grid_;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
};

class TfmV047_Choose : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmV047_Choose(QWidget* owner);

    tRadioGroup* rgbChannel = nullptr;
    tRadioGroup* rgbTable = nullptr;
    tRadioGroup* rgbSensor = nullptr;
};
