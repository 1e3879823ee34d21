// Hot-plug: while no measurement runs, USB devices plugged in are attached behind the connected ones
// (synchronously, without detector threads), and after a removal the devices that no longer answer go
// with their rows and windows, the channels behind them closing up.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <memory>

#include "ComponentUSB.h"
#include "Device.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "HidRaw.h"
#include "LogFile.h"
#include "Settings.h"
#include "Sleeper.h"
#include "StringTable.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "Timer.h"
#include "Utils.h"
#include "tDeviceCandidates.h"
#include "tProgramSettings.h"

namespace {

QString Message(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
    return QString::fromLocal8Bit(e.what());
}

// A window that is closing stays among the MDI children, hidden, until its deferred delete.
bool IsClosingWindow(QWidget* w) {
    auto* mdi = qobject_cast<TfmMDI*>(w);
    QMdiSubWindow* sub = mdi ? mdi->SubWindow() : nullptr;
    return sub && sub->isHidden();
}

}  // namespace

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
    USBNotify->OnUSBArrival = [this](QObject* s) { USBNotifyUSBArrival(s); };
    USBNotify->OnUSBRemove = [this](QObject* s) { USBNotifyUSBRemove(s); };
    USBNotify->OnDevNodeChanged = [this](QObject* s) { USBNotifyDevNodeChanged(s); };
}

namespace {

// The state of one attempt: the device object exists once the candidate got so far.
struct Attempt {
    bool created = false;
};

}  // namespace

// Attaches one candidate unless a connected device has its DevID and transport already. A device
// whose link is gone is no longer connected: when the candidate comes back under its DevID and the
// user goes on with the data, the returned device takes its place, rows and windows; otherwise it is
// attached as a new device behind it (and the old one goes once the passes end). Raises when it cannot
// be opened; a device that does not answer INFO, or answers it with something else than its
// description (logged), is freed and left out.
static void AttachCandidate(TfmMain& main, const QString& devId, uint8_t type, Attempt& attempt) {
    std::shared_ptr<tDevice> gone;
    for (const auto& d : main.Devices) {
        if (d->GetDevID() != devId || d->GetDeviceType() != type) continue;
        if (d->IsLinkAlive()) return;
        if (!d->IsRunning()) gone = d;
    }
    // The shared pointer frees the device, and with it closes its port, however the attempt ends.
    auto device = std::make_shared<tDevice>(devId, type, main.Settings, false);
    attempt.created = true;
    QString error;
    if (!device->Init(error)) throw Exception(error);
    tDeviceInfo info;
    if (!device->GetInfo(info, true)) {
        if (device->IsInfoUnrecognised()) LogLine(device->UnexpectedInfoText());
        return;
    }
    if (gone && main.KeepReplacedDevicesData() && main.TakeOverDevice(gone.get(), device, info)) return;
    const int base = main.lvSensors->topLevelItemCount();
    main.AddDevice(device);
    main.AppendDeviceRows(device.get(), info, base);
}

void TfmMain::USBNotifyUSBArrival(QObject* /*sender*/) {
    LogLine(QStringLiteral("USB ARRIVAL"));
    if (Action(QStringLiteral("acMeasureStop"))->isEnabled() || tmOnce->Enabled() || IsBusy()) return;
    AttachArrivals(true);
}

void TfmMain::AttachArrivals(bool settle, unsigned transports) {
    // A notice that comes while the passes wait for the user's answer is dropped, as one during a
    // measurement is.
    if (Arriving) return;
    Arriving = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{Arriving};
    ReplugAnswer = 0;
    const auto wanted = [&](uint8_t type, const char* setting, int def) {
        return (transports & (1u << type)) != 0 &&
               SettingInt(*Settings, QString::fromLatin1(setting), def) != 0;
    };
    if (wanted(DEVICE_TYPE_FTDI, "UseFTDI", 1)) AttachFTDIArrivals(settle);
    if (wanted(DEVICE_TYPE_HID, "UseHID", 0)) AttachHIDArrivals();
    if (wanted(DEVICE_TYPE_COM, "UseCDC", 0)) AttachCOMArrivals();
    DropReplacedDevices();
    if (!Devices.empty()) {
        ShowDeviceNames();
        TileWindows(false);
    }
    if (ModeBoxShown()) cbModeChange(cbMode);
}

void TfmMain::AttachFTDIArrivals(bool settle) {
    tFTDILibrary* lib = tFTDILibrary::GetInstance();
    if (!lib->IsLoaded()) {
        LogLine(QStringLiteral(
            "Подключено новое USB-устройство, но обнаружение возможно только при использовании "
            "интерфейса FTDI."));
        return;
    }
    if (settle) DeviceSleep(tProgramSettings::Int(Settings, QStringLiteral("Timeout")));
    for (const ftdi::FT_DEVICE_LIST_INFO_NODE& node : lib->DeviceList()) {
        if (node.LocId == 0) continue;
        Attempt attempt;
        try {
            AttachCandidate(*this, QString::number(node.LocId), DEVICE_TYPE_FTDI, attempt);
        } catch (const std::exception& e) {
            LogLine(QStringLiteral("Arrival FTDI:") + Message(e));
        }
    }
}

void TfmMain::AttachCOMArrivals() {
    try {
        for (const tDeviceCandidate& c : COMCandidates()) {
            Attempt attempt;
            try {
                AttachCandidate(*this, c.DevID, DEVICE_TYPE_COM, attempt);
            } catch (const std::exception& e) {
                LogLine(Message(e));
                // A port that could not be opened ends the pass; its device is freed already.
                if (attempt.created) return;
            }
        }
    } catch (const std::exception& e) {
        LogLine(QStringLiteral("Arrival COM: ") + Message(e));
    }
}

void TfmMain::AttachHIDArrivals() {
    try {
        uint16_t vendor = 0, product = 0;
        const std::vector<tHidPort> ports = ListHidPorts(vendor, product, false);
        for (const tDeviceCandidate& c : tDeviceCandidates::HID(ports, vendor, product)) {
            Attempt attempt;
            try {
                AttachCandidate(*this, c.DevID, DEVICE_TYPE_HID, attempt);
            } catch (const std::exception& e) {
                LogLine(QStringLiteral("Arrival HID: ") + Message(e));
                if (attempt.created) return;
            }
        }
    } catch (const std::exception& e) {
        LogLine(QStringLiteral("Arrival HID: ") + Message(e));
    }
}

bool TfmMain::KeepRemovedDevicesData() {
    return MessageBox(
               QStringLiteral("Одно или несколько USB-устройств было извлечено.\r\nПродолжить работу с "
                              "данными?"),
               LoadStr(20001), MB_YESNO | MB_ICONWARNING | MB_LAB_STYLE) == IDYES;
}

void TfmMain::USBNotifyUSBRemove(QObject* /*sender*/) {
    LogLine(QStringLiteral("USB REMOVED"));
    if (Action(QStringLiteral("acMeasureStop"))->isEnabled() || tmOnce->Enabled() || IsBusy() || Arriving)
        return;
    if (!IsWine()) {
        if (Devices.empty()) return;
        if (KeepRemovedDevicesData()) return;
    }
    lvSensors->setUpdatesEnabled(false);
    struct Finally {
        TfmMain* main;
        ~Finally() {
            main->TileWindows(false);
            main->lvSensors->setUpdatesEnabled(true);
        }
    };
    {
        const Finally finally{this};
        int base = 0;
        for (size_t i = 0; i < Devices.size();) {
            tDeviceInfo info;
            if (Devices[i]->GetInfo(info, true)) {
                base += Devices[i]->GetPortCount(false);
                ++i;
                continue;
            }
            DropDevice(i, base);
        }
    }
    ShowDeviceNames();
    // The one-against-another choices name channels: they are made again over the remaining windows.
    if (ModeBoxShown()) cbModeChange(cbMode);
}

bool TfmMain::KeepReplacedDevicesData() {
    if (IsWine()) return false;
    if (ReplugAnswer == 0) ReplugAnswer = KeepRemovedDevicesData() ? IDYES : IDNO;
    return ReplugAnswer == IDYES;
}

void TfmMain::DropReplacedDevices() {
    // A device whose link is gone and that came back under the same DevID as a new device goes with
    // its rows and windows: the user gave up their data, or the returned device has other channels
    // and its own rows.
    auto replaced = [this](size_t i) {
        tDevice* d = Devices[i].get();
        if (d->IsRunning() || d->IsLinkAlive()) return false;
        for (size_t j = i + 1; j < Devices.size(); ++j)
            if (Devices[j]->GetDevID() == d->GetDevID() && Devices[j]->GetDeviceType() == d->GetDeviceType())
                return true;
        return false;
    };
    bool any = false;
    for (size_t i = 0; i < Devices.size() && !any; ++i) any = replaced(i);
    if (!any) return;
    // The user keeps the data of a device whose return could not take its place: its windows stay.
    if (ReplugAnswer == IDYES) return;
    lvSensors->setUpdatesEnabled(false);
    int base = 0;
    for (size_t i = 0; i < Devices.size();) {
        if (replaced(i)) {
            DropDevice(i, base);
            continue;
        }
        base += Devices[i]->GetPortCount(false);
        ++i;
    }
    lvSensors->setUpdatesEnabled(true);
}

void TfmMain::CloseChannelWindow(int channel) {
    for (QWidget* child : MdiChildren()) {
        auto* mdi = qobject_cast<TfmMDI*>(child);
        if (!mdi || mdi->Tag != channel || IsClosingWindow(child)) continue;
        // A dialog the window shows modally goes first, or its loop would outlive the window.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->isModal() &&
                (top->parentWidget() == child || child->isAncestorOf(top)))
                top->close();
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
    WindowConfigs.erase(device);
    KeptBluetoothSensors.erase(device);
    Devices.erase(Devices.begin() + static_cast<std::ptrdiff_t>(index));
}

void TfmMain::USBNotifyDevNodeChanged(QObject* sender) {
    if (!IsWine()) return;
    auto* usb = qobject_cast<TComponentUSB*>(sender);
    if (!usb) return;
    if (usb->OnUSBArrival) usb->OnUSBArrival(sender);
    if (usb->OnUSBRemove) usb->OnUSBRemove(sender);
}
