#pragma once
// Texts that must carry '.' whatever the locale (formula variable lists, values sent to sensors,
// fixed captions) are written while one of these lives: the process-wide decimal separator is '.',
// and the separator it found comes back when it goes, on every path out of the scope. Given a
// separator, it holds that one instead (a text made as it was under another separator).
#include "NumberFormat.h"

class tDecimalPoint {
public:
    tDecimalPoint() : tDecimalPoint(u'.') {}
    explicit tDecimalPoint(QChar separator) : previous_(DecimalSeparator()) {
        SetDecimalSeparator(separator);
    }
    ~tDecimalPoint() { SetDecimalSeparator(previous_); }
    tDecimalPoint(const tDecimalPoint&) = delete;
    tDecimalPoint& operator=(const tDecimalPoint&) = delete;

private:
    QChar previous_;
};
