// The Bluetooth presence poll, the main window's side: its timer, which hands each period to the
// measurement run's poll (tDevicePresence::PollBluetooth) while no wait holds a device, and what the
// window does for it: a lost sensor's row unchecked, a window's place kept and given back to the window
// reopened for another sensor on the link, the row taking that sensor's identification.
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "Device.h"
#include "LogFile.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "Timer.h"
#include "WindowConfig.h"
#include "tDevicePresence.h"
#include "tBusyGuard.h"

namespace {

QWidget* Frame(QWidget* form) {
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    return sub ? static_cast<QWidget*>(sub) : form;
}

}  // namespace

tWindowConfig GetWindowConfig(QWidget* form) {
    const QWidget* frame = Frame(form);
    tWindowConfig c;
    c.Left = frame->x();
    c.Top = frame->y();
    c.Height = frame->height();
    c.Width = frame->width();
    c.WindowState = frame->windowState();
    return c;
}

void SetWindowConfig(QWidget* form, const tWindowConfig& config) {
    QWidget* frame = Frame(form);
    frame->setWindowState(Qt::WindowNoState);
    frame->setGeometry(config.Left, config.Top, config.Width, config.Height);
    if (config.WindowState != Qt::WindowNoState) frame->setWindowState(config.WindowState);
}

namespace {

// The open measurement window of a channel; a window that is closing no longer holds it.
TfmMeasureMDI* OpenWindow(const TfmMain& main, int channel) {
    for (TfmMeasureMDI* w : main.MeasureWindows()) {
        QMdiSubWindow* sub = w->SubWindow();
        if (w->Tag == channel && !(sub && sub->isHidden())) return w;
    }
    return nullptr;
}

}  // namespace

void TfmMain::tmBTTimer() {
    tmBT->SetEnabled(false);
    struct Restart {
        TTimer* timer;
        ~Restart() { timer->SetEnabled(true); }
    } restart{tmBT};
    // A wait that pumps events holds a device: the poll comes again next period.
    if (IsBusy()) return;
    const tBusyGuard busy(*this);
    Run->Presence().PollBluetooth();
}

// The main window as the presence poll's site: the sensor list's rows and the windows' places.

bool TfmMain::RunChannelListed(int channel) const {
    return lvSensors->topLevelItem(channel) != nullptr;
}

bool TfmMain::RunChannelWindowOpen(int channel) const {
    return OpenWindow(*this, channel) != nullptr;
}

bool TfmMain::RunKeepWindowPlace(tDevice* device, int channel) {
    TfmMeasureMDI* w = OpenWindow(*this, channel);
    if (!w) return false;
    WindowConfigs[device] = GetWindowConfig(w);
    return true;
}

void TfmMain::RunSensorLost(int channel) {
    if (QTreeWidgetItem* row = lvSensors->topLevelItem(channel)) row->setCheckState(0, Qt::Unchecked);
}

void TfmMain::RunSensorChanged(tDevice* device, int channel, const tDeviceInfo& info, int attempts) {
    QTreeWidgetItem* row = lvSensors->topLevelItem(channel);
    if (!row) return;
    row->setText(1, info.Name);
    row->setText(2, info.Version);
    row->setText(3, info.Date);
    row->setText(4, info.Serial);
    // The old window's closing notice unchecks the row once more when it comes: the row is checked
    // until it stays so, a few times at most (a sensor named "NULL" or "ERROR" is never checked; its
    // row then stays unchecked).
    for (int attempt = 0; attempt < attempts; ++attempt) {
        row->setCheckState(0, Qt::Checked);
        QCoreApplication::processEvents();
        if (row->checkState(0) == Qt::Checked) break;
    }
    const auto placed = WindowConfigs.find(device);
    if (placed == WindowConfigs.end()) return;
    if (TfmMeasureMDI* w = OpenWindow(*this, channel)) {
        LogLine(QStringLiteral("NEW FORM FOUND!"));
        SetWindowConfig(w, placed->second);
    } else {
        LogLine(QStringLiteral("NEW FORM NOT FOUND!"));
    }
}
