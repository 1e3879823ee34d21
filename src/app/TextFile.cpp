#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "Cp1251.h"
#include "Exceptions.h"

namespace textfile {

QByteArray Cp1251Lines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return cp1251::Encode(text);
}

namespace {

EFOpenError TooBig(const QString& fileName, qint64 maxBytes, qint64 size) {
    return EFOpenError(QStringLiteral("Файл \"%1\" больше %2 байт (%3 байт) и не будет открыт.")
                           .arg(fileName, QString::number(maxBytes), QString::number(size)));
}

}  // namespace

void CheckBounded(const QString& fileName, qint64 maxBytes) {
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        throw EFOpenError(
            QStringLiteral("Файл \"%1\" не является обычным файлом и не будет открыт.").arg(fileName));
    if (maxBytes >= 0 && info.size() > maxBytes) throw TooBig(fileName, maxBytes, info.size());
}

QByteArray ReadBounded(const QString& fileName, qint64 maxBytes) {
    CheckBounded(fileName, maxBytes);
    const QFileInfo info(fileName);
    auto tooBig = [&](qint64 size) { return TooBig(fileName, maxBytes, size); };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // The size is checked on what is read too: the file may have grown since it was asked.
    QByteArray bytes;
    bytes.reserve(info.size());
    for (;;) {
        const QByteArray chunk = file.read(std::min<qint64>(1 << 20, maxBytes + 1 - bytes.size()));
        if (chunk.isEmpty()) break;
        bytes += chunk;
        if (bytes.size() > maxBytes) throw tooBig(std::max<qint64>(file.size(), bytes.size()));
    }
    return bytes;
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
