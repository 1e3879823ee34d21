#pragma once
// The FTDI driver library's C interface as this program calls it: the types, flags and records its
// serial-style functions take. Plain C++ so the stand-in library in sim/ shares it.
#include <cstddef>
#include <cstdint>

namespace ftdi {

using FT_HANDLE = void*;
using FT_STATUS = uint32_t;
using DWORD = uint32_t;
using BOOL = int;

constexpr FT_STATUS FT_OK = 0;
constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
constexpr FT_STATUS FT_IO_ERROR = 4;
constexpr FT_STATUS FT_INVALID_PARAMETER = 6;

inline FT_HANDLE InvalidHandle() {
    return reinterpret_cast<FT_HANDLE>(static_cast<intptr_t>(-1));
}

// Access, creation and attribute values of FT_W32_CreateFile.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FT_OPEN_BY_LOCATION = 0x04;

// FT_W32_EscapeCommFunction.
constexpr DWORD SETRTS = 3;
constexpr DWORD CLRRTS = 4;
constexpr DWORD SETDTR = 5;
constexpr DWORD CLRDTR = 6;

// FT_W32_PurgeComm.
constexpr DWORD PURGE_TXABORT = 0x01;
constexpr DWORD PURGE_RXABORT = 0x02;
constexpr DWORD PURGE_TXCLEAR = 0x04;
constexpr DWORD PURGE_RXCLEAR = 0x08;

// FT_W32_GetCommModemStatus: receive-line-signal (carrier) detect.
constexpr DWORD MS_CTS_ON = 0x10;
constexpr DWORD MS_DSR_ON = 0x20;
constexpr DWORD MS_RING_ON = 0x40;
constexpr DWORD MS_RLSD_ON = 0x80;

constexpr uint8_t NOPARITY = 0;
constexpr uint8_t ONESTOPBIT = 0;
constexpr DWORD DTR_CONTROL_ENABLE = 1;
constexpr DWORD RTS_CONTROL_ENABLE = 1;

// Line settings, laid out as the serial API's device control block.
struct FTDCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    uint16_t wReserved;
    uint16_t XonLim;
    uint16_t XoffLim;
    uint8_t ByteSize;
    uint8_t Parity;
    uint8_t StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    uint16_t wReserved1;
};

struct FTTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
};

// One node of FT_GetDeviceInfoList. The location id sits at byte offset 12; the node is 100 bytes in
// a 32-bit build and 104 in a 64-bit one (the handle is a pointer).
struct FT_DEVICE_LIST_INFO_NODE {
    DWORD Flags;
    DWORD Type;
    DWORD ID;
    DWORD LocId;
    char SerialNumber[16];
    char Description[64];
    FT_HANDLE ftHandle;
};
static_assert(offsetof(FT_DEVICE_LIST_INFO_NODE, LocId) == 12);

using PFT_CreateDeviceInfoList = FT_STATUS (*)(DWORD* count);
using PFT_GetDeviceInfoList = FT_STATUS (*)(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* count);
using PFT_W32_ReadFile = BOOL (*)(FT_HANDLE, void* buffer, DWORD count, DWORD* read, void* overlapped);
using PFT_W32_WriteFile = BOOL (*)(FT_HANDLE, const void* buffer, DWORD count, DWORD* written,
                                   void* overlapped);
using PFT_W32_CreateFile = FT_HANDLE (*)(const void* name, DWORD access, DWORD share, void* security,
                                         DWORD create, DWORD attributes, void* templateFile);
using PFT_W32_GetCommState = BOOL (*)(FT_HANDLE, FTDCB*);
using PFT_W32_SetCommState = BOOL (*)(FT_HANDLE, FTDCB*);
using PFT_W32_PurgeComm = BOOL (*)(FT_HANDLE, DWORD flags);
using PFT_W32_SetCommTimeouts = BOOL (*)(FT_HANDLE, FTTIMEOUTS*);
using PFT_W32_GetCommTimeouts = BOOL (*)(FT_HANDLE, FTTIMEOUTS*);
using PFT_W32_CloseHandle = BOOL (*)(FT_HANDLE);
using PFT_W32_EscapeCommFunction = BOOL (*)(FT_HANDLE, DWORD function);
using PFT_W32_SetCommBreak = BOOL (*)(FT_HANDLE);
using PFT_W32_ClearCommBreak = BOOL (*)(FT_HANDLE);
using PFT_SetLatencyTimer = FT_STATUS (*)(FT_HANDLE, uint8_t latency);
using PFT_SetUSBParameters = FT_STATUS (*)(FT_HANDLE, DWORD inSize, DWORD outSize);
using PFT_W32_GetCommModemStatus = BOOL (*)(FT_HANDLE, DWORD* status);
using PFT_W32_GetLastError = DWORD (*)(FT_HANDLE);

}  // namespace ftdi
