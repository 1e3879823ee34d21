/*
 * Gives a non-blocking terminal descriptor the behaviour of blocking, time-limited reads and
 * writes. Open() takes the port exclusively and resets the time-outs, but leaves the line settings
 * as found until SetCommState() or a speed change. Read() and Write() try the system call first
 * and wait in poll() only when it makes no progress. The requested DTR and RTS levels are kept in
 * dtr_ and rts_, as termios does not hold them, and GetCommState() reports those.
 */
#include "SerialPort.h"

// termios2 (any baud rate) comes from the kernel's header, which clashes with <termios.h>.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QMap>
#include <QMutex>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "Sleeper.h"

namespace {
// Guards g_testModem, which is shared by the ports of the whole process and keyed by path.
QMutex g_testLock;
QMap<QString, uint32_t> g_testModem;

QString SystemMessage(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

using Clock = std::chrono::steady_clock;

}  // namespace

tSerialPort::~tSerialPort() {
    Close();
}

// Takes its result from errno, so it must run before another call can change that. Returning false
// lets callers write "return Fail()".
bool tSerialPort::Fail() {
    lastErrno_ = errno;
    lastError_ = SystemMessage(lastErrno_);
    return false;
}

bool tSerialPort::Open(const QString& path) {
    Close();
    // O_NONBLOCK keeps the open from waiting for a carrier, and Read() and Write() rely on it
    // later. O_NOCTTY keeps the port from becoming the process's controlling terminal.
    int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail();
    // No sharing: a lock every opener of ours honours, and the terminal's own exclusive mode.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The error is saved because close() may overwrite errno. A lock held elsewhere is
        // reported as a busy device.
        const int e = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        errno = e;
        return Fail();
    }
    ::ioctl(fd, TIOCEXCL);
    struct stat st {};
    // Unix 98 pseudo-terminal slaves have the major numbers 136 to 143.
    pseudoTerminal_ = ::fstat(fd, &st) == 0 && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
    fd_ = fd;
    path_ = path;
    // Time-outs do not outlive a reopening. With all of them zero, Read() waits for every byte
    // until SetTimeouts() is called.
    timeouts_ = tCommTimeouts{};
    return true;
}

void tSerialPort::Close() {
    // Makes a second Close() harmless, which Open() and the destructor rely on. Exclusive mode
    // belongs to the terminal, not to the descriptor, so it is taken off before closing.
    if (fd_ < 0) return;
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

bool tSerialPort::SetRTS(bool on) {
    // The wish is recorded even if the port is closed or the line refuses it.
    rts_ = on;
    int bit = TIOCM_RTS;
    return fd_ >= 0 && ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

bool tSerialPort::SetDTR(bool on) {
    dtr_ = on;
    int bit = TIOCM_DTR;
    return fd_ >= 0 && ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

bool tSerialPort::SetBreak(bool on) {
    return fd_ >= 0 && ::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) == 0;
}

void tSerialPort::SetTestModemStatus(const QString& path, int status) {
    QMutexLocker lock(&g_testLock);
    if (status < 0)
        g_testModem.remove(path);
    else
        g_testModem[path] = static_cast<uint32_t>(status);
}

bool tSerialPort::GetModemStatus(uint32_t& status) {
    if (fd_ < 0) {
        errno = EBADF;
        return Fail();
    }
    {
        // A status set for tests wins over the real lines. The inner block releases the lock
        // before the system call.
        QMutexLocker lock(&g_testLock);
        if (g_testModem.contains(path_)) {
            status = g_testModem.value(path_);
            return true;
        }
    }
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) {
        if (errno == ENOTTY || errno == EINVAL) {  // a line without modem lines
            status = 0;
            return true;
        }
        return Fail();
    }
    status = ((lines & TIOCM_CTS) ? ftdi::MS_CTS_ON : 0) | ((lines & TIOCM_DSR) ? ftdi::MS_DSR_ON : 0) |
             ((lines & TIOCM_RNG) ? ftdi::MS_RING_ON : 0) | ((lines & TIOCM_CAR) ? ftdi::MS_RLSD_ON : 0);
    return true;
}

bool tSerialPort::GetCommState(tCommState& state) {
    termios2 t{};
    if (fd_ < 0 || ::ioctl(fd_, TCGETS2, &t) != 0) return Fail();
    state.BaudRate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
        case CS5:
            state.ByteSize = 5;
            break;
        case CS6:
            state.ByteSize = 6;
            break;
        case CS7:
            state.ByteSize = 7;
            break;
        default:
            state.ByteSize = 8;
            break;
    }
    // Parity is 0 for none, 1 for odd and 2 for even. StopBits is 2 for two stop bits and 0 for
    // one.
    state.Parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 1 : 2) : 0;
    state.StopBits = (t.c_cflag & CSTOPB) ? 2 : 0;
    state.DtrEnable = dtr_;
    state.RtsEnable = rts_;
    return true;
}

bool tSerialPort::SetCommState(const tCommState& state) {
    termios2 t{};
    // Starts from the current settings, so flags not named below keep their values.
    if (fd_ < 0 || ::ioctl(fd_, TCGETS2, &t) != 0) return Fail();
    // The size check also protects the index into sizes below, where 5 maps to 0 and 8 to 3.
    if (state.BaudRate == 0 || state.ByteSize < 5 || state.ByteSize > 8) {
        errno = EINVAL;
        return Fail();
    }
    // Raw bytes both ways.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CBAUD | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // BOTHER makes the kernel take the rate as a plain number from c_ispeed and c_ospeed, so rates
    // without a constant of their own work. CLOCAL ignores the carrier line.
    t.c_cflag |= sizes[state.ByteSize - 5] | CREAD | CLOCAL | BOTHER;
    if (state.Parity == 1) t.c_cflag |= PARENB | PARODD;
    if (state.Parity == 2) t.c_cflag |= PARENB;
    if (state.StopBits == 2) t.c_cflag |= CSTOPB;
    t.c_ispeed = t.c_ospeed = state.BaudRate;
    // With both at zero a read returns at once with what is there; the waiting is left to poll()
    // in Read().
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::ioctl(fd_, TCSETS2, &t) != 0) return Fail();
    // The results are not checked, so a line without modem lines still accepts the settings. RTS
    // is only raised here; lowering it takes SetRTS(false).
    SetDTR(state.DtrEnable);
    if (state.RtsEnable) SetRTS(true);
    return true;
}

bool tSerialPort::GetTimeouts(tCommTimeouts& timeouts) {
    if (fd_ < 0) return false;
    timeouts = timeouts_;
    return true;
}

bool tSerialPort::SetTimeouts(const tCommTimeouts& timeouts) {
    if (fd_ < 0) return false;
    timeouts_ = timeouts;
    return true;
}

bool tSerialPort::Write(const uint8_t* data, uint32_t count, uint32_t& written) {
    written = 0;
    if (fd_ < 0) return false;
    // Both values at zero mean no limit, and poll() then waits without end.
    const bool bounded = timeouts_.WriteTotalTimeoutConstant || timeouts_.WriteTotalTimeoutMultiplier;
    // A constant of 100 and a multiplier of 2 give 50 bytes 200 ms. The product is formed in 64
    // bits so that it cannot wrap.
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(timeouts_.WriteTotalTimeoutConstant +
                                                 uint64_t{timeouts_.WriteTotalTimeoutMultiplier} * count);
    while (written < count) {
        ssize_t n = ::write(fd_, data + written, count - written);
        if (n > 0) {
            written += static_cast<uint32_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return Fail();
        if (bounded && Clock::now() >= deadline) return true;  // timed out: a short count
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, bounded ? RemainingMs(deadline) : -1);
    }
    return true;
}

bool tSerialPort::Read(uint8_t* data, uint32_t count, uint32_t& read) {
    read = 0;
    if (fd_ < 0) return false;
    const tCommTimeouts& t = timeouts_;
    const bool noTotal = t.ReadTotalTimeoutConstant == 0 && t.ReadTotalTimeoutMultiplier == 0;
    // All zero: wait for every byte; an interval of MAXDWORD with no total: return what is there.
    const bool immediate = noTotal && t.ReadIntervalTimeout == 0xFFFFFFFFu;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(t.ReadTotalTimeoutConstant +
                                                 uint64_t{t.ReadTotalTimeoutMultiplier} * count);
    bool hungUp = false;
    // Each pass reads before it looks at the clock, so bytes already waiting are taken even after
    // the deadline.
    while (read < count) {
        ssize_t n = ::read(fd_, data + read, count - read);
        if (n > 0) {
            read += static_cast<uint32_t>(n);
            continue;
        }
        // A raw line with nothing waiting reads 0 bytes; a line that has gone fails, or reads 0 bytes
        // after hanging up.
        if (n < 0 && errno != EAGAIN && errno != EINTR) return Fail();
        // Zero bytes alone only mean an idle line. A hang-up seen by poll() counts once a further
        // read finds nothing, so remaining bytes are delivered first.
        if (n == 0 && hungUp) {
            errno = EIO;
            return Fail();
        }
        if (immediate || (!noTotal && Clock::now() >= deadline)) break;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, noTotal ? -1 : RemainingMs(deadline)) > 0)
            hungUp = p.revents & (POLLERR | POLLHUP | POLLNVAL);
    }
    return true;
}

bool tSerialPort::Purge(uint32_t flags) {
    if (fd_ < 0) return false;
    const bool rx = flags & (ftdi::PURGE_RXCLEAR | ftdi::PURGE_RXABORT);
    // What a pseudo-terminal has written already sits with the other side, as if transmitted:
    // flushing its output would take back bytes the device has in effect received.
    const bool tx = (flags & (ftdi::PURGE_TXCLEAR | ftdi::PURGE_TXABORT)) && !pseudoTerminal_;
    // Nothing left to flush is a success, as with an output-only purge on a pseudo-terminal.
    if (!rx && !tx) return true;
    return ::ioctl(fd_, TCFLSH, rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH) == 0 || Fail();
}

bool tSerialPort::SetLineSpeed(int baud) {
    tCommState s;
    GetCommState(s);
    s.BaudRate = static_cast<uint32_t>(baud);
    s.DtrEnable = true;
    return SetCommState(s);
}

bool tSerialPort::SwitchSpeed(int baud) {
    tCommState s;
    // A line whose settings cannot be read is left untouched. DTR is set again to its last
    // requested level.
    if (!GetCommState(s)) return false;
    s.BaudRate = static_cast<uint32_t>(baud);
    s.RtsEnable = true;
    return SetCommState(s);
}
