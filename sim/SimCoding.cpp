#include "SimCoding.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace sim {

std::string EncodeDecimal(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::vector<int> symbols;
    for (const char* p = text; *p; ++p) {
        if (*p == '-')
            symbols.push_back(0xA);
        else if (*p == '.')
            symbols.push_back(0xB);
        else if (*p >= '0' && *p <= '9')
            symbols.push_back(*p - '0');
    }
    symbols.push_back(0xC);
    std::string out;
    for (size_t i = 0; i < symbols.size(); i += 2) {
        int hi = symbols[i];
        int lo = i + 1 < symbols.size() ? symbols[i + 1] : 0xC;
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
