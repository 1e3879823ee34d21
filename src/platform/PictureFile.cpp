/*
 * Encodes the picture in memory and writes the bytes only once that succeeds, so a null or
 * unencodable picture leaves the file untouched.
 */
#include "PictureFile.h"

#include <QBuffer>
#include <QByteArray>

#include "Exceptions.h"
#include "StringTable.h"
#include "TextFile.h"

void WritePictureFile(const QString& fileName, const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, format)) throw EFOpenError(LoadStr(6185).arg(fileName));
    buffer.close();
    textfile::WriteBytes(fileName, bytes);
}
