// The Bluetooth presence poll: every idle device on a Bluetooth link is asked for its identification
// once per period. A sensor that stops answering has its window closed and its placement kept once
// the user gives up the window's data (kept, the window stays as it is until the same sensor answers
// again); when a sensor answers again with another serial number, its row takes the new
// identification and is checked again, and the reopened window goes where the old one stood.
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <algorithm>

#include "AppParams.h"
#include "Device.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "Timer.h"
#include "WindowConfig.h"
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
    const bool logPing = FindCmdLineSwitch(QStringLiteral("LOG_PING"));
    // A device freed since the last tick keeps no sensor.
    std::erase_if(KeptBluetoothSensors, [this](const auto& entry) {
        return std::none_of(Devices.begin(), Devices.end(),
                            [&](const std::shared_ptr<tDevice>& d) { return d.get() == entry.first; });
    });
    try {
        int base = 0;
        for (size_t i = 0; i < Devices.size(); ++i) {
            tDevice* d = Devices[i].get();
            const int b = base;
            base += d->GetPortCount(false);
            if (!d->IsBluetoothSerial() || d->IsRunning()) continue;
            QTreeWidgetItem* row = lvSensors->topLevelItem(b);
            if (!row) continue;
            const QString known = d->GetSerial();
            tDeviceInfo info;
            const auto kept = KeptBluetoothSensors.find(d);
            if (!d->GetInfo(info, logPing)) {
                // A window goes only once the user gives up its data, as after a USB removal; the
                // question comes once per loss.
                if (kept == KeptBluetoothSensors.end() && OpenWindow(*this, b)) {
                    if (KeepRemovedDevicesData())
                        KeptBluetoothSensors[d] = known;
                    else if (TfmMeasureMDI* w = OpenWindow(*this, b))
                        WindowConfigs[d] = GetWindowConfig(w);
                }
                if (!KeptBluetoothSensors.count(d)) row->setCheckState(0, Qt::Unchecked);
                LogLine(d->GetDisplayName() + QStringLiteral(" BT sensor disconnected"));
                continue;
            }
            if (kept != KeptBluetoothSensors.end()) {
                // The sensor kept with its window is back as it was: nothing to reopen.
                const QString serial = kept->second;
                KeptBluetoothSensors.erase(kept);
                if (info.Serial == serial) continue;
            }
            if (info.Serial == known) continue;

            if (TfmMeasureMDI* w = OpenWindow(*this, b)) {
                WindowConfigs[d] = GetWindowConfig(w);
                LogLine(QStringLiteral("OLD FORM FOUND!"));
            } else {
                LogLine(QStringLiteral("OLD FORM NOT FOUND!"));
            }
            row->setCheckState(0, Qt::Unchecked);
            LogLine(d->GetDisplayName() + QStringLiteral(" BT sensor changed"));
            row->setText(1, info.Name);
            row->setText(2, info.Version);
            row->setText(3, info.Date);
            row->setText(4, info.Serial);
            // The old window's closing notice unchecks the row once more when it comes: the row is
            // checked until it stays so, a few times at most (a sensor named "NULL" or "ERROR" is
            // never checked; its row then stays unchecked).
            for (int attempt = 0; attempt < kRecheckAttempts; ++attempt) {
                row->setCheckState(0, Qt::Checked);
                QCoreApplication::processEvents();
                if (row->checkState(0) == Qt::Checked) break;
            }
            const auto placed = WindowConfigs.find(d);
            if (placed == WindowConfigs.end()) continue;
            if (TfmMeasureMDI* w = OpenWindow(*this, b)) {
                LogLine(QStringLiteral("NEW FORM FOUND!"));
                SetWindowConfig(w, placed->second);
            } else {
                LogLine(QStringLiteral("NEW FORM NOT FOUND!"));
            }
        }
    } catch (const Exception& e) {
        LogLine(e.Message());
    } catch (const std::exception& e) {
        LogLine(QString::fromLocal8Bit(e.what()));
    }
}
