#pragma once
// The traffic log's byte listing: "0x49 0x4E " (two upper-case digits and a blank per byte).
#include <QString>
#include <cstdint>

QString HexListing(const uint8_t* data, int count);
