// The main window's message hub: what the main window does with each WM_LAB_ message that threads
// and windows post, the suspension of every form's actions, and the sensor tuning procedure.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <optional>
#include <utility>

#include "ActionList.h"
#include "DataModule.h"
#include "Device.h"
#include "BoxOwners.h"
#include "Dialogs.h"
#include "IsClosingWindow.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "StringList.h"
#include "StringTable.h"
#include "TfmCamera.h"
#include "TfmCancellableProgress.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "Timer.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"
#include "tActionsSuspended.h"
#include "tBusyGuard.h"

namespace {

// The camera window gets marker moves and added points as the measurement windows do, through its
// own operations. Each tells whether the child was the camera.
bool CameraSyncLineMarker(QWidget* child, Tsp_LineMarker* marker) {
    auto* camera = qobject_cast<TfmCamera*>(child);
    if (camera) camera->SyncLineMarker(marker);
    return camera != nullptr;
}
bool CameraSyncStaticMarker(QWidget* child, Tsp_LineMarker* marker) {
    auto* camera = qobject_cast<TfmCamera*>(child);
    if (camera) camera->SyncStaticMarker(marker);
    return camera != nullptr;
}
bool CameraAddToProcess(QWidget* child) {
    auto* camera = qobject_cast<TfmCamera*>(child);
    if (camera) camera->AddToProcess();
    return camera != nullptr;
}

// The tag of a child window, or 0 for a widget that is no window of the program.
int TagOf(QWidget* w) {
    auto* mdi = qobject_cast<TfmMDI*>(w);
    return mdi ? mdi->Tag : 0;
}

}  // namespace

void TfmMain::SuspendActions(bool suspend) {
    for (QWidget* form : QApplication::topLevelWidgets())
        for (TActionList* list : form->findChildren<TActionList*>()) list->SetSuspended(suspend);
}

void TfmMain::aeMainMessage(const tLabMessageEvent& msg) {
    const qintptr wParam = msg.WParam;
    const qintptr lParam = msg.LParam;
    // The boxes a message opens are the main window's, whatever box shows meanwhile.
    const tAskingWindow asking(this);
    switch (msg.Message) {
        // A device's error stops the run, which says why (tMeasurementRun::DeviceFailed).
        case WM_LAB_SEND_ERROR:
            Run->DeviceFailed(false, false);
            break;
        case WM_LAB_RECEIVE_ERROR:
            Run->DeviceFailed(true, wParam == RECEIVE_ERROR_OVERRUN);
            break;
        case WM_LAB_PACKET_READY:
            // A measurement runs while its start action is disabled.
            if (!acMeasureStart->isEnabled()) tmStartTime->SetEnabled(true);
            break;
        case WM_LAB_LINE_MARKER_MOVED:
        case WM_LAB_STATIC_MARKER_MOVED: {
            const bool line = msg.Message == WM_LAB_LINE_MARKER_MOVED;
            QPointer<Tsp_LineMarker> marker = qobject_cast<Tsp_LineMarker*>(msg.LParamObject.data());
            if (!marker) break;
            for (QPointer<QWidget> child : MdiChildren()) {
                if (!child || !marker || TagOf(child) == wParam) continue;
                if (auto* w = qobject_cast<TfmMeasureMDI*>(child.data())) {
                    if (line)
                        w->SyncLineMarker(marker);
                    else
                        w->SyncStaticMarker(marker);
                } else if (line) {
                    CameraSyncLineMarker(child, marker);
                } else {
                    CameraSyncStaticMarker(child, marker);
                }
            }
            break;
        }
        case WM_LAB_POINT_ADDED: {
            if (ExperimentID == -1 || !dmMain) break;
            const QStringList& process = dmMain->Experiments[ExperimentID].Process;
            bool ok = false;
            const int synchronised = strlist::Value(process, QStringLiteral("Syncronized")).toInt(&ok);
            if (!ok || synchronised != 1) break;
            for (QPointer<QWidget> child : MdiChildren()) {
                if (!child || TagOf(child) == wParam) continue;
                if (auto* w = qobject_cast<TfmMeasureMDI*>(child.data()))
                    w->AddToProcess();
                else
                    CameraAddToProcess(child);
            }
            break;
        }
        case WM_LAB_CHOICE_CHANGED: {
            auto* sender = qobject_cast<TfmMeasureMDI*>(msg.WParamObject.data());
            if (!sender) break;
            std::vector<TfmMeasureMDI*> same;
            for (TfmMeasureMDI* w : MeasureWindows())
                if (w != sender && w->GetModelCode() == sender->GetModelCode()) same.push_back(w);
            if (!sender->cbChoose->isHidden()) {
                // The windows of one model get distinct table cells, none of them the sender's. A
                // choice set here is no user's choice: it reports nothing.
                for (TfmMeasureMDI* w : same) {
                    const QSignalBlocker quiet(w->cbChoose);
                    w->cbChoose->setCurrentIndex(-1);
                }
                const int chosen = sender->cbChoose->currentIndex();
                const int count = sender->cbChoose->count();
                int i = 0;
                for (TfmMeasureMDI* w : same) {
                    if (i == chosen) ++i;
                    if (i < count) {
                        const QSignalBlocker quiet(w->cbChoose);
                        w->cbChoose->setCurrentIndex(i);
                        ++i;
                    }
                }
            } else {
                for (TfmMeasureMDI* w : same) w->cbChoose->hide();
            }
            break;
        }
        case WM_LAB_POINT_MODE_CHANGED:
            for (QPointer<TfmMeasureMDI> w : MeasureWindows())
                if (w && w->Tag != wParam && w->chMode)
                    w->chMode->setCheckState(static_cast<Qt::CheckState>(lParam));
            break;
        case WM_LAB_SET_SERIAL: {
            auto* w = qobject_cast<TfmMeasureMDI*>(msg.WParamObject.data());
            if (!w) break;
            if (tDevice* d = GetDeviceByChannel(w->Tag)) d->SetSerialNumber(w->GetSerialNumber());
            break;
        }
        case WM_LAB_TUNE_SENSOR:
            TuneSensor(qobject_cast<TfmMeasureMDI*>(msg.WParamObject.data()), static_cast<int>(lParam));
            break;
        case WM_LAB_WINDOW_CLOSED: {
            const qintptr c = wParam;
            if (c < 0) break;
            // The notice comes once the window has gone, and the row may have been checked again
            // meanwhile (right after an experiment's choice closed its window): its new window keeps
            // the row's tick.
            if (c < lvSensors->topLevelItemCount() && !HasChannelWindow(static_cast<int>(c)))
                lvSensors->topLevelItem(static_cast<int>(c))->setCheckState(0, Qt::Unchecked);
            if (c == XYWindowA) {
                ClosedAbscissa = std::exchange(XYWindowA, -100);
                // A window of the channel opened meanwhile takes the abscissa back as if opened now.
                for (TfmMeasureMDI* w : MeasureWindows())
                    if (w->Tag == c && !IsClosingWindow(w)) ApplyModeToOpenedWindow(w);
            } else if (c == XYWindowB) {
                XYWindowB = -100;
            }
            break;
        }
        case WM_LAB_SUSPEND_ACTIONS:
            // The exchange pumps events until it sends the resume, and its device must stay meanwhile.
            // Holds nest: the actions are resumed when the last one ends; a resume while nothing is
            // held changes nothing.
            if (lParam != 0) {
                ++actionHolds_;
                SuspendActions(true);
            } else if (actionHolds_ > 0 && --actionHolds_ == 0) {
                SuspendActions(false);
            }
            break;
        case WM_LAB_SET_FREQ: {
            const int c = static_cast<int>(wParam);
            int port = -1;
            tDevice* d = GetDeviceByChannel(c, port);
            if (!d) break;
            d->SetFreq(port, static_cast<int>(lParam));
            for (TfmMeasureMDI* w : MeasureWindows()) {
                if (w->Tag != c || w->GetModelCode() != QLatin1String("V347")) continue;
                QPointer<TfmMeasureMDI> window(w);
                window->SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
                if (window) window->SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
                break;
            }
            break;
        }
        case WM_LAB_SENSOR_LOST: {
            if (!acMeasureStop->isEnabled() || Run->Stopping()) break;
            alMain->Execute(acMeasureStop);
            const qintptr c = wParam;
            QString name;
            if (c >= 0 && c < lvSensors->topLevelItemCount())
                name = lvSensors->topLevelItem(static_cast<int>(c))->text(1);
            WarnOutsideTheRoad(LoadStr(6044) + SensorOfChannel(name, static_cast<int>(c)) + LoadStr(6045));
            break;
        }
        default:
            break;
    }
}

void TfmMain::TuneSensor(TfmMeasureMDI* window, int seconds) {
    if (!window) return;
    const int tag = window->Tag;
    tDevice* raw = GetDeviceByChannel(tag);
    if (!raw || raw->IsHubMode()) return;
    // The device is held while the wait pumps events, whatever else happens to the device list.
    std::shared_ptr<tDevice> device;
    for (const std::shared_ptr<tDevice>& d : Devices)
        if (d.get() == raw) device = d;
    const tBusyGuard busy(*this);

    QString reply;
    if (!device->SendSensorCommand(0, QStringLiteral("TUNING"), reply, CMD_REPLY_NONE)) return;

    auto* progress = new TfmCancellableProgress(this);
    int result = -1;
    std::optional<tActionsSuspended> suspended(std::in_place, tag);
    progress->lbText->setText(LoadStr(15009));
    progress->pb->setMaximum(seconds);
    progress->show();
    QElapsedTimer start;
    start.start();
    bool dropped = false;
    for (;;) {
        progress->pb->setValue(static_cast<int>(start.elapsed() / 1000));
        QCoreApplication::processEvents();
        // Closing the main window while it waits frees the devices; the wait then ends quietly.
        dropped = std::none_of(Devices.begin(), Devices.end(), [&](const auto& d) { return d == device; });
        if (dropped) break;
        uint8_t byte = 0xFF;
        if (device->SendRequest(nullptr, 0, true, 1000, 1, &byte) && byte != 0xFF) result = byte;
        if (result >= 0 || progress->Tag == 1) break;
        if (start.elapsed() >= static_cast<qint64>(seconds) * 1000) {
            if (MessageBox(LoadStr(15008), LoadStr(20003), MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) !=
                IDYES)
                break;
            start.restart();
            progress->pb->setValue(0);
        }
    }
    delete progress;
    suspended.reset();
    if (dropped) return;
    if (result < 0) {
        QString none;
        device->SendTextRequest(QStringLiteral("T"), 0, 1500, none);
        WarningBox(LoadStr(15011));
    } else if (result == 0) {
        MessageBox(LoadStr(15010), LoadStr(20002), MB_ICONINFORMATION | MB_OK | MB_LAB_STYLE);
    } else {
        WarningBox(LoadStr(15012) + QStringLiteral("%1").arg(result, 2, 16, QChar(u'0')).toUpper());
    }
}
