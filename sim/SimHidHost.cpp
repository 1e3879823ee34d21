/*
 * Plays the part of a HID driver for simulated, directly attached sensors. Open makes a socket
 * pair, hands one end to the program as its descriptor and starts a thread that runs Serve on the
 * other. Serve turns the program's output reports into requests for the SimLink and packs replies
 * and stream into input reports. The host's mutex_ guards the device list and the lookups, while
 * the thread is steered through atomics and shares its report record under recordLock. Close ends
 * the thread before it closes the descriptors.
 */
#include "SimHidHost.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "SimLink.h"

namespace sim {

// One added device, which outlives its openings. The config and path stay, while Open replaces the
// link and starts the thread anew. Serve runs without mutex_, so whatever other threads change
// during a run is atomic or under recordLock.
struct SimHidHost::Device {
    HidConfig config;
    std::string path;
    // While open:
    std::shared_ptr<SimLink> link;
    int programFd = -1;
    int hostFd = -1;
    std::thread server;
    std::atomic<bool> stop{false};
    std::atomic<bool> vanish{false};
    std::atomic<bool> corrupt{false};
    std::atomic<size_t> sent{0};
    std::mutex recordLock;
    std::vector<std::string> outputReports;

    void Serve();
    void Take(const std::string& report, std::string& request, std::string& replies);
    bool SendReport(std::string& pending);
};

namespace {

void Append(std::vector<uint8_t>& d, std::initializer_list<int> bytes) {
    for (int b : bytes) d.push_back(static_cast<uint8_t>(b));
}

// A Report Count item for n.
void Count(std::vector<uint8_t>& d, int n) {
    // A count below 256 fits one data byte; a larger one takes two, low byte first: 300 becomes
    // 0x2C, 0x01.
    if (n < 256)
        Append(d, {0x95, n});
    else
        Append(d, {0x96, n & 0xFF, n >> 8});
}

}  // namespace

std::vector<uint8_t> HidReportDescriptor(const HidConfig& c) {
    std::vector<uint8_t> d;
    Append(d, {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08});
    // The configured lengths include the report number byte, so the count is one less: a length of
    // 64 declares 63 data bytes. A length of 1 or less leaves that direction out.
    if (c.inputLength > 1) {
        if (c.numbered) Append(d, {0x85, c.inputId});
        Append(d, {0x09, 0x01});
        Count(d, c.inputLength - 1);
        Append(d, {0x81, 0x02});
    }
    if (c.outputLength > 1) {
        if (c.numbered) Append(d, {0x85, c.outputId});
        Append(d, {0x09, 0x01});
        Count(d, c.outputLength - 1);
        Append(d, {0x91, 0x02});
    }
    Append(d, {0xC0});
    return d;
}

// A firmware answers a request in reports of its own: replies never share a report with the stream.
void SimHidHost::Device::Take(const std::string& report, std::string& request, std::string& replies) {
    {
        // Recorded before any check, so tests also see reports that are ignored below.
        std::lock_guard lock(recordLock);
        outputReports.push_back(report);
    }
    // substr(1) below would throw on an empty report.
    if (report.empty()) return;
    // hidraw: the first byte is the report number, 0 for a device without numbered reports.
    if (static_cast<uint8_t>(report[0]) != (config.numbered ? config.outputId : 0)) return;
    const std::string payload = report.substr(1);
    const size_t nul = payload.find('\0');
    // Joins a request that spans reports. The NUL ends it and is passed on with it; whatever
    // follows the NUL in the same report is dropped.
    request += nul == std::string::npos ? payload : payload.substr(0, nul + 1);
    // A report with nothing after its number byte also ends the request, which lets one go out
    // without a NUL.
    if (nul != std::string::npos || payload.empty()) {
        replies += link->WriteForReply(reinterpret_cast<const uint8_t*>(request.data()), request.size());
        request.clear();
    }
}

// Moves up to one report's worth from the front of pending into an input report of fixed length,
// padded with zeros. Returns false when the socket takes nothing now; pending is then untouched,
// so a later round sends the same bytes.
bool SimHidHost::Device::SendReport(std::string& pending) {
    const size_t room = static_cast<size_t>(config.inputLength - 2);
    const size_t n = std::min(room, pending.size());
    std::string report(static_cast<size_t>(config.inputLength), '\0');
    report[0] = static_cast<char>(config.inputId);
    // Byte 1 holds the count of data bytes, with 255 marking a full report. At inputLength 64 the
    // room is 62: 10 waiting bytes give 10, while 62 or more give 255.
    report[1] = static_cast<char>(n == room ? 255 : n);
    // Spoils one report only, as exchange clears the flag. At inputLength 64 the count becomes 63,
    // one more than the room.
    if (corrupt.exchange(false)) report[1] = static_cast<char>(config.inputLength - 1);
    report.replace(2, n, pending.substr(0, n));
    // Without numbered reports the number byte does not travel, so the program reads one byte
    // less.
    const std::string wire = config.numbered ? report : report.substr(1);
    if (::send(hostFd, wire.data(), wire.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) return false;
    pending.erase(0, n);
    ++sent;
    return true;
}

// Thread body: each round takes in the program's reports, then sends replies, then the stream. The
// 5 ms limit on the wait lets it notice stop, vanish and newly due samples when the program sends
// nothing.
void SimHidHost::Device::Serve() {
    std::string pending;  // what the sensor sent and no report has carried yet
    std::string request;  // a request that spans reports
    std::string replies;  // replies to requests, not yet sent
    std::vector<char> buffer(65536);
    bool gone = false;
    while (!stop) {
        // POLLOUT is asked for only while something waits to be sent; a socket with free room
        // would otherwise end the wait at once and keep the thread spinning.
        pollfd p{hostFd,
                 static_cast<short>(POLLIN | ((pending.empty() && replies.empty()) || gone ? 0 : POLLOUT)),
                 0};
        ::poll(&p, 1, 5);
        for (;;) {
            const ssize_t n = ::recv(hostFd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n <= 0) break;
            Take(std::string(buffer.data(), static_cast<size_t>(n)), request, replies);
        }
        // After the unplugging the loop still empties the socket, so the program's writes are
        // accepted and ignored by the sending side until Close.
        if (gone) continue;
        if (vanish || link->Vanished()) {
            // Unplugged: the program's reads end; its writes go nowhere.
            ::shutdown(hostFd, SHUT_WR);
            gone = true;
            continue;
        }
        while (!replies.empty() && SendReport(replies)) {
        }
        // The stream waits until the last reply byte is out; its new bytes are not fetched from
        // the link before then.
        if (!replies.empty()) continue;
        pending += link->TakeAvailable();
        while (!pending.empty() && SendReport(pending)) {
        }
    }
}

SimHidHost::SimHidHost() = default;

// Close takes mutex_ itself, so it must not be held here. Joining the threads matters because
// destroying a joinable std::thread ends the process.
SimHidHost::~SimHidHost() {
    for (auto& d : devices_)
        if (d->programFd >= 0) Close(d->programFd);
}

std::string SimHidHost::Add(const HidConfig& config) {
    std::lock_guard lock(mutex_);
    auto d = std::make_unique<Device>();
    d->config = config;
    // A HID device is a directly attached sensor, whatever the given config says.
    d->config.device.hub = false;
    // A descriptor given in the config is kept; only an empty one is built from the lengths and
    // report numbers.
    if (d->config.descriptor.empty()) d->config.descriptor = HidReportDescriptor(config);
    d->path = "sim-hid:" + std::to_string(devices_.size() + 1);
    devices_.push_back(std::move(d));
    return devices_.back()->path;
}

// The caller must hold mutex_, as for FindByFd. The pointer stays valid when devices are added,
// since each Device has its own allocation.
SimHidHost::Device* SimHidHost::Find(const std::string& path) {
    for (auto& d : devices_)
        if (d->path == path) return d.get();
    return nullptr;
}

SimHidHost::Device* SimHidHost::FindByFd(int fd) {
    // Closed devices have programFd -1, so without the fd >= 0 test a call with -1 would match one
    // of them.
    for (auto& d : devices_)
        if (d->programFd == fd && fd >= 0) return d.get();
    return nullptr;
}

std::vector<std::string> SimHidHost::DevicePaths() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (auto& d : devices_) paths.push_back(d->path);
    return paths;
}

bool SimHidHost::DeviceIds(const std::string& path, uint16_t& vendor, uint16_t& product) {
    std::lock_guard lock(mutex_);
    const Device* d = Find(path);
    if (!d) return false;
    vendor = d->config.vendor;
    product = d->config.product;
    return true;
}

// Returns the program's descriptor, or -1 with errno set: ENOENT for an unknown path, EBUSY while
// the device is open, or the error socketpair left.
int SimHidHost::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    Device* d = Find(path);
    if (!d) {
        errno = ENOENT;
        return -1;
    }
    if (d->programFd >= 0) {
        errno = EBUSY;
        return -1;
    }
    int fds[2];
    // SOCK_SEQPACKET keeps message boundaries, so one write or read carries one whole report.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return -1;
    d->programFd = fds[0];
    d->hostFd = fds[1];
    // A new link at each opening starts the sensor again from its configuration, with no requests
    // or stream left from the last one.
    d->link = std::make_shared<SimLink>(d->config.device);
    d->stop = false;
    d->vanish = false;
    d->sent = 0;
    {
        std::lock_guard records(d->recordLock);
        d->outputReports.clear();
    }
    // Started last, because Serve uses the descriptors, link and flags set above.
    d->server = std::thread([d] { d->Serve(); });
    return d->programFd;
}

bool SimHidHost::GetIds(int fd, uint16_t& vendor, uint16_t& product) {
    std::lock_guard lock(mutex_);
    Device* d = FindByFd(fd);
    if (!d) {
        errno = EBADF;
        return false;
    }
    vendor = d->config.vendor;
    product = d->config.product;
    return true;
}

bool SimHidHost::GetReportDescriptor(int fd, std::vector<uint8_t>& descriptor) {
    std::lock_guard lock(mutex_);
    Device* d = FindByFd(fd);
    // An open device can be set to fail here: it gives EIO, while an unknown descriptor gives
    // EBADF.
    if (!d || d->config.descriptorFails) {
        errno = d ? EIO : EBADF;
        return false;
    }
    descriptor = d->config.descriptor;
    return true;
}

void SimHidHost::Close(int fd) {
    Device* d;
    {
        std::lock_guard lock(mutex_);
        d = FindByFd(fd);
        // A descriptor that belongs to no simulated device is simply closed.
        if (!d) {
            ::close(fd);
            return;
        }
    }
    // The thread must have ended before its socket is closed, or it could poll a descriptor number
    // already reused elsewhere.
    d->stop = true;
    if (d->server.joinable()) d->server.join();
    ::close(d->programFd);
    ::close(d->hostFd);
    std::lock_guard lock(mutex_);
    d->programFd = d->hostFd = -1;
}

std::vector<std::string> SimHidHost::OutputReports(const std::string& path) {
    std::lock_guard lock(mutex_);
    Device* d = Find(path);
    if (!d) return {};
    // Taken after mutex_, in the same order as in Open; keep that order, or two threads could
    // block each other.
    std::lock_guard records(d->recordLock);
    return d->outputReports;
}

std::vector<std::string> SimHidHost::Requests(const std::string& path) {
    std::shared_ptr<SimLink> link;
    {
        std::lock_guard lock(mutex_);
        Device* d = Find(path);
        if (!d || !d->link) return {};
        // The copied pointer keeps the link alive once mutex_ is released. Close leaves the link
        // in place, so requests can still be read until the next Open.
        link = d->link;
    }
    std::vector<std::string> r;
    link->With([&](SimDevice& device) { r = device.Requests(); });
    return r;
}

// Counts the reports Serve has sent since the last Open, not those from SendInputReport; the count
// outlasts Close.
size_t SimHidHost::InputReportsSent(const std::string& path) {
    std::lock_guard lock(mutex_);
    Device* d = Find(path);
    return d ? d->sent.load() : 0;
}

void SimHidHost::CorruptNextCount(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (Device* d = Find(path)) d->corrupt = true;
}

// Sends a ready-made report past the sensor and the queue in Serve. It must start with the number
// byte, which is removed for a device without numbered reports. False means the device is unknown
// or closed, the report is empty, or the socket did not take it whole.
bool SimHidHost::SendInputReport(const std::string& path, const std::string& report) {
    std::lock_guard lock(mutex_);
    Device* d = Find(path);
    if (!d || d->hostFd < 0 || report.empty()) return false;
    const std::string wire = d->config.numbered ? report : report.substr(1);
    return ::send(d->hostFd, wire.data(), wire.size(), MSG_DONTWAIT | MSG_NOSIGNAL) ==
           static_cast<ssize_t>(wire.size());
}

// Only sets the flag, which Serve acts on in its next round. Open clears it, so it has no effect
// on a device that is opened afterwards.
void SimHidHost::Vanish(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (Device* d = Find(path)) d->vanish = true;
}

}  // namespace sim
