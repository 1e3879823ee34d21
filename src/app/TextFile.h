#pragma once
// Files written for other programs and for the user: text in Windows-1251 with CR LF line ends, or
// bytes as they are. A file is written whole into a new file beside it, which then takes its place:
// a failed save leaves the old file as it was and no fragment. A file that cannot be created raises
// EFOpenError ("Невозможно создать файл ..."), a write that fails half-way EStreamError ("Ошибка
// записи в файл ..."), both naming the file and the system's reason in words (SystemReason).
// Every file the user names is written through tReplacingFile, whole (WriteBytes) or in steps.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

#include "Exceptions.h"

struct stat;

namespace textfile {

class tKeptBytes;

// A file to be written in place whose old bytes cannot be kept meanwhile (no room for the copy):
// refused before a byte is written, as another file would do.
class EOldFileNotKept : public EFOpenError {
public:
    using EFOpenError::EFOpenError;
};

// The system's reason for a failed call (an errno value) as the user reads it: "Нет свободного места
// на устройстве.", "Только для чтения: ...", "Доступ запрещён.", ... A file too large for the
// account's file size limit is told with the limit.
QString SystemReason(int error);

// A write past the account's file size limit, or into a pipe nobody reads any more, fails with its
// error (EFBIG, EPIPE) instead of ending the program: SIGXFSZ and SIGPIPE are caught and do nothing.
// Caught rather than ignored, so that programs started from here get the signals' usual handling.
// Called once, as the program starts.
void SurviveFailedWrites();

// A file the user names, written in steps (a camera's recording, a run's log) or whole (WriteBytes),
// with one set of promises: the bytes go into a new file beside the old one (".<name>.<random>.tmp",
// shorter where the name is long, with the old file's permissions, owner and group), which takes the
// old one's place only at Commit, once every byte is written and on the device. Dropped uncommitted (a
// failed write, a recording that stopped on an error), the new file is removed and the old one stays
// as it was. A link is followed, link by link, to the file at the chain's end, which is the one
// replaced.
// Where the folder takes no new file but the old file may be written (a teacher's shared folder), or
// the new file could not be given the old one's owner and group, the bytes are written into the old
// file in place, as editors do; where the old file may be written but not replaced (another's file in
// a sticky-bit folder), the complete new file is copied into it at Commit. A write in place first
// checks that the device has room and the account's file size limit allows the new size (for a file
// written whole), and keeps the old bytes to put them back when the write fails: in a copy in the kept
// folder, which the next start puts back where the program was killed half-way (PutBackKept); where
// that folder takes none, in memory up to 64 MB, beyond in a copy in the temporary folder. Where they
// cannot be kept (no room for the copy), the file is refused before a byte is written (EFOpenError,
// asking for another file). A copy of more than 64 MB runs off the main thread while the window's
// events go on.
// Writes go at pos() (seek moves it), unbuffered; a failed one returns -1 with the system's reason in
// errorString() and leaves nothing of itself past the end written before; Failure() is the box's text.
// After Commit further writes go on into the file under its name (a log that grows).
class tReplacingFile : public QIODevice {
public:
    // Makes the new file, or opens the old one in place: EFOpenError as WriteBytes raises it. size: the
    // bytes that will be written when known, -1 when not.
    explicit tReplacingFile(const QString& fileName, qint64 size = -1);
    ~tReplacingFile() override;
    tReplacingFile(const tReplacingFile&) = delete;
    tReplacingFile& operator=(const tReplacingFile&) = delete;

    bool isSequential() const override { return false; }
    // The name the caller gave.
    const QString& FileName() const { return fileName_; }
    // An old file stood under the name: Commit replaces it.
    bool Replaces() const { return replaces_; }
    // The bytes end at length (a recording's frame that failed half-way goes); false on failure.
    bool Truncate(qint64 length);
    // Room on the device for the bytes up to end, taken now, so that writes there cannot fail for want
    // of it (a recording keeps room for its index). False, as a failed write, when the device lacks
    // it; true where the file system takes no reservation (the writes then tell).
    bool Reserve(qint64 end);
    // After a failed write the bytes written before it stand and writing goes on (a recording finished
    // with the frames written whole). False where nothing can go on.
    bool Resume();
    // The new file takes the old one's place: EStreamError ("Ошибка записи в файл ...") after a failed
    // write or when it cannot; the old file is then as it was and the new one removed.
    void Commit();
    // "Ошибка записи в файл "<name>". <reason>" for the first failed write; where the finished new
    // file could not take the old one's place, the name it was kept under; where the old file could
    // not be put back, the reason and the kept copy that the next start puts back.
    QString Failure() const;
    // Nothing is finished: the new bytes go, and the old file is put back as Commit's failure does
    // (Failure() then tells whether it was).
    void Drop();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void OpenOldInPlace(const struct stat& old, qint64 size);
    void Fail(int error);
    void Discard();
    void CopyInPlace();
    void KeepNewFile();

    QString fileName_;
    QByteArray target_;  // the file replaced (a link chain's end), encoded, absolute
    QByteArray temp_;    // the new file beside it; empty when written in place
    int fd_ = -1;
    bool replaces_ = false;
    bool inPlace_ = false;  // the old file itself is written, and not yet committed
    bool written_ = false;  // a write or a truncation was tried
    bool committed_ = false;
    qint64 end_ = 0;   // the end of the bytes written
    qint64 room_ = 0;  // the end of the room the file holds on the device, as far as known
    int error_ = 0;    // the first failed write's errno
    // In place: the old bytes, put back when the write fails.
    std::unique_ptr<tKeptBytes> kept_;
    int putBackError_ = 0;  // why the old file could not be put back
    QByteArray lostCopy_;   // the kept copy of the old bytes left for the next start
    QByteArray newFile_;    // the finished new file kept beside an old one it could not replace
};

// The old bytes of a file written in place lie, until the new ones are on the device, in a copy in the
// user's data folder (TARVEL_TEST_KEPT names another) that names the file: a program killed half-way
// (a power cut, kill -9) leaves it. Called as the program starts, before any file is read: every such
// copy no running writer holds is put back over its file, which then ends with it. A line for each, as
// the box tells it: "Запись в файл "<name>" была прервана. Прежний файл восстановлен.", or why it
// could not be put back and where the copy stays (the next start tries again).
QStringList PutBackKept();

// For tests of the save road: its steps (each write, the copy of an old file kept aside and its put
// back, the copy into an old file, a truncation, the flush to the device, the move over the old file)
// are counted from now on; `failing` steps from the failAt-th on fail with EIO, and at the stopAt-th
// the process ends at once, killed as by a power cut (0: none). The program takes the same from
// TARVEL_TEST_FAIL_STEP="<failAt>[:<failing>]" and TARVEL_TEST_STOP_STEP="<stopAt>", read once.
void SetStepSeam(int failAt, int failing = 1, int stopAt = 0);

// For tests of full devices: the device counts as full from the writer's n-th write on (0: never;
// a reservation and the copy of an old file kept aside count as writes), for files within folder
// (every file when empty). That write fails with ENOSPC, later ones wherever a file would grow past
// the room it holds, and the device's free room reads as none. The program takes the same from its
// environment, TARVEL_TEST_NO_ROOM="<n>" or "<n>:<folder>", read once.
void NoRoomFromWrite(int n, const QString& folder = QString());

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
