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
// True when the bytes are text written in UTF-8 rather than Windows-1251: they begin with UTF-8's byte
// order mark, or hold bytes above 127 and every one of them stands in a well-formed UTF-8 sequence
// (Windows-1251 Cyrillic hardly ever does: a letter is followed by another letter, not by a byte of
// 0x80-0xBF).
bool LooksLikeUtf8(const QByteArray& bytes);
}  // namespace cp1251
