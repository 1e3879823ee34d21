#pragma once
// What a request exchange needs of a serial line, COM port or FTDI converter alike: the serial API's
// time-outs, writes, reads that end at the total read time-out, and purges.
#include <cstdint>

#include "FTDITypes.h"

using tCommTimeouts = ftdi::FTTIMEOUTS;

class tSerialLink {
public:
    virtual ~tSerialLink() = default;
    virtual bool GetTimeouts(tCommTimeouts& timeouts) = 0;
    virtual bool SetTimeouts(const tCommTimeouts& timeouts) = 0;
    // Both return false on a failed call; a read that times out succeeds with fewer bytes.
    virtual bool Write(const uint8_t* data, uint32_t count, uint32_t& written) = 0;
    virtual bool Read(uint8_t* data, uint32_t count, uint32_t& read) = 0;
    // ftdi::PURGE_* flags.
    virtual bool Purge(uint32_t flags) = 0;
    // Reads the line settings, sets the baud rate with DTR on, and writes them back.
    virtual bool SetLineSpeed(int baud) = 0;
    // The measurement's speed switch: the baud rate with RTS on, every other line setting kept.
    virtual bool SwitchSpeed(int baud) { return SetLineSpeed(baud); }
};
