#pragma once
// Number texts: parsing and formatting of numbers. The decimal separator is process-wide: it starts
// as the locale's and can be set (tests, and code that formats with a fixed separator for a while).
#include <QChar>
#include <QString>
#include <QVariantList>

QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

// Text to double with the current decimal separator: optional blanks, sign, digits with at most one
// separator, an optional exponent, optional blanks. StrToFloat raises EConvertError.
bool TryStrToFloat(QStringView text, double* value);
double StrToFloat(const QString& text);

// Shortest general form with up to 15 significant digits ("1.5", "1E20").
QString FloatToStr(double value);
// The same text with '.' as the separator, as characters into text (room for 32 and the end), for
// most values: false for 0, a value of no number and a value that takes the general conversion. With
// readsBack, whether the text reads back as the value itself.
bool FloatToStrPoint(double value, char* text, bool* readsBack = nullptr);
// The number that text reads as (the double nearest its decimal), without making the text: false
// where FloatToStrPoint gives no text and where the text's number lies beyond the doubles' range.
bool FloatToStrPointNumber(double value, double& number);

// printf-like formatting: %[index:][-][width][.precision]type with the types d, u, x (integers), f,
// e, g, n (numbers, using the current decimal separator; n groups thousands), s (text) and %%. A
// missing or unsuitable argument raises EConvertError. Numbers are rounded half away from zero
// after their 15 significant digits, so a value read from a short decimal text rounds as that text
// does ("%0.2f" of 1.005 is "1.01"); one that rounds to 0 has no minus sign; "%f" of 1E18 or more
// gives FloatToStr's text; infinities and NaN give "INF", "-INF", "NAN".
QString Format(const QString& format, const QVariantList& args);
