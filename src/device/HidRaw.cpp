/*
 * Carries whole HID reports between the caller's buffers and a hidraw descriptor. The back end
 * lists, opens, identifies and closes devices, while transfers go straight to the descriptor with
 * read, write and poll. After opening, ReadReportDescriptor and then ParseReportLengths must
 * succeed before a transfer, since both lengths start at 0 and Read and Write refuse a length
 * below 1. A transfer is tried at once, and only when the system would block does it wait, against
 * one deadline fixed at its start.
 */
#include "HidRaw.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "DeviceAccess.h"
#include "HidBackend.h"
#include "HidDescriptor.h"
#include "Sleeper.h"

namespace {

// The kernel's hidraw devices.
class tKernelHidBackend : public tHidBackend {
public:
    std::vector<std::string> DevicePaths() override {
        std::vector<std::string> paths;
        const QStringList names = QDir(QStringLiteral("/sys/class/hidraw"))
                                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
        for (const QString& name : names) paths.push_back("/dev/" + name.toStdString());
        // hidraw10 after hidraw9
        std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
            // A shorter path holds a smaller number; plain text order would put hidraw10 before
            // hidraw9.
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        return paths;
    }
    // The ids from the device's uevent ("HID_ID=0003:00000483:00005750"), so enumeration opens nothing.
    bool DeviceIds(const std::string& path, uint16_t& vendor, uint16_t& product) override {
        const QString name = QString::fromStdString(path).section(u'/', -1);
        QFile uevent(QStringLiteral("/sys/class/hidraw/%1/device/uevent").arg(name));
        if (!uevent.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : uevent.readAll().split('\n')) {
            if (!line.startsWith("HID_ID=")) continue;
            const QList<QByteArray> parts = line.mid(7).split(':');
            // The three parts are bus, vendor and product; the ids are written with eight hex
            // digits, hence the range check before they are narrowed to 16 bits.
            if (parts.size() != 3) return false;
            bool okVendor = false, okProduct = false;
            const uint v = parts[1].toUInt(&okVendor, 16);
            const uint p = parts[2].toUInt(&okProduct, 16);
            if (!okVendor || !okProduct || v > 0xFFFF || p > 0xFFFF) return false;
            vendor = static_cast<uint16_t>(v);
            product = static_cast<uint16_t>(p);
            return true;
        }
        return false;
    }
    int Open(const std::string& path) override {
        // Non-blocking, so that Read and Write get EAGAIN at once and do their waiting in poll,
        // where a deadline and the stop descriptor can end it.
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return -1;
        // No sharing: a second program (or detector) must not read our reports.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            // Set after close, which may itself change errno; tHidRaw::Open builds its message
            // from this value.
            errno = EBUSY;
            return -1;
        }
        return fd;
    }
    bool GetIds(int fd, uint16_t& vendor, uint16_t& product) override {
        hidraw_devinfo info{};
        if (::ioctl(fd, HIDIOCGRAWINFO, &info) < 0) return false;
        vendor = static_cast<uint16_t>(info.vendor);
        product = static_cast<uint16_t>(info.product);
        return true;
    }
    bool GetReportDescriptor(int fd, std::vector<uint8_t>& descriptor) override {
        int size = 0;
        if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0 || size < 0 || size > HID_MAX_DESCRIPTOR_SIZE)
            return false;
        hidraw_report_descriptor d{};
        // The kernel reads this field to know how many bytes to copy, so it must be filled in
        // before the call.
        d.size = static_cast<uint32_t>(size);
        if (::ioctl(fd, HIDIOCGRDESC, &d) < 0) return false;
        descriptor.assign(d.value, d.value + size);
        return true;
    }
    void Close(int fd) override { ::close(fd); }
};

tKernelHidBackend g_kernel;

// A time-out counts from the start of a transfer, however often its wait is woken early.
std::chrono::steady_clock::time_point DeadlineAfter(int timeoutMs) {
    // A negative time-out means no deadline, which the farthest time point stands for.
    if (timeoutMs < 0) return std::chrono::steady_clock::time_point::max();
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

std::atomic<tHidBackend*> g_backend{nullptr};

}  // namespace

void SetHidBackend(tHidBackend* backend) {
    g_backend = backend;
}

tHidBackend* GetHidBackend() {
    tHidBackend* b = g_backend;
    return b ? b : &g_kernel;
}

std::unique_ptr<tHidRaw> tHidRaw::Open(const QString& path, QString& error) {
    tHidBackend* backend = GetHidBackend();
    const int fd = backend->Open(path.toStdString());
    if (fd < 0) {
        // Saved at once, because the calls that follow may overwrite errno.
        const int number = errno;
        error = QString::fromLocal8Bit(strerror(number));
        tDeviceAccess::Refused(path, tDeviceAccess::tKind::Hid, number);
        return nullptr;
    }
    // The object keeps the back end that opened the descriptor, so the same one closes it even if
    // SetHidBackend has installed another meanwhile.
    return std::unique_ptr<tHidRaw>(new tHidRaw(backend, fd));
}

tHidRaw::~tHidRaw() {
    Backend->Close(Fd);
}

bool tHidRaw::DeviceIds(const QString& path, uint16_t& vendor, uint16_t& product) {
    return GetHidBackend()->DeviceIds(path.toStdString(), vendor, product);
}

std::vector<QString> tHidRaw::DevicePaths() {
    std::vector<QString> paths;
    for (const std::string& p : GetHidBackend()->DevicePaths()) paths.push_back(QString::fromStdString(p));
    return paths;
}

bool tHidRaw::GetIds(uint16_t& vendor, uint16_t& product) {
    if (Backend->GetIds(Fd, vendor, product)) return true;
    SetError(errno);
    return false;
}

bool tHidRaw::ReadReportDescriptor() {
    // Emptied first, so that after a failed read ParseReportLengths returns false instead of using
    // an older descriptor.
    Descriptor.clear();
    if (Backend->GetReportDescriptor(Fd, Descriptor)) return true;
    SetError(errno);
    return false;
}

bool tHidRaw::ParseReportLengths() {
    tHidReportLengths lengths;
    if (Descriptor.empty() || !ParseHidReportDescriptor(Descriptor.data(), Descriptor.size(), lengths))
        return false;
    // Reached only after a successful parse; a failed one leaves the former lengths in force.
    InputLength_ = lengths.Input;
    OutputLength_ = lengths.Output;
    Numbered = lengths.NumberedReports;
    return true;
}

void tHidRaw::SetError(int error) {
    LastError_ = QString::fromLocal8Bit(strerror(error));
}

tHidRaw::tResult tHidRaw::Wait(short events, tClock::time_point deadline, int stopFd) {
    pollfd fds[2] = {{Fd, events, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        // The remaining time is worked out anew on each pass, so a signal does not restart the
        // time-out. Without a stop descriptor only the first entry is polled.
        const int r = ::poll(fds, stopFd >= 0 ? 2 : 1, RemainingMs(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            SetError(errno);
            return tResult::WaitError;
        }
        if (r == 0) return tResult::Timeout;
        // Checked before the device's readiness, so a stop wins when both are ready.
        if (stopFd >= 0 && (fds[1].revents & POLLIN)) return tResult::Stopped;
        // Readiness, or a hang-up that the transfer itself reports.
        return tResult::DoneAfterWait;
    }
}

tHidRaw::tResult tHidRaw::Write(const uint8_t* report, int timeoutMs, int& written) {
    written = 0;
    if (OutputLength_ < 1) {
        SetError(EINVAL);
        return tResult::Failed;
    }
    const tClock::time_point deadline = DeadlineAfter(timeoutMs);
    tResult result = tResult::Done;
    for (;;) {
        const ssize_t n = ::write(Fd, report, static_cast<size_t>(OutputLength_));
        if (n >= 0) {
            written = static_cast<int>(n);
            return result;
        }
        if (errno == EINTR) continue;
        // Only one wait is allowed: when the device still would block after poll reported it
        // ready, result is already DoneAfterWait and the write fails instead of waiting again.
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || result != tResult::Done) {
            SetError(errno);
            return tResult::Failed;
        }
        // No stop descriptor is passed, so a stop does not interrupt a write; only readiness, the
        // deadline or an error ends the wait.
        result = Wait(POLLOUT, deadline, -1);
        if (result != tResult::DoneAfterWait) return result;
    }
}

tHidRaw::tResult tHidRaw::Read(uint8_t* report, int timeoutMs, int stopFd, int& got) {
    got = 0;
    if (InputLength_ < 1) {
        SetError(EINVAL);
        return tResult::Failed;
    }
    // Gives the 0 in the number byte of unnumbered reports and the zeros behind a short report.
    std::memset(report, 0, static_cast<size_t>(InputLength_));
    // hidraw leaves the number byte out when the device numbers no reports; Windows puts a 0 there.
    uint8_t* into = Numbered ? report : report + 1;
    // With an InputLength_ of 65 and no report numbers, up to 64 bytes are read from report + 1
    // on, and a full report gives got = 65.
    const size_t room = static_cast<size_t>(Numbered ? InputLength_ : InputLength_ - 1);
    const tClock::time_point deadline = DeadlineAfter(timeoutMs);
    // Turns to DoneAfterWait once the loop has waited, which tells the caller whether the report
    // was already queued.
    tResult result = tResult::Done;
    for (;;) {
        const ssize_t n = ::read(Fd, into, room);
        if (n > 0) {
            // The real length: a short report must not pass for a whole one.
            got = static_cast<int>(n) + (Numbered ? 0 : 1);
            return result;
        }
        if (n == 0) {  // the device has gone
            SetError(ENODEV);
            return tResult::Failed;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            SetError(errno);
            return tResult::Failed;
        }
        // Nothing yet, or woken without a report: wait for what is left of the time-out.
        if (result == tResult::DoneAfterWait && tClock::now() >= deadline) return tResult::Timeout;
        // Unlike Write, this may wait several times, all against the same deadline. The deadline
        // is tested only after a first wait, so even a time-out of 0 polls once.
        result = Wait(POLLIN, deadline, stopFd);
        if (result != tResult::DoneAfterWait) return result;
    }
}

void tHidRaw::Flush() {
    // At least two bytes even while no lengths are known, so each read has room and takes one
    // report off the queue.
    std::vector<uint8_t> scratch(static_cast<size_t>(std::max(InputLength_, 1)) + 1);
    // Ends when the queue is empty, as the descriptor does not block, or on an error; the bound
    // keeps a device that sends without pause from holding the caller here.
    for (int i = 0; i < 100000; ++i)
        if (::read(Fd, scratch.data(), scratch.size()) <= 0) break;
}
