#pragma once
// Files written for other programs and for the user: text in Windows-1251 with CR LF line ends, or
// bytes as they are. A file is written whole into a new file beside it, which then takes its place:
// a failed save leaves the old file as it was and no fragment. A file that cannot be created raises
// EFOpenError ("Невозможно создать файл ..."), a write that fails half-way EStreamError ("Ошибка
// записи в файл ..."), both naming the file and the system's reason in words (SystemReason).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace textfile {

// The system's reason for a failed call (an errno value) as the user reads it: "Нет свободного места
// на устройстве.", "Только для чтения: ...", "Доступ запрещён.", ...
QString SystemReason(int error);

// Every line followed by CR LF, in Windows-1251.
QByteArray Cp1251Lines(const QStringList& lines);
// Replaces the file with the bytes (a link: the file it names); a file that is no regular file (a
// folder, a pipe, a device) is refused.
void WriteBytes(const QString& fileName, const QByteArray& bytes);
// Replaces the file with the lines, as Cp1251Lines writes them.
void WriteLines(const QString& fileName, const QStringList& lines);

// The bytes of a file the program reads: its own settings and lists, or one that data or a setting
// names. Every such file is read through here. Only a regular file is opened (a device or a pipe could
// be read for ever or never answer; links are followed to what they name), and one larger than
// maxBytes (any size when negative) is refused unread: both raise EFOpenError naming the file and,
// for a large one, its size and the bound. A missing file raises EFOpenError with the system's reason.
QByteArray ReadBounded(const QString& fileName, qint64 maxBytes);
// The same file read as Windows-1251 text, with the same refusals: the text cp1251::Decode makes of
// ReadBounded's bytes, read into the text's own block without a second buffer of the file's size.
QString ReadBoundedCp1251(const QString& fileName, qint64 maxBytes);
// The same refusals for a reader that opens the file itself: unless the file, when it exists, is a
// regular file of at most maxBytes (any size when maxBytes is negative), EFOpenError. Nothing is read.
void CheckBounded(const QString& fileName, qint64 maxBytes);

// A large buffer about to be filled is offered huge pages: where memory touched for the first time is
// dear (a virtual machine), a 40 MB scenario's buffer would otherwise fault in 10,000 pages. A hint:
// without them the buffer works as well. Buffers under 4 MB are left alone.
void OfferHugePages(void* data, qsizetype bytes);

}  // namespace textfile
