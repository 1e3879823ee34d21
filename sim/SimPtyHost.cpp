/*
 * Runs a simulated device on the master side of a pseudo-terminal in a thread of its own. Run
 * waits in poll for input, for the next samples or for a byte in the wake pipe, then feeds what it
 * read to the device and writes out what the device gives. The mutex guards the device and the
 * descriptors against the calls of other threads, and is free while the thread waits. A descriptor
 * of -1 marks a device that has vanished.
 */
#include "SimPtyHost.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "SimLink.h"

namespace sim {
namespace {
// Device time counts from the start of Run on a steady clock, so setting the system time does not
// disturb the stream.
uint64_t NowUs(std::chrono::steady_clock::time_point start) {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count());
}
}  // namespace

SimPtyHost::SimPtyHost(DeviceConfig config) : device_(std::move(config)) {
    char name[256] = {};
    termios raw{};
    // Raw mode turns off echo and line-end translation, so binary frames pass unchanged.
    cfmakeraw(&raw);
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
    slavePath_ = name;
    // Without this the read loop in Run would block once the input is used up, and a full buffer
    // would block the write, both with the mutex held.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (pipe(wake_) != 0) throw std::runtime_error("pipe failed");
    // Started last, when the descriptors and the pipe that Run uses exist.
    thread_ = std::thread([this] { Run(); });
}

SimPtyHost::~SimPtyHost() {
    // The flag is set before the wake byte so that Run sees it on waking, and the descriptors
    // close only after the thread has ended.
    stop_ = true;
    if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
    if (thread_.joinable()) thread_.join();
    for (int fd : {master_, slave_, wake_[0], wake_[1]})
        if (fd >= 0) close(fd);
}

std::string SimPtyHost::DevID() const {
    return slavePath_.rfind("/dev/", 0) == 0 ? slavePath_.substr(5) : slavePath_;
}

void SimPtyHost::SetFault(Fault fault) {
    std::lock_guard lock(mutex_);
    device_.SetFault(fault);
}

void SimPtyHost::SetSensorSerial(const std::string& serial) {
    std::lock_guard lock(mutex_);
    if (SimSensor* s = device_.Sensor(0)) s->Config().serial = serial;
}

void SimPtyHost::Vanish() {
    std::lock_guard lock(mutex_);
    // The -1 marks let a second call close nothing twice.
    if (master_ >= 0) close(master_);
    master_ = -1;
    // Without the master a read on the slave ends with an error at once, as on a pulled cable.
    if (slave_ >= 0) close(slave_);
    slave_ = -1;
    (void)!write(wake_[1], "x", 1);
}

std::vector<std::string> SimPtyHost::Requests() {
    std::lock_guard lock(mutex_);
    return device_.Requests();
}

void SimPtyHost::Run() {
    const auto start = std::chrono::steady_clock::now();
    std::string out;
    while (!stop_) {
        int master;
        // -1 waits without limit, for a device with nothing to send.
        int timeout = -1;
        {
            std::lock_guard lock(mutex_);
            master = master_;
            // The stream goes out in blocks, as a USB converter hands it over: the values due next
            // with those that follow within one block interval. A request wakes the host at once.
            const uint64_t next = device_.NextOutputUs();
            if (next != UINT64_MAX) {
                const uint64_t now = NowUs(start);
                // Rounded up to whole milliseconds, so poll does not end before the value is due:
                // 1500 us becomes 2 ms.
                timeout = next > now ? static_cast<int>((next - now + 999) / 1000) : 0;
                timeout = std::max(timeout, static_cast<int>(SimLink::BLOCK_INTERVAL.count()));
            }
            // Output left from a partial write is tried again after 1 ms, as poll does not watch
            // for room to write.
            if (!out.empty()) timeout = 1;
        }
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {master, POLLIN, 0}};
        poll(fds, master >= 0 ? 2 : 1, timeout);
        if (fds[0].revents & POLLIN) {
            char drop[16];
            (void)!read(wake_[0], drop, sizeof drop);
        }
        std::lock_guard lock(mutex_);
        // Vanish may have closed the master during the poll, so the copy taken before it no longer
        // counts.
        if (master_ < 0) {
            out.clear();
            continue;
        }
        uint8_t buf[4096];
        for (;;) {
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            device_.Input(buf, static_cast<size_t>(n), NowUs(start));
        }
        // Output follows input, so a reply can leave in the same pass as its request.
        device_.Output(out, NowUs(start));
        if (device_.Vanished()) {
            // Closes as Vanish does, but in place: calling it here would lock the mutex a second
            // time.
            close(master_);
            master_ = -1;
            if (slave_ >= 0) close(slave_);
            slave_ = -1;
            continue;
        }
        while (!out.empty()) {
            ssize_t n = write(master_, out.data(), out.size());
            if (n <= 0) break;
            // Only the accepted bytes go; the rest stays in out, in order, for the next pass.
            out.erase(0, static_cast<size_t>(n));
        }
    }
}

}  // namespace sim
