// Sensor discovery: the connect action's four detection passes (FTDI, USB HID, COM ports, Bluetooth
// LE), each probing its candidates with one detector thread apiece, and the ports panel.
#include <QAction>
#include <QComboBox>
#include <QStringList>
#include <memory>
#include <vector>

#include "BLELibrary.h"
#include "Device.h"
#include "DeviceAccess.h"
#include "DeviceDetector.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "HidRaw.h"
#include "LogFile.h"
#include "Settings.h"
#include "Sleeper.h"
#include "StringTable.h"
#include "TfmMain.h"
#include "tDevicePresence.h"
#include "Timer.h"
#include "tDeviceCandidates.h"
#include "tProgramSettings.h"

namespace {

using tDevices = std::vector<std::shared_ptr<tDevice>>;

const int FTDI_NOT_LOADED = 6055;
const int BLE_NOT_LOADED_TEXT = 6056;
const int FTDI_DRIVER_MISSING = 6057;

// Runs one pass: an error anywhere ends it with one log line, the pass's prefix and the message;
// the devices it appended stay.
template <typename F>
void Pass(const QString& prefix, F&& body) {
    try {
        body();
    } catch (const Exception& e) {
        LogLine(prefix + e.Message());
    } catch (const std::exception& e) {
        LogLine(prefix + QString::fromLocal8Bit(e.what()));
    }
}

// Starts one detector per candidate, 100 ms apart, then takes their devices in creation order, so
// the order does not depend on which detector ends first. In a pass that goes on past a candidate
// that cannot be prepared, its error is logged alone; otherwise it ends the pass. Detectors that
// were started are joined and freed however the pass ends. The refusals of devices that answered but
// were not taken are added to refusals.
void RunDetectors(const std::vector<tDeviceCandidate>& candidates, uint8_t type, tSettings* settings,
                  tDevices& devices, QStringList& refusals, bool skipFailedCandidate,
                  const QString& logBeforeStart = QString()) {
    std::vector<std::unique_ptr<tDeviceDetector>> detectors;
    for (const tDeviceCandidate& c : candidates) {
        try {
            if (!logBeforeStart.isEmpty()) LogLine(logBeforeStart + c.DevID);
            detectors.push_back(std::make_unique<tDeviceDetector>(c.DevID, type, settings, c.Bluetooth));
        } catch (const Exception& e) {
            if (!skipFailedCandidate) throw;
            LogLine(e.Message());
        } catch (const std::exception& e) {
            if (!skipFailedCandidate) throw;
            LogLine(QString::fromLocal8Bit(e.what()));
        }
        DeviceSleep(100);
    }
    for (const auto& d : detectors) {
        d->WaitFor();
        if (tDevice* device = d->GetDevice()) devices.push_back(std::shared_ptr<tDevice>(device));
        if (const QString refusal = d->GetRefusal(); !refusal.isEmpty()) refusals.append(refusal);
    }
    detectors.clear();
    if (devices.empty()) throw Exception(LoadStr(10001));
}

bool Use(tSettings& settings, const char* key, int def) {
    return SettingInt(settings, QString::fromLatin1(key), def) != 0;
}

QString TextSetting(tSettings& settings, const char* key, const char* def) {
    const QString value = settings.GetSettingByName(QString::fromLatin1(key));
    return value.isEmpty() ? QString::fromLatin1(def) : value;
}

}  // namespace

void TfmMain::acMeasureConnectExecute(QObject* /*sender*/) {
    const tListing listing(*this);
    if (!Devices.empty()) {
        const QString text = LoadStrFmt(15000, {PanelText(2)});
        if (MessageBox(text, LoadStr(20003), MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) != IDYES) return;
        ClearSensorList();
        FreeDevices();
        Run->Presence().ForgetSensor(nullptr);
    }

    tDeviceAccess::Clear();
    DetectionRefusals.clear();
    int ftdiCount = -1;
    if (Use(*Settings, "UseFTDI", 1)) {
        DetectFTDIDevices(Devices);
        ftdiCount = static_cast<int>(Devices.size());
    }
    if (Use(*Settings, "UseHID", 0)) DetectHIDDevices(Devices);
    if (Use(*Settings, "UseCDC", 0)) DetectCOMDevices(Devices);
    if (Use(*Settings, "UseBLE", 0)) DetectBLEDevices(Devices);
    if (!DetectionRefusals.isEmpty()) WarningBox(DetectionRefusals.join(QStringLiteral("\r\n")));

    // Nodes that are there but may not be opened are named with how to grant access, in place of
    // "not found" and of the driver hint.
    const QString denied = tDeviceAccess::Message();
    if (Devices.empty()) {
        tmBT->SetEnabled(false);
        WarningBox(denied.isEmpty() ? LoadStr(10001) : denied);
    } else {
        ShowDeviceNames();
        acMeasureListExecute(acMeasureList);
        bool bluetooth = false;
        for (const auto& d : Devices) bluetooth = bluetooth || d->IsBluetoothSerial();
        // The presence poll watches the Bluetooth devices.
        if (bluetooth) tmBT->SetEnabled(true);
        if (!denied.isEmpty()) WarningBox(denied);
    }
    // The driver hint only when no driver serves FTDI converters at all (neither the library nor the
    // kernel's) and nothing was found.
    if (ftdiCount == 0 && Devices.empty() && denied.isEmpty() &&
        !tFTDILibrary::GetInstance()->DriverPresent())
        WarningBox(LoadStr(FTDI_DRIVER_MISSING));
    // The new windows take the current data-entry mode.
    if (ModeBoxShown()) cbModeChange(cbMode);
}

void TfmMain::DetectFTDIDevices(std::vector<std::shared_ptr<tDevice>>& devices) {
    Pass(QStringLiteral("FTW32: "), [&] {
        tFTDILibrary* lib = tFTDILibrary::GetInstance();
        if (!lib->IsLoaded()) throw Exception(LoadStr(FTDI_NOT_LOADED));
        std::vector<uint32_t> locations;
        for (const ftdi::FT_DEVICE_LIST_INFO_NODE& node : lib->DeviceList()) locations.push_back(node.LocId);
        RunDetectors(tDeviceCandidates::FTDI(locations), DEVICE_TYPE_FTDI, Settings, devices,
                     DetectionRefusals, true);
    });
}

// The HID ports in the system with the vendor and product ids of the settings; detection logs each
// port's ids, an arrival only its path.
std::vector<tHidPort> TfmMain::ListHidPorts(uint16_t& vendor, uint16_t& product, bool detection) {
    const QString vidText = TextSetting(*Settings, "HID_VID", "vid_0483");
    const QString pidText = TextSetting(*Settings, "HID_PID", "pid_5750");
    LogLine(QStringLiteral("VID:") + vidText);
    LogLine(QStringLiteral("PID:") + pidText);
    // hidraw paths carry no ids: the settings' texts are matched as numbers against the device's.
    if (!tDeviceCandidates::HidIdNumber(vidText, vendor)) throw Exception(LoadStr(6022) + vidText);
    if (!tDeviceCandidates::HidIdNumber(pidText, product)) throw Exception(LoadStr(6023) + pidText);
    const std::vector<QString> paths = tHidRaw::DevicePaths();
    if (detection)
        LogLine(QStringLiteral("HID CNT:") + (paths.empty() ? u'0' : u'1'));
    else
        LogLine(QStringLiteral("HID CNT:%1").arg(paths.size()));
    std::vector<tHidPort> ports;
    for (size_t i = 0; i < paths.size(); ++i) {
        tHidPort p;
        p.Path = paths[i];
        p.IdsRead = tHidRaw::DeviceIds(p.Path, p.Vendor, p.Product);
        if (!p.IdsRead) {
            LogLine(QStringLiteral("HID: idx=%1Can't get device interface detail.").arg(i));
            continue;
        }
        LogLine(QStringLiteral("HID: idx=%1 PATH: %2").arg(i).arg(p.Path));
        if (detection)
            LogLine(QStringLiteral("VID:%1 PID:%2")
                        .arg(p.Vendor, 4, 16, QLatin1Char('0'))
                        .arg(p.Product, 4, 16, QLatin1Char('0')));
        ports.push_back(p);
    }
    return ports;
}

void TfmMain::DetectHIDDevices(std::vector<std::shared_ptr<tDevice>>& devices) {
    Pass(QStringLiteral("HID: "), [&] {
        uint16_t vendor = 0, product = 0;
        const std::vector<tHidPort> ports = ListHidPorts(vendor, product, true);
        RunDetectors(tDeviceCandidates::HID(ports, vendor, product), DEVICE_TYPE_HID, Settings, devices,
                     DetectionRefusals, false, QStringLiteral("START DETECTION: "));
    });
}

void TfmMain::DetectCOMDevices(std::vector<std::shared_ptr<tDevice>>& devices) {
    Pass(QStringLiteral("COM: "),
         [&] { RunDetectors(COMCandidates(), DEVICE_TYPE_COM, Settings, devices, DetectionRefusals, true); });
}

std::vector<tDeviceCandidate> TfmMain::COMCandidates() {
    QStringList errors;
    const QStringList testPaths = tDeviceCandidates::TestTtyPaths();
    const QStringList system = testPaths.isEmpty() ? tDeviceCandidates::SerialPortNames() : QStringList();
    const std::vector<tDeviceCandidate> candidates = tDeviceCandidates::COM(system, testPaths, &errors);
    for (const QString& e : errors) LogLine(e);
    if (candidates.empty()) throw Exception(LoadStr(10000));
    return candidates;
}

void TfmMain::DetectBLEDevices(std::vector<std::shared_ptr<tDevice>>& devices) {
    Pass(QStringLiteral("BLE: "), [&] {
        tBLELibrary* lib = tBLELibrary::GetInstance();
        if (!lib->IsLoaded()) throw Exception(LoadStr(BLE_NOT_LOADED_TEXT));
        const QByteArray filter = Settings->GetSettingByName(QStringLiteral("BLEFilter")).toUtf8();
        const int scanTime = tProgramSettings::Int(Settings, QStringLiteral("BLEScanTime"));
        std::vector<ble::BLEDeviceRecord> records(ble::MAX_RECORDS);
        uint32_t count = ble::MAX_RECORDS;
        lib->WCHBLEEnumDevice(static_cast<uint32_t>(scanTime), filter.constData(), records.data(), &count);
        // A library that claims more records than the buffer holds gives no more than it holds.
        count = std::min<uint32_t>(count, ble::MAX_RECORDS);
        LogLine(QStringLiteral("BLE ENUM: Found %1").arg(count));
        std::vector<std::pair<QString, QString>> found;
        for (uint32_t i = 0; i < count; ++i) {
            const ble::BLEDeviceRecord& r = records[i];
            found.emplace_back(
                QString::fromUtf8(r.Name, static_cast<qsizetype>(qstrnlen(r.Name, sizeof r.Name))),
                QString::fromUtf8(r.DevID, static_cast<qsizetype>(qstrnlen(r.DevID, sizeof r.DevID))));
        }
        RunDetectors(tDeviceCandidates::BLE(found), DEVICE_TYPE_BLE, Settings, devices, DetectionRefusals,
                     true);
    });
}

void TfmMain::ShowDeviceNames() {
    QStringList names;
    for (const auto& d : Devices) names.append(d->GetDisplayName());
    SetPanelText(2, names.join(u','));
}
