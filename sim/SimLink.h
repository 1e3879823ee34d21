#pragma once
// A simulated device on an in-process link (the stand-in libraries): thread-safe writes, and reads
// that wait like a serial port with a total read time-out. The device's clock is real time from the
// link's creation.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "SimDevice.h"

namespace sim {

class SimLink {
public:
    // How often a waiting read takes what the device sent, as a USB converter hands data over.
    static constexpr std::chrono::milliseconds BLOCK_INTERVAL{4};

    explicit SimLink(DeviceConfig config);

    // False when the device has vanished.
    bool Write(const uint8_t* data, size_t size);
    // Writes a request and returns the device's reply to it alone; the stream stays for the reads.
    std::string WriteForReply(const uint8_t* data, size_t size);
    // Reads up to size bytes, returning when all arrived or timeoutMs passed (a negative time-out
    // waits for ever), the stream taken at most every BLOCK_INTERVAL; -1 when the device has vanished.
    int Read(uint8_t* data, size_t size, int timeoutMs);
    // Whatever the device has sent by now, without waiting.
    std::string TakeAvailable();
    // Waits until some bytes are there or timeoutMs passed.
    std::string WaitAvailable(int timeoutMs);
    // Drops what the device has sent and nobody has read yet; returns how many bytes that was.
    size_t PurgeReceive();

    bool CarrierDetect() const { return device_.CarrierDetect(); }
    bool Vanished();
    void SetFault(Fault fault);
    void Vanish();
    // Runs f on the device under the link's lock.
    void With(const std::function<void(SimDevice&)>& f);
    const DeviceConfig& Config() const { return device_.Config(); }

private:
    uint64_t NowUs() const;
    void Pump();  // under the lock
    // Drops the bytes read so far from the front of out_ (under the lock).
    void DropRead();

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    SimDevice device_;
    // What the device sent; the reads take it from read_ on. The bytes read go when they are at least
    // as many as those left, so a read costs the bytes it takes, not the whole backlog behind them.
    std::string out_;
    size_t read_ = 0;
    bool gone_ = false;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace sim
