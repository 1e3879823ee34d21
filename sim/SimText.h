#pragma once
// Words and numbers of the simulator's texts (device files, commands and replies): trimming, case,
// reading whole texts as numbers and writing numbers.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>

namespace sim {

// s without leading and trailing blanks, tabs and line ends.
inline std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// s without leading and trailing blanks and tabs.
inline std::string TrimBlanks(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

inline std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The whole of v as an integer in the base (0: decimal, 0x hexadecimal or 0 octal); out is kept when
// it is none.
inline bool ToInt(const std::string& v, int& out, int base = 0) {
    try {
        size_t used = 0;
        const int x = std::stoi(v, &used, base);
        if (used != v.size()) return false;
        out = x;
        return true;
    } catch (...) {
        return false;
    }
}

// The whole of s as a number of 1 to maxDigits decimal digits, no sign or blank; out is kept when it is
// none.
inline bool ToDigits(const std::string& s, size_t maxDigits, int& out) {
    if (s.empty() || s.size() > maxDigits || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return ToInt(s, out, 10);
}

// The whole of v as a number; out is kept when it is none.
inline bool ToDouble(const std::string& v, double& out) {
    try {
        size_t used = 0;
        const double x = std::stod(v, &used);
        if (used != v.size()) return false;
        out = x;
        return true;
    } catch (...) {
        return false;
    }
}

// v with six significant digits, as the C library writes it ("%g").
inline std::string Number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// v with six significant digits, as a standard stream writes it.
inline std::string StreamNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace sim
