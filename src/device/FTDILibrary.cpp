#include "FTDILibrary.h"

#include "Exceptions.h"
#include "Library.h"
#include "LogFile.h"
#include "StringTable.h"

namespace {
tFTDILibrary* g_instance = nullptr;

template <typename F>
void Bind(const tLibrary& lib, F& fn, const char* name) {
    fn = reinterpret_cast<F>(lib.GetProc(QString::fromLatin1(name)));
}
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
        Bind(l, FT_CreateDeviceInfoList, "FT_CreateDeviceInfoList");
        Bind(l, FT_GetDeviceInfoList, "FT_GetDeviceInfoList");
        Bind(l, FT_W32_ReadFile, "FT_W32_ReadFile");
        Bind(l, FT_W32_WriteFile, "FT_W32_WriteFile");
        Bind(l, FT_W32_CreateFile, "FT_W32_CreateFile");
        Bind(l, FT_W32_GetCommState, "FT_W32_GetCommState");
        Bind(l, FT_W32_SetCommState, "FT_W32_SetCommState");
        Bind(l, FT_W32_PurgeComm, "FT_W32_PurgeComm");
        Bind(l, FT_W32_SetCommTimeouts, "FT_W32_SetCommTimeouts");
        Bind(l, FT_W32_GetCommTimeouts, "FT_W32_GetCommTimeouts");
        Bind(l, FT_W32_CloseHandle, "FT_W32_CloseHandle");
        Bind(l, FT_W32_EscapeCommFunction, "FT_W32_EscapeCommFunction");
        Bind(l, FT_W32_SetCommBreak, "FT_W32_SetCommBreak");
        Bind(l, FT_W32_ClearCommBreak, "FT_W32_ClearCommBreak");
        Bind(l, FT_SetLatencyTimer, "FT_SetLatencyTimer");
        Bind(l, FT_SetUSBParameters, "FT_SetUSBParameters");
        Bind(l, FT_W32_GetCommModemStatus, "FT_W32_GetCommModemStatus");
        Bind(l, FT_W32_GetLastError, "FT_W32_GetLastError");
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
