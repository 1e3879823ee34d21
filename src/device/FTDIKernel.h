#pragma once
// FTDI converters through the Linux kernel's own driver, ftdi_sio, for systems without the vendor's
// driver library: the converters the kernel offers as tty devices, listed from sysfs, and the driver
// library's functions (same signatures, same records and flags) carried out with termios on those
// ttys. tFTDILibrary binds its function pointers to these when the library file cannot be loaded, so
// the FTDI transport above it runs unchanged.
//
// A converter's location id is made from its USB bus number and port path, so it stays the same when
// the converter is plugged into the same port again: bus << 24, then each port number of the path as
// one hexadecimal digit (1-2.3 on bus 1 gives 0x01000230), then the interface number; a path deeper
// than five ports, or a port or interface above 15, takes a hash of the path with the top bit set.
#include <QString>
#include <cstdint>
#include <vector>

#include "FTDITypes.h"

class tFTDIKernel {
public:
    struct tConverter {
        uint32_t LocId = 0;
        uint16_t Product = 0;
        QString Node;       // the tty device node, /dev/ttyUSB0
        QString SysfsPath;  // the converter's usb-serial directory (its latency_timer)
        QString Serial;
        QString Description;
    };

    // Where sysfs is read: /sys, or for a test the folder in TARVEL_TEST_SYSFS.
    static QString SysfsRoot();
    // The kernel can serve converters: the system has a USB bus in sysfs.
    static bool Usable();
    // The running kernel's module folder: /lib/modules/<release>, or for a test the folder in
    // TARVEL_TEST_MODULES.
    static QString ModulesFolder();
    // The kernel's FTDI driver is there: loaded (registered with the USB serial core, or a module in
    // memory), built into the running kernel (modules.builtin), or a module file of it (modules.dep,
    // else kernel/drivers/usb/serial/ftdi_sio.ko) that the kernel loads at the first plug.
    static bool DriverPresent();
    // The FTDI converters the kernel offers now, in location order: vendor 0403 with the product ids
    // the vendor's library lists by default, bound to ftdi_sio. Attributes are read as small regular
    // files (anything else reads as empty), ids must be four hexadecimal digits, and a port whose
    // device node would lie outside /dev is left out.
    static std::vector<tConverter> Converters();
    static uint32_t LocationId(unsigned bus, const QString& portPath, unsigned interfaceNumber);

    // The driver library's functions.
    static ftdi::FT_STATUS CreateDeviceInfoList(ftdi::DWORD* count);
    static ftdi::FT_STATUS GetDeviceInfoList(ftdi::FT_DEVICE_LIST_INFO_NODE* nodes, ftdi::DWORD* count);
    static ftdi::BOOL ReadFile(ftdi::FT_HANDLE, void* buffer, ftdi::DWORD count, ftdi::DWORD* read,
                               void* overlapped);
    static ftdi::BOOL WriteFile(ftdi::FT_HANDLE, const void* buffer, ftdi::DWORD count, ftdi::DWORD* written,
                                void* overlapped);
    static ftdi::FT_HANDLE CreateFile(const void* name, ftdi::DWORD access, ftdi::DWORD share, void* security,
                                      ftdi::DWORD create, ftdi::DWORD attributes, void* templateFile);
    static ftdi::BOOL GetCommState(ftdi::FT_HANDLE, ftdi::FTDCB*);
    static ftdi::BOOL SetCommState(ftdi::FT_HANDLE, ftdi::FTDCB*);
    static ftdi::BOOL PurgeComm(ftdi::FT_HANDLE, ftdi::DWORD flags);
    static ftdi::BOOL SetCommTimeouts(ftdi::FT_HANDLE, ftdi::FTTIMEOUTS*);
    static ftdi::BOOL GetCommTimeouts(ftdi::FT_HANDLE, ftdi::FTTIMEOUTS*);
    static ftdi::BOOL CloseHandle(ftdi::FT_HANDLE);
    static ftdi::BOOL EscapeCommFunction(ftdi::FT_HANDLE, ftdi::DWORD function);
    static ftdi::BOOL SetCommBreak(ftdi::FT_HANDLE);
    static ftdi::BOOL ClearCommBreak(ftdi::FT_HANDLE);
    // Through the converter's latency_timer in sysfs where it is writable: only a regular file right in
    // the port's own directory, never one a link there leads to.
    static ftdi::FT_STATUS SetLatencyTimer(ftdi::FT_HANDLE, uint8_t latency);
    // ftdi_sio keeps its own USB transfer sizes: accepted and left as they are.
    static ftdi::FT_STATUS SetUSBParameters(ftdi::FT_HANDLE, ftdi::DWORD inSize, ftdi::DWORD outSize);
    static ftdi::BOOL GetCommModemStatus(ftdi::FT_HANDLE, ftdi::DWORD* status);
    // The status of the handle's last failure; for the invalid handle of a failed open, that of the
    // calling thread's last open.
    static ftdi::DWORD GetLastError(ftdi::FT_HANDLE);
};
