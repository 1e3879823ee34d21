#include "Device.h"

#include <poll.h>

#include <atomic>
#include <cerrno>

#include "BLELibrary.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "FTDILink.h"
#include "HidRaw.h"
#include "LogFile.h"
#include "SerialPort.h"
#include "Settings.h"
#include "Sleeper.h"
#include "StringTable.h"

namespace {
// Each opening of a HID device numbers it: HID1, HID2, ... (detector threads open in parallel).
std::atomic<int> g_hidCounter{0};

// A descriptor whose far end has gone: a serial line hung up (a converter pulled out, a pseudo-
// terminal closed) or a HID device removed. Asks the system only; nothing is read or written.
bool HungUp(int fd) {
    if (fd < 0) return true;
    pollfd p{fd, 0, 0};
    int r;
    do {
        r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
}  // namespace

void* InvalidDeviceHandle() {
    return reinterpret_cast<void*>(static_cast<intptr_t>(-1));
}

tDevice::tDevice(const QString& devId, uint8_t deviceType, tSettings* settings, bool isBluetoothSerial)
    : DeviceType(deviceType),
      Handle(InvalidDeviceHandle()),
      DevID(devId),
      BluetoothSerial(isBluetoothSerial),
      Settings(settings) {}

tDevice::~tDevice() {
    // Nothing may leave a destructor; a failing close has nothing left to report to.
    try {
        Cleanup();
    } catch (const std::exception& e) {
        LogLine(QStringLiteral("tDevice::~tDevice: ") + QString::fromUtf8(e.what()));
    } catch (...) {
    }
}

int tDevice::ReadSetting(tSettings* settings, const QString& key, int def) {
    return settings ? SettingInt(*settings, key, def) : def;
}

bool tDevice::Init(QString& errorText) {
    errorText.clear();
    try {
        switch (DeviceType) {
            case DEVICE_TYPE_FTDI:
                OpenFTDI(DevID, Settings);
                break;
            case DEVICE_TYPE_COM:
                OpenCOM(QStringLiteral("/dev/") + DevID, Settings);
                break;
            case DEVICE_TYPE_HID:
                HidIndex = ++g_hidCounter;
                OpenHID(DevID, Settings);
                break;
            case DEVICE_TYPE_BLE:
                OpenBLE(DevID, Settings);
                break;
            default:
                throw Exception(LoadStr(6164));
        }
        return true;
    } catch (const Exception& e) {
        errorText = e.Message();
    } catch (const std::exception& e) {
        // Out of memory or a fault below the transport: the caller still gets a reason, not a throw.
        errorText = QString::fromUtf8(e.what());
    } catch (...) {
        errorText = QStringLiteral("tDevice::Init: unknown exception");
    }
    try {
        Cleanup();
    } catch (...) {
        // an unknown transport cannot be closed either; the opening's reason is what counts
    }
    return false;
}

void tDevice::Cleanup() {
    if (MeasureThread) Stop();
    switch (DeviceType) {
        case DEVICE_TYPE_FTDI: {
            if (Handle != InvalidDeviceHandle() && tFTDILibrary::GetInstance()->IsLoaded()) {
                tFTDILibrary* lib = tFTDILibrary::GetInstance();
                lib->FT_W32_EscapeCommFunction(Handle, ftdi::CLRRTS);
                lib->FT_W32_SetCommBreak(Handle);
                lib->FT_W32_CloseHandle(Handle);
            }
            Link.reset();
            break;
        }
        case DEVICE_TYPE_COM:
            if (ComPort) {
                ComPort->SetRTS(false);
                ComPort->Close();
            }
            ComPort = nullptr;
            Link.reset();
            break;
        case DEVICE_TYPE_HID:
            CloseHID();
            break;
        case DEVICE_TYPE_BLE: {
            if (Handle != InvalidDeviceHandle()) {
                tBLELibrary* lib = tBLELibrary::GetInstance();
                if (lib->IsLoaded()) {
                    lib->WCHBLERegisterReadNotify(Handle, BleService, BleSubscribeChar, nullptr, this);
                    lib->WCHBLECloseDevice(Handle);
                }
            }
            break;
        }
        default:
            throw Exception(LoadStr(6165));
    }
    Handle = InvalidDeviceHandle();
}

bool tDevice::Start(uint8_t portMask) {
    tMeasureThreadArgs args;
    args.StartMask = portMask;
    args.FixWine = ReadSetting(Settings, QStringLiteral("FixWine"), 1) != 0;
    args.DeviceType = DeviceType;
    args.Handle = Handle;
    args.Link = Link.get();
    bool numeric = false;
    const int number = DevID.toInt(&numeric);
    switch (DeviceType) {
        case DEVICE_TYPE_FTDI:
            args.DeviceNumber = numeric ? number : 0;
            args.Speed = Speed;
            break;
        case DEVICE_TYPE_COM:
            args.DeviceNumber = numeric ? number : 0;
            args.Speed = SpeedUp ? Speed : -Speed;
            break;
        case DEVICE_TYPE_HID:
            args.Speed = Speed;
            break;
        case DEVICE_TYPE_BLE:
            LogLine(QStringLiteral("BLE START!"));
            // The service id rides in the upper half, packed unsigned: 0xFFE0 << 16 does not fit an int.
            args.Speed = static_cast<int>((static_cast<uint32_t>(BleService) << 16) | BleWriteChar);
            break;
        default:
            break;
    }
    QString failure;
    {
        // Created and published under the lock: the thread's start reply may come as a notification
        // at once, and it must find the thread, not BleQueue.
        std::lock_guard lock(BleLock);
        try {
            std::unique_ptr<tMeasureThread> thread = NewMeasureThread(args);
            // A thread the system refused (no memory, no address space) is only warned about by
            // QThread::start: it neither runs nor has run, and no measurement exists.
            if (thread && !thread->isRunning() && !thread->isFinished())
                failure = QStringLiteral("tDevice::Start: the measurement thread could not be started");
            else
                MeasureThread = std::move(thread);
        } catch (const Exception& e) {
            failure = e.Message();
        } catch (const std::exception& e) {
            failure = QStringLiteral("tDevice::Start: ") + QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("tDevice::Start: unknown exception");
        }
    }
    if (!failure.isEmpty()) LogLine(failure);
    return MeasureThread != nullptr;
}

std::unique_ptr<tMeasureThread> tDevice::NewMeasureThread(const tMeasureThreadArgs& args) {
    return CreateMeasureThread(args);
}

void tDevice::Stop() {
    BeginStop();
    struct Finish {
        tDevice& device;
        ~Finish() { device.FinishStop(); }
    } finish{*this};
    EndMeasurement();
}

void tDevice::BeginStop() {
    StopUnderWay = true;
}

void tDevice::EndMeasurement() {
    // The thread ends before the stop request goes out; its object, with its queue, stays until
    // FinishStop, so the link stays refused to other requests.
    if (MeasureThread) MeasureThread->Stop();
    static const uint8_t hubStop[] = {0xFF};
    static const uint8_t directStop[] = {'T', 0};
    const bool sent = HubMode ? SendOnLink(hubStop, 1, true, 500, 0, nullptr)
                              : SendOnLink(directStop, 2, true, 500, 0, nullptr);
    if (!HubMode) {
        switch (DeviceType) {
            case DEVICE_TYPE_FTDI:
                if (!tFTDILibrary::GetInstance()->IsLoaded()) throw Exception(LoadStr(6133));
                if (Link) Link->SetLineSpeed(38400);
                break;
            case DEVICE_TYPE_COM:
                if (SpeedUp && Link) Link->SetLineSpeed(Baud);
                break;
            case DEVICE_TYPE_HID:
            case DEVICE_TYPE_BLE:
                break;
            default:
                throw Exception(LoadStr(6166));
        }
    }
    DeviceSleep(300);
    if (!sent) return;
    switch (DeviceType) {
        case DEVICE_TYPE_FTDI:
            if (!tFTDILibrary::GetInstance()->IsLoaded()) throw Exception(LoadStr(6133));
            [[fallthrough]];
        case DEVICE_TYPE_COM:
            if (Link)
                Link->Purge(ftdi::PURGE_TXABORT | ftdi::PURGE_RXABORT | ftdi::PURGE_TXCLEAR |
                            ftdi::PURGE_RXCLEAR);
            break;
        case DEVICE_TYPE_HID:
            DrainHID();
            break;
        case DEVICE_TYPE_BLE:
            break;
        default:
            throw Exception(LoadStr(6167));
    }
}

void tDevice::FinishStop() {
    if (MeasureThread) {
        // Taken out under the lock: a notification that is handing bytes over finishes first, and
        // later ones go to BleQueue. Deleted outside it, with what is left of its queue.
        std::unique_ptr<tMeasureThread> ended;
        {
            std::lock_guard lock(BleLock);
            ended = std::move(MeasureThread);
        }
        // A run that ended on the device's error leaves it counted as not answering: the next start
        // refuses it before anything is cleared, and plugging it in again attaches it afresh.
        if (ended->Failed()) {
            InfoUnanswered = true;
            LogLine(GetDisplayName() + QStringLiteral(": the run ended on an error of the device"));
        }
    }
    StopUnderWay = false;
}

bool tDevice::IsLinkAlive() {
    if (!LinkGone && Handle == InvalidDeviceHandle()) LinkGone = true;
    if (!LinkGone) {
        switch (DeviceType) {
            case DEVICE_TYPE_FTDI: {
                // The driver answers the modem status from its own state and fails it once the
                // converter is gone.
                tFTDILibrary* lib = tFTDILibrary::GetInstance();
                ftdi::DWORD status = 0;
                LinkGone = !lib->IsLoaded() || !lib->FT_W32_GetCommModemStatus(Handle, &status);
                break;
            }
            case DEVICE_TYPE_COM:
                LinkGone = !ComPort || HungUp(ComPort->Descriptor());
                break;
            case DEVICE_TYPE_HID:
                LinkGone = HungUp(static_cast<tHidRaw*>(Handle)->FileDescriptor());
                break;
            default:
                // The Bluetooth LE library reports no state of an open link: only the device's
                // answers tell.
                break;
        }
        if (LinkGone) LogLine(GetDisplayName() + QStringLiteral(": the link is gone"));
    }
    return !LinkGone && !InfoUnanswered;
}

int tDevice::GetPacketCount() {
    return MeasureThread ? MeasureThread->GetPacketCount() : 0;
}

tPacket tDevice::PopPacket() {
    return MeasureThread ? MeasureThread->PopPacket() : tPacket{};
}

QString tDevice::GetDisplayName() const {
    switch (DeviceType) {
        case DEVICE_TYPE_HID:
            LogLine(QStringLiteral("HID%1: %2").arg(HidIndex).arg(DevID));
            return QStringLiteral("HID%1").arg(HidIndex);
        case DEVICE_TYPE_COM:
            return BluetoothSerial ? QStringLiteral("BT-") + DevID : DevID;
        case DEVICE_TYPE_BLE:
            return DevID.section(u'\t', 0, 0);
        default:
            return DevID;
    }
}
