// The USB HID transport of tDevice: byte requests cut into fixed-size output reports, reply bytes
// gathered from input reports through HidQueue, and the drain after a stop.
#include <algorithm>
#include <vector>

#include "Cp1251.h"
#include "Device.h"
#include "DeviceLog.h"
#include "Exceptions.h"
#include "HidRaw.h"
#include "LogFile.h"
#include "Sleeper.h"
#include "StringTable.h"
#include "Utils.h"
#include "tProgramSettings.h"

namespace {

// Handle is an untyped pointer that tDevice shares between its transports. Mapping the invalid
// marker to nullptr gives the callers here one value to test, and lets CloseHID delete the result
// without a check.
tHidRaw* HidOf(void* handle) {
    return handle == InvalidDeviceHandle() ? nullptr : static_cast<tHidRaw*>(handle);
}

QString Bin(const uint8_t* data, int count) {
    return cp1251::Decode(reinterpret_cast<const char*>(data), count);
}

// The smallest reports that can carry a request (number byte + 1) and a reply (number, count, 1 byte).
constexpr int MIN_OUTPUT_LENGTH = 2;
constexpr int MIN_INPUT_LENGTH = 3;

}  // namespace

// Ownership passes from the unique_ptr to Handle before the descriptor is examined. An exception
// from any later check therefore leaves the object reachable through Handle, where CloseHID can
// free it. HubMode is cleared first because SendRequestHID refuses to work while it is set.
void tDevice::OpenHID(const QString& path, tSettings* settings) {
    HubMode = false;
    QString error;
    std::unique_ptr<tHidRaw> hid = tHidRaw::Open(path, error);
    if (!hid) throw Exception(LoadStrFmt(1007, {path, error}));
    tHidRaw* raw = hid.release();
    Handle = raw;
    DeviceSleep(tProgramSettings::Int(settings, QStringLiteral("Timeout")));
    if (!raw->ReadReportDescriptor()) throw Exception(LoadStr(6142));
    if (!raw->ParseReportLengths()) throw Exception(LoadStr(6143));
    // Both lengths include the leading report number byte. An output report thus carries
    // HidOutputLength - 1 request bytes, and an input report at most HidInputLength - 2 reply
    // bytes, after its number and its count.
    HidInputLength = raw->InputLength();
    HidOutputLength = raw->OutputLength();
    LogLine(QStringLiteral("IN: %1\tOUT: %2").arg(HidInputLength).arg(HidOutputLength));
    // Reports too short to carry a byte would make every request loop for ever or read past them.
    if (HidOutputLength < MIN_OUTPUT_LENGTH || HidInputLength < MIN_INPUT_LENGTH)
        throw Exception(LoadStr(6144).arg(HidInputLength).arg(HidOutputLength));
}

void tDevice::CloseHID() {
    // Deleting a null pointer does nothing, so closing a device that never opened, or closing
    // twice, is harmless as long as Handle is reset right after.
    delete HidOf(Handle);
    Handle = InvalidDeviceHandle();
}

// Writes the request report by report, then fills reply first from HidQueue and after that from
// new input reports. True means that every report was written whole and all replyCount bytes were
// delivered. On false, reply may already hold part of the data, and those bytes have left the
// queue. A count of 0 skips the writing, which DrainHID uses to read only.
bool tDevice::SendRequestHID(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount,
                             uint8_t* reply) {
    auto Log = [log](const QString& line) {
        if (log) LogLine(line);
    };
    if (HubMode) {
        Log(QStringLiteral("HID Device not support HUB mode"));
        return false;
    }
    tHidRaw* hid = HidOf(Handle);
    // The lengths are checked again because the write loop advances by HidOutputLength - 1, which
    // would be 0 for a one-byte report, and the reply code reads in[0] and in[1] unconditionally.
    if (!hid || HidOutputLength < MIN_OUTPUT_LENGTH || HidInputLength < MIN_INPUT_LENGTH) return false;
    const int sendId = ReadSetting(Settings, QStringLiteral("HID_SendReportID"), 2);
    const int recvId = ReadSetting(Settings, QStringLiteral("HID_RecvReportID"), 1);

    Log(QStringLiteral("SEND: write bytes %1").arg(count));
    std::vector<uint8_t> out(static_cast<size_t>(HidOutputLength));
    bool ok = true;
    // With 64-byte reports each one takes 63 request bytes: a request of 100 goes out as 63 bytes
    // at position 0 and 37 at position 63. The loop stops at the first report that fails.
    for (int pos = 0; pos < count && ok; pos += HidOutputLength - 1) {
        Log(QStringLiteral("SEND: write report %1").arg(pos));
        // The buffer is reused, so it is cleared each time. Otherwise a short last report would
        // carry the tail of the previous one after its own bytes.
        std::fill(out.begin(), out.end(), 0);
        out[0] = static_cast<uint8_t>(sendId);
        const int n = std::min(count - pos, HidOutputLength - 1);
        std::copy(data + pos, data + pos + n, out.begin() + 1);
        if (log) {
            LogLine(QStringLiteral("SEND: HEX ") + HexListing(out.data(), HidOutputLength));
            LogLine(QStringLiteral("SEND: BIN '") + Bin(out.data(), HidOutputLength) + u'\'');
        }
        int written = 0;
        bool completed = false;
        // The write limit is fixed at 500 ms; timeoutMs applies to each read of the reply only.
        switch (hid->Write(out.data(), 500, written)) {
            case tHidRaw::tResult::Done:
                LogLine(QStringLiteral("(1) HID Write successfully."));
                LogLine(QStringLiteral("(1) ovWrite.InternalHigh%1").arg(written));
                LogLine(QStringLiteral("(1) OVW SUCCESS:%1").arg(written));
                completed = true;
                break;
            case tHidRaw::tResult::DoneAfterWait:
                LogLine(QStringLiteral("HID Write successfully."));
                LogLine(QStringLiteral("ovWrite.InternalHigh%1").arg(written));
                LogLine(QStringLiteral("OVW SUCCESS:%1").arg(written));
                LogLine(QStringLiteral("OVW SUCCESS:%1").arg(written));
                // Wine reports one byte less than a whole report.
                if (IsWine() && ReadSetting(Settings, QStringLiteral("FixWine"), 1) != 0) ++written;
                completed = true;
                break;
            case tHidRaw::tResult::Timeout:
                Log(QStringLiteral("Write Error: Timeout"));
                break;
            case tHidRaw::tResult::Stopped:
            case tHidRaw::tResult::WaitError:
                Log(QStringLiteral("Write Error: Wait Error"));
                break;
            case tHidRaw::tResult::Failed:
                Log(QStringLiteral("Write Error: ") + hid->LastError());
                break;
        }
        // A report written only in part counts as a failure, which is why the byte count is
        // corrected for Wine before this test.
        ok = completed && written == HidOutputLength;
        if (ok) Log(QStringLiteral("SEND: report %1 written.").arg(pos));
    }
    if (ok && count > 0) Log(QStringLiteral("SEND: request written"));
    Log(QStringLiteral("RECV: try to read bytes %1").arg(replyCount));

    int taken = 0;
    int rest = replyCount;
    if (replyCount > 0) {
        Log(QStringLiteral("RECV: Bytes in buffer %1").arg(HidQueue.size()));
        // Input reports arrive whole, so an earlier reply may have left bytes behind, and they
        // come first. For 10 wanted bytes and 4 queued ones, taken becomes 4 and rest 6.
        if (!HidQueue.isEmpty()) {
            taken = std::min(replyCount, static_cast<int>(HidQueue.size()));
            std::copy(HidQueue.constData(), HidQueue.constData() + taken, reply);
            HidQueue.remove(0, taken);
            rest = replyCount - taken;
            if (log) {
                LogLine(QStringLiteral("RECV: Read from buffer size%1").arg(taken));
                LogLine(QStringLiteral("RECV: Read from  buffer HEX ") + HexListing(reply, taken));
                LogLine(QStringLiteral("RECV: Read from  buffer BIN '") + Bin(reply, taken) + u'\'');
            }
        }
    }
    std::vector<uint8_t> in(static_cast<size_t>(HidInputLength));
    // If rest is still above 0 here, the step above has emptied the queue. From now on it gathers
    // only bytes that belong at reply + taken and beyond.
    while (ok && rest > 0 && HidQueue.size() < rest) {
        int got = 0;
        bool completed = false;
        switch (hid->Read(in.data(), timeoutMs, -1, got)) {
            case tHidRaw::tResult::Done:
                LogLine(QStringLiteral("(1) HID Read successfully."));
                LogLine(QStringLiteral("(1) ovRead.InternalHigh%1").arg(got));
                LogLine(QStringLiteral("(1) OVR SUCCESS:%1").arg(got));
                completed = true;
                break;
            case tHidRaw::tResult::DoneAfterWait:
                LogLine(QStringLiteral("HID Read successfully."));
                LogLine(QStringLiteral("ovRead.InternalHigh%1").arg(got));
                LogLine(QStringLiteral("OVR SUCCESS:%1").arg(got));
                LogLine(QStringLiteral("OVR SUCCESS:%1").arg(got));
                completed = true;
                break;
            case tHidRaw::tResult::Timeout:
                Log(QStringLiteral("Read Error: Timeout"));
                break;
            case tHidRaw::tResult::Stopped:
            case tHidRaw::tResult::WaitError:
                Log(QStringLiteral("Read Error: Wait Error"));
                break;
            case tHidRaw::tResult::Failed:
                Log(QStringLiteral("Read Error: ") + hid->LastError());
                break;
        }
        if (log) {
            LogLine(QStringLiteral("RECV: read bytes %1").arg(got));
            LogLine(QStringLiteral("RECV: HEX ") + HexListing(in.data(), got));
            LogLine(QStringLiteral("RECV: BIN '") + Bin(in.data(), got) + u'\'');
        }
        // Only a full-length report with the expected number is accepted. Anything else ends the
        // request, since its bytes cannot be placed in the reply.
        ok = completed && got == HidInputLength && in[0] == static_cast<uint8_t>(recvId);
        if (!ok) break;
        const int room = HidInputLength - 2;
        // The second byte tells how many payload bytes are valid, with 255 standing for a full
        // report. In a 64-byte report room is 62: 255 gives 62, 10 gives 10, and 63 is rejected
        // below. A count of 0 adds nothing and the loop reads on.
        int useful = in[1] == 255 ? room : in[1];
        // A count beyond the report would copy bytes the device never sent: the report is broken.
        if (useful > room) {
            Log(QStringLiteral("RECV: useful information size=%1 exceeds the report").arg(useful));
            ok = false;
            break;
        }
        if (log) {
            LogLine(QStringLiteral("RECV: useful information size=%1").arg(useful));
            LogLine(QStringLiteral("RECV: Useful info HEX ") + HexListing(in.data() + 2, useful));
            LogLine(QStringLiteral("RECV: Useful info BIN '") + Bin(in.data() + 2, useful) + u'\'');
        }
        HidQueue.append(reinterpret_cast<const char*>(in.data() + 2), useful);
        // Nothing is copied until the whole remainder is there. With 70 bytes to go and 62 per
        // report, the second report brings the queue to 124; 70 are delivered and 54 stay for the
        // next call.
        if (HidQueue.size() >= rest) {
            std::copy(HidQueue.constData(), HidQueue.constData() + rest, reply + taken);
            HidQueue.remove(0, rest);
            taken += rest;
            rest = 0;
        }
    }
    LogLine(QString());
    return ok;
}

// Reads and discards what the device still sends after a stop, one report's payload per pass. The
// loop ends when a read fails, typically because 500 ms passed in silence, or after MaxPackets
// passes, so that a device that keeps sending cannot hold the caller for ever.
void tDevice::DrainHID() {
    const int limit = tProgramSettings::Int(Settings, QStringLiteral("MaxPackets"));
    // The lower bound of 1 keeps the size positive when no report lengths are known; the request
    // then fails by its own length check before scratch is touched.
    std::vector<uint8_t> scratch(static_cast<size_t>(std::max(HidInputLength - 2, 1)));
    int i = 0;
    for (;;) {
        if (i >= limit) {
            LogLine(
                QStringLiteral("Too many HID Read After Stop.  MaxPackets=%1 Counter=%2").arg(limit).arg(i));
            break;
        }
        LogLine(QStringLiteral("HID Read After Stop #%1").arg(i));
        const bool ok = SendRequestHID(nullptr, 0, true, 500, HidInputLength - 2, scratch.data());
        ++i;
        if (!ok) break;
    }
    // Bytes left in the queue would be handed to the next request as the start of its reply, so
    // they are dropped here, along with whatever Flush discards below.
    HidQueue.clear();
    if (tHidRaw* hid = HidOf(Handle)) hid->Flush();
}
