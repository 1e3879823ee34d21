#pragma once
// Sets the process-wide decimal separator for a test's scope.
#include "NumberFormat.h"

struct SeparatorScope {
    explicit SeparatorScope(QChar separator) : previous(DecimalSeparator()) {
        SetDecimalSeparator(separator);
    }
    ~SeparatorScope() { SetDecimalSeparator(previous); }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;
    QChar previous;
};
