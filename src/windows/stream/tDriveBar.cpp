/*
 * Turns a direction button that is down into a series of step commands. A click reaches
 * DirectionClick, which settles both buttons and switches the timer; each tick then sends the
 * command of the button that is down. The buttons' checked state is the only record of the
 * direction.
 */
#include "tDriveBar.h"

#include <QToolBar>
#include <QToolButton>

#include "TfmMeasureMDI.h"
#include "Timer.h"
#include "tBarControls.h"

tDriveBar::tDriveBar(TfmMeasureMDI* window, QToolBar* bar, const tDrive& drive, std::function<void()> zero,
                     std::function<bool()> mayStep)
    : QObject(window), ToolBar1(bar), window_(window), drive_(drive), mayStep_(std::move(mayStep)) {
    ToolButton1 = tBarControls::TextButton(ToolBar1, "ToolButton1", drive.zero, false);
    ToolButton2 = tBarControls::TextButton(ToolBar1, "ToolButton2", drive.back, true);
    ToolButton3 = tBarControls::TextButton(ToolBar1, "ToolButton3", drive.forward, true);
    connect(ToolButton1, &QToolButton::clicked, this, std::move(zero));
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(ToolButton2); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(ToolButton3); });
    tm = new TTimer(window, drive.stepMs, false);
    tm->setObjectName(QStringLiteral("tm"));
    connect(tm, &TTimer::OnTimer, this, [this] { tmTimer(); });
}

void tDriveBar::StopStepping() {
    tm->SetEnabled(false);
    ToolButton2->setChecked(false);
    ToolButton3->setChecked(false);
}

// A checkable button has already toggled when clicked arrives, so isChecked gives the new state.
// setChecked emits no clicked, so raising a button does not come back here. If back is down and
// forward is clicked, back rises, the timer runs on and the next tick sends forwardStep; if
// mayStep_ refuses, both end up raised and the timer stops.
void tDriveBar::DirectionClick(QToolButton* pressed, QToolButton* other) {
    if (other->isChecked()) other->setChecked(false);
    if (pressed->isChecked() && mayStep_ && !mayStep_()) pressed->setChecked(false);
    tm->SetEnabled(pressed->isChecked());
}

void tDriveBar::ToolButton2Click(QObject* sender) {
    if (!qobject_cast<QToolButton*>(sender)) return;
    DirectionClick(ToolButton2, ToolButton3);
}

void tDriveBar::ToolButton3Click(QObject* sender) {
    if (!qobject_cast<QToolButton*>(sender)) return;
    DirectionClick(ToolButton3, ToolButton2);
}

void tDriveBar::tmTimer() {
    // A tick delivered after the timer was switched off sends nothing.
    if (!tm->Enabled()) return;
    if (ToolButton2->isChecked())
        window_->SendCommand(drive_.backStep, 0);
    else if (ToolButton3->isChecked())
        window_->SendCommand(drive_.forwardStep, 0);
}
