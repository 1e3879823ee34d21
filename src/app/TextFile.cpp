#include "TextFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "Cp1251.h"
#include "Exceptions.h"
#include "StringTable.h"

namespace textfile {

QByteArray Cp1251Lines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return cp1251::Encode(text);
}

namespace {

EFOpenError TooBig(const QString& fileName, qint64 maxBytes, qint64 size) {
    return EFOpenError(LoadStr(6060).arg(fileName, QString::number(maxBytes), QString::number(size)));
}

EFOpenError NotRegular(const QString& fileName) {
    return EFOpenError(LoadStr(6061).arg(fileName));
}

EFOpenError CannotOpen(const QString& fileName, int error) {
    return EFOpenError(LoadStr(6062).arg(fileName, SystemReason(error)));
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
        if (n < 0) throw EStreamError(LoadStr(6063).arg(fileName, SystemReason(errno)));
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
            return LoadStr(6064);
        case EDQUOT:
            return LoadStr(6065);
        case EROFS:
            return LoadStr(6066);
        case EACCES:
        case EPERM:
            return LoadStr(6067);
        case ENOENT:
            return LoadStr(6068);
        case ENOTDIR:
            return LoadStr(6069);
        case EISDIR:
            return LoadStr(6070);
        case ENAMETOOLONG:
            return LoadStr(6071);
        case EFBIG: {
            rlimit limit{};
            if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
                return LoadStr(6072).arg(QString::number(quint64(limit.rlim_cur)));
            return LoadStr(6073);
        }
        case EIO:
            return LoadStr(6074);
        case EMFILE:
        case ENFILE:
            return LoadStr(6075);
        case ETXTBSY:
        case EBUSY:
            return LoadStr(6076);
        case ELOOP:
            return LoadStr(6077);
        default:
            return LoadStr(6078).arg(QString::number(error), QString::fromLocal8Bit(std::strerror(error)));
    }
}

namespace {

EFOpenError CannotCreate(const QString& fileName, const QString& reason) {
    return EFOpenError(LoadStr(6079).arg(fileName, reason));
}

EStreamError CannotWrite(const QString& fileName, const QString& reason) {
    return EStreamError(LoadStr(6080).arg(fileName, reason));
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

// The test seam of the save road's steps (SetStepSeam): the steps counted from the setting on.
struct StepSeam {
    std::mutex lock;
    int fail = 0;
    int failing = 1;
    int stop = 0;
    int steps = 0;
};

StepSeam& Steps() {
    static StepSeam* const seam = [] {
        auto* s = new StepSeam;
        const QString fail = qEnvironmentVariable("TARVEL_TEST_FAIL_STEP");
        s->fail = fail.section(u':', 0, 0).toInt();
        s->failing = std::max(1, fail.section(u':', 1).isEmpty() ? 1 : fail.section(u':', 1).toInt());
        s->stop = qEnvironmentVariableIntValue("TARVEL_TEST_STOP_STEP");
        return s;
    }();
    return *seam;
}

// A step of the save road about to be taken: 0, or under the seam EIO for a step that fails. At the
// step where the seam stops, the process ends at once, as at a power cut.
int Step() {
    StepSeam& seam = Steps();
    const std::lock_guard<std::mutex> hold(seam.lock);
    if (seam.fail <= 0 && seam.stop <= 0) return 0;
    const int step = ++seam.steps;
    if (step == seam.stop) ::kill(::getpid(), SIGKILL);
    return seam.fail > 0 && step >= seam.fail && step < seam.fail + seam.failing ? EIO : 0;
}

// Runs a long copy (of more bytes than are kept in memory) off the main thread while the window's
// events are handled (the user's presses wait): a 4 GB file does not freeze the window for its whole
// copy. Elsewhere, or for a short copy, the job runs at once. The job's result.
int OffMainThread(qint64 bytes, const std::function<int()>& job) {
    QCoreApplication* const app = QCoreApplication::instance();
    if (bytes <= kKeptBytes || !app || QThread::currentThread() != app->thread()) return job();
    int result = 0;
    QEventLoop loop;
    std::thread worker([&] {
        result = job();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return result;
}

// Copies size bytes from one file to another, each at its own offset: 0, or the errno of the failed
// call. Every write is a step of the save road.
int CopyBytes(int from, qint64 fromAt, int to, qint64 toAt, qint64 size) {
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 at = 0; at < size; at += block.size()) {
        const qint64 n = std::min<qint64>(block.size(), size - at);
        if (const int error = ReadAllAt(from, block.data(), n, fromAt + at)) return error;
        if (const int error = Step()) return error;
        if (const int error = WriteAllAt(to, block.constData(), n, toAt + at)) return error;
    }
    return 0;
}

int SyncFile(int fd) {
    if (const int error = Step()) return error;
    return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
}

// The folder where the old bytes of files written in place are kept until the new ones are on the
// device: the user's data folder, or TARVEL_TEST_KEPT. Encoded, without a closing '/'.
QByteArray KeptFolder() {
    const QString test = qEnvironmentVariable("TARVEL_TEST_KEPT");
    const QString folder =
        !test.isEmpty() ? test
                        : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/tarvel/kept");
    return QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

// A kept copy's first line; the second holds the old file's size, the third its path, and the old
// bytes follow.
constexpr char kKeptMark[] = "TARVEL KEPT 1\n";

// A kept copy read from the folder: where its old bytes begin, how many, and the file they belong to.
struct KeptHeader {
    qint64 start = 0;
    qint64 size = 0;
    QByteArray target;
};

bool ReadKeptHeader(int fd, KeptHeader* header) {
    QByteArray head(PATH_MAX + 64, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < head.size()) {
        const ssize_t n = ::pread(fd, head.data() + filled, size_t(head.size() - filled), off_t(filled));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        filled += n;
    }
    head.truncate(filled);
    if (!head.startsWith(kKeptMark)) return false;
    const qsizetype sizeEnd = head.indexOf('\n', qsizetype(sizeof kKeptMark) - 1);
    const qsizetype pathEnd = sizeEnd < 0 ? -1 : head.indexOf('\n', sizeEnd + 1);
    if (pathEnd < 0) return false;
    bool ok = false;
    header->size = head.mid(qsizetype(sizeof kKeptMark) - 1, sizeEnd - qsizetype(sizeof kKeptMark) + 1).toLongLong(&ok);
    header->target = head.mid(sizeEnd + 1, pathEnd - sizeEnd - 1);
    header->start = pathEnd + 1;
    struct stat st {};
    return ok && header->size >= 0 && header->target.startsWith('/') && ::fstat(fd, &st) == 0 &&
           qint64(st.st_size) == header->start + header->size;
}

// The bytes written back over the file, which then ends with them and reaches the device: 0, or the
// errno of the failed step.
int WriteBack(int fd, int from, qint64 fromAt, const QByteArray& bytes, qint64 size) {
    int error = 0;
    if (from >= 0) {
        error = OffMainThread(size, [&] { return CopyBytes(from, fromAt, fd, 0, size); });
    } else {
        error = Step();
        if (!error) error = WriteAllAt(fd, bytes.constData(), bytes.size(), 0);
    }
    if (!error) error = Step();
    if (!error && ::ftruncate(fd, off_t(size)) != 0) error = errno;
    if (!error) error = SyncFile(fd);
    return error;
}

void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// The bytes of a file about to be written in place, kept to be put back. Where the kept folder takes
// them, they are copied there first, into a file that names the old one and that this holds locked:
// a program killed in the middle of the write (a power cut) leaves the copy, which the next start puts
// back (PutBackKept). Elsewhere in memory up to kKeptBytes, beyond in a file without a name in the
// temporary folder, which goes with this.
class tKeptBytes {
public:
    ~tKeptBytes() {
        if (copy_ >= 0) ::close(copy_);
    }
    // Keeps the open file's bytes (target: its path): 0, or why they cannot be kept.
    int Take(int fd, const QByteArray& target) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return errno;
        size_ = qint64(st.st_size);
        if (KeepNamed(fd, target)) return 0;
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
        return OffMainThread(size_, [&] { return CopyBytes(fd, 0, copy_, 0, size_); });
    }
    // The kept bytes written back over the file, which then ends with them: 0, or the errno of the
    // step that failed. Put back, the kept copy goes; otherwise it stays for the next start.
    int PutBack(int fd) {
        const int error = WriteBack(fd, copy_, start_, bytes_, size_);
        if (!error) Done();
        return error;
    }
    // The new bytes are on the device (or nothing was written): the kept copy goes.
    void Done() {
        if (name_.isEmpty()) return;
        ::unlink(name_.constData());
        SyncFolder(KeptFolder());
        name_.clear();
    }
    // Where the old bytes lie until the next start puts them back; empty where they are not kept so.
    const QByteArray& Name() const { return name_; }

private:
    // Copies the bytes into the kept folder, named and locked; false where they cannot be kept there.
    bool KeepNamed(int fd, const QByteArray& target) {
        const QByteArray folder = KeptFolder();
        // The copy names the file on a line of its own.
        if (target.contains('\n') || !QDir().mkpath(QFile::decodeName(folder))) return false;
        const QByteArray base =
            folder + '/' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const QByteArray part = base + ".part";
        const int copy = ::open(part.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (copy < 0) return false;
        const QByteArray head = kKeptMark + QByteArray::number(size_) + '\n' + target + '\n';
        const bool big = size_ > kKeptBytes;
        const qint64 free = FreeBytes(copy, folder + '/');
        bool kept = ::flock(copy, LOCK_EX | LOCK_NB) == 0 && !(free >= 0 && free < size_ + head.size()) &&
                    !(big && NoRoomToWrite(folder + '/', size_, 0)) &&
                    WriteAllAt(copy, head.constData(), head.size(), 0) == 0;
        if (kept)
            kept = OffMainThread(size_, [&] { return CopyBytes(fd, 0, copy, head.size(), size_); }) == 0 &&
                   SyncFile(copy) == 0;
        const QByteArray name = base + ".kept";
        if (kept) kept = ::rename(part.constData(), name.constData()) == 0;
        if (!kept) {
            ::unlink(part.constData());
            ::close(copy);
            return false;
        }
        SyncFolder(folder);
        copy_ = copy;
        start_ = head.size();
        name_ = name;
        return true;
    }

    QByteArray bytes_;
    int copy_ = -1;
    qint64 start_ = 0;  // where the old bytes begin in the copy
    qint64 size_ = 0;
    QByteArray name_;  // the kept copy in the kept folder
};

QStringList PutBackKept() {
    QStringList told;
    const QByteArray folder = KeptFolder();
    const QDir dir(QFile::decodeName(folder));
    for (const QString& entry : dir.entryList({QStringLiteral("*.kept"), QStringLiteral("*.part")},
                                              QDir::Files | QDir::Hidden, QDir::Name)) {
        const QByteArray path = folder + '/' + QFile::encodeName(entry);
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        const Descriptor copy(fd);
        // A copy a running writer holds is still in use.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
        // A copy not finished: the old file was not yet written over.
        if (entry.endsWith(QStringLiteral(".part"))) {
            ::unlink(path.constData());
            continue;
        }
        KeptHeader header;
        if (!ReadKeptHeader(fd, &header)) {
            ::unlink(path.constData());
            continue;
        }
        const QString name = QFile::decodeName(header.target);
        const int target = ::open(header.target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        const int error = target < 0 ? errno : WriteBack(target, fd, header.start, QByteArray(), header.size);
        if (target >= 0) ::close(target);
        if (error) {
            told.append(LoadStr(6081).arg(name, SystemReason(error), QFile::decodeName(path)));
            continue;
        }
        ::unlink(path.constData());
        told.append(LoadStr(6082).arg(name));
    }
    SyncFolder(folder);
    return told;
}

namespace {

// The refusal of a write in place whose old file could not be kept.
EOldFileNotKept NotKept(const QString& fileName, int error) {
    return EOldFileNotKept(LoadStr(6079).arg(fileName, LoadStr(6083).arg(SystemReason(error))));
}

}  // namespace

void NoRoomFromWrite(int n, const QString& folder) {
    NoRoomSeam& seam = Seam();
    const std::lock_guard<std::mutex> hold(seam.lock);
    seam.Set(n, folder);
}

void SetStepSeam(int failAt, int failing, int stopAt) {
    StepSeam& seam = Steps();
    const std::lock_guard<std::mutex> hold(seam.lock);
    seam.fail = std::max(failAt, 0);
    seam.failing = std::max(failing, 1);
    seam.stop = std::max(stopAt, 0);
    seam.steps = 0;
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
    if (exists && !S_ISREG(old.st_mode)) throw CannotCreate(fileName, LoadStr(6084));
    if (exists && ::access(target_.constData(), W_OK) != 0)
        throw CannotCreate(fileName, errno == EACCES ? LoadStr(6085) : SystemReason(errno));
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
                throw CannotCreate(fileName, LoadStr(6086));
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
    if (const int why = kept->Take(fd, target_)) {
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
    if (const int error = Step()) {
        Fail(error);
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
    QString text = CannotWrite(fileName_, SystemReason(error_ ? error_ : EIO)).Message();
    if (!newFile_.isEmpty()) text += LoadStr(6087).arg(QFile::decodeName(newFile_));
    if (putBackError_)
        text += LoadStr(6088).arg(SystemReason(putBackError_)) +
                (lostCopy_.isEmpty() ? QString() : LoadStr(6089).arg(QFile::decodeName(lostCopy_)));
    return text;
}

void tReplacingFile::Drop() {
    if (!committed_) Discard();
}

void tReplacingFile::Discard() {
    if (fd_ >= 0) {
        if (inPlace_ && kept_) {
            if (!written_) {
                kept_->Done();
            } else if (const int error = kept_->PutBack(fd_)) {
                // The copy stays where the next start finds it.
                putBackError_ = error;
                lostCopy_ = kept_->Name();
            }
        }
        ::close(fd_);
        fd_ = -1;
    }
    kept_.reset();
    inPlace_ = false;
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
    temp_.clear();
    QIODevice::close();
}

void tReplacingFile::Commit() {
    if (committed_) return;
    auto fail = [this](int error) {
        if (error) Fail(error);
        Discard();
        return EStreamError(Failure());
    };
    if (error_ || fd_ < 0) throw fail(0);
    // What is written reaches the device before it takes the old file's place.
    if (inPlace_) {
        if (const int error = Step()) throw fail(error);
        if (::ftruncate(fd_, off_t(end_)) != 0) throw fail(errno);
    }
    if (const int error = SyncFile(fd_)) throw fail(error);
    if (!inPlace_) {
        const int error = Step();
        if (!error && ::rename(temp_.constData(), target_.constData()) == 0) {
            temp_.clear();
            SyncFolder(FolderOf(target_));
        } else {
            const int why = error ? error : errno;
            if (why != EPERM && why != EACCES) {
                // The new file is finished: it stays beside the old one.
                KeepNewFile();
                throw fail(why);
            }
            CopyInPlace();
        }
    }
    committed_ = true;
    inPlace_ = false;
    // The new bytes are on the device: the old ones kept aside go.
    if (kept_) kept_->Done();
    kept_.reset();
}

void tReplacingFile::CopyInPlace() {
    // The old file may be written but not replaced: the complete new file is copied into it, its old
    // bytes kept to be put back where the copy fails. The new file is finished: whatever fails, it
    // stays, under a name of its own beside the old one, and the failure names it.
    const int fd = OpenInPlace(target_);
    tKeptBytes kept;
    bool taken = false;
    auto fail = [&](int error) {
        if (fd >= 0) {
            if (taken) {
                if (const int why = kept.PutBack(fd)) {
                    putBackError_ = why;
                    lostCopy_ = kept.Name();
                }
            } else {
                kept.Done();
            }
            ::close(fd);
        }
        Fail(error);
        KeepNewFile();
        Discard();
        return EStreamError(Failure());
    };
    if (fd < 0) throw fail(errno);
    if (const int why = RoomFor(fd, target_, end_)) throw fail(why);
    if (const int why = kept.Take(fd, target_)) throw fail(why);
    taken = true;
    if (const int why = OffMainThread(end_, [&] { return CopyBytes(fd_, 0, fd, 0, end_); })) throw fail(why);
    if (const int why = Step()) throw fail(why);
    if (::ftruncate(fd, off_t(end_)) != 0) throw fail(errno);
    if (const int why = SyncFile(fd)) throw fail(why);
    kept.Done();
    // The new file beside goes; later writes go into the file itself.
    ::close(fd_);
    ::unlink(temp_.constData());
    temp_.clear();
    fd_ = fd;
}

void tReplacingFile::KeepNewFile() {
    if (temp_.isEmpty()) return;
    // "<name>.new.<ext>", or with a number where that is taken; the hidden name where none is free.
    const qsizetype slash = target_.lastIndexOf('/');
    const qsizetype dot = target_.lastIndexOf('.');
    const bool ext = dot > slash + 1;
    const QByteArray stem = ext ? target_.left(dot) : target_;
    const QByteArray tail = ext ? target_.mid(dot) : QByteArray();
    for (int n = 1; n <= 20; ++n) {
        const QByteArray name = stem + ".new" + (n > 1 ? QByteArray::number(n) : QByteArray()) + tail;
        if (::link(temp_.constData(), name.constData()) == 0) {
            ::unlink(temp_.constData());
            newFile_ = name;
            temp_.clear();
            return;
        }
        if (errno != EEXIST) break;
    }
    newFile_ = temp_;
    temp_.clear();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    tReplacingFile file(fileName, bytes.size());
    if (file.write(bytes) != bytes.size()) {
        // The old file is put back first: the failure tells whether it could be.
        file.Drop();
        throw EStreamError(file.Failure());
    }
    file.Commit();
}

void WriteLines(const QString& fileName, const QStringList& lines) {
    WriteBytes(fileName, Cp1251Lines(lines));
}

}  // namespace textfile
