// Fuzz target of the calibration text file: the input is a file's bytes, read into points and a range.
// Besides the sanitizers' findings it checks that no point holds a line break and that a table written
// and read again comes back unchanged, as long as no point is itself named like a range key.
#include <cstdint>
#include <cstdlib>

#include "tCalibrationFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString min, max;
    const QStringList rows =
        tCalibrationFile::Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &min, &max);
    for (const QString& text : rows + QStringList{min, max})
        if (text.contains(u'\r') || text.contains(u'\n')) std::abort();
    for (const QString& row : rows) {
        const QString name = row.left(row.indexOf(u'=')).toLower();
        if (row.contains(u'=') && (name == QLatin1String("min") || name == QLatin1String("max"))) return 0;
    }
    // The first reading settles the texts in the file's code page; from then on they stay.
    QString min1, max1, min2, max2;
    const QStringList once = tCalibrationFile::Parse(tCalibrationFile::Text(rows, min, max), &min1, &max1);
    const QStringList twice = tCalibrationFile::Parse(tCalibrationFile::Text(once, min1, max1), &min2, &max2);
    if (once != twice || min1 != min2 || max1 != max2) std::abort();
    return 0;
}
