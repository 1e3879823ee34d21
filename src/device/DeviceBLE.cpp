// The Bluetooth LE transport of tDevice: requests written to one characteristic in chunks of the MTU,
// replies and the data stream arriving as notifications of another.
#include <unistd.h>

#include <QStringList>
#include <algorithm>
#include <vector>

#include "BLELibrary.h"
#include "Cp1251.h"
#include "Device.h"
#include "DeviceLog.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "Sleeper.h"
#include "StringTable.h"
#include "Utils.h"

namespace {

const int BLE_NOT_LOADED = 6221;

QString IdList(const uint16_t* ids, int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) list << IntToHex(ids[i], 4);
    return list.join(u',');
}

// The ATT header takes 3 bytes of every packet.
constexpr int ATT_HEADER = 3;

}  // namespace

void tDevice::OpenBLE(const QString& devId, tSettings* settings) {
    // Bluetooth LE devices speak the direct dialect, so GetInfo and the other requests send
    // one-letter commands and expect a status byte first.
    HubMode = false;
    tBLELibrary* lib = tBLELibrary::GetInstance();
    if (!lib->IsLoaded()) throw Exception(LoadStr(BLE_NOT_LOADED));
    // The device id is a tab-separated record; its second field is the id the library opens.
    const QString id = devId.section(u'\t', 1, 1);
    LogLine(QStringLiteral("BLE: Opening ") + id);
    void* h = lib->WCHBLEOpenDevice(id.toUtf8().constData(), nullptr);
    if (!h) {
        Handle = InvalidDeviceHandle();
        throw Exception(LoadStr(6123) + id);
    }
    // Stored before the checks below, as any of them may throw: the open handle must stay with the
    // object and not be lost with the local variable.
    Handle = h;
    LogLine(QStringLiteral("BLE: Open ") + id + QStringLiteral(" opened."));

    uint16_t mtu = 0;
    if (const ble::RESULT r = lib->WCHBLEGetMtu(h, &mtu)) throw Exception(LoadStr(6124).arg(id).arg(r));
    BleMtu = mtu;
    LogLine(QStringLiteral("BLE: %1 has MTU=%2.").arg(id).arg(BleMtu));
    // Every write carries MTU - 3 bytes: with nothing left, a request would never go out.
    if (BleMtu <= ATT_HEADER) throw Exception(LoadStr(6125).arg(id).arg(BleMtu));

    // The settings may name other ids than the defaults. Both characteristics default to 0xFFE1,
    // so one characteristic then serves for writing and for notifications.
    BleService = static_cast<uint16_t>(ReadSetting(settings, QStringLiteral("BLEServiceUUID"), 0xFFE0));
    BleWriteChar =
        static_cast<uint16_t>(ReadSetting(settings, QStringLiteral("BLEWriteCharacteristic"), 0xFFE1));
    BleSubscribeChar =
        static_cast<uint16_t>(ReadSetting(settings, QStringLiteral("BLESubscribeCharacteristic"), 0xFFE1));
    const QString service = IntToHex(BleService, 4);
    const QString write = IntToHex(BleWriteChar, 4);
    const QString subscribe = IntToHex(BleSubscribeChar, 4);

    std::vector<uint16_t> ids(ble::MAX_RECORDS, 0);
    uint16_t count = ble::MAX_RECORDS;
    if (const ble::RESULT r = lib->WCHBLEGetAllServicesUUID(h, ids.data(), &count))
        throw Exception(LoadStr(6126).arg(id).arg(r));
    // The count comes back from the library; capping it at the vector's size keeps the searches
    // and the listing inside the array.
    count = std::min<uint16_t>(count, ble::MAX_RECORDS);
    LogLine(QStringLiteral("BLE: %1 contain %2 services.").arg(id).arg(count));
    LogLine(QStringLiteral("BLE: %1 services: '%2'.").arg(id, IdList(ids.data(), count)));
    if (std::find(ids.begin(), ids.begin() + count, BleService) == ids.begin() + count)
        throw Exception(LoadStr(6127).arg(id, service));

    std::fill(ids.begin(), ids.end(), 0);
    // The previous call overwrote count with the number of services, so the capacity has to be set
    // again before the vector is reused.
    count = ble::MAX_RECORDS;
    if (const ble::RESULT r = lib->WCHBLEGetCharacteristicByUUID(h, BleService, ids.data(), &count))
        throw Exception(LoadStr(6128).arg(service, id).arg(r));
    count = std::min<uint16_t>(count, ble::MAX_RECORDS);
    LogLine(
        QStringLiteral("BLE: %1 contain %2 characteristic for service %3").arg(id).arg(count).arg(service));
    LogLine(QStringLiteral("BLE: %1 characteristic '%2' for service %3.")
                .arg(id, IdList(ids.data(), count), service));
    // The two ids are counted separately, so a single entry serving both roles still gives 2: with
    // the defaults, one 0xFFE1 in the list is counted once as write and once as subscribe
    // characteristic.
    const auto found = std::count(ids.begin(), ids.begin() + count, BleWriteChar) +
                       std::count(ids.begin(), ids.begin() + count, BleSubscribeChar);
    if (found < 2) throw Exception(LoadStr(6129).arg(id, write, subscribe, service));

    // Throws unless the characteristic offers the needed action. It is called with one action flag
    // at a time, because the test passes as soon as one of the needed bits is set.
    auto checkActions = [&](uint16_t characteristic, uint32_t needed) {
        const QString c = IntToHex(characteristic, 4);
        uint32_t actions = 0;
        if (const ble::RESULT r = lib->WCHBLEGetCharacteristicAction(h, BleService, characteristic, &actions))
            throw Exception(LoadStr(6130).arg(id, c, service).arg(r));
        LogLine(QStringLiteral("BLE: %1. Characteristic: %2. Service: %3. Actions: %4")
                    .arg(id, c, service, IntToHex(actions, 8)));
        if (!(actions & needed)) throw Exception(LoadStr(6131).arg(id, c, service));
    };
    checkActions(BleWriteChar, ble::ACTION_WRITE);
    checkActions(BleSubscribeChar, ble::ACTION_NOTIFY);

    LogLine(QStringLiteral("CONNECTED! ThreadID:") + IntToHex(static_cast<uint32_t>(gettid()), 8));
    // Registered last, once the service and both characteristics have been checked: from here on
    // OnBLEData can be called on a thread of the library. The callback gets this object's address
    // as its context, so the object must outlive the registration.
    if (const ble::RESULT r =
            lib->WCHBLERegisterReadNotify(h, BleService, BleSubscribeChar, &BLENotifyCallback, this))
        throw Exception(LoadStr(6132).arg(id, subscribe, service).arg(r));
}

// Writes the request in chunks, then polls BleQueue, which OnBLEData fills, until replyCount bytes
// are there or the time is up. With count 0 it only reads, which is how a caller fetches the rest
// of a reply; with replyCount 0 it only writes. Bytes beyond replyCount stay queued for the next
// read.
bool tDevice::SendRequestBLE(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount,
                             uint8_t* reply) {
    auto Log = [log](const QString& line) {
        if (log) LogLine(line);
    };
    tBLELibrary* lib = tBLELibrary::GetInstance();
    if (!lib->IsLoaded()) {
        Log(LoadStr(BLE_NOT_LOADED));
        return false;
    }
    // Also protects the write loop: with an MTU of 3 the chunk would be 0 bytes, sent would never
    // advance and the loop would not end.
    if (Handle == InvalidDeviceHandle() || BleMtu <= ATT_HEADER) return false;
    // Only a new request drops old bytes. A read-only call must keep them: GetInfo reads the
    // status byte first and then the 39-byte description, which may already have arrived with it.
    if (count > 0) {
        Log(QStringLiteral("BLE SEND: purge data"));
        std::lock_guard lock(BleLock);
        BleQueue.clear();
    }
    if (log) {
        LogLine(QStringLiteral("BLE SEND: write bytes %1").arg(count));
        LogLine(QStringLiteral("BLE SEND: HEX ") + HexListing(data, count));
        LogLine(QStringLiteral("BLE SEND: BIN '") +
                cp1251::Decode(reinterpret_cast<const char*>(data), count) + u'\'');
    }
    bool ok = true;
    if (count > 0) {
        // With an MTU of 23 a chunk is 20 bytes, so a request of 45 bytes goes out as 20, 20 and
        // 5, the last one with acknowledgement.
        const int chunk = BleMtu - ATT_HEADER;
        int sent = 0;
        int k = 0;
        ble::RESULT result = ble::BLE_OK;
        while (sent < count && ok) {
            ++k;
            Log(QStringLiteral("BLE SEND: Iteration#%1").arg(k));
            Log(QStringLiteral("BLE SEND: ReqSize %1").arg(count));
            Log(QStringLiteral("BLE SEND: dwTransferred %1").arg(sent));
            Log(QStringLiteral("BLE SEND: dwTransferred%1").arg(sent));
            // Only the last piece is acknowledged: the ones before it go out back to back.
            const bool last = count - sent <= chunk;
            const int n = last ? count - sent : chunk;
            result = lib->WCHBLEWriteCharacteristic(Handle, BleService, BleWriteChar, last ? 1 : 0,
                                                    reinterpret_cast<const char*>(data + sent),
                                                    static_cast<uint32_t>(n));
            // Advances whether or not the write succeeded; it is ok that ends the loop after an
            // error.
            sent += n;
            ok = ok && result == ble::BLE_OK;
        }
        ok = ok && sent == count;
        if (!ok) Log(QStringLiteral("BLE SEND: Failed. ErrorCode: %1").arg(result));
    }
    if (ok) Log(QStringLiteral("BLE SEND: request written"));
    Log(QStringLiteral("BLE RECV: try to read bytes %1").arg(replyCount));
    if (ok && replyCount > 0) {
        int got = 0;
        int polls = 0;
        do {
            {
                // Held only to read the size: OnBLEData needs the same lock to append, so it must
                // be free during the sleep.
                std::lock_guard lock(BleLock);
                got = static_cast<int>(BleQueue.size());
            }
            DeviceSleep(50);
            ++polls;
            // Time is counted in sleeps of 50 ms, not by a clock: with a timeout of 500 the tenth
            // poll still passes and the eleventh, at 550, gives up.
            if (static_cast<long long>(polls) * 50 > timeoutMs) {
                ok = false;
                Log(QStringLiteral("BLE RECV: Timeout."));
                break;
            }
        } while (got < replyCount);
        int copied = 0;
        if (got >= replyCount) {
            std::lock_guard lock(BleLock);
            std::copy(BleQueue.constData(), BleQueue.constData() + replyCount, reply);
            // Takes just the bytes asked for. If 40 are queued and the status byte is read, the
            // other 39 remain for the following call.
            BleQueue.remove(0, replyCount);
            got = copied = replyCount;
        }
        ok = ok && got == replyCount;
        if (log) {
            // Only bytes actually taken are listed; a reply that never came leaves the buffer as it was.
            LogLine(QStringLiteral("BLE RECV: read bytes %1").arg(got));
            LogLine(QStringLiteral("BLE RECV: HEX ") + HexListing(reply, copied));
            LogLine(QStringLiteral("BLE RECV: BIN '") +
                    cp1251::Decode(reinterpret_cast<const char*>(reply), copied) + u'\'');
        }
    }
    Log(QString());
    return ok;
}

// The length is checked while still signed, since a negative one would become huge in the cast to
// unsigned.
void tDevice::BLENotifyCallback(void* context, const char* data, int length) {
    if (!context || !data || length <= 0) return;
    // The library's thread cannot handle our exceptions.
    try {
        static_cast<tDevice*>(context)->OnBLEData(data, static_cast<unsigned>(length));
    } catch (const std::exception& e) {
        // Logging can throw as well, and that exception must not reach the library either.
        try {
            LogLine(QStringLiteral("BLE: notification lost: ") + QString::fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (...) {
    }
}

void tDevice::OnBLEData(const char* data, unsigned length) {
    bool toThread = false;
    {
        // Under the lock, so that Stop cannot delete the thread between the choice and the hand-over;
        // the log is written after it, not to hold Start and Stop up.
        std::lock_guard lock(BleLock);
        // A running measurement thread gets the bytes as stream data; without one they are a
        // reply, which SendRequestBLE waits for in BleQueue.
        toThread = MeasureThread != nullptr;
        if (toThread)
            MeasureThread->AppendBLEData(data, length);
        else
            BleQueue.append(data, static_cast<qsizetype>(length));
    }
    if (toThread) LogLine(QStringLiteral("BLE TO THREAD: %1").arg(length));
}
