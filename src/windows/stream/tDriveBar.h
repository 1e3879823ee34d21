#pragma once
// The drive's tool bar of a stream window: a zero button and two direction buttons, at most one of
// them down; while one is down the timer sends its step command.
#include <QObject>
#include <QString>
#include <functional>

class QToolBar;
class QToolButton;
class TTimer;
class TfmMeasureMDI;

class tDriveBar : public QObject {
    Q_OBJECT
public:
    // What the bar shows and sends: the buttons' captions, the step commands of the second (back)
    // and third (forward) button and the time between steps.
    struct tDrive {
        QString zero, back, forward;
        QString backStep, forwardStep;
        int stepMs;
    };
    // Fills the window's bar: the zero button runs zero; a direction button stays down only while
    // mayStep says so (any time without it); the steps go through the window's commands.
    tDriveBar(TfmMeasureMDI* window, QToolBar* bar, const tDrive& drive, std::function<void()> zero,
              std::function<bool()> mayStep = {});

    // The window's bar, the zero, back and forward buttons, and the step timer.
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    TTimer* tm = nullptr;

    // Handlers of the controls and actions.
    void ToolButton2Click(QObject* sender);
    void ToolButton3Click(QObject* sender);
    void tmTimer();

    // Both direction buttons up and no further step.
    void StopStepping();

private:
    // A direction button pressed or raised: the other one raised, this one kept down only while the
    // window may step, the stepping running while it is down.
    void DirectionClick(QToolButton* pressed, QToolButton* other);

    TfmMeasureMDI* window_;
    tDrive drive_;
    std::function<bool()> mayStep_;
};
