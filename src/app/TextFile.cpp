#include "TextFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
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
    return EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                           .arg(fileName, QString::fromLocal8Bit(std::strerror(error))));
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

QByteArray ReadBounded(const QString& fileName, qint64 maxBytes) {
    // Looked at before it is opened: opening a device node may itself act (a serial line raises its
    // control lines) and a pipe may wait for a writer.
    CheckBounded(fileName, maxBytes);
    // Opened without waiting and looked at again through the descriptor, so a file swapped for a
    // pipe or a device in between is refused all the same.
    Descriptor fd(
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) throw CannotOpen(fileName, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw CannotOpen(fileName, errno);
    if (!S_ISREG(st.st_mode)) throw NotRegular(fileName);
    const qint64 limit = maxBytes >= 0 ? maxBytes : std::numeric_limits<qint64>::max() - 1;
    if (qint64(st.st_size) > limit) throw TooBig(fileName, maxBytes, qint64(st.st_size));
    // The size is checked on what is read too: the file may have grown since it was looked at.
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size) + 1);
    OfferHugePages(bytes.data(), bytes.size());
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit) throw TooBig(fileName, maxBytes, filled);
            bytes.resize(qsizetype(std::min<qint64>(limit + 1, filled + std::max<qint64>(filled, 1 << 16))));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw EStreamError(QStringLiteral("Error reading file \"%1\". %2")
                                   .arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0) break;
        filled += n;
    }
    if (filled > limit) throw TooBig(fileName, maxBytes, filled);
    bytes.truncate(qsizetype(filled));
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
