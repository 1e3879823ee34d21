// The main window's side of the measurement: the start and stop actions with their questions and the
// window's controls around the run's own start and stop (tMeasurementRun), the boxes that name devices
// and sensors, and the chapter's dependency window, which the run feeds.
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTreeWidget>
#include <map>
#include <memory>

#include "ActionList.h"
#include "BoxOwners.h"
#include "DataModule.h"
#include "Device.h"
#include "Dialogs.h"
#include "ProcessOption.h"
#include "ProcessTable.h"
#include "StringList.h"
#include "StringTable.h"
#include "TJvMemoryData.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "tBusyGuard.h"
#include "tDependencyWindow.h"
#include "tDevicePresence.h"
#include "tTypedNumber.h"

void TfmMain::CreateMeasureActions() {
    QAction* start = acMeasureStart;
    QAction* stop = acMeasureStop;
    alMain->SetExecute(start, [this](QAction* a) { acMeasureStartExecute(a); });
    alMain->SetUpdate(start, [this](QAction* a) { acMeasureStartUpdate(a); });
    alMain->SetExecute(stop, [this](QAction* a) { acMeasureStopExecute(a); });
    alMain->SetUpdate(stop, [this](QAction* a) { acMeasureStopUpdate(a); });
}

bool TfmMain::ExperimentOption(const QString& name) const {
    if (ExperimentID == -1 || !dmMain) return false;
    const QStringList& process = dmMain->Experiments[ExperimentID].Process;
    return ProcessOption(process, name).toUpper() == QLatin1String("TRUE");
}

TfmMeasureMDI* TfmMain::FindMeasureWindow(uint8_t channel) const {
    for (TfmMeasureMDI* w : MeasureWindows())
        if (w->Tag == channel) return w;
    return nullptr;
}

QWidget* TfmMain::GetPreProcessWindow() {
    // The packet timer asks on every tick: the window found last is taken while it is still a
    // top-level dependency window, without going through every widget of the program.
    static QPointer<QWidget> found;
    QWidget* window = nullptr;
    if (found && found->isWindow() && dynamic_cast<tDependencyWindow*>(found.data())) {
        window = found;
    } else {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<tDependencyWindow*>(w)) {
                window = w;
                break;
            }
        found = window;
    }
    if (!window && ApplicationID == 1 && NewPreProcessWindow) {
        window = NewPreProcessWindow(this);
        if (window) {
            PlaceFloatingWindow(window);
            LeaveRoomForProcessWindow(window);
        }
    }
    if (auto* d = dynamic_cast<tDependencyWindow*>(window)) d->SetTag(-2);
    return window;
}

QString TfmMain::ElapsedText(uint32_t tenths) {
    // Minutes in two digits at least, seconds in two, the tenth: "mm:ss.t".
    char16_t text[16];
    int n = 0;
    char16_t minutes[10];
    int digits = 0;
    for (uint32_t m = tenths / 600; m > 0 || digits < 2; m /= 10) minutes[digits++] = char16_t(u'0' + m % 10);
    while (digits > 0) text[n++] = minutes[--digits];
    const uint32_t seconds = tenths % 600 / 10;
    text[n++] = u':';
    text[n++] = char16_t(u'0' + seconds / 10);
    text[n++] = char16_t(u'0' + seconds % 10);
    text[n++] = u'.';
    text[n++] = char16_t(u'0' + tenths % 10);
    return QString(reinterpret_cast<const QChar*>(text), n);
}

void TfmMain::acMeasureStartUpdate(QAction* sender) {
    // Updated with every idle pass: the sensor list is gone through only when nothing else holds the
    // start back.
    bool checked = false;
    if (!Devices.empty() && !acMeasureStop->isEnabled())
        for (int i = 0; i < lvSensors->topLevelItemCount() && !checked; ++i)
            checked = lvSensors->topLevelItem(i)->checkState(0) == Qt::Checked;
    sender->setEnabled(checked);
}

void TfmMain::acMeasureStopUpdate(QAction* sender) {
    // A stop under way still counts as measuring: the start stays disabled until every device is down.
    bool running = Run->Stopping();
    for (const std::shared_ptr<tDevice>& d : Devices) running = running || d->IsRunning();
    sender->setEnabled(running);
}

QString TfmMain::DeviceAndSensors(const tDevice& device, int base, std::optional<uint8_t> mask) const {
    QStringList sensors;
    for (int port = 0; port < device.GetPortCount(false) && port < 8; ++port) {
        const QTreeWidgetItem* row = lvSensors->topLevelItem(base + port);
        const bool named = mask ? (*mask & (1u << port)) != 0 : row && row->checkState(0) == Qt::Checked;
        if (!named) continue;
        // Column 1 holds the sensor's name; the port is the device's own, the device being named first.
        sensors << (row ? row->text(1) : QString()) + LoadStr(6010) + QString::number(port) + u')';
    }
    return (device.IsHubMode() ? LoadStr(6011) : LoadStr(6012)) + device.GetDisplayName() +
           QStringLiteral(": ") + sensors.join(QStringLiteral(", "));
}

QString TfmMain::DeviceLine(const tDevice& device, std::optional<uint8_t> mask) const {
    QString named = DeviceAndSensors(device, FirstChannel(device), mask);
    named[0] = named[0].toUpper();
    return QStringLiteral("\r\n") + named + u'.';
}

QString TfmMain::SensorOfChannel(const QString& model, int channel) const {
    QString named = model + LoadStr(6013) + QString::number(channel) + LoadStr(6014);
    int port = -1;
    if (const tDevice* device = GetDeviceByChannel(channel, port))
        named += device->IsHubMode()
                     ? LoadStr(6015) + QString::number(port) + LoadStr(6016) + device->GetDisplayName()
                     : LoadStr(6017) + device->GetDisplayName();
    return named + u')';
}

int TfmMain::FirstChannel(const tDevice& device) const {
    int base = 0;
    for (const std::shared_ptr<tDevice>& d : Devices) {
        if (d.get() == &device) break;
        base += d->GetPortCount(false);
    }
    return base;
}

void TfmMain::WarnOutsideTheRoad(const QString& text) {
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            // The box belongs to the main window, whatever window is active when it shows.
            const tAskingWindow asking(this);
            WarningBox(text);
        },
        Qt::QueuedConnection);
}

bool TfmMain::CheckLinksForStart(const std::map<tDevice*, uint8_t>& masks) {
    QStringList lost;
    int base = 0;
    for (const std::shared_ptr<tDevice>& d : Devices) {
        const auto used = masks.find(d.get());
        if (used != masks.end() && !d->IsLinkAlive()) lost << DeviceAndSensors(*d, base, used->second);
        base += d->GetPortCount(false);
    }
    if (lost.isEmpty()) return true;
    WarningBox(LoadStr(6018) + lost.join(QStringLiteral("\r\n")) + LoadStr(6019));
    return false;
}

void TfmMain::acMeasureStartExecute(QObject* sender) {
    if (!qobject_cast<QAction*>(sender)) return;
    // A device taken down alone in the run before is down before anything else is asked of it.
    Run->FinishLoneStops(true);
    // A device plugged back in while its notice could not be followed (it came during a run) is looked
    // for again first, so that the refusal below names only devices that are really missing.
    // Only the passes of those devices' transports run.
    unsigned goneTransports = 0;
    for (int r = 0; r < lvSensors->topLevelItemCount(); ++r)
        if (lvSensors->topLevelItem(r)->checkState(0) == Qt::Checked)
            if (tDevice* d = GetDeviceByChannel(r); d && !d->IsLinkAlive())
                goneTransports |= 1u << d->GetDeviceType();
    if (goneTransports != 0) Run->Presence().AttachArrivals(goneTransports);
    // Start masks: bit p for every checked row on hub port p of a device.
    std::map<tDevice*, uint8_t> masks;
    for (int r = 0; r < lvSensors->topLevelItemCount(); ++r) {
        if (lvSensors->topLevelItem(r)->checkState(0) != Qt::Checked) continue;
        int port = -1;
        tDevice* d = GetDeviceByChannel(r, port);
        if (d && port >= 0 && port < 8) masks[d] |= static_cast<uint8_t>(1u << port);
    }
    if (!CheckSetupComplete()) return;
    // A field of a window that holds a text it refuses is named with its range, before any sensor is
    // asked whether it is ready.
    for (TfmMeasureMDI* w : MeasureWindows())
        if (!tTypedNumber::FieldsAccepted(w)) return;
    for (TfmMeasureMDI* w : MeasureWindows()) {
        if (w->IsReadyToStart()) continue;
        WarningBox(LoadStr(6020) + SensorOfChannel(w->GetModelCode(), w->Tag) + LoadStr(6021));
        return;
    }
    if (masks.empty()) {
        WarningBox(LoadStr(15004));
        return;
    }
    // Nothing is cleared before every device of the run is known to be there: a device whose link
    // is gone would end the run at once and leave the cleared windows empty.
    if (!CheckLinksForStart(masks)) return;

    if (auto* pre = dynamic_cast<tDependencyWindow*>(PreProcessWindow.data())) pre->OnMeasureStart();
    // In the one-against-another modes the run plots into the dependency window: one its close button
    // hid shows again, as at the mode's choice.
    if (const int m = DataEntryMode();
        ApplicationID == 1 && (m == 4 || m == 5) && PreProcessWindow && PreProcessWindow->isHidden())
        PreProcessWindow->show();
    if (!acServiceContinue->isChecked()) SavePointX = 0;
    cbMode->setEnabled(false);

    const bool processing = ProcessWindow && acDataProcess->isEnabled();
    tProcessTableSite* site = processing ? ProcessTableSite() : nullptr;
    if (site) {
        TJvMemoryData* table = site->Table();
        if (table->RecordCount() > 0) {
            // While the question waits for a person the chapter may be asked to close: it closes once
            // the question is answered (see closeEvent), and no run starts.
            StartQuestionOpen = true;
            const bool clear = AskClearTable();
            StartQuestionOpen = false;
            if (closeAfterListing_) {
                HotPlugEnded();
                return;
            }
            if (clear) site->ClearTable();
        }
        if (!ExperimentOption(QStringLiteral("UseAutoAdd"))) {
            if (ProcessWindow) ProcessWindow->hide();
        } else {
            // The windows add their values during the run, a batch at a time: the table recomputes
            // what it shows at a person's pace meanwhile, and once more at the stop.
            Run->PaceTable(table);
        }
    }

    // A device that cannot start would leave its sensors' windows empty while the others measure: the
    // start ends as a failed start command does.
    QAction* stop = acMeasureStop;
    uint8_t failedMask = 0;
    if (tDevice* failed = Run->Start(masks, &failedMask)) {
        const QString named = DeviceLine(*failed, failedMask);
        acMeasureStopExecute(stop);
        WarningBox(LoadStr(10003) + named);
        return;
    }
    if (Sleep) Sleep(100);

    QAction* start = acMeasureStart;
    start->setEnabled(false);
    lvSensors->setEnabled(false);
    stop->setEnabled(!start->isEnabled());
    if (site && ProcessWindow && acDataProcess->isEnabled()) site->UpdateActions();
}

void TfmMain::acMeasureStopExecute(QObject* sender) {
    if (!qobject_cast<QAction*>(sender)) return;
    // One stop at a time: a press, a device's error or a script step that comes while the devices
    // stop finds this stop under way.
    if (Run->Stopping()) return;
    QAction* start = acMeasureStart;
    QAction* stop = acMeasureStop;
    // Until every device is down the measurement counts as running: the start stays disabled, and
    // hot-plug and the Bluetooth poll leave the devices alone.
    stop->setEnabled(true);
    start->setEnabled(false);
    {
        const tBusyGuard busy(*this);
        Run->StopDevices();
    }
    stop->setEnabled(false);
    lvSensors->setEnabled(true);
    start->setEnabled(true);
    cbMode->setEnabled(true);
    acMeasureSavePoint->setChecked(false);

    Run->EndRun();
    if (auto* pre = dynamic_cast<tDependencyWindow*>(PreProcessWindow.data())) pre->OnMeasureStop();
    if (ProcessWindow && acDataProcess->isEnabled())
        if (tProcessTableSite* site = ProcessTableSite()) site->UpdateActions();
}

void TfmMain::tmStartTimeTimer() {
    Run->Tick();
}

void TfmMain::FeedDependencyWindow(TfmMeasureMDI* parsed) {
    Run->FeedDependencyWindow(parsed);
}

void TfmMain::AddDependencyPoints(tDependencyWindow* window, TfmMeasureMDI* abscissa, bool replaceLast) {
    Run->AddDependencyPoints(window, abscissa, replaceLast);
}
