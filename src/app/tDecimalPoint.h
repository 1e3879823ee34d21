#pragma once
// Texts that must carry '.' whatever the locale (formula variable lists, values sent to sensors,
// fixed captions) are written while one of these lives: the process-wide decimal separator is '.',
// and the separator it found comes back when it goes, on every path out of the scope.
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
