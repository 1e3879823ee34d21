/*
 * Puts a simulated device behind a blocking byte link that several threads can use. Pump moves the
 * output due by now from the device into out_, where read_ counts the bytes already handed out.
 * Calls that touch the device or the buffer hold mutex_, and writes and Vanish signal cv_ so that
 * a waiting reader looks again.
 */
#include "SimLink.h"

#include <algorithm>
#include <cstring>

namespace sim {

using Clock = std::chrono::steady_clock;

SimLink::SimLink(DeviceConfig config) : device_(std::move(config)), start_(Clock::now()) {}

uint64_t SimLink::NowUs() const {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count());
}

void SimLink::DropRead() {
    out_.erase(0, read_);
    read_ = 0;
}

void SimLink::Pump() {
    // Compacts only when at least half the buffer is consumed, to avoid moving the rest on each
    // read: 600 of 1000 bytes read are dropped, 300 of 1000 wait.
    if (read_ > 0 && read_ >= out_.size() - read_) DropRead();
    device_.Output(out_, NowUs(), read_);
    if (device_.Vanished()) gone_ = true;
}

bool SimLink::Write(const uint8_t* data, size_t size) {
    std::lock_guard lock(mutex_);
    if (gone_) return false;
    device_.Input(data, size, NowUs());
    Pump();
    cv_.notify_all();
    return !gone_;
}

std::string SimLink::WriteForReply(const uint8_t* data, size_t size) {
    std::lock_guard lock(mutex_);
    std::string reply;
    if (gone_) return reply;
    device_.Input(data, size, NowUs());
    // Replies go straight to the caller here, not through Pump into out_.
    device_.TakeReplies(reply);
    cv_.notify_all();
    return reply;
}

// Waits for the full size; a timeout gives a short count, possibly 0, and a negative timeout waits
// without limit.
int SimLink::Read(uint8_t* data, size_t size, int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    size_t got = 0;
    for (;;) {
        Pump();
        size_t n = std::min(size - got, out_.size() - read_);
        std::memcpy(data + got, out_.data() + read_, n);
        read_ += n;
        got += n;
        if (got == size) return static_cast<int>(got);
        // Tested after copying, so buffered bytes are still delivered before -1 reports the loss.
        if (gone_) return got ? static_cast<int>(got) : -1;
        const auto now = Clock::now();
        if (timeoutMs >= 0 && now >= deadline) return static_cast<int>(got);
        auto wake = timeoutMs < 0 ? now + std::chrono::hours(1) : deadline;
        // A converter hands the stream over in blocks: the bytes due next are taken with those that
        // follow them within one block interval, not value by value. A request still wakes the read
        // at once.
        const uint64_t next = device_.NextOutputUs();
        if (next != UINT64_MAX)
            wake = std::min(wake, std::max(start_ + std::chrono::microseconds(next), now + BLOCK_INTERVAL));
        cv_.wait_until(lock, wake);
    }
}

std::string SimLink::TakeAvailable() {
    std::lock_guard lock(mutex_);
    Pump();
    DropRead();
    std::string s;
    s.swap(out_);
    return s;
}

// Returns at the first unread bytes, without Read's block delay; a negative timeout does not wait
// at all.
std::string SimLink::WaitAvailable(int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Pump();
        if (out_.size() > read_ || gone_ || Clock::now() >= deadline) break;
        auto wake = deadline;
        const uint64_t next = device_.NextOutputUs();
        if (next != UINT64_MAX) wake = std::min(wake, start_ + std::chrono::microseconds(next));
        cv_.wait_until(lock, wake);
    }
    DropRead();
    std::string s;
    s.swap(out_);
    return s;
}

size_t SimLink::PurgeReceive() {
    std::lock_guard lock(mutex_);
    // Output already due is fetched first, so that it is dropped too and does not turn up in the
    // next read.
    Pump();
    const size_t dropped = out_.size() - read_;
    out_.clear();
    read_ = 0;
    return dropped;
}

bool SimLink::Vanished() {
    std::lock_guard lock(mutex_);
    Pump();
    return gone_;
}

void SimLink::SetFault(Fault fault) {
    std::lock_guard lock(mutex_);
    device_.SetFault(fault);
}

void SimLink::Vanish() {
    std::lock_guard lock(mutex_);
    gone_ = true;
    cv_.notify_all();
}

// f runs with mutex_ held, so it must not call back into this link.
void SimLink::With(const std::function<void(SimDevice&)>& f) {
    std::lock_guard lock(mutex_);
    f(device_);
}

}  // namespace sim
