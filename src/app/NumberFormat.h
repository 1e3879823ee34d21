#pragma once
// Number texts with the class library's rules. The decimal separator is process-wide: it starts as
// the locale's and can be set (tests, and code that formats with a fixed separator for a while).
#include <QChar>
#include <QString>
#include <QVariantList>

QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

// Text to double with the current decimal separator: optional blanks, sign, digits with at most one
// separator, an optional exponent, optional blanks. StrToFloat raises EConvertError.
bool TryStrToFloat(const QString& text, double* value);
double StrToFloat(const QString& text);

// Shortest general form with up to 15 significant digits ("1.5", "1E20").
QString FloatToStr(double value);

// The class library's float patterns, e.g. "0.###", "0.0###", "0.000", "###0.##", "0.00E+00":
// '0' a digit or a zero, '#' a digit when there is one, the first '.' the decimal separator (written
// only when decimals follow), ',' anywhere groups the integer digits by thousands, "E+00"/"E-00" an
// exponent (with '+' its sign always shows), text in quotes and other characters as they are. Up to
// three sections split by ';': positive, negative (written without a minus sign) and zero. Values are
// rounded half away from zero after their 15 significant digits (1.005 -> "1.01" with "0.00"); a
// value that rounds to 0 has no minus sign. An empty pattern, or a value of 1E18 or more without an exponent,
// gives FloatToStr's text.
QString FormatFloat(const QString& pattern, double value);

// printf-like formatting with the class library's rules: %[index:][-][width][.precision]type with the
// types d, u, x (integers), f, e, g, n (numbers, using the current decimal separator; n groups
// thousands), s (text) and %%. A missing or unsuitable argument raises EConvertError.
QString Format(const QString& format, const QVariantList& args);
