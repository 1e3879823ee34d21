#include "SimCoding.h"

#include <cmath>
#include <cstdio>

namespace sim {

namespace {

// The text "%.*f" gives for a whole value: its digits, and as many zeros as decimals after the point.
// False for a value that is not whole or too large for its digits to be exact.
bool WholeText(double value, int decimals, char* text, size_t size) {
    if (!(std::fabs(value) < 1e15) || value != std::floor(value) || decimals < 0 || decimals > 30) return false;
    char digits[24];
    int n = 0;
    auto whole = static_cast<unsigned long long>(std::fabs(value));
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    size_t at = 0;
    if (std::signbit(value)) text[at++] = '-';  // "-0" too, as printf writes it
    while (n > 0) text[at++] = digits[--n];
    if (decimals > 0) {
        text[at++] = '.';
        for (int i = 0; i < decimals; ++i) text[at++] = '0';
    }
    if (at >= size) return false;
    text[at] = 0;
    return true;
}

}  // namespace

std::string EncodeDecimal(double value, int decimals) {
    char text[64];
    // A whole value (a counting sensor's) spares the float formatting, which costs most of a sample.
    if (!WholeText(value, decimals, text, sizeof text)) std::snprintf(text, sizeof text, "%.*f", decimals, value);
    int symbols[sizeof text + 1];
    size_t count = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '-')
            symbols[count++] = 0xA;
        else if (*p == '.')
            symbols[count++] = 0xB;
        else if (*p >= '0' && *p <= '9')
            symbols[count++] = *p - '0';
    }
    symbols[count++] = 0xC;
    std::string out;
    out.reserve((count + 1) / 2);
    for (size_t i = 0; i < count; i += 2) {
        int hi = symbols[i];
        int lo = i + 1 < count ? symbols[i + 1] : 0xC;
        out.push_back(static_cast<char>(hi << 4 | lo));
    }
    return out;
}

char EncodeStates(int pair, bool first, bool second) {
    return static_cast<char>(0x0C | (pair ? 0x40 : 0) | (first ? 0x10 : 0) | (second ? 0x20 : 0));
}

std::string Pad(const std::string& text, size_t size) {
    std::string s = text.substr(0, size);
    s.resize(size, ' ');
    return s;
}

}  // namespace sim
