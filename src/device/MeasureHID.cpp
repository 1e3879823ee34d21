// The USB HID read loop: a start report out, its answer report back, then one input report per block,
// each carrying a count byte and that many stream bytes. A stop ends the wait for a report at once.
#include <algorithm>
#include <vector>

#include "Cp1251.h"
#include "Exceptions.h"
#include "HidRaw.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "MeasureThread.h"
#include "MessagePoster.h"
#include "PacketFramer.h"
#include "Sleeper.h"
#include "StringTable.h"
#include "Utils.h"

namespace {

constexpr int START_WAIT_MS = 500;
constexpr int REPORT_WAIT_MS = 10000;
// A device that has gone fails every read at once: the next try waits this long.
constexpr int FAILED_READ_PAUSE_MS = 100;
// The count byte's value for a full report of 62 data bytes.
constexpr uint8_t FULL_REPORT = 255;
constexpr int FULL_REPORT_DATA = 62;
// The start report is 0x02, 'S', 0x00; its answer 0x01, 0x01, 0x00.
constexpr int MIN_REPORT_LENGTH = 3;

}  // namespace

void tMeasureThread::ExecuteHID() {
    if (!Handle || Handle == reinterpret_cast<void*>(static_cast<intptr_t>(-1)))
        throw Exception(LoadStr(6157));
    tHidRaw& hid = *static_cast<tHidRaw*>(Handle);

    // The report lengths were read from the report descriptor when the device was opened.
    const int inLength = hid.InputLength();
    const int outLength = hid.OutputLength();
    if (inLength <= 0 || outLength <= 0) {
        LogLine(QStringLiteral("MEASURE: Unable to get HID preparsed data."));
    } else {
        LogLine(QStringLiteral("IN REPORT LEN:%1").arg(inLength));
        LogLine(QStringLiteral("OUT REPORT LEN:%1").arg(outLength));
    }
    // Without reports long enough for the start and its answer nothing can be started.
    if (inLength < MIN_REPORT_LENGTH || outLength < MIN_REPORT_LENGTH) {
        LogLine(QStringLiteral("Unable to get HID Device Capabilities"));
        PostFailure(WM_LAB_SEND_ERROR, 0);
        return;
    }

    std::vector<uint8_t> out(static_cast<size_t>(outLength), 0);
    std::vector<uint8_t> in(static_cast<size_t>(inLength), 0);
    out[0] = 0x02;
    out[1] = 'S';
    out[2] = 0x00;
    LogLine(QStringLiteral("SEND: start report "));
    int written = 0;
    switch (hid.Write(out.data(), START_WAIT_MS, written)) {
        case tHidRaw::tResult::Done:
        case tHidRaw::tResult::DoneAfterWait:
            // Wine reports one byte less than a whole report.
            if (IsWine() && FixWine) ++written;
            break;
        case tHidRaw::tResult::Timeout:
            LogLine(QStringLiteral("Write Error: Timeout"));
            break;
        case tHidRaw::tResult::Stopped:
        case tHidRaw::tResult::WaitError:
            LogLine(QStringLiteral("Write Error: Wait Error"));
            break;
        case tHidRaw::tResult::Failed:
            LogLine(QStringLiteral("Write Error: ") + hid.LastError());
            break;
    }
    if (written != outLength) {
        PostFailure(WM_LAB_SEND_ERROR, 0);
        return;
    }
    LogLine(QStringLiteral("SEND: start report written."));

    int got = 0;
    switch (hid.Read(in.data(), START_WAIT_MS, -1, got)) {
        case tHidRaw::tResult::Done:
        case tHidRaw::tResult::DoneAfterWait:
            break;
        case tHidRaw::tResult::Timeout:
            LogLine(QStringLiteral("Read Error: Timeout"));
            break;
        case tHidRaw::tResult::Stopped:
        case tHidRaw::tResult::WaitError:
            LogLine(QStringLiteral("Read Error: Wait Error"));
            break;
        case tHidRaw::tResult::Failed:
            LogLine(QStringLiteral("Read Error: ") + hid.LastError());
            break;
    }
    if (got != inLength || in[0] != 0x01 || in[1] != 0x01 || in[2] != 0x00) {
        PostFailure(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_START);
        LogLine(QStringLiteral("First read timeout :") +
                cp1251::Decode(reinterpret_cast<const char*>(in.data()), got));
        LogLine(QStringLiteral("ERR Tranferred: %1").arg(got));
        LogLine(QStringLiteral("ERR in[0]: %1").arg(in[0]));
        LogLine(QStringLiteral("ERR in[1]: %1").arg(in[1]));
        LogLine(QStringLiteral("ERR in[2]: %1").arg(in[2]));
        return;
    }

    const int blockSize = Speed > 0 ? DirectBlockSize(Speed, 100) : 0;
    if (blockSize < tPacketFramer::MIN_BLOCK_SIZE) {
        PostFailure(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_START);
        LogLine(QStringLiteral("Invalid first response :") + QString::number(Speed));
        return;
    }

    tPacketFramer framer(blockSize);
    while (!Terminated()) {
        framer.Begin();
        int count = 0;
        bool ok = false;
        bool failedAtOnce = false;
        switch (hid.Read(in.data(), REPORT_WAIT_MS, StopEvent, got)) {
            case tHidRaw::tResult::Stopped:
                LogLine(QStringLiteral("Terminating..."));
                framer.Abandon();
                continue;
            case tHidRaw::tResult::Timeout:
                LogLine(QStringLiteral("Read Error: Timeout"));
                break;
            case tHidRaw::tResult::WaitError:
                LogLine(QStringLiteral("Read Error: Wait Error"));
                failedAtOnce = true;
                break;
            case tHidRaw::tResult::Failed:
                LogLine(QStringLiteral("Read Error: ") + hid.LastError());
                failedAtOnce = true;
                break;
            case tHidRaw::tResult::Done:
            case tHidRaw::tResult::DoneAfterWait:
                if (in[0] != 0x01) {
                    LogLine(QStringLiteral("First byte in report is 0x") + IntToHex(in[0], 2));
                    break;
                }
                count = in[1] == FULL_REPORT ? std::min(FULL_REPORT_DATA, inLength - 2) : in[1];
                // A short report holds only the bytes that came.
                if (count > got - 2) {
                    // The report cannot hold what its count claims.
                    LogLine(QStringLiteral("Invalid data count: %1").arg(in[1]));
                    count = 0;
                } else if (count > framer.Room()) {
                    LogLine(QStringLiteral("Too Many Data"));
                    count = 0;
                } else {
                    std::copy(in.begin() + 2, in.begin() + 2 + count, framer.ReadPointer());
                    ok = true;
                }
                break;
        }
        Deliver(framer, framer.Finish(count, ok));
        if (failedAtOnce && !Terminated()) DeviceSleep(FAILED_READ_PAUSE_MS);
    }
}
