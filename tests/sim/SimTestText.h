#pragma once
// A text as the simulated link carries it: the text and its closing zero.
#include <string>

inline std::string Z(const std::string& text) {
    return text + '\0';
}
