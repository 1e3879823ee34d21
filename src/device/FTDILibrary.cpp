#include "FTDILibrary.h"

#include "Exceptions.h"

tFTDILibrary::tFTDILibrary() {
    try {
        const tLibrary& l = Load(FTDI_LIBRARY_FILE);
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
        Unload(QStringLiteral("Использование интерфейса FTDI невозможно!"), e.Message());
    }
}

tFTDILibrary::~tFTDILibrary() = default;

std::vector<ftdi::FT_DEVICE_LIST_INFO_NODE> tFTDILibrary::DeviceList() const {
    ftdi::DWORD count = 0;
    if (FT_CreateDeviceInfoList(&count) != ftdi::FT_OK)
        throw Exception(QStringLiteral("Невозможно получить список подключенных устройств."));
    std::vector<ftdi::FT_DEVICE_LIST_INFO_NODE> nodes(count);
    ftdi::DWORD read = count;
    if (count > 0 && FT_GetDeviceInfoList(nodes.data(), &read) != ftdi::FT_OK)
        throw Exception(QStringLiteral("Невозможно получить данные о подключенных устройствах."));
    nodes.resize(std::min(read, count));
    return nodes;
}
