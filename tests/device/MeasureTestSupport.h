#pragma once
// Shared by the measurement tests: a poster that records the WM_LAB_ messages, sleepers for the
// thread's waits, bounded waits, and the parsing of the packets a thread queued.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DeviceTypes.h"
#include "LabMessages.h"
#include "MessagePoster.h"
#include "SimSensor.h"
#include "Sleeper.h"

struct PostedMessage {
    uint32_t message;
    qintptr wParam;
    qintptr lParam;
};

class RecordingPoster : public tMessagePoster {
public:
    RecordingPoster() { SetMessagePoster(this); }
    ~RecordingPoster() override { SetMessagePoster(nullptr); }
    void Post(uint32_t message, qintptr wParam, qintptr lParam) override {
        std::lock_guard lock(mutex_);
        posts_.push_back({message, wParam, lParam});
    }
    std::vector<PostedMessage> Posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    int Count(uint32_t message, qintptr wParam) {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const PostedMessage& p : posts_) n += p.message == message && p.wParam == wParam;
        return n;
    }

private:
    std::mutex mutex_;
    std::vector<PostedMessage> posts_;
};

// Waits nothing (any thread may call it).
class InstantSleeper : public tSleeper {
public:
    InstantSleeper() { SetDeviceSleeper(this); }
    ~InstantSleeper() override { SetDeviceSleeper(nullptr); }
    void Sleep(int) override {}
};

// Counts the waits and holds the thread in the wait whose number is the gate, until released.
class GateSleeper : public tSleeper {
public:
    GateSleeper() { SetDeviceSleeper(this); }
    ~GateSleeper() override {
        Open(0);
        SetDeviceSleeper(nullptr);
    }
    void Sleep(int ms) override {
        std::unique_lock lock(mutex_);
        ++count_;
        if (count_ <= realWaits_) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            lock.lock();
        }
        if (count_ == gate_) {
            held_ = true;
            cv_.notify_all();
            cv_.wait(lock, [&] { return gate_ != count_; });
            held_ = false;
        }
    }
    // Sets the next gate (0: none) and lets a held thread go on.
    void Open(long gate) {
        std::lock_guard lock(mutex_);
        gate_ = gate;
        cv_.notify_all();
    }
    // The first n waits take their real time.
    void RealWaits(long n) {
        std::lock_guard lock(mutex_);
        realWaits_ = n;
    }
    // Waits until a thread is held at the gate.
    bool WaitHeld() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return held_ && count_ == gate_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    long count_ = 0;
    long gate_ = 0;
    long realWaits_ = 0;
    bool held_ = false;
};

// Polls until the condition holds; gives up after a generous bound so a broken build fails instead
// of hanging.
template <class F>
bool WaitUntil(F condition, int boundMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Takes packets out of a source until count have come (or the bound passed).
template <class Source>
std::vector<std::string> Collect(Source& source, size_t count) {
    std::vector<std::string> packets;
    WaitUntil([&] {
        for (tPacket p = source.PopPacket(); p.Data; p = source.PopPacket()) {
            packets.emplace_back(reinterpret_cast<char*>(p.Data), p.Size);
            delete[] p.Data;
        }
        return packets.size() >= count;
    });
    return packets;
}

// The data bytes of one direct-protocol packet (between F0 and the filler); the empty-block marker
// gives none.
inline std::string DirectData(const std::string& packet) {
    const size_t end = packet.find('\xF7', 3);
    std::string data = packet.substr(3, (end == std::string::npos ? packet.size() - 1 : end) - 3);
    return data == "\xF4" ? std::string() : data;
}

// The bytes of each hub port in a run of hub packets.
inline std::map<int, std::string> HubPorts(const std::vector<std::string>& packets) {
    std::map<int, std::string> ports;
    for (const std::string& p : packets) {
        int port = -1;
        for (size_t i = 2; i + 1 < p.size(); ++i) {
            const auto b = static_cast<uint8_t>(p[i]);
            if (b >= 0xF0 && b <= 0xF3)
                port = b - 0xF0;
            else if (b == 0xF7)
                port = -1;
            else if (port >= 0)
                ports[port] += p[i];
        }
    }
    return ports;
}

// The first bytes a sensor streams from its start: its samples in order.
inline std::string SensorStream(const sim::SensorConfig& config, size_t atLeast) {
    sim::SimSensor s(config);
    std::string out;
    for (uint64_t i = 0; out.size() < atLeast; ++i) out += s.Sample(i);
    return out;
}
