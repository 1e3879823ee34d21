#include "TextFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>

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

// The folder of an absolute encoded path, without its last '/'.
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

// The file a name stands for: links followed one by one to the end of their chain (a link whose
// target is missing names the file to be made), absolute and encoded; ELOOP in *error past 40 links.
QByteArray LinkedFile(const QString& fileName, int* error) {
    // Made absolute without tidying: "dir/../file" means what the system makes of it.
    QByteArray path =
        QFile::encodeName(QDir::isAbsolutePath(fileName) ? fileName : QDir::currentPath() + u'/' + fileName);
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (links == 40) {
            *error = ELOOP;
            return path;
        }
        QByteArray next(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), next.data(), size_t(next.size()));
        if (n <= 0 || n >= next.size()) return path;
        next.truncate(n);
        path = next.startsWith('/') ? next : FolderOf(path) + '/' + next;
    }
}

// The new file beside the one it replaces: ".<name>.<random>.tmp", the name shortened (at a
// character's start) where the whole would pass the longest name the file system takes.
QByteArray TemporaryBeside(const QByteArray& target) {
    const QByteArray folder = FolderOf(target);
    QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    const QByteArray tail =
        '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + QByteArrayLiteral(".tmp");
    const long longest = ::pathconf(folder.constData(), _PC_NAME_MAX);
    const qsizetype room = qsizetype(longest > 0 ? longest : 255) - 1 - tail.size();
    if (base.size() > room) {
        qsizetype cut = std::max<qsizetype>(room, 0);
        while (cut > 0 && (uchar(base[cut]) & 0xC0) == 0x80) --cut;
        base.truncate(cut);
    }
    return folder + "/." + base + tail;
}

// Old files up to this size are kept in memory while they are written in place, to be put back;
// larger ones in a copy in the temporary folder.
constexpr qint64 kKeptBytes = qint64(64) << 20;

// The test seam for a full device (NoRoomFromWrite).
struct NoRoomSeam {
    std::mutex lock;
    int from = 0;
    QByteArray folder;  // absolute, encoded, ending in '/'; empty: every file
    int writes = 0;

    void Set(int n, const QString& within) {
        from = std::max(n, 0);
        folder.clear();
        if (!within.isEmpty()) folder = QFile::encodeName(QFileInfo(within).absoluteFilePath()) + '/';
        writes = 0;
    }
    bool Covers(const QByteArray& path) const {
        return from > 0 && (folder.isEmpty() || path.startsWith(folder));
    }
};

NoRoomSeam& Seam() {
    static NoRoomSeam* const seam = [] {
        auto* s = new NoRoomSeam;
        const QString setting = qEnvironmentVariable("TARVEL_TEST_NO_ROOM");
        if (!setting.isEmpty()) s->Set(setting.section(u':', 0, 0).toInt(), setting.section(u':', 1));
        return s;
    }();
    return *seam;
}

// Under the seam, whether a write (or reservation) of the file that ends at `end` fails for want of
// room: the n-th does, and later ones past the room the file holds.
bool NoRoomToWrite(const QByteArray& path, qint64 end, qint64 room) {
    NoRoomSeam& seam = Seam();
    const std::lock_guard<std::mutex> hold(seam.lock);
    if (!seam.Covers(path)) return false;
    const int write = ++seam.writes;
    return write == seam.from || (write > seam.from && end > room);
}

// Under the seam, whether the device holding the file counts as full.
bool NoRoomLeft(const QByteArray& path) {
    NoRoomSeam& seam = Seam();
    const std::lock_guard<std::mutex> hold(seam.lock);
    return seam.Covers(path) && seam.writes >= seam.from - 1;
}

// The free bytes of the device holding the path; -1 when unknown.
qint64 FreeBytes(int fd, const QByteArray& path) {
    if (NoRoomLeft(path)) return 0;
    struct statvfs fs {};
    if (::fstatvfs(fd, &fs) != 0) return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

// Why `size` bytes may not be written into the open file in place: EFBIG past the account's file size
// limit, ENOSPC when the device lacks the room they need beyond what the file holds; 0 when they may.
int RoomFor(int fd, const QByteArray& path, qint64 size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        quint64(size) > quint64(limit.rlim_cur))
        return EFBIG;
    struct stat st {};
    const qint64 free = FreeBytes(fd, path);
    if (::fstat(fd, &st) != 0 || free < 0) return 0;  // unknown: the writes tell
    const qint64 allocated = qint64(st.st_blocks) * 512;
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

// Reads size bytes at the place: 0, or the errno of the failed call (EIO for a file that ends early).
int ReadAllAt(int fd, char* data, qint64 size, qint64 at) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size_t(size - done), off_t(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EBADF ? EACCES : errno;
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

// The old file opened to be written in place (read too where it may be, to keep its bytes).
int OpenInPlace(const QByteArray& target) {
    const int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || errno != EACCES) return fd;
    return ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

void DoNothing(int) {}

}  // namespace

// The bytes of a file about to be written in place, kept to be put back: in memory up to kKeptBytes,
// beyond in a file without a name in the temporary folder, which goes with this.
class tKeptBytes {
public:
    ~tKeptBytes() {
        if (copy_ >= 0) ::close(copy_);
    }
    // Keeps the open file's bytes: 0, or why they cannot be kept.
    int Take(int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return errno;
        size_ = qint64(st.st_size);
        if (size_ <= kKeptBytes) {
            bytes_.resize(qsizetype(size_));
            return ReadAllAt(fd, bytes_.data(), size_, 0);
        }
        const QByteArray folder = QFile::encodeName(QDir::tempPath());
        copy_ = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (copy_ < 0) {
            QByteArray name = folder + "/.tarvel-kept-XXXXXX";
            copy_ = ::mkostemp(name.data(), O_CLOEXEC);
            if (copy_ < 0) return errno;
            ::unlink(name.constData());
        }
        // A copy that cannot fit is refused before it is written.
        const qint64 free = FreeBytes(copy_, folder + '/');
        if (free >= 0 && free < size_) return ENOSPC;
        if (NoRoomToWrite(folder + '/', size_, 0)) return ENOSPC;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 at = 0; at < size_; at += block.size()) {
            const qint64 n = std::min<qint64>(block.size(), size_ - at);
            if (const int error = ReadAllAt(fd, block.data(), n, at)) return error;
            if (const int error = WriteAllAt(copy_, block.constData(), n, at)) return error;
        }
        return 0;
    }
    // The kept bytes written back over the file, which then ends with them.
    void PutBack(int fd) const {
        if (copy_ < 0) {
            if (WriteAllAt(fd, bytes_.constData(), bytes_.size(), 0) != 0) return;
        } else {
            QByteArray block(1 << 20, Qt::Uninitialized);
            for (qint64 at = 0; at < size_; at += block.size()) {
                const qint64 n = std::min<qint64>(block.size(), size_ - at);
                if (ReadAllAt(copy_, block.data(), n, at) != 0 ||
                    WriteAllAt(fd, block.constData(), n, at) != 0)
                    return;
            }
        }
        if (::ftruncate(fd, off_t(size_)) == 0) ::fsync(fd);
    }

private:
    QByteArray bytes_;
    int copy_ = -1;
    qint64 size_ = 0;
};

namespace {

// The refusal of a write in place whose old file could not be kept.
EOldFileNotKept NotKept(const QString& fileName, int error) {
    return EOldFileNotKept(
        QStringLiteral("Невозможно создать файл \"%1\". %2")
            .arg(fileName,
                 QStringLiteral("Прежний файл не удаётся сохранить на время записи: %1 Без этой копии "
                                "ошибка записи уничтожила бы его. Выберите другой файл.")
                     .arg(SystemReason(error))));
}

}  // namespace

void NoRoomFromWrite(int n, const QString& folder) {
    NoRoomSeam& seam = Seam();
    const std::lock_guard<std::mutex> hold(seam.lock);
    seam.Set(n, folder);
}

void SurviveFailedWrites() {
    struct sigaction action {};
    action.sa_handler = DoNothing;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGXFSZ, SIGPIPE}) ::sigaction(signal, &action, nullptr);
}

tReplacingFile::tReplacingFile(const QString& fileName, qint64 size) : fileName_(fileName) {
    // A link is followed to the end of its chain: the file there is replaced and the links stay.
    int linkError = 0;
    target_ = LinkedFile(fileName, &linkError);
    if (linkError) throw CannotCreate(fileName, SystemReason(linkError));
    struct stat old {};
    const bool exists = ::stat(target_.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) throw CannotCreate(fileName, QStringLiteral("Это не обычный файл."));
    if (exists && ::access(target_.constData(), W_OK) != 0)
        throw CannotCreate(fileName,
                           errno == EACCES ? QStringLiteral("Файл только для чтения.") : SystemReason(errno));
    replaces_ = exists;

    // The new file beside the old one is opened for reading too: one that may not take the old one's
    // place is copied into it.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temp_ = TemporaryBeside(target_);
        fd_ = ::open(temp_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                     exists ? (old.st_mode & 07777) : 0666);
        if (fd_ >= 0) break;
        const int error = errno;
        if (error == EEXIST && attempt < 16) continue;
        temp_.clear();
        // The folder takes no new file, but the file itself may be written.
        if ((error == EACCES || error == EPERM) && exists) {
            OpenOldInPlace(old, size);
            return;
        }
        if (error == EACCES) {
            if (::access(FolderOf(target_).constData(), W_OK) != 0 && errno == EACCES)
                throw CannotCreate(fileName, QStringLiteral("Папка только для чтения."));
        }
        throw CannotCreate(fileName, SystemReason(error));
    }
    if (exists) {
        // The replacement keeps the old file's owner and group (a teacher's file in a class's shared
        // folder stays the teacher's and the class's); where the system does not allow that, the old
        // file is written in place. The owner first: a change of owner clears the set-id bits.
        struct stat made {};
        const bool owned = ::fstat(fd_, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid;
        if (!owned && ::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            ::close(fd_);
            fd_ = -1;
            ::unlink(temp_.constData());
            temp_.clear();
            OpenOldInPlace(old, size);
            return;
        }
        ::fchmod(fd_, old.st_mode & 07777);
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void tReplacingFile::OpenOldInPlace(const struct stat& old, qint64 size) {
    const int fd = OpenInPlace(target_);
    if (fd < 0) throw CannotCreate(fileName_, SystemReason(errno));
    if (const int why = size >= 0 ? RoomFor(fd, target_, size) : 0) {
        ::close(fd);
        throw CannotWrite(fileName_, SystemReason(why));
    }
    // The old bytes are kept before any is written over: without them a failed write would destroy
    // the file.
    auto kept = std::make_unique<tKeptBytes>();
    if (const int why = kept->Take(fd)) {
        ::close(fd);
        throw NotKept(fileName_, why);
    }
    kept_ = std::move(kept);
    fd_ = fd;
    inPlace_ = true;
    room_ = std::max(qint64(old.st_size), qint64(old.st_blocks) * 512);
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
    if (NoRoomToWrite(target_, at + size, room_)) {
        Fail(ENOSPC);
        return -1;
    }
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, data + done, size_t(size - done), off_t(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            // Nothing of a failed write stays past the end written before it (the old file written in
            // place is put back whole instead).
            if (!inPlace_ && at + done > before) {
                if (::ftruncate(fd_, off_t(before)) == 0) room_ = std::min(room_, before);
            }
            Fail(error);
            return -1;
        }
        done += n;
    }
    end_ = std::max(end_, at + size);
    room_ = std::max(room_, end_);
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
    if (!inPlace_) room_ = length;
    return true;
}

bool tReplacingFile::Reserve(qint64 end) {
    if (fd_ < 0 || error_) return false;
    if (end <= room_) return true;
    int error = 0;
    if (NoRoomToWrite(target_, end, room_)) {
        error = ENOSPC;
    } else {
        const qint64 from = std::min(end_, room_);
        int result;
        do result = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, off_t(from), off_t(end - from));
        while (result != 0 && errno == EINTR);
        // A file system that reserves nothing ahead: the writes tell.
        if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS) error = errno;
    }
    if (error) {
        written_ = true;
        Fail(error);
        return false;
    }
    room_ = end;
    return true;
}

bool tReplacingFile::Resume() {
    if (fd_ < 0) return false;
    error_ = 0;
    setErrorString(QString());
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
        if (inPlace_ && kept_ && written_) kept_->PutBack(fd_);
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
    kept_.reset();
}

void tReplacingFile::CopyInPlace() {
    // The old file may be written but not replaced: the complete new file is copied into it, its old
    // bytes kept to be put back where the copy fails.
    const int fd = OpenInPlace(target_);
    tKeptBytes kept;
    bool taken = false;
    auto fail = [&](int error) {
        if (fd >= 0) {
            if (taken) kept.PutBack(fd);
            ::close(fd);
        }
        Fail(error);
        const QString text = Failure();
        Discard();
        return EStreamError(text);
    };
    if (fd < 0) throw fail(errno);
    if (const int why = RoomFor(fd, target_, end_)) throw fail(why);
    if (const int why = kept.Take(fd)) throw fail(why);
    taken = true;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 at = 0; at < end_;) {
        const ssize_t n =
            ::pread(fd_, block.data(), size_t(std::min<qint64>(block.size(), end_ - at)), off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw fail(n < 0 ? errno : EIO);
        if (const int error = WriteAllAt(fd, block.constData(), n, at)) throw fail(error);
        at += n;
    }
    if (::ftruncate(fd, off_t(end_)) != 0) throw fail(errno);
    if (::fsync(fd) != 0 && errno != EINVAL) throw fail(errno);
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
