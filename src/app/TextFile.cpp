#include "TextFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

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

EFOpenError NotRegular(const QString& fileName) {
    return EFOpenError(
        QStringLiteral("Файл \"%1\" не является обычным файлом и не будет открыт.").arg(fileName));
}

EFOpenError CannotOpen(const QString& fileName, int error) {
    return EFOpenError(
        QStringLiteral("Невозможно открыть файл \"%1\". %2").arg(fileName, SystemReason(error)));
}

// A file descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

void OfferHugePages(void* data, qsizetype bytes) {
    constexpr quintptr kHugePage = quintptr(2) << 20;
    if (bytes < qsizetype(2 * kHugePage)) return;
    const quintptr start = reinterpret_cast<quintptr>(data);
    const quintptr first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr last = (start + quintptr(bytes)) & ~(kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), size_t(last - first), MADV_HUGEPAGE);
}

void CheckBounded(const QString& fileName, qint64 maxBytes) {
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) throw NotRegular(fileName);
    if (maxBytes >= 0 && info.size() > maxBytes) throw TooBig(fileName, maxBytes, info.size());
}

namespace {

// The file opened for reading as ReadBounded reads it: looked at before it is opened (opening a device
// node may itself act: a serial line raises its control lines; a pipe may wait for a writer), and
// opened without waiting.
int OpenBounded(const QString& fileName, qint64 maxBytes) {
    CheckBounded(fileName, maxBytes);
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw CannotOpen(fileName, errno);
    return fd;
}

// The opened file looked at again through its descriptor, so a file swapped for a pipe or a device
// in between is refused all the same. Gives the bound and the file's size.
void CheckOpened(int fd, const QString& fileName, qint64 maxBytes, qint64* limit, qint64* size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw CannotOpen(fileName, errno);
    if (!S_ISREG(st.st_mode)) throw NotRegular(fileName);
    *limit = maxBytes >= 0 ? maxBytes : std::numeric_limits<qint64>::max() - 1;
    if (qint64(st.st_size) > *limit) throw TooBig(fileName, maxBytes, qint64(st.st_size));
    *size = qint64(st.st_size);
}

// Reads into room bytes until they are full or the file ends; the count read.
qint64 ReadUpTo(int fd, const QString& fileName, char* into, qint64 room) {
    qint64 filled = 0;
    while (filled < room) {
        const ssize_t n = ::read(fd, into + filled, size_t(room - filled));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw EStreamError(
                QStringLiteral("Ошибка чтения файла \"%1\". %2").arg(fileName, SystemReason(errno)));
        if (n == 0) break;
        filled += n;
    }
    return filled;
}

// Reads the rest of the file after the filled bytes, growing them; the size is checked on what is read
// too: the file may have grown since it was looked at.
void ReadRest(int fd, const QString& fileName, qint64 maxBytes, qint64 limit, QByteArray& bytes,
              qint64 filled) {
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit) throw TooBig(fileName, maxBytes, filled);
            bytes.resize(qsizetype(std::min<qint64>(limit + 1, filled + std::max<qint64>(filled, 1 << 16))));
        }
        const qint64 n = ReadUpTo(fd, fileName, bytes.data() + filled, bytes.size() - filled);
        if (n == 0) break;
        filled += n;
    }
    if (filled > limit) throw TooBig(fileName, maxBytes, filled);
    bytes.truncate(qsizetype(filled));
}

}  // namespace

QByteArray ReadBounded(const QString& fileName, qint64 maxBytes) {
    const Descriptor fd(OpenBounded(fileName, maxBytes));
    qint64 limit = 0, size = 0;
    CheckOpened(fd.get(), fileName, maxBytes, &limit, &size);
    QByteArray bytes;
    bytes.resize(qsizetype(size) + 1);
    OfferHugePages(bytes.data(), bytes.size());
    ReadRest(fd.get(), fileName, maxBytes, limit, bytes, 0);
    return bytes;
}

QString ReadBoundedCp1251(const QString& fileName, qint64 maxBytes) {
    const Descriptor fd(OpenBounded(fileName, maxBytes));
    qint64 limit = 0, size = 0;
    CheckOpened(fd.get(), fileName, maxBytes, &limit, &size);
    // The bytes are read into the upper half of the text's own block and widened there from the
    // front: no second buffer of the file's size is taken.
    const qsizetype room = qsizetype(size) + 1;
    QString text(room, Qt::Uninitialized);
    char16_t* const chars = reinterpret_cast<char16_t*>(text.data());
    OfferHugePages(chars, room * qsizetype(sizeof(char16_t)));
    char* const bytes = reinterpret_cast<char*>(chars) + room;
    const qint64 filled = ReadUpTo(fd.get(), fileName, bytes, room);
    if (filled < room) {
        cp1251::DecodeInto(chars, bytes, qsizetype(filled));
        text.truncate(qsizetype(filled));
        return text;
    }
    // The file grew since it was looked at: the rest is read as bytes, within the bound.
    QByteArray all(bytes, qsizetype(filled));
    text = QString();
    ReadRest(fd.get(), fileName, maxBytes, limit, all, filled);
    return cp1251::Decode(all);
}

QString SystemReason(int error) {
    switch (error) {
        case ENOSPC:
            return QStringLiteral("Нет свободного места на устройстве.");
        case EDQUOT:
            return QStringLiteral("Превышена дисковая квота.");
        case EROFS:
            return QStringLiteral("Только для чтения: устройство не допускает записи.");
        case EACCES:
        case EPERM:
            return QStringLiteral("Доступ запрещён.");
        case ENOENT:
            return QStringLiteral("Файл или папка не найдены.");
        case ENOTDIR:
            return QStringLiteral("Часть пути не является папкой.");
        case EISDIR:
            return QStringLiteral("Это папка.");
        case ENAMETOOLONG:
            return QStringLiteral("Слишком длинное имя файла.");
        case EFBIG: {
            rlimit limit{};
            if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
                return QStringLiteral("Файл больше, чем позволяет учётная запись (не более %1 байт).")
                    .arg(QString::number(quint64(limit.rlim_cur)));
            return QStringLiteral("Файл слишком велик.");
        }
        case EIO:
            return QStringLiteral("Ошибка ввода-вывода.");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("Открыто слишком много файлов.");
        case ETXTBSY:
        case EBUSY:
            return QStringLiteral("Файл занят.");
        case ELOOP:
            return QStringLiteral("Слишком много ссылок в пути.");
        default:
            return QStringLiteral("Системная ошибка %1 (%2).")
                .arg(QString::number(error), QString::fromLocal8Bit(std::strerror(error)));
    }
}

namespace {

EFOpenError CannotCreate(const QString& fileName, const QString& reason) {
    return EFOpenError(QStringLiteral("Невозможно создать файл \"%1\". %2").arg(fileName, reason));
}

EStreamError CannotWrite(const QString& fileName, const QString& reason) {
    return EStreamError(QStringLiteral("Ошибка записи в файл \"%1\". %2").arg(fileName, reason));
}

// The new file beside the one it replaces: ".<name>.<random>.tmp", its name short enough for any
// folder.
QString TemporaryBeside(const QString& target) {
    const QFileInfo info(target);
    QString base = info.fileName();
    if (base.size() > 200) base.truncate(200);
    return info.absolutePath() + QStringLiteral("/.") + base + u'.' +
           QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
}

}  // namespace

namespace {

// Old files up to this size are kept in memory while they are written in place, to be put back.
constexpr qint64 kKeptBytes = qint64(64) << 20;

// Why `size` bytes may not be written into the open file in place: EFBIG past the account's file size
// limit, ENOSPC when the device lacks the room they need beyond what the file holds; 0 when they may.
int RoomFor(int fd, qint64 size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        quint64(size) > quint64(limit.rlim_cur))
        return EFBIG;
    struct stat st {};
    struct statvfs fs {};
    if (::fstat(fd, &st) != 0 || ::fstatvfs(fd, &fs) != 0) return 0;  // unknown: the writes tell
    const qint64 allocated = qint64(st.st_blocks) * 512;
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    return size > allocated && size - allocated > free ? ENOSPC : 0;
}

// Writes every byte at the place: 0, or the errno of the failed call.
int WriteAllAt(int fd, const char* data, qint64 size, qint64 at) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

// The open file's bytes, when it can be read and holds at most kKeptBytes.
bool Keep(int fd, QByteArray* bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || qint64(st.st_size) > kKeptBytes) return false;
    bytes->resize(qsizetype(st.st_size));
    qint64 filled = 0;
    while (filled < bytes->size()) {
        const ssize_t n = ::pread(fd, bytes->data() + filled, size_t(bytes->size() - filled), off_t(filled));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        filled += n;
    }
    return true;
}

// The kept bytes written back over a write in place that failed.
void PutBack(int fd, const QByteArray& bytes) {
    if (WriteAllAt(fd, bytes.constData(), bytes.size(), 0) == 0 && ::ftruncate(fd, off_t(bytes.size())) == 0)
        ::fsync(fd);
}

// The old file opened to be written in place (read too where it may be, to keep its bytes).
int OpenInPlace(const QByteArray& target) {
    const int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || errno != EACCES) return fd;
    return ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

void DoNothing(int) {}

}  // namespace

void SurviveFailedWrites() {
    struct sigaction action {};
    action.sa_handler = DoNothing;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGXFSZ, SIGPIPE}) ::sigaction(signal, &action, nullptr);
}

tReplacingFile::tReplacingFile(const QString& fileName, qint64 size) : fileName_(fileName) {
    // A link is followed: the file it names is replaced and the link stays.
    QString target = fileName;
    const QFileInfo info(fileName);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty()) target = info.symLinkTarget();
    target_ = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(target_.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) throw CannotCreate(fileName, QStringLiteral("Это не обычный файл."));
    if (exists && ::access(target_.constData(), W_OK) != 0)
        throw CannotCreate(fileName,
                           errno == EACCES ? QStringLiteral("Файл только для чтения.") : SystemReason(errno));

    // The new file beside the old one is opened for reading too: one that may not take the old one's
    // place is copied into it.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temp_ = QFile::encodeName(TemporaryBeside(target));
        fd_ = ::open(temp_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                     exists ? (old.st_mode & 07777) : 0666);
        if (fd_ >= 0) break;
        const int error = errno;
        if (error == EEXIST && attempt < 16) continue;
        temp_.clear();
        if ((error == EACCES || error == EPERM) && exists) {
            // The folder takes no new file, but the file itself may be written.
            const int fd = OpenInPlace(target_);
            if (fd < 0) throw CannotCreate(fileName, SystemReason(errno));
            if (const int why = size >= 0 ? RoomFor(fd, size) : 0) {
                ::close(fd);
                throw CannotWrite(fileName, SystemReason(why));
            }
            fd_ = fd;
            inPlace_ = true;
            kept_ = Keep(fd_, &oldBytes_);
            break;
        }
        if (error == EACCES) {
            const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
            if (::access(folder.constData(), W_OK) != 0 && errno == EACCES)
                throw CannotCreate(fileName, QStringLiteral("Папка только для чтения."));
        }
        throw CannotCreate(fileName, SystemReason(error));
    }
    if (exists && !inPlace_) {
        // The replacement keeps the old file's permissions and, where allowed, its owner.
        ::fchmod(fd_, old.st_mode & 07777);
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            const int owned = ::fchown(fd_, old.st_uid, old.st_gid);
            (void)owned;
        }
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

tReplacingFile::~tReplacingFile() {
    if (!committed_) Discard();
    if (fd_ >= 0) ::close(fd_);
}

qint64 tReplacingFile::readData(char*, qint64) {
    return -1;
}

qint64 tReplacingFile::writeData(const char* data, qint64 size) {
    if (fd_ < 0) return -1;
    written_ = true;
    const qint64 at = pos();
    const qint64 before = end_;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, data + done, size_t(size - done), off_t(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            // Nothing of a failed write stays past the end written before it (the old file written in
            // place is put back whole instead).
            if (!inPlace_ && at + done > before) {
                const int cut = ::ftruncate(fd_, off_t(before));
                (void)cut;
            }
            Fail(error);
            return -1;
        }
        done += n;
    }
    end_ = std::max(end_, at + size);
    return size;
}

bool tReplacingFile::Truncate(qint64 length) {
    written_ = true;
    if (fd_ < 0) return false;
    if (::ftruncate(fd_, off_t(length)) != 0) {
        Fail(errno);
        return false;
    }
    end_ = length;
    return true;
}

void tReplacingFile::Fail(int error) {
    if (!error_) error_ = error;
    setErrorString(SystemReason(error));
}

QString tReplacingFile::Failure() const {
    return CannotWrite(fileName_, SystemReason(error_ ? error_ : EIO)).Message();
}

void tReplacingFile::Discard() {
    if (fd_ >= 0) {
        if (inPlace_ && kept_ && written_) PutBack(fd_, oldBytes_);
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
    temp_.clear();
    QIODevice::close();
}

void tReplacingFile::Commit() {
    if (committed_) return;
    auto fail = [this](int error) {
        if (error) Fail(error);
        const QString text = Failure();
        Discard();
        return EStreamError(text);
    };
    if (error_ || fd_ < 0) throw fail(0);
    // What is written reaches the device before it takes the old file's place.
    if (inPlace_ && ::ftruncate(fd_, off_t(end_)) != 0) throw fail(errno);
    if (::fsync(fd_) != 0 && errno != EINVAL) throw fail(errno);
    if (!inPlace_) {
        if (::rename(temp_.constData(), target_.constData()) == 0) {
            temp_.clear();
        } else {
            const int error = errno;
            if (error != EPERM && error != EACCES) throw fail(error);
            CopyInPlace();
        }
    }
    committed_ = true;
    inPlace_ = false;
    oldBytes_.clear();
}

void tReplacingFile::CopyInPlace() {
    // The old file may be written but not replaced: the complete new file is copied into it.
    const int fd = OpenInPlace(target_);
    auto fail = [&](int error, const QByteArray* old) {
        if (fd >= 0) {
            if (old) PutBack(fd, *old);
            ::close(fd);
        }
        Fail(error);
        const QString text = Failure();
        Discard();
        return EStreamError(text);
    };
    if (fd < 0) throw fail(errno, nullptr);
    if (const int why = RoomFor(fd, end_)) throw fail(why, nullptr);
    QByteArray old;
    const QByteArray* kept = Keep(fd, &old) ? &old : nullptr;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 at = 0; at < end_;) {
        const ssize_t n =
            ::pread(fd_, block.data(), size_t(std::min<qint64>(block.size(), end_ - at)), off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw fail(n < 0 ? errno : EIO, kept);
        if (const int error = WriteAllAt(fd, block.constData(), n, at)) throw fail(error, kept);
        at += n;
    }
    if (::ftruncate(fd, off_t(end_)) != 0) throw fail(errno, kept);
    if (::fsync(fd) != 0 && errno != EINVAL) throw fail(errno, kept);
    // The new file beside goes; later writes go into the file itself.
    ::close(fd_);
    ::unlink(temp_.constData());
    temp_.clear();
    fd_ = fd;
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    tReplacingFile file(fileName, bytes.size());
    if (file.write(bytes) != bytes.size()) throw EStreamError(file.Failure());
    file.Commit();
}

void WriteLines(const QString& fileName, const QStringList& lines) {
    WriteBytes(fileName, Cp1251Lines(lines));
}

}  // namespace textfile
