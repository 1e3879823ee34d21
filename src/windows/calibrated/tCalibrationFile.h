#pragma once
// The calibration text file of the table dialog: one "raw=quantity" line per point in table order,
// then "Min=" and "Max=" with the range texts (a range text that is empty is not written); CR LF,
// Windows-1251. Texts are kept as they stand.
#include <QByteArray>
#include <QString>
#include <QStringList>

class tCalibrationFile {
public:
    // The largest file read as a table: some 60,000 points, far more than a sensor's table holds.
    static constexpr qint64 kMaxBytes = 1 << 20;
    // The longest line a table file may have: a point is two numbers, a range line one.
    static constexpr int kMaxLineChars = 256;
    // The number (from 1) of the first line of the bytes longer than kMaxLineChars; 0 when none is.
    static int LongLine(const QByteArray& bytes);
    static QByteArray Text(const QStringList& rows, const QString& min, const QString& max);
    // The points of a file's bytes, and its range texts (empty when absent). The first "Min" and the
    // first "Max" line (names in any letter case) are the range; every other line is a point.
    static QStringList Parse(const QByteArray& bytes, QString* min, QString* max);
};
