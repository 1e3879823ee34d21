#pragma once
// Name=Value lines: the name is the text before the first "=", the value everything after it,
// neither trimmed; names compare without letter case; the first of equal names wins; a line without
// "=" has no name.
#include <QString>
#include <QStringList>

namespace strlist {
QString NameOf(const QString& line);
QString ValueOf(const QString& line);
int IndexOfName(const QStringList& lines, const QString& name);
// Empty text when the name is absent.
QString Value(const QStringList& lines, const QString& name);
// Replaces the first line with the name, or appends one; returns its index.
int SetValue(QStringList& lines, const QString& name, const QString& value);
// Splits text at CR LF, LF or CR; a line break at the end makes no empty last line.
QStringList SplitLines(const QString& text);
// A setting's value read as a switch: "TRUE" in any letter case is on, anything else off.
bool IsTrue(const QString& value);
// Lines joined with CR LF, each line terminated.
QString JoinLines(const QStringList& lines);
// A text read as a number (either decimal separator); def when empty or no number.
double NumberOr(const QString& text, double def);
// The value of a name read as a number (either decimal separator); def when absent or no number.
double NumberOr(const QStringList& lines, const QString& name, double def);
}  // namespace strlist
