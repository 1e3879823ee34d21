#include "TextFile.h"

#include <QFile>

#include "Cp1251.h"
#include "Exceptions.h"

namespace textfile {

QByteArray Cp1251Lines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return cp1251::Encode(text);
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw EStreamError(QStringLiteral("Error writing file \"%1\". %2").arg(fileName, file.errorString()));
}

void WriteLines(const QString& fileName, const QStringList& lines) {
    WriteBytes(fileName, Cp1251Lines(lines));
}

}  // namespace textfile
