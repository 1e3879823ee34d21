/*
 * Passes each serial operation to the matching driver function through the pointers held by the
 * library object, and turns the driver's nonzero result into true.
 */
#include "FTDILink.h"

#include "FTDILibrary.h"

bool tFTDILink::GetTimeouts(tCommTimeouts& timeouts) {
    return lib_->FT_W32_GetCommTimeouts(handle_, &timeouts) != 0;
}

bool tFTDILink::SetTimeouts(const tCommTimeouts& timeouts) {
    // The driver function takes a pointer to non-const, so it is given a copy and the caller's
    // record stays as it was.
    tCommTimeouts t = timeouts;
    return lib_->FT_W32_SetCommTimeouts(handle_, &t) != 0;
}

bool tFTDILink::Write(const uint8_t* data, uint32_t count, uint32_t& written) {
    ftdi::DWORD n = 0;
    const bool ok = lib_->FT_W32_WriteFile(handle_, data, count, &n, nullptr) != 0;
    written = n;
    return ok;
}

bool tFTDILink::Read(uint8_t* data, uint32_t count, uint32_t& read) {
    ftdi::DWORD n = 0;
    const bool ok = lib_->FT_W32_ReadFile(handle_, data, count, &n, nullptr) != 0;
    read = n;
    return ok;
}

bool tFTDILink::Purge(uint32_t flags) {
    return lib_->FT_W32_PurgeComm(handle_, flags) != 0;
}

bool tFTDILink::SetLineSpeed(int baud) {
    ftdi::FTDCB dcb{};
    lib_->FT_W32_GetCommState(handle_, &dcb);
    dcb.BaudRate = static_cast<ftdi::DWORD>(baud);
    dcb.fDtrControl = ftdi::DTR_CONTROL_ENABLE;
    return lib_->FT_W32_SetCommState(handle_, &dcb) != 0;
}

bool tFTDILink::SwitchSpeed(int baud) {
    ftdi::FTDCB dcb{};
    // The settings are read first because the driver takes the whole record back; without them the
    // fields not set here would go out as zero.
    if (!lib_->FT_W32_GetCommState(handle_, &dcb)) return false;
    dcb.BaudRate = static_cast<ftdi::DWORD>(baud);
    dcb.fRtsControl = ftdi::RTS_CONTROL_ENABLE;
    return lib_->FT_W32_SetCommState(handle_, &dcb) != 0;
}
