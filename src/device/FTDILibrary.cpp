/*
 * Fills one set of function pointers either from the vendor's driver library or from tFTDIKernel,
 * so that callers use the same calls in both cases. The constructor makes the choice once: the
 * library comes first, and the kernel only when loading or binding throws and the system has a USB
 * bus in sysfs. DeviceList goes through the same pointers and so works with either source.
 */
#include "FTDILibrary.h"

#include "Exceptions.h"
#include "FTDIKernel.h"
#include "LogFile.h"
#include "StringTable.h"

tFTDILibrary::tFTDILibrary() {
    try {
        // An Exception from Load or from any of the Bind calls reaches the same handler, so a
        // partly bound library is given up as a whole.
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
        LogLine(QStringLiteral("FTDI: converters through the driver library ") +
                tLibrary::ResolvePath(QString::fromLatin1(FTDI_LIBRARY_FILE)));
    } catch (const Exception& e) {
        if (!tFTDIKernel::Usable()) {
            Unload(LoadStr(6120), e.Message());
            return;
        }
        // Must be dropped when loading worked but a binding failed: DriverPresent takes a non-null
        // Library to mean that the vendor's library is in use.
        Library.reset();
        BindKernel();
        // The library's absence is no warning here: the transport goes on through the kernel.
        LogLine(e.Message());
        LogLine(QStringLiteral("FTDI: converters through the kernel's ftdi_sio driver (") +
                tFTDIKernel::SysfsRoot() + QStringLiteral(")"));
    }
}

// Has to assign every pointer the constructor binds, since some may already point into the library
// that was just dropped. A function added there needs its counterpart here.
void tFTDILibrary::BindKernel() {
    FT_CreateDeviceInfoList = &tFTDIKernel::CreateDeviceInfoList;
    FT_GetDeviceInfoList = &tFTDIKernel::GetDeviceInfoList;
    FT_W32_ReadFile = &tFTDIKernel::ReadFile;
    FT_W32_WriteFile = &tFTDIKernel::WriteFile;
    FT_W32_CreateFile = &tFTDIKernel::CreateFile;
    FT_W32_GetCommState = &tFTDIKernel::GetCommState;
    FT_W32_SetCommState = &tFTDIKernel::SetCommState;
    FT_W32_PurgeComm = &tFTDIKernel::PurgeComm;
    FT_W32_SetCommTimeouts = &tFTDIKernel::SetCommTimeouts;
    FT_W32_GetCommTimeouts = &tFTDIKernel::GetCommTimeouts;
    FT_W32_CloseHandle = &tFTDIKernel::CloseHandle;
    FT_W32_EscapeCommFunction = &tFTDIKernel::EscapeCommFunction;
    FT_W32_SetCommBreak = &tFTDIKernel::SetCommBreak;
    FT_W32_ClearCommBreak = &tFTDIKernel::ClearCommBreak;
    FT_SetLatencyTimer = &tFTDIKernel::SetLatencyTimer;
    FT_SetUSBParameters = &tFTDIKernel::SetUSBParameters;
    FT_W32_GetCommModemStatus = &tFTDIKernel::GetCommModemStatus;
    FT_W32_GetLastError = &tFTDIKernel::GetLastError;
    kernel_ = true;
}

bool tFTDILibrary::DriverPresent() const {
    // A loaded library is enough by itself. In kernel mode the system is looked at on each call,
    // so the answer can change while the program runs.
    return Library != nullptr || (kernel_ && tFTDIKernel::DriverPresent());
}

tFTDILibrary::~tFTDILibrary() = default;

std::vector<ftdi::FT_DEVICE_LIST_INFO_NODE> tFTDILibrary::DeviceList() const {
    ftdi::DWORD count = 0;
    // Has to come first, as it builds the list that FT_GetDeviceInfoList copies from.
    if (FT_CreateDeviceInfoList(&count) != ftdi::FT_OK) throw Exception(LoadStr(6121));
    std::vector<ftdi::FT_DEVICE_LIST_INFO_NODE> nodes(count);
    ftdi::DWORD read = count;
    // An empty vector may give a null data(), which the kernel version rejects as an invalid
    // parameter, so the call is skipped when there is nothing to fetch.
    if (count > 0 && FT_GetDeviceInfoList(nodes.data(), &read) != ftdi::FT_OK) throw Exception(LoadStr(6122));
    // Another thread may rebuild the list between the two calls: with 3 counted and 2 read, the
    // blank third record is cut off. The minimum keeps resize from adding blank ones.
    nodes.resize(std::min(read, count));
    return nodes;
}
