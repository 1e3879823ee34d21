#pragma once
// The FTDI driver library, loaded once per process on first use. When the library file cannot be
// loaded, the kernel's own FTDI driver serves the converters through the same functions
// (tFTDIKernel) where the system offers USB in sysfs; otherwise the singleton is not loaded (the FTDI
// transport is off) until FreeInstance.
#include <vector>

#include "FTDITypes.h"
#include "LibrarySingleton.h"

// The library's file, looked for in the program folder first.
inline const char* const FTDI_LIBRARY_FILE = "libftd2xx.so";

class tFTDILibrary : public tLibrarySingleton<tFTDILibrary> {
public:
    ~tFTDILibrary();

    // The functions can be called: the driver library's, or the kernel's in its place.
    bool IsLoaded() const { return Library != nullptr || kernel_; }
    // The converters are served by the kernel's driver, not the library.
    bool ThroughKernel() const { return kernel_; }
    // A driver for the converters is there: the library, or the kernel's FTDI driver.
    bool DriverPresent() const;

    // The converters the driver lists now; raises Exception with the program's message when it
    // cannot list them. Only for a loaded library.
    std::vector<ftdi::FT_DEVICE_LIST_INFO_NODE> DeviceList() const;

    ftdi::PFT_CreateDeviceInfoList FT_CreateDeviceInfoList = nullptr;
    ftdi::PFT_GetDeviceInfoList FT_GetDeviceInfoList = nullptr;
    ftdi::PFT_W32_ReadFile FT_W32_ReadFile = nullptr;
    ftdi::PFT_W32_WriteFile FT_W32_WriteFile = nullptr;
    ftdi::PFT_W32_CreateFile FT_W32_CreateFile = nullptr;
    ftdi::PFT_W32_GetCommState FT_W32_GetCommState = nullptr;
    ftdi::PFT_W32_SetCommState FT_W32_SetCommState = nullptr;
    ftdi::PFT_W32_PurgeComm FT_W32_PurgeComm = nullptr;
    ftdi::PFT_W32_SetCommTimeouts FT_W32_SetCommTimeouts = nullptr;
    ftdi::PFT_W32_GetCommTimeouts FT_W32_GetCommTimeouts = nullptr;
    ftdi::PFT_W32_CloseHandle FT_W32_CloseHandle = nullptr;
    ftdi::PFT_W32_EscapeCommFunction FT_W32_EscapeCommFunction = nullptr;
    ftdi::PFT_W32_SetCommBreak FT_W32_SetCommBreak = nullptr;
    ftdi::PFT_W32_ClearCommBreak FT_W32_ClearCommBreak = nullptr;
    ftdi::PFT_SetLatencyTimer FT_SetLatencyTimer = nullptr;
    ftdi::PFT_SetUSBParameters FT_SetUSBParameters = nullptr;
    ftdi::PFT_W32_GetCommModemStatus FT_W32_GetCommModemStatus = nullptr;
    ftdi::PFT_W32_GetLastError FT_W32_GetLastError = nullptr;

private:
    friend class tLibrarySingleton<tFTDILibrary>;
    tFTDILibrary();
    void BindKernel();

    bool kernel_ = false;
};
