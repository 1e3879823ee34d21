#pragma once
// The two symbol codings a sensor streams, and the texts of identification replies.
#include <string>

namespace sim {

// One value in the nibble-decimal coding: digits, 0xA minus, 0xB point, 0xC end; two symbols per
// byte, high nibble first. An end that falls in a high nibble is written 0xCC, so the byte also
// counts as a value terminator for the framing.
std::string EncodeDecimal(double value, int decimals);
// The channel-select byte of the nibble-decimal coding.
inline char SelectChannel(int channel) {
    return static_cast<char>(0xD0 | (channel & 0x0F));
}
// One state byte of the digital-state coding: pair 0 carries channels 0 and 1, pair 1 channels 2, 3.
char EncodeStates(int pair, bool first, bool second);
// A fixed-size reply text padded with blanks (cut when longer).
std::string Pad(const std::string& text, size_t size = 39);

}  // namespace sim
