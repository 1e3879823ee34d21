#pragma once
// Windows-1251 at the boundaries: files and device texts are single-byte Cyrillic, the program holds
// UTF-8/UTF-16 inside.
#include <QByteArray>
#include <QString>

namespace cp1251 {
// Characters with no Windows-1251 code become '?'.
QByteArray Encode(const QString& text);
QString Decode(const QByteArray& bytes);
QString Decode(const char* data, qsizetype length);
// The characters of length bytes written to out; the bytes may lie in the memory of the characters
// at or after out's (length)th byte (read into the upper half of the text's own block).
void DecodeInto(char16_t* out, const char* data, qsizetype length);
}  // namespace cp1251
