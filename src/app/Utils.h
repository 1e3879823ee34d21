#pragma once
// Number and text helpers used all over the program.
#include <QString>

// The text with every '.' or ',' turned into the current decimal separator (when that is one of them).
QString FixDecimalSeparator(const QString& text);
// A device's reply without the blanks, zeros and line ends that pad it: every character up to the
// space goes from both ends.
QString TrimReply(const QString& s);
// A number typed by the user: ',' and '.' both read as the decimal separator, whatever the locale's
// is; the rule of every field and dialog that takes a number. Raises EConvertError for a text that
// is not a number.
double StrToFloatAnySep(const QString& text);
bool TryStrToFloatAnySep(const QString& text, double* value);
// A decimal integer (blanks around it allowed), or def when the text is none.
int StrToIntDef(const QString& text, int def);
// A decimal integer (blanks around it allowed); any other text raises EConvertError
// "'<text>' is not a valid integer value".
int StrToInt(const QString& text);
// The value in upper-case hexadecimal, with leading zeros to at least digits digits.
QString IntToHex(quint64 value, int digits);
// Rounds away from zero from a fraction of 0.49 on: 2.49 -> 3, 2.48 -> 2, -2.49 -> -3. A result past
// the range of int (an infinity too) gives the nearer end of that range, NaN gives 0.
int RoundToInt(double x);
bool IsGreater(double a, double b, double eps);
bool IsLess(double a, double b, double eps);
// The text before the first delimiter (or all of it); with remove, that text and the delimiter are
// cut from the front of source.
QString ExtractToken(QString& source, QChar delimiter, bool remove);
// A string of the program's version block ("FileDescription", "FileVersion", "LegalCopyright",
// "ProductName", "ProductVersion", "CompanyName"); empty for other files or keys.
QString GetFileVersionString(const QString& fileName, const QString& key);
// Wine does not run this build; the work-arounds behind this test stay unreachable.
bool IsWine();
