// Hot-plug: while no measurement runs, USB devices plugged in are attached behind the connected ones
// (synchronously, without detector threads), and after a removal the devices that no longer answer go
// with their rows and windows, the channels behind them closing up. The notices are followed once they
// have settled, so that a burst of plugging and pulling is one pass over what is there at its end.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <utility>

#include "ComponentUSB.h"
#include "Device.h"
#include "BoxOwners.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "HidRaw.h"
#include "IsClosingWindow.h"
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

bool Measuring(TfmMain& main) {
    return main.acMeasureStop->isEnabled() || main.tmOnce->Enabled();
}

// The notices of plugging and pulling, followed once the devices have settled: every notice puts the
// pass off, so a burst of them, however long, is followed by one pass over what is plugged in at its
// end. The question a pass asks (whether to go on with the data) is asked once for the burst: a notice
// that comes while it is open waits for the answer, and the passes after it apply that answer to what
// is plugged in then. The burst ends with a pass that leaves no notice behind.
class tHotPlugQueue : public QObject {
public:
    explicit tHotPlugQueue(TfmMain& main) : QObject(&main), main_(main) {
        setObjectName(QStringLiteral("HotPlugQueue"));
        settle_.setSingleShot(true);
        connect(&settle_, &QTimer::timeout, this, [this] { Run(); });
    }

    static tHotPlugQueue* Of(const TfmMain& main) {
        return dynamic_cast<tHotPlugQueue*>(
            main.findChild<QObject*>(QStringLiteral("HotPlugQueue"), Qt::FindDirectChildrenOnly));
    }

    void Notice(bool arrival) {
        LogLine(arrival ? QStringLiteral("USB ARRIVAL") : QStringLiteral("USB REMOVED"));
        // A notice during a measurement is not followed; the start looks for returned devices itself.
        if (Measuring(main_)) return;
        pending_ |= arrival ? kArrival : kRemoval;
        settle_.start(SettleMs());
    }

    // A pass of the burst runs: the answer given in the burst holds, and a device that came back as
    // another one keeps its windows unless the user gave them up.
    bool InBurst() const { return running_; }

private:
    static constexpr unsigned kRemoval = 1, kArrival = 2;

    int SettleMs() const { return std::max(0, tProgramSettings::Int(main_.Settings, QStringLiteral("Timeout"))); }

    void Run() {
        // A question of the pass is open: the notices that came meanwhile are followed after it.
        if (running_) return;
        // The window has closed and freed the devices: there is nothing to follow.
        if (!main_.Settings) {
            pending_ = 0;
            return;
        }
        if (Measuring(main_)) {
            pending_ = 0;
            main_.ReplugAnswer = 0;
            return;
        }
        // An exchange or a listing holds the devices, or a start looks for returned devices: later.
        if (main_.IsBusy() || main_.IsListing() || main_.Arriving) {
            settle_.start(SettleMs());
            return;
        }
        running_ = true;
        // The pass's question is the main window's, whatever box shows meanwhile.
        const tAskingWindow asking(&main_);
        const unsigned work = std::exchange(pending_, 0);
        if (work & kRemoval) main_.USBNotifyUSBRemove(this);
        if ((work & kArrival) && !Measuring(main_)) main_.AttachArrivals();
        running_ = false;
        main_.HotPlugEnded();
        if (pending_ == 0) {
            main_.ReplugAnswer = 0;
            return;
        }
        // The burst goes on: its answer holds for the pass that follows its last notice.
        if (!settle_.isActive()) settle_.start(SettleMs());
    }

    TfmMain& main_;
    QTimer settle_;
    unsigned pending_ = 0;
    bool running_ = false;
};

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
    auto* queue = new tHotPlugQueue(*this);
    USBNotify->OnUSBArrival = [queue](QObject*) { queue->Notice(true); };
    USBNotify->OnUSBRemove = [queue](QObject*) { queue->Notice(false); };
    USBNotify->OnDevNodeChanged = [this](QObject* s) { USBNotifyDevNodeChanged(s); };
}

namespace {

// The state of one attempt: the device object exists once the candidate got so far.
struct Attempt {
    bool created = false;
};

}  // namespace

// The device plugged in at a gone device's place is that device back when it tells the same identity:
// a hub or a sensor alike, with as many ports, the same name and serial number. A gone device that
// failed its last identification has no name left to tell, and is known by its kind and ports alone.
static bool SameDevice(const tDevice& gone, const tDevice& back) {
    if (gone.IsHubMode() != back.IsHubMode() || gone.GetPortCount(false) != back.GetPortCount(false)) return false;
    if (gone.GetInfoName().isEmpty() && gone.GetSerial().isEmpty()) return true;
    return gone.GetInfoName() == back.GetInfoName() && gone.GetSerial() == back.GetSerial();
}

// Drops the device with its rows and windows, the channels behind it closing up.
static void DropGone(TfmMain& main, const tDevice* gone) {
    int base = 0;
    for (size_t i = 0; i < main.Devices.size(); ++i) {
        if (main.Devices[i].get() == gone) {
            main.DropDevice(i, base);
            return;
        }
        base += main.Devices[i]->GetPortCount(false);
    }
}

// Attaches one candidate unless a connected device has its DevID and transport already. A device
// whose link is gone is no longer connected: when the candidate comes back under its DevID with its
// identity and the user goes on with the data, the returned device takes its place, rows and windows;
// when the user gives up the data, the old one goes and the returned one is attached behind the others;
// another device at its place is attached behind it (and the old one goes once the passes end, if the
// user gives up its data). Raises when it cannot be opened; a device that does not answer INFO, or
// answers it with something else than its description (logged), is freed and left out.
static void AttachCandidate(TfmMain& main, const QString& devId, uint8_t type, Attempt& attempt) {
    std::vector<std::shared_ptr<tDevice>> gone;
    for (const auto& d : main.Devices) {
        if (d->GetDevID() != devId || d->GetDeviceType() != type) continue;
        if (d->IsLinkAlive()) return;
        if (!d->IsRunning()) gone.push_back(d);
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
    // Another device at the same place is a new device: the gone one keeps its rows and windows.
    std::shared_ptr<tDevice> back;
    for (const auto& d : gone)
        if (SameDevice(*d, *device)) back = d;
    if (back) {
        if (main.KeepReplacedDevicesData() && main.TakeOverDevice(back.get(), device, info)) return;
        // Its data given up, the gone device goes before the returned one is attached behind the
        // others: no window is opened for its ports, and the chosen experiment takes the returned
        // device's windows into its set-up.
        if (main.ReplugAnswer != IDYES) DropGone(main, back.get());
    }
    const int base = main.lvSensors->topLevelItemCount();
    main.AddDevice(device);
    main.AppendDeviceRows(device.get(), info, base);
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
    const tHotPlugQueue* queue = tHotPlugQueue::Of(*this);
    return Arriving || (queue && queue->InBurst());
}

void TfmMain::HotPlugEnded() {
    // A close put off while the pass ran comes once nothing holds the devices (see closeEvent).
    if (!closeAfterListing_ || HotPlugUnderWay() || IsListing() || StartQuestionOpen) return;
    QTimer::singleShot(0, this, [this] {
        if (!std::exchange(closeAfterListing_, false)) return;
        close();
    });
}

void TfmMain::AttachArrivals(unsigned transports) {
    // One arrival at a time: the notices wait for the user's answer (see tHotPlugQueue).
    if (Arriving) return;
    Arriving = true;
    struct Done {
        TfmMain& main;
        ~Done() {
            main.Arriving = false;
            main.HotPlugEnded();
        }
    } done{*this};
    // The windows come back in the arrangement they stood in, whatever the pass opens meanwhile.
    const tArrangement arranged = arrangement_;
    // The question is asked once per arrival, and once per burst of notices.
    if (const tHotPlugQueue* queue = tHotPlugQueue::Of(*this); !queue || !queue->InBurst()) ReplugAnswer = 0;
    const auto wanted = [&](uint8_t type, const char* setting, int def) {
        return (transports & (1u << type)) != 0 &&
               SettingInt(*Settings, QString::fromLatin1(setting), def) != 0;
    };
    if (wanted(DEVICE_TYPE_FTDI, "UseFTDI", 1)) AttachFTDIArrivals();
    if (wanted(DEVICE_TYPE_HID, "UseHID", 0)) AttachHIDArrivals();
    if (wanted(DEVICE_TYPE_COM, "UseCDC", 0)) AttachCOMArrivals();
    DropReplacedDevices();
    if (!Devices.empty()) {
        ShowDeviceNames();
        arrangement_ = arranged;
        LayOutAfterHotPlug();
    }
    // The new windows take the data-entry mode; the dependency set-up goes on over them.
    if (ModeBoxShown()) ReapplyDataEntryMode();
}

void TfmMain::AttachFTDIArrivals() {
    tFTDILibrary* lib = tFTDILibrary::GetInstance();
    if (!lib->IsLoaded()) {
        LogLine(QStringLiteral(
            "Подключено новое USB-устройство, но обнаружение возможно только при использовании "
            "интерфейса FTDI."));
        return;
    }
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
    // "Нет" closes the devices' windows with their points: the box closed without an answer keeps them,
    // as its default "Да" does.
    return MessageBox(LoadStr(6047), LoadStr(20001),
                      MB_YESNO | MB_ICONWARNING | MB_LAB_STYLE | MB_CLOSE_IS_DEFAULT) == IDYES;
}

void TfmMain::USBNotifyUSBRemove(QObject* /*sender*/) {
    // In a burst of notices the pass follows them (logged as they came), with the burst's answer.
    const tHotPlugQueue* queue = tHotPlugQueue::Of(*this);
    const bool burst = queue && queue->InBurst();
    if (!burst) LogLine(QStringLiteral("USB REMOVED"));
    if (Measuring(*this) || IsBusy() || Arriving) return;
    if (!IsWine()) {
        if (Devices.empty()) return;
        if (!burst || ReplugAnswer == 0) ReplugAnswer = KeepRemovedDevicesData() ? IDYES : IDNO;
        const bool keep = ReplugAnswer == IDYES;
        if (!burst) ReplugAnswer = 0;
        if (keep) return;
    }
    lvSensors->setUpdatesEnabled(false);
    struct Finally {
        TfmMain* main;
        ~Finally() {
            main->LayOutAfterHotPlug();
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
    // The one-against-another set-up follows the remaining windows (see DropDevice).
    if (ModeBoxShown()) ReapplyDataEntryMode();
}

bool TfmMain::KeepReplacedDevicesData() {
    if (IsWine()) return false;
    if (ReplugAnswer == 0) ReplugAnswer = KeepRemovedDevicesData() ? IDYES : IDNO;
    return ReplugAnswer == IDYES;
}

void TfmMain::DropReplacedDevices() {
    // A device whose link is gone and that has another device at its place (under its DevID) goes with
    // its rows and windows once the user gives up their data; a device without windows has none to
    // give up. An arrival keeps the windows unless the user answered so in it (the gone device's data
    // was asked about when it went); a start, which would drop them without a word, asks first.
    auto replaced = [this](size_t i) {
        tDevice* d = Devices[i].get();
        if (d->IsRunning() || d->IsLinkAlive()) return false;
        for (size_t j = i + 1; j < Devices.size(); ++j)
            if (Devices[j]->GetDevID() == d->GetDevID() && Devices[j]->GetDeviceType() == d->GetDeviceType())
                return true;
        return false;
    };
    auto windowed = [this](int base, int count) {
        for (QWidget* child : MdiChildren()) {
            const auto* mdi = qobject_cast<TfmMDI*>(child);
            if (mdi && mdi->Tag >= base && mdi->Tag < base + count && !IsClosingWindow(child)) return true;
        }
        return false;
    };
    const tHotPlugQueue* queue = tHotPlugQueue::Of(*this);
    const bool ask = !queue || !queue->InBurst();
    bool any = false;
    for (size_t i = 0; i < Devices.size() && !any; ++i) any = replaced(i);
    if (!any) return;
    lvSensors->setUpdatesEnabled(false);
    int base = 0;
    for (size_t i = 0; i < Devices.size();) {
        const int count = Devices[i]->GetPortCount(false);
        if (replaced(i)) {
            bool drop = ReplugAnswer != IDYES;
            if (drop && !IsWine() && windowed(base, count)) {
                if (ReplugAnswer == 0 && ask) KeepReplacedDevicesData();
                drop = ReplugAnswer == IDNO;
            }
            if (drop) {
                DropDevice(i, base);
                continue;
            }
        }
        base += count;
        ++i;
    }
    lvSensors->setUpdatesEnabled(true);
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
