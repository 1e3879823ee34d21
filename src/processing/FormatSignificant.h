#pragma once
// A coefficient or measured quantity as a short text with `digits` significant digits and '.' as
// the decimal separator whatever the locale ("12300", "0.0123", "5.00"); values below 1e-6 in size
// give "0", values whose six-decimal text holds fewer digits keep that text ("0.000123"), and values
// from 1e15 on take an exponent ("1.25E20").
#include <QString>

QString FormatSignificant(unsigned char digits, double value);
