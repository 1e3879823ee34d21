#pragma once
// A borderless panel with a text and a progress bar for a long operation. The operation's code fills
// it, shows it, advances the bar while it pumps messages, and frees it.
#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;

class TfmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfmProgress(QWidget* owner);

    QFrame* Panel1 = nullptr;
    QLabel* lbText = nullptr;
    QProgressBar* pb = nullptr;

    int Tag = 0;

protected:
    // Shown modelessly, centred on the owner.
    void showEvent(QShowEvent* event) override;
    // Escape does not close it: only its user frees it.
    void reject() override {}
};
