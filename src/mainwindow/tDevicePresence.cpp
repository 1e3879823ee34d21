#include "tDevicePresence.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "AppParams.h"
#include "BoxOwners.h"
#include "Device.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "LogFile.h"
#include "Settings.h"
#include "Utils.h"
#include "tDeviceCandidates.h"
#include "tMeasurementRun.h"
#include "tProgramSettings.h"

namespace {

QString Message(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
    return QString::fromLocal8Bit(e.what());
}

// The device plugged in at a gone device's place is that device back when it tells the same identity:
// a hub or a sensor alike, with as many ports, the same name and serial number. A gone device that
// failed its last identification has no name left to tell, and is known by its kind and ports alone.
bool SameDevice(const tDevice& gone, const tDevice& back) {
    if (gone.IsHubMode() != back.IsHubMode() || gone.GetPortCount(false) != back.GetPortCount(false)) return false;
    if (gone.GetInfoName().isEmpty() && gone.GetSerial().isEmpty()) return true;
    return gone.GetInfoName() == back.GetInfoName() && gone.GetSerial() == back.GetSerial();
}

}  // namespace

tDevicePresence::tDevicePresence(tRunSite& site, QObject* parent) : QObject(parent), site_(site) {
    setObjectName(QStringLiteral("HotPlugQueue"));
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] { RunNotices(); });
}

int tDevicePresence::SettleMs() const {
    tSettings* settings = site_.RunSettings();
    return settings ? std::max(0, tProgramSettings::Int(settings, QStringLiteral("Timeout"))) : 0;
}

void tDevicePresence::Notice(bool arrival) {
    LogLine(arrival ? QStringLiteral("USB ARRIVAL") : QStringLiteral("USB REMOVED"));
    pending_ |= arrival ? kArrival : kRemoval;
    // The devices that measure are left alone: the notice waits for the run's stop (RunStopped).
    if (site_.RunMeasuring()) return;
    settle_.start(SettleMs());
}

void tDevicePresence::RunStopped() {
    if (pending_ != 0 && !settle_.isActive()) settle_.start(SettleMs());
}

// The question a pass asks (whether to go on with the data) is asked once for the burst: a notice that
// comes while it is open waits for the answer, and the passes after it apply that answer to what is
// plugged in then. The burst ends with a pass that leaves no notice behind.
void tDevicePresence::RunNotices() {
    // A question of the pass is open: the notices that came meanwhile are followed after it.
    if (running_) return;
    // The chapter has freed the devices: there is nothing to follow.
    if (!site_.RunSettings()) {
        pending_ = 0;
        return;
    }
    if (site_.RunMeasuring()) {
        // The notices wait for the run's stop (RunStopped): no question while the devices measure.
        replugAnswer_ = 0;
        return;
    }
    // An exchange or a listing holds the devices, or a start looks for returned devices: later.
    if (site_.RunBusy() || site_.RunListing() || arriving_) {
        settle_.start(SettleMs());
        return;
    }
    running_ = true;
    const unsigned work = std::exchange(pending_, 0);
    {
        // The pass's question is the chapter's, whatever box shows meanwhile.
        const tAskingWindow asking(site_.RunBoxOwner());
        if (work & kRemoval) Removal();
        if ((work & kArrival) && !site_.RunMeasuring()) AttachArrivals();
    }
    running_ = false;
    site_.RunHotPlugEnded();
    if (pending_ == 0) {
        replugAnswer_ = 0;
        return;
    }
    // The burst goes on: its answer holds for the pass that follows its last notice.
    if (!settle_.isActive()) settle_.start(SettleMs());
}

void tDevicePresence::Removal() {
    // In a burst of notices the pass follows them (logged as they came), with the burst's answer.
    const bool burst = running_;
    if (!burst) LogLine(QStringLiteral("USB REMOVED"));
    if (site_.RunMeasuring() || site_.RunBusy() || arriving_) return;
    if (!IsWine()) {
        if (site_.RunDevices().empty()) return;
        if (!burst || replugAnswer_ == 0) replugAnswer_ = site_.RunKeepData() ? IDYES : IDNO;
        const bool keep = replugAnswer_ == IDYES;
        if (!burst) replugAnswer_ = 0;
        if (keep) return;
    }
    {
        site_.RunHoldList(true);
        struct Release {
            tRunSite& site;
            ~Release() { site.RunHoldList(false); }
        } release{site_};
        const std::vector<std::shared_ptr<tDevice>>& devices = site_.RunDevices();
        int base = 0;
        for (size_t i = 0; i < devices.size();) {
            tDeviceInfo info;
            if (devices[i]->GetInfo(info, true)) {
                base += devices[i]->GetPortCount(false);
                ++i;
                continue;
            }
            site_.RunDrop(i, base);
        }
    }
    site_.RunHotPlugShown(false);
}

void tDevicePresence::AttachArrivals(unsigned transports) {
    // One arrival at a time: the notices wait for the user's answer.
    if (arriving_) return;
    arriving_ = true;
    struct Done {
        tDevicePresence& presence;
        ~Done() {
            presence.arriving_ = false;
            presence.site_.RunHotPlugEnded();
        }
    } done{*this};
    site_.RunHotPlugBegins();
    // The question is asked once per arrival, and once per burst of notices.
    if (!running_) replugAnswer_ = 0;
    tSettings* settings = site_.RunSettings();
    const auto wanted = [&](uint8_t type, const char* setting, int def) {
        return settings && (transports & (1u << type)) != 0 &&
               SettingInt(*settings, QString::fromLatin1(setting), def) != 0;
    };
    if (wanted(DEVICE_TYPE_FTDI, "UseFTDI", 1)) AttachFTDIArrivals();
    if (wanted(DEVICE_TYPE_HID, "UseHID", 0))
        AttachListedArrivals(DEVICE_TYPE_HID, QStringLiteral("Arrival HID: "), QStringLiteral("Arrival HID: "));
    if (wanted(DEVICE_TYPE_COM, "UseCDC", 0))
        AttachListedArrivals(DEVICE_TYPE_COM, QString(), QStringLiteral("Arrival COM: "));
    DropReplacedDevices();
    site_.RunHotPlugShown(true);
}

void tDevicePresence::AttachFTDIArrivals() {
    tFTDILibrary* lib = tFTDILibrary::GetInstance();
    if (!lib->IsLoaded()) {
        LogLine(QStringLiteral(
            "Подключено новое USB-устройство, но обнаружение возможно только при использовании "
            "интерфейса FTDI."));
        return;
    }
    for (const ftdi::FT_DEVICE_LIST_INFO_NODE& node : lib->DeviceList()) {
        if (node.LocId == 0) continue;
        bool created = false;
        try {
            AttachCandidate(QString::number(node.LocId), DEVICE_TYPE_FTDI, created);
        } catch (const std::exception& e) {
            LogLine(QStringLiteral("Arrival FTDI:") + Message(e));
        }
    }
}

void tDevicePresence::AttachListedArrivals(uint8_t type, const QString& failed, const QString& listing) {
    try {
        for (const tDeviceCandidate& c : site_.RunCandidates(type)) {
            bool created = false;
            try {
                AttachCandidate(c.DevID, type, created);
            } catch (const std::exception& e) {
                LogLine(failed + Message(e));
                // A port that could not be opened ends the pass; its device is freed already.
                if (created) return;
            }
        }
    } catch (const std::exception& e) {
        LogLine(listing + Message(e));
    }
}

void tDevicePresence::DropGone(const tDevice* gone) {
    const std::vector<std::shared_ptr<tDevice>>& devices = site_.RunDevices();
    int base = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        if (devices[i].get() == gone) {
            site_.RunDrop(i, base);
            return;
        }
        base += devices[i]->GetPortCount(false);
    }
}

// A device whose link is gone is no longer connected: when the candidate comes back under its DevID with
// its identity and the user goes on with the data, the returned device takes its place, rows and
// windows; when the user gives up the data, the old one goes and the returned one is attached behind
// the others; another device at its place is attached behind it (and the old one goes once the passes
// end, if the user gives up its data). Raises when it cannot be opened; a device that does not answer
// INFO, or answers it with something else than its description (logged), is freed and left out.
void tDevicePresence::AttachCandidate(const QString& devId, uint8_t type, bool& created) {
    std::vector<std::shared_ptr<tDevice>> gone;
    for (const auto& d : site_.RunDevices()) {
        if (d->GetDevID() != devId || d->GetDeviceType() != type) continue;
        if (d->IsLinkAlive()) return;
        if (!d->IsRunning()) gone.push_back(d);
    }
    // The shared pointer frees the device, and with it closes its port, however the attempt ends.
    auto device = std::make_shared<tDevice>(devId, type, site_.RunSettings(), false);
    created = true;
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
        if (KeepReplacedDevicesData() && site_.RunTakeOver(back.get(), device, info)) return;
        // Its data given up, the gone device goes before the returned one is attached behind the
        // others: no window is opened for its ports, and the chosen experiment takes the returned
        // device's windows into its set-up.
        if (replugAnswer_ != IDYES) DropGone(back.get());
    }
    site_.RunAttach(device, info);
}

bool tDevicePresence::KeepReplacedDevicesData() {
    if (IsWine()) return false;
    if (replugAnswer_ == 0) replugAnswer_ = site_.RunKeepData() ? IDYES : IDNO;
    return replugAnswer_ == IDYES;
}

void tDevicePresence::DropReplacedDevices() {
    // A device whose link is gone and that has another device at its place (under its DevID) goes with
    // its rows and windows once the user gives up their data; a device without windows has none to
    // give up. An arrival keeps the windows unless the user answered so in it (the gone device's data
    // was asked about when it went); a start, which would drop them without a word, asks first.
    const std::vector<std::shared_ptr<tDevice>>& devices = site_.RunDevices();
    auto replaced = [&devices](size_t i) {
        tDevice* d = devices[i].get();
        if (d->IsRunning() || d->IsLinkAlive()) return false;
        for (size_t j = i + 1; j < devices.size(); ++j)
            if (devices[j]->GetDevID() == d->GetDevID() && devices[j]->GetDeviceType() == d->GetDeviceType())
                return true;
        return false;
    };
    const bool ask = !running_;
    bool any = false;
    for (size_t i = 0; i < devices.size() && !any; ++i) any = replaced(i);
    if (!any) return;
    site_.RunHoldList(true);
    int base = 0;
    for (size_t i = 0; i < devices.size();) {
        const int count = devices[i]->GetPortCount(false);
        if (replaced(i)) {
            bool drop = replugAnswer_ != IDYES;
            if (drop && !IsWine() && site_.RunChannelsShown(base, count)) {
                if (replugAnswer_ == 0 && ask) KeepReplacedDevicesData();
                drop = replugAnswer_ == IDNO;
            }
            if (drop) {
                site_.RunDrop(i, base);
                continue;
            }
        }
        base += count;
        ++i;
    }
    site_.RunHoldList(false);
}

void tDevicePresence::ForgetSensor(const tDevice* device) {
    if (device)
        keptSensors_.erase(device);
    else
        keptSensors_.clear();
}

void tDevicePresence::PollBluetooth() {
    const bool logPing = FindCmdLineSwitch(QStringLiteral("LOG_PING"));
    const std::vector<std::shared_ptr<tDevice>>& devices = site_.RunDevices();
    // A device freed since the last poll keeps no sensor.
    std::erase_if(keptSensors_, [&devices](const auto& entry) {
        return std::none_of(devices.begin(), devices.end(),
                            [&](const std::shared_ptr<tDevice>& d) { return d.get() == entry.first; });
    });
    try {
        int base = 0;
        for (size_t i = 0; i < devices.size(); ++i) {
            tDevice* d = devices[i].get();
            const int b = base;
            base += d->GetPortCount(false);
            if (!d->IsBluetoothSerial() || d->IsRunning()) continue;
            if (!site_.RunChannelListed(b)) continue;
            const QString known = d->GetSerial();
            tDeviceInfo info;
            const auto kept = keptSensors_.find(d);
            if (!d->GetInfo(info, logPing)) {
                // A window goes only once the user gives up its data, as after a USB removal; the
                // question comes once per loss.
                if (kept == keptSensors_.end() && site_.RunChannelWindowOpen(b)) {
                    if (site_.RunKeepData())
                        keptSensors_[d] = known;
                    else
                        site_.RunKeepWindowPlace(d, b);
                }
                if (!keptSensors_.count(d)) site_.RunSensorLost(b);
                LogLine(d->GetDisplayName() + QStringLiteral(" BT sensor disconnected"));
                continue;
            }
            if (kept != keptSensors_.end()) {
                // The sensor kept with its window is back as it was: nothing to reopen.
                const QString serial = kept->second;
                keptSensors_.erase(kept);
                if (info.Serial == serial) continue;
            }
            if (info.Serial == known) continue;

            LogLine(site_.RunKeepWindowPlace(d, b) ? QStringLiteral("OLD FORM FOUND!")
                                                   : QStringLiteral("OLD FORM NOT FOUND!"));
            site_.RunSensorLost(b);
            LogLine(d->GetDisplayName() + QStringLiteral(" BT sensor changed"));
            site_.RunSensorChanged(d, b, info, kRecheckAttempts);
        }
    } catch (const Exception& e) {
        LogLine(e.Message());
    } catch (const std::exception& e) {
        LogLine(QString::fromLocal8Bit(e.what()));
    }
}
