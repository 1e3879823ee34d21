/*
 * Moves a sensor's drive step by step: a direction button that is down keeps the timer running,
 * and each tick sends that direction's step command. CreateDriveBar has to run before the other
 * methods, which use its buttons and timer without a null check.
 */
#include "TfmDriveWindow.h"

#include <QToolBar>
#include <QToolButton>

#include "Timer.h"

void TfmDriveWindow::CreateDriveBar(const tDrive& drive) {
    drive_ = drive;
    ToolBar1 = AddButtonBar();
    ToolButton1 = AddTextButton(ToolBar1, "ToolButton1", drive.zero, false);
    ToolButton2 = AddTextButton(ToolBar1, "ToolButton2", drive.back, true);
    ToolButton3 = AddTextButton(ToolBar1, "ToolButton3", drive.forward, true);
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(ToolButton1); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(ToolButton2); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(ToolButton3); });
    tm = new TTimer(this, drive.stepMs, false);
    tm->setObjectName(QStringLiteral("tm"));
    connect(tm, &TTimer::OnTimer, this, [this] { tmTimer(); });
}

// Raising the buttons from code emits no clicked signal, so DirectionClick does not run again.
void TfmDriveWindow::StopStepping() {
    tm->SetEnabled(false);
    ToolButton2->setChecked(false);
    ToolButton3->setChecked(false);
}

// Qt toggles a checkable button before it emits clicked, so isChecked is already the new state:
// clicking a button that was down finds it up and stops the timer. When MayStep refuses, both
// buttons end up raised and the timer off.
void TfmDriveWindow::DirectionClick(QToolButton* pressed, QToolButton* other) {
    if (other->isChecked()) other->setChecked(false);
    if (pressed->isChecked() && !MayStep()) pressed->setChecked(false);
    tm->SetEnabled(pressed->isChecked());
}

void TfmDriveWindow::ToolButton2Click(QObject* sender) {
    if (!qobject_cast<QToolButton*>(sender)) return;
    DirectionClick(ToolButton2, ToolButton3);
}

void TfmDriveWindow::ToolButton3Click(QObject* sender) {
    if (!qobject_cast<QToolButton*>(sender)) return;
    DirectionClick(ToolButton3, ToolButton2);
}

void TfmDriveWindow::tmTimer() {
    // A tick handled after stepping was stopped must not move the drive.
    if (!tm->Enabled()) return;
    if (ToolButton2->isChecked())
        SendCommand(drive_.backStep, 0);
    else if (ToolButton3->isChecked())
        SendCommand(drive_.forwardStep, 0);
}
