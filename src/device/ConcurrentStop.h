#pragma once
// Takes several devices down at once: each device's stop exchange (its measurement thread's end, the
// stop request and the pause after it) runs on a thread of its own, so the whole stop lasts as long as
// the slowest device's, not as long as all of them in turn. What each device receives is what its own
// Stop sends. The devices are held until every exchange has ended.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class tDevice;

class tConcurrentStop {
public:
    // Marks every device's stop under way (BeginStop, on the calling thread) and starts the exchanges.
    // onDone, when given, is called once, on the thread of the exchange that ends last, unless there
    // is no device at all.
    tConcurrentStop(std::vector<std::shared_ptr<tDevice>> devices, std::function<void()> onDone);
    // Finish.
    ~tConcurrentStop();
    tConcurrentStop(const tConcurrentStop&) = delete;
    tConcurrentStop& operator=(const tConcurrentStop&) = delete;

    // True once every exchange has ended.
    bool Done() const { return left_.load() == 0; }
    // Returns once every exchange has ended.
    void Wait();
    // Waits, then ends each device's stop (FinishStop) and lets go of the devices; call it on the
    // thread that made the object. Safe to call again.
    void Finish();
    const std::vector<std::shared_ptr<tDevice>>& Devices() const { return devices_; }

private:
    void Run(tDevice& device);

    std::vector<std::shared_ptr<tDevice>> devices_;
    std::vector<std::thread> threads_;
    std::function<void()> onDone_;
    std::atomic<size_t> left_{0};
};
