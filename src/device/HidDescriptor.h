#pragma once
// The report lengths of a USB HID device, read from its report descriptor the way the Windows HID
// parser states them: the longest report of each kind in bytes, plus one byte for the report number
// (present in every report on Windows, 0 when the device numbers no reports).
#include <cstddef>
#include <cstdint>

struct tHidReportLengths {
    int Input = 0;   // 0 when the device has no input report
    int Output = 0;  // 0 when the device has no output report
    int Feature = 0;
    bool NumberedReports = false;  // the descriptor declares report ids
};

// False for a descriptor that is cut short or malformed (a Pop without a Push, a report id of 0).
bool ParseHidReportDescriptor(const uint8_t* descriptor, size_t size, tHidReportLengths& lengths);
