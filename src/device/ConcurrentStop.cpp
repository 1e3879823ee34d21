/*
 * Runs each device's EndMeasurement on its own thread, between BeginStop for all devices
 * beforehand and FinishStop for all once the threads are joined. The counter left_ tells Done and
 * onDone_ when the last exchange is over.
 */
#include "ConcurrentStop.h"

#include "Device.h"
#include "Exceptions.h"
#include "LogFile.h"

tConcurrentStop::tConcurrentStop(std::vector<std::shared_ptr<tDevice>> devices, std::function<void()> onDone)
    : devices_(std::move(devices)), onDone_(std::move(onDone)) {
    for (const std::shared_ptr<tDevice>& d : devices_) d->BeginStop();
    // Set before any thread exists, since a quick exchange would otherwise count down from 0.
    left_ = devices_.size();
    threads_.reserve(devices_.size());
    for (const std::shared_ptr<tDevice>& d : devices_) {
        tDevice* device = d.get();
        try {
            threads_.emplace_back([this, device] { Run(*device); });
        } catch (const std::exception& e) {
            // No thread to be had: this device stops here, in turn.
            LogLine(QStringLiteral("tConcurrentStop: ") + QString::fromLocal8Bit(e.what()));
            Run(*device);
        }
    }
}

tConcurrentStop::~tConcurrentStop() {
    Finish();
}

void tConcurrentStop::Run(tDevice& device) {
    // Nothing may leave the thread: a device whose stop fails is logged and counts as stopped.
    try {
        device.EndMeasurement();
    } catch (const Exception& e) {
        LogLine(e.Message());
    } catch (const std::exception& e) {
        LogLine(QStringLiteral("tDevice::Stop: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        LogLine(QStringLiteral("tDevice::Stop: unknown exception"));
    }
    // The atomic decrement hands 0 to one exchange alone: three devices see 2, 1 and 0.
    if (--left_ == 0 && onDone_) onDone_();
}

void tConcurrentStop::Wait() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void tConcurrentStop::Finish() {
    Wait();
    // FinishStop destroys the measurement thread object that EndMeasurement uses, so it must come
    // after the join.
    for (const std::shared_ptr<tDevice>& d : devices_) d->FinishStop();
    // The emptied list leaves a second Finish, such as the destructor's, nothing to do.
    devices_.clear();
}
