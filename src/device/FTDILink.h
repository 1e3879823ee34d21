/*
 * Binds one open driver handle to the library object that holds the driver's functions, so that
 * users of tSerialLink need not know which driver carries the bytes.
 */
#pragma once
// An open FTDI converter as a serial line, through the driver library's serial-style functions.
#include "FTDITypes.h"
#include "SerialLink.h"

class tFTDILibrary;

class tFTDILink : public tSerialLink {
public:
    tFTDILink(tFTDILibrary* library, ftdi::FT_HANDLE handle) : lib_(library), handle_(handle) {}
    ftdi::FT_HANDLE Handle() const { return handle_; }

    bool GetTimeouts(tCommTimeouts& timeouts) override;
    bool SetTimeouts(const tCommTimeouts& timeouts) override;
    bool Write(const uint8_t* data, uint32_t count, uint32_t& written) override;
    bool Read(uint8_t* data, uint32_t count, uint32_t& read) override;
    bool Purge(uint32_t flags) override;
    bool SetLineSpeed(int baud) override;
    bool SwitchSpeed(int baud) override;

private:
    // Must outlive the link, since each operation calls through its pointers.
    tFTDILibrary* lib_;
    ftdi::FT_HANDLE handle_;
};
