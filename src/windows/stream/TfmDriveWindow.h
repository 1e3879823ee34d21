#pragma once
// The stream windows of the sensors with a drive: a tool bar with a zero button and two direction
// buttons, at most one of them down; while one is down the timer sends its step command.
#include <QString>

#include "TfmStreamWindow.h"

class QToolBar;
class QToolButton;
class TTimer;

class TfmDriveWindow : public TfmStreamWindow {
    Q_OBJECT
public:
    // What the drive's bar shows and sends: the buttons' captions, the step commands of the second
    // (back) and third (forward) button and the time between steps.
    struct tDrive {
        QString zero, back, forward;
        QString backStep, forwardStep;
        int stepMs;
    };

    using TfmStreamWindow::TfmStreamWindow;

    // Handlers of the controls and actions.
    virtual void ToolButton1Click(QObject* sender) = 0;
    void ToolButton2Click(QObject* sender);
    void ToolButton3Click(QObject* sender);
    void tmTimer();

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    TTimer* tm = nullptr;

protected:
    // The bar, its three buttons and the step timer.
    void CreateDriveBar(const tDrive& drive);
    // Whether a direction button may stay down; any time unless the window asks its sensor.
    virtual bool MayStep() { return true; }
    // Both direction buttons up and no further step.
    void StopStepping();

private:
    // A direction button pressed or raised: the other one raised, this one kept down only while the
    // window may step, the stepping running while it is down.
    void DirectionClick(QToolButton* pressed, QToolButton* other);

    tDrive drive_;
};
