#pragma once
// Number texts with the class library's rules. The decimal separator is process-wide: it starts as
// the locale's and can be set (tests, and code that formats with a fixed separator for a while).
#include <QChar>
#include <QString>

QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

// Text to double with the current decimal separator: optional blanks, sign, digits with at most one
// separator, an optional exponent, optional blanks. StrToFloat raises EConvertError.
bool TryStrToFloat(const QString& text, double* value);
double StrToFloat(const QString& text);

// Shortest general form with up to 15 significant digits ("1.5", "1E20").
QString FloatToStr(double value);
