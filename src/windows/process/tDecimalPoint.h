#pragma once
// Numbers written into formula variable lists always use '.': while one of these lives the
// process-wide decimal separator is '.', and the separator it found comes back when it goes, on every
// path out of the scope.
#include "NumberFormat.h"

class tDecimalPoint {
public:
    tDecimalPoint() : previous_(DecimalSeparator()) { SetDecimalSeparator(u'.'); }
    ~tDecimalPoint() { SetDecimalSeparator(previous_); }
    tDecimalPoint(const tDecimalPoint&) = delete;
    tDecimalPoint& operator=(const tDecimalPoint&) = delete;

private:
    QChar previous_;
};
