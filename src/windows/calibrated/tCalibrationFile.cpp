/*
 * Turns a calibration table into file bytes and back. Text writes the points first and the range
 * lines last; Parse picks the range lines out wherever they stand and returns the rest in file
 * order. LongLine works on the raw bytes, so it needs no decoding first.
 */
#include "tCalibrationFile.h"

#include "Cp1251.h"
#include "TextFile.h"

QByteArray tCalibrationFile::Text(const QStringList& rows, const QString& min, const QString& max) {
    QStringList lines = rows;
    if (!min.isEmpty()) lines.append(QStringLiteral("Min=") + min);
    if (!max.isEmpty()) lines.append(QStringLiteral("Max=") + max);
    return textfile::Cp1251Lines(lines);
}

int tCalibrationFile::LongLine(const QByteArray& bytes) {
    int line = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const bool end = i == bytes.size() || bytes[i] == '\n' || bytes[i] == '\r';
        if (!end) continue;
        if (i - start > kMaxLineChars) return line;
        // CR LF ends one line.
        if (i < bytes.size() && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        ++line;
        start = i + 1;
    }
    return 0;
}

QStringList tCalibrationFile::Parse(const QByteArray& bytes, QString* min, QString* max) {
    QString text = cp1251::Decode(bytes);
    // CR LF goes first: were lone CRs replaced before it, each CR LF would become two breaks and
    // add an empty row.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // The last line break ends the last line; it opens no empty one.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    QString foundMin, foundMax;
    bool haveMin = false, haveMax = false;
    QStringList rows;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        const QString name = eq < 0 ? QString() : line.left(eq);
        if (!haveMin && eq >= 0 && name.compare(QStringLiteral("Min"), Qt::CaseInsensitive) == 0) {
            foundMin = line.mid(eq + 1);
            haveMin = true;
        } else if (!haveMax && eq >= 0 && name.compare(QStringLiteral("Max"), Qt::CaseInsensitive) == 0) {
            foundMax = line.mid(eq + 1);
            haveMax = true;
        } else {
            rows << line;
        }
    }
    if (min) *min = foundMin;
    if (max) *max = foundMax;
    return rows;
}
