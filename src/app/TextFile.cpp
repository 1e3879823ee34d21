#include "TextFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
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
    // Closes it now, with the system's answer (0 or -1 with errno).
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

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
        case EFBIG:
            return QStringLiteral("Файл слишком велик.");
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

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    // A link is followed: the file it names is replaced and the link stays.
    QString target = fileName;
    const QFileInfo info(fileName);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty()) target = info.symLinkTarget();
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetPath.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) throw CannotCreate(fileName, QStringLiteral("Это не обычный файл."));
    if (exists && ::access(targetPath.constData(), W_OK) != 0)
        throw CannotCreate(fileName,
                           errno == EACCES ? QStringLiteral("Файл только для чтения.") : SystemReason(errno));

    // The bytes go into a new file beside the old one, which is replaced only once they are all
    // written and on the device: a failure anywhere leaves the old file as it was and no fragment.
    QByteArray tempPath;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        tempPath = QFile::encodeName(TemporaryBeside(target));
        fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                    exists ? (old.st_mode & 07777) : 0666);
        if (fd >= 0) break;
        const int error = errno;
        if (error == EEXIST && attempt < 16) continue;
        if (error == EACCES) {
            const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
            if (::access(folder.constData(), W_OK) != 0 && errno == EACCES)
                throw CannotCreate(fileName, QStringLiteral("Папка только для чтения."));
        }
        throw CannotCreate(fileName, SystemReason(error));
    }
    Descriptor descriptor(fd);
    auto fail = [&](int error) {
        ::unlink(tempPath.constData());
        return CannotWrite(fileName, SystemReason(error));
    };
    if (exists) {
        // The replacement keeps the old file's permissions and, where allowed, its owner.
        ::fchmod(fd, old.st_mode & 07777);
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            const int owned = ::fchown(fd, old.st_uid, old.st_gid);
            (void)owned;
        }
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw fail(errno);
        written += n;
    }
    if (::fsync(fd) != 0 && errno != EINVAL) throw fail(errno);
    if (descriptor.Close() != 0) throw fail(errno);
    if (::rename(tempPath.constData(), targetPath.constData()) != 0) throw fail(errno);
}

void WriteLines(const QString& fileName, const QStringList& lines) {
    WriteBytes(fileName, Cp1251Lines(lines));
}

}  // namespace textfile
