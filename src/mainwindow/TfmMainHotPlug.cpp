// Hot-plug, the main window's side: the USB component whose notices the measurement run follows
// (tDevicePresence decides what becomes of each device), and what the window does for a pass: the
// removal's question, a device's rows and windows dropped with the channels behind them closing up, a
// returned or new device's rows, and the windows laid out again as they were arranged.
#include <QAction>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <utility>

#include "ComponentUSB.h"
#include "Device.h"
#include "Dialogs.h"
#include "HidRaw.h"
#include "IsClosingWindow.h"
#include "StringTable.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "Timer.h"
#include "Utils.h"
#include "tDeviceCandidates.h"
#include "tDevicePresence.h"

void TfmMain::CreateHotPlug() {
    std::unique_ptr<UsbEventSource> source;
    // A scripted run raises the notices itself, so that the machine's own devices never interfere.
    if (!qEnvironmentVariableIsEmpty("TARVEL_TEST_SCRIPT")) {
        auto* socket = new SocketEventSource;
        ScriptUsbEvents = socket;
        source.reset(socket);
    }
    USBNotify = new TComponentUSB(this, std::move(source));
    USBNotify->setObjectName(QStringLiteral("USBNotify"));
    // The notices are the run's: it follows them once the devices have settled (tDevicePresence).
    tDevicePresence* presence = &Run->Presence();
    USBNotify->OnUSBArrival = [presence](QObject*) { presence->Notice(true); };
    USBNotify->OnUSBRemove = [presence](QObject*) { presence->Notice(false); };
    USBNotify->OnDevNodeChanged = [this](QObject* s) { USBNotifyDevNodeChanged(s); };
}

// The windows a pass leaves are laid out as the last arrangement (the experiment's, or the user's
// command) laid them, so that they come back to the places they had; tiled when none was made yet.
void TfmMain::LayOutAfterHotPlug() {
    if (arrangement_ == tArrangement::None)
        TileWindows(false);
    else
        ArrangeAgain();
}

bool TfmMain::HotPlugUnderWay() const {
    return Run->Presence().UnderWay();
}

void TfmMain::HotPlugEnded() {
    // A close put off while the pass ran comes once nothing holds the devices (see closeEvent).
    if (!closeAfterListing_ || HotPlugUnderWay() || IsListing() || StartQuestionOpen) return;
    QTimer::singleShot(0, this, [this] {
        if (!std::exchange(closeAfterListing_, false)) return;
        close();
    });
}

bool TfmMain::KeepRemovedDevicesData() {
    // "Нет" closes the devices' windows with their points: the box closed without an answer keeps them,
    // as its default "Да" does.
    return MessageBox(LoadStr(6047), LoadStr(20001),
                      MB_YESNO | MB_ICONWARNING | MB_LAB_STYLE | MB_CLOSE_IS_DEFAULT) == IDYES;
}

void TfmMain::USBNotifyUSBRemove(QObject* /*sender*/) {
    Run->Presence().Removal();
}

void TfmMain::CloseChannelWindow(int channel) {
    for (QWidget* child : MdiChildren()) {
        auto* mdi = qobject_cast<TfmMDI*>(child);
        if (!mdi || mdi->Tag != channel || IsClosingWindow(child)) continue;
        // The boxes and dialogs the window opened close with it, as cancelled (see TfmMDI::closeEvent).
        mdi->Tag = -3;
        mdi->Close();
        return;
    }
}

void TfmMain::DropDevice(size_t index, int base) {
    tDevice* device = Devices.at(index).get();
    const int count = device->GetPortCount(false);
    for (int c = base; c < base + count; ++c) {
        CloseChannelWindow(c);
        if (QTreeWidgetItem* row = lvSensors->topLevelItem(c)) row->setCheckState(0, Qt::Unchecked);
    }
    for (QWidget* child : MdiChildren()) {
        auto* mdi = qobject_cast<TfmMDI*>(child);
        if (!mdi || mdi->Tag < base + count) continue;
        mdi->Tag -= count;
        const QString old = child->windowTitle();
        const qsizetype at = old.indexOf(QStringLiteral(" : "));
        child->setWindowTitle(QString::number(mdi->Tag) + QStringLiteral(" : ") +
                              (at < 0 ? QString() : old.mid(at + 3)));
    }
    for (int i = 0; i < count && base < lvSensors->topLevelItemCount(); ++i)
        delete lvSensors->takeTopLevelItem(base);
    for (int r = base; r < lvSensors->topLevelItemCount(); ++r)
        lvSensors->topLevelItem(r)->setText(0, QString::number(r));
    // The dependency window's sources name channels: they close up with the windows.
    DropDependencySources(base, count);
    WindowConfigs.erase(device);
    Run->Presence().ForgetSensor(device);
    Devices.erase(Devices.begin() + static_cast<std::ptrdiff_t>(index));
}

void TfmMain::USBNotifyDevNodeChanged(QObject* sender) {
    if (!IsWine()) return;
    auto* usb = qobject_cast<TComponentUSB*>(sender);
    if (!usb) return;
    if (usb->OnUSBArrival) usb->OnUSBArrival(sender);
    if (usb->OnUSBRemove) usb->OnUSBRemove(sender);
}

// The main window as the site of the devices that go and come back (tDevicePresence).

bool TfmMain::RunMeasuring() const {
    return acMeasureStop->isEnabled() || tmOnce->Enabled();
}

std::vector<tDeviceCandidate> TfmMain::RunCandidates(uint8_t type) {
    if (type == DEVICE_TYPE_COM) return COMCandidates();
    uint16_t vendor = 0, product = 0;
    const std::vector<tHidPort> ports = ListHidPorts(vendor, product, false);
    return tDeviceCandidates::HID(ports, vendor, product);
}

bool TfmMain::RunTakeOver(const tDevice* gone, const std::shared_ptr<tDevice>& device, const tDeviceInfo& info) {
    return TakeOverDevice(gone, device, info);
}

void TfmMain::RunAttach(const std::shared_ptr<tDevice>& device, const tDeviceInfo& info) {
    const int base = lvSensors->topLevelItemCount();
    AddDevice(device);
    AppendDeviceRows(device.get(), info, base);
}

bool TfmMain::RunChannelsShown(int base, int count) const {
    for (QWidget* child : MdiChildren()) {
        const auto* mdi = qobject_cast<TfmMDI*>(child);
        if (mdi && mdi->Tag >= base && mdi->Tag < base + count && !IsClosingWindow(child)) return true;
    }
    return false;
}

void TfmMain::RunHoldList(bool hold) {
    lvSensors->setUpdatesEnabled(!hold);
}

void TfmMain::RunHotPlugBegins() {
    // The windows come back in the arrangement they stood in, whatever the pass opens meanwhile.
    hotPlugArrangement_ = arrangement_;
}

void TfmMain::RunHotPlugShown(bool arrival) {
    if (!arrival) {
        LayOutAfterHotPlug();
        ShowDeviceNames();
    } else if (!Devices.empty()) {
        ShowDeviceNames();
        arrangement_ = hotPlugArrangement_;
        LayOutAfterHotPlug();
    }
    // The new windows take the data-entry mode; the one-against-another set-up follows the windows
    // that are left (see DropDevice).
    if (ModeBoxShown()) ReapplyDataEntryMode();
}
