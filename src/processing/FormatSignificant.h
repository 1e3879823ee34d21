#pragma once
// A coefficient or measured quantity as a short text with `digits` significant digits and '.' as
// the decimal separator whatever the locale ("12300", "0.0123", "5.00"); values below 1e-6 in size
// give "0", and values whose six-decimal text holds fewer digits keep that text ("0.000123").
#include <QString>

QString FormatSignificant(unsigned char digits, double value);
