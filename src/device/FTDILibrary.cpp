#include "FTDILibrary.h"

#include "Exceptions.h"
#include "Library.h"
#include "LogFile.h"
#include "StringTable.h"

namespace {
tFTDILibrary* g_instance = nullptr;
}  // namespace

tFTDILibrary* tFTDILibrary::GetInstance() {
    if (!g_instance) g_instance = new tFTDILibrary();
    return g_instance;
}

void tFTDILibrary::FreeInstance() {
    delete g_instance;
    g_instance = nullptr;
}

tFTDILibrary::tFTDILibrary() {
    try {
        Library = std::make_unique<tLibrary>(QString::fromLatin1(FTDI_LIBRARY_FILE));
        const tLibrary& l = *Library;
        l.Bind(FT_CreateDeviceInfoList, "FT_CreateDeviceInfoList");
        l.Bind(FT_GetDeviceInfoList, "FT_GetDeviceInfoList");
        l.Bind(FT_W32_ReadFile, "FT_W32_ReadFile");
        l.Bind(FT_W32_WriteFile, "FT_W32_WriteFile");
        l.Bind(FT_W32_CreateFile, "FT_W32_CreateFile");
        l.Bind(FT_W32_GetCommState, "FT_W32_GetCommState");
        l.Bind(FT_W32_SetCommState, "FT_W32_SetCommState");
        l.Bind(FT_W32_PurgeComm, "FT_W32_PurgeComm");
        l.Bind(FT_W32_SetCommTimeouts, "FT_W32_SetCommTimeouts");
        l.Bind(FT_W32_GetCommTimeouts, "FT_W32_GetCommTimeouts");
        l.Bind(FT_W32_CloseHandle, "FT_W32_CloseHandle");
        l.Bind(FT_W32_EscapeCommFunction, "FT_W32_EscapeCommFunction");
        l.Bind(FT_W32_SetCommBreak, "FT_W32_SetCommBreak");
        l.Bind(FT_W32_ClearCommBreak, "FT_W32_ClearCommBreak");
        l.Bind(FT_SetLatencyTimer, "FT_SetLatencyTimer");
        l.Bind(FT_SetUSBParameters, "FT_SetUSBParameters");
        l.Bind(FT_W32_GetCommModemStatus, "FT_W32_GetCommModemStatus");
        l.Bind(FT_W32_GetLastError, "FT_W32_GetLastError");
    } catch (const Exception& e) {
        Library.reset();
        const QString off = QStringLiteral("Использование интерфейса FTDI невозможно!");
        if (LogFile) {
            LogFile->WriteLine(e.Message());
            LogFile->WriteLine(off);
        } else {
            ShowLibraryWarning(off + QStringLiteral("\r\nПричина: ") + e.Message(), LoadStr(20001));
        }
    }
}

tFTDILibrary::~tFTDILibrary() = default;
