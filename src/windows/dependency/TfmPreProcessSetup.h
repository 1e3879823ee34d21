#pragma once
// The small dialog "Настройка" of the one-against-another modes: the abscissa is chosen from a list.
#include "TOkCancelDialog.h"

class QComboBox;
class QLabel;

class TfmPreProcessSetup : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmPreProcessSetup(QWidget* owner);

    // Under a scripted run the box is answered from the script: a cancel, or a text whose last path
    // part is the index of the item to choose (an empty or other text keeps the item chosen).
    int exec() override;
    void bbOKClick() {}

    QLabel* lbX = nullptr;
    QComboBox* cbX = nullptr;
};

// The main window's set-up of its one-against-another modes: the offered plots with the preset one
// chosen (the choice locked when fixed); the chosen index, or -1 when cancelled.
int ShowDependencySetupDialog(QWidget* owner, const QStringList& items, int preset, bool fixed);
// The main window's dependency window, created owned by it.
QWidget* NewDependencyWindow(QWidget* owner);
