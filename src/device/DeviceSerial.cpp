// The serial transports of tDevice: COM ports and FTDI converters, opened the same way (carrier detect
// decides the dialect) and exchanging requests the same way.
#include <cerrno>
#include <iterator>

#include "Cp1251.h"
#include "Device.h"
#include "DeviceAccess.h"
#include "DeviceLog.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "FTDILink.h"
#include "LogFile.h"
#include "SerialPort.h"
#include "Sleeper.h"
#include "StringTable.h"
#include "Utils.h"
#include "tProgramSettings.h"

namespace {

const int FTDI_NOT_LOADED = 6133;

QString ModemStatusError(const QString& path) {
    return LoadStr(6134) + path + u'.';
}

// The driver's own reason for its last failure on a handle (the handle may be the invalid one of a
// failed open): the text of its status code, or fallback when it reports none.
QString FTDIReason(tFTDILibrary* lib, ftdi::FT_HANDLE h, const char* fallback) {
    // The index is the driver's status code, so the order is fixed and a new text may only go at
    // the end. Code 4 gives the FT_IO_ERROR text, while code 25, past the table, is shown as
    // "FT_STATUS 25".
    static const char* const TEXTS[] = {
        "FT_OK",
        "FT_INVALID_HANDLE: неверный дескриптор",
        "FT_DEVICE_NOT_FOUND: устройство не найдено",
        "FT_DEVICE_NOT_OPENED: устройство не открыто (занято или недоступно)",
        "FT_IO_ERROR: ошибка ввода-вывода",
        "FT_INSUFFICIENT_RESOURCES: недостаточно ресурсов",
        "FT_INVALID_PARAMETER: неверный параметр",
        "FT_INVALID_BAUD_RATE: неверная скорость обмена",
        "FT_DEVICE_NOT_OPENED_FOR_ERASE: устройство не открыто для стирания",
        "FT_DEVICE_NOT_OPENED_FOR_WRITE: устройство не открыто для записи",
        "FT_FAILED_TO_WRITE_DEVICE: запись в устройство не удалась",
        "FT_EEPROM_READ_FAILED: ошибка чтения EEPROM",
        "FT_EEPROM_WRITE_FAILED: ошибка записи EEPROM",
        "FT_EEPROM_ERASE_FAILED: ошибка стирания EEPROM",
        "FT_EEPROM_NOT_PRESENT: EEPROM отсутствует",
        "FT_EEPROM_NOT_PROGRAMMED: EEPROM не запрограммирована",
        "FT_INVALID_ARGS: неверные аргументы",
        "FT_NOT_SUPPORTED: не поддерживается",
        "FT_OTHER_ERROR: прочая ошибка",
        "FT_DEVICE_LIST_NOT_READY: список устройств не готов",
    };
    // The entry point is a pointer that may be null. That case is treated like code 0, no reason
    // reported, and leads to the caller's fallback text; entry 0 of the table is therefore never
    // shown.
    const ftdi::DWORD code = lib->FT_W32_GetLastError ? lib->FT_W32_GetLastError(h) : 0;
    // The texts are string table entries: the interface language's text of each is told.
    if (code == 0) return ActiveStrOf(QString::fromUtf8(fallback));
    if (code < std::size(TEXTS)) return ActiveStrOf(QString::fromUtf8(TEXTS[code]));
    return QStringLiteral("FT_STATUS %1").arg(code);
}

// The time-outs every serial device starts with.
tCommTimeouts InitialTimeouts() {
    // The fields not set here stay zero. The read constant is only a starting value, which
    // SendRequestSerial replaces with the time-out of each request that expects a reply.
    tCommTimeouts t{};
    t.ReadTotalTimeoutConstant = 500;
    t.WriteTotalTimeoutConstant = 500;
    return t;
}

}  // namespace

// A count of 0 gives an empty string and leaves data untouched, so a null pointer is allowed then.
QString HexListing(const uint8_t* data, int count) {
    QString s;
    for (int i = 0; i < count; ++i) s += QStringLiteral("0x") + IntToHex(data[i], 2) + u' ';
    return s;
}

// Opens the port, lets the carrier line choose between hub and direct mode, and sets the line to
// match. Each failed step that is checked throws. Link and Handle are set before those later
// steps, so the open port stays owned by the device when one of them throws.
void tDevice::OpenCOM(const QString& path, tSettings* settings) {
    auto port = std::make_unique<tSerialPort>();
    if (!port->Open(path)) {
        tDeviceAccess::Refused(path, tDeviceAccess::tKind::Serial, port->LastErrno());
        throw Exception(LoadStrFmt(1007, {path, port->LastError()}));
    }
    // ComPort is a plain pointer to the object that Link owns, for the calls used here on
    // tSerialPort itself. It must be taken before the move, which empties port, and is valid only
    // as long as Link keeps that object.
    ComPort = port.get();
    Link = std::move(port);
    Handle = ComPort;
    ComPort->SetRTS(true);
    ComPort->SetBreak(false);
    uint32_t status = 0;
    if (!ComPort->GetModemStatus(status)) throw Exception(ModemStatusError(path));
    // No carrier means a hub, carrier means a device connected directly. The IgnoreCD setting
    // below can force direct mode, so the mode is final only after it has been read.
    HubMode = !(status & ftdi::MS_RLSD_ON);
    DeviceSleep(tProgramSettings::Int(settings, QStringLiteral("Timeout")));
    if (ReadSetting(settings, QStringLiteral("IgnoreCD"), 0) != 0) HubMode = false;
    // The configured speed matters in direct mode only; a hub is driven at 921600 whatever Baud
    // holds.
    if (!HubMode) {
        Baud = ReadSetting(settings, QStringLiteral("DefCDCSpeed"), 38400);
        SpeedUp = ReadSetting(settings, QStringLiteral("CDCSpeedUp"), 1) != 0;
    }
    tCommState state;
    // The current state is read first so that the fields not assigned below keep the port's
    // values.
    ComPort->GetCommState(state);
    state.BaudRate = HubMode ? 921600 : static_cast<uint32_t>(Baud);
    state.ByteSize = 8;
    state.Parity = 0;
    state.StopBits = 0;
    state.DtrEnable = true;
    if (!ComPort->SetCommState(state)) throw Exception(LoadStrFmt(1008, {path, ComPort->LastError()}));
    if (!ComPort->SetTimeouts(InitialTimeouts()))
        throw Exception(LoadStrFmt(1008, {path, ComPort->LastError()}));
    // Purging comes last, so that bytes received while the line was still at another speed are not
    // taken for a reply.
    ComPort->Purge(ftdi::PURGE_TXCLEAR | ftdi::PURGE_RXCLEAR);
}

// Follows the same path as OpenCOM through the FTDI driver's own calls, with two differences:
// carrier alone decides the mode, as IgnoreCD is not consulted, and direct mode starts at a fixed
// 38400.
void tDevice::OpenFTDI(const QString& devId, tSettings* settings) {
    tFTDILibrary* lib = tFTDILibrary::GetInstance();
    if (!lib->IsLoaded()) throw Exception(LoadStr(FTDI_NOT_LOADED));
    bool ok = false;
    // devId is the device's location as a decimal number. With FT_OPEN_BY_LOCATION the driver
    // expects that number itself in the pointer argument, so "12" is passed as the pointer value
    // 12 and not as the address of a text.
    uintptr_t location = devId.toUInt(&ok);
    if (!ok) location = 0;
    ftdi::FT_HANDLE h = lib->FT_W32_CreateFile(
        reinterpret_cast<const void*>(location), ftdi::GENERIC_READ | ftdi::GENERIC_WRITE, 0, nullptr,
        ftdi::OPEN_EXISTING, ftdi::FILE_ATTRIBUTE_NORMAL | ftdi::FT_OPEN_BY_LOCATION, nullptr);
    if (h == ftdi::InvalidHandle() || h == nullptr)
        throw Exception(LoadStrFmt(1007, {devId, FTDIReason(lib, h, "устройство не найдено или занято")}));
    // Handle and Link are recorded before the checks that may throw, so the opened handle is not
    // lost when one of them fails.
    Handle = h;
    Link = std::make_unique<tFTDILink>(lib, h);
    lib->FT_W32_EscapeCommFunction(h, ftdi::SETRTS);
    lib->FT_W32_ClearCommBreak(h);
    ftdi::DWORD status = 0;
    if (!lib->FT_W32_GetCommModemStatus(h, &status)) throw Exception(ModemStatusError(devId));
    HubMode = !(status & ftdi::MS_RLSD_ON);
    DeviceSleep(tProgramSettings::Int(settings, QStringLiteral("Timeout")));
    ftdi::FTDCB dcb{};
    lib->FT_W32_GetCommState(h, &dcb);
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = HubMode ? 921600 : 38400;
    dcb.ByteSize = 8;
    dcb.Parity = ftdi::NOPARITY;
    dcb.StopBits = ftdi::ONESTOPBIT;
    dcb.fDtrControl = ftdi::DTR_CONTROL_ENABLE;
    if (!lib->FT_W32_SetCommState(h, &dcb))
        throw Exception(LoadStrFmt(1008, {devId, FTDIReason(lib, h, "параметры линии не приняты")}));
    const int latency = tProgramSettings::Int(settings, QStringLiteral("Latency"));
    const int inSize = tProgramSettings::Int(settings, QStringLiteral("InSize"));
    const int outSize = tProgramSettings::Int(settings, QStringLiteral("OutSize"));
    lib->FT_SetLatencyTimer(h, static_cast<uint8_t>(latency));  // one byte within its bound
    lib->FT_SetUSBParameters(h, static_cast<ftdi::DWORD>(inSize), static_cast<ftdi::DWORD>(outSize));
    tCommTimeouts t = InitialTimeouts();
    if (!lib->FT_W32_SetCommTimeouts(h, &t))
        throw Exception(LoadStrFmt(1008, {devId, FTDIReason(lib, h, "тайм-ауты не приняты")}));
    lib->FT_W32_PurgeComm(h, ftdi::PURGE_TXCLEAR | ftdi::PURGE_RXCLEAR);
}

bool tDevice::SendRequestCOM(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount,
                             uint8_t* reply) {
    if (!Link) return false;
    return SendRequestSerial(*Link, data, count, log, timeoutMs, replyCount, reply);
}

bool tDevice::SendRequestFTDI(const uint8_t* data, int count, bool log, int timeoutMs, int replyCount,
                              uint8_t* reply) {
    // The library is checked before Link, because a tFTDILink works through the library's
    // functions.
    if (!tFTDILibrary::GetInstance()->IsLoaded()) {
        if (log) LogLine(LoadStr(FTDI_NOT_LOADED));
        return false;
    }
    if (!Link) return false;
    return SendRequestSerial(*Link, data, count, log, timeoutMs, replyCount, reply);
}

// One exchange for both serial transports: in hub mode the empty command, then the time-out, the
// purge, the write and the read. The result is true only if all count bytes were written and all
// replyCount bytes arrived. With count 0 nothing is sent or purged and the call only reads; with
// replyCount 0 it only sends.
bool tDevice::SendRequestSerial(tSerialLink& link, const uint8_t* data, int count, bool log, int timeoutMs,
                                int replyCount, uint8_t* reply) {
    auto Log = [log](const QString& line) {
        if (log) LogLine(line);
    };
    tCommTimeouts t{};
    // Starting from the link's present values means that only the read constant changes and the
    // write time-out stays as it was set.
    link.GetTimeouts(t);
    // Hub mode: an empty command first, whose answer is read and dropped, puts the hub's parser back
    // at the start of a request.
    if (HubMode && count > 0) {
        t.ReadTotalTimeoutConstant = 500;
        link.SetTimeouts(t);
        Log(QStringLiteral("FIX: Empty command"));
        const uint8_t empty = 0;
        uint32_t written = 0;
        if (link.Write(&empty, 1, written) && written == 1) {
            Log(QStringLiteral("FIX: write success"));
            uint8_t scratch[39];
            uint32_t got = 0;
            // The result is ignored on purpose: a hub that stays silent here does not fail the
            // request. The wait is limited by the 500 ms set above.
            link.Read(scratch, sizeof scratch, got);
            Log(QStringLiteral("FIX: read bytes %1").arg(got));
        }
    }
    // t follows what the link was last given, so this also undoes the 500 ms of the empty command.
    // With timeoutMs 2000 the link is switched to 2000; with 500 it already fits and the call is
    // saved.
    if (replyCount > 0 && t.ReadTotalTimeoutConstant != static_cast<uint32_t>(timeoutMs)) {
        t.ReadTotalTimeoutConstant = static_cast<uint32_t>(timeoutMs);
        link.SetTimeouts(t);
    }
    // The purge removes late bytes of earlier exchanges, which would otherwise be read as the
    // start of this reply. A read-only call must skip it, or it would throw away the very data it
    // came for.
    if (count > 0) {
        Log(QStringLiteral("SEND: purge comm"));
        link.Purge(ftdi::PURGE_TXCLEAR | ftdi::PURGE_RXCLEAR);
    }
    if (log) {
        LogLine(QStringLiteral("SEND: write bytes %1").arg(count));
        LogLine(QStringLiteral("SEND: HEX ") + HexListing(data, count));
        LogLine(QStringLiteral("SEND: BIN '") + cp1251::Decode(reinterpret_cast<const char*>(data), count) +
                u'\'');
    }
    bool ok = true;
    // A hub gets the request one byte per write, and the first byte that fails ends it. A count of
    // 0 also takes this branch, where the loop does not run and ok stays true, so no empty write
    // reaches the link.
    if (HubMode || count == 0) {
        for (int i = 0; i < count && ok; ++i) {
            uint32_t written = 0;
            ok = link.Write(data + i, 1, written) && written == 1;
        }
    } else {
        uint32_t written = 0;
        ok = link.Write(data, static_cast<uint32_t>(count), written) &&
             written == static_cast<uint32_t>(count);
    }
    if (ok) Log(QStringLiteral("SEND: request written"));
    Log(QStringLiteral("RECV: try to read bytes %1").arg(replyCount));
    if (ok && replyCount > 0) {
        uint32_t got = 0;
        // A reply shorter than replyCount is a failure, though the bytes that did arrive stay in
        // reply and are logged by their real number, got.
        ok = link.Read(reply, static_cast<uint32_t>(replyCount), got) &&
             got == static_cast<uint32_t>(replyCount);
        if (log) {
            LogLine(QStringLiteral("RECV: read bytes %1").arg(got));
            LogLine(QStringLiteral("RECV: HEX ") + HexListing(reply, static_cast<int>(got)));
            LogLine(QStringLiteral("RECV: BIN '") +
                    cp1251::Decode(reinterpret_cast<const char*>(reply), got) + u'\'');
        }
    }
    Log(QString());
    return ok;
}
