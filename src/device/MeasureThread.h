#pragma once
// One measuring device's sample stream. tDevice::Start creates the thread through CreateMeasureThread;
// it sends the start command, reads the stream over the device's transport, and queues packets
// (0xFE ... 0xFF): a hub's own frames unchanged, a directly attached sensor's bytes framed by
// tPacketFramer. A packet that finds the queue empty is announced with WM_LAB_PACKET_READY, and so
// is one that finds it still full ANNOUNCE_AGAIN_MS after the last announcement: the main window
// drains the queues on its timer, and one wake-up is enough to start that timer. A queue the main
// window took packets from less than DRAINED_ON_TIMER_MS ago is drained on that timer: its packets
// are not announced (each announcement would wake the main window for nothing).
// Start and read failures go with WM_LAB_SEND_ERROR and WM_LAB_RECEIVE_ERROR. A device that sends
// faster than the main window routes fills the queue up to MAX_QUEUED_BYTES, and one that sends
// faster than any device link carries (MAX_BYTES_PER_SECOND, beyond a burst of MAX_BURST_BYTES) is no
// sensor streaming samples, however fast the routing keeps up: either way the packet that passes the
// bound is dropped, the thread stops reading and posts WM_LAB_RECEIVE_ERROR with
// RECEIVE_ERROR_OVERRUN, and what is queued stays for the stop to route. tDevice::Stop stops and
// deletes it.
#include <QByteArray>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "DeviceTypes.h"

class tSerialLink;
class tPacketFramer;

struct tMeasureThreadArgs {
    uint8_t StartMask = 0;
    bool FixWine = true;
    int DeviceNumber = 0;  // the device id as a number, 0 when it is not one
    uint8_t DeviceType = 0;
    // 0 hub protocol; positive: direct, switch the link to this speed; negative: direct at the
    // current speed; Bluetooth LE: service << 16 | write characteristic.
    int Speed = 0;
    void* Handle = nullptr;       // FTDI, HID or Bluetooth LE handle
    tSerialLink* Link = nullptr;  // the COM port or FTDI line the thread reads
};

class tMeasureThread : public QThread {
public:
    // Starts the thread at once.
    explicit tMeasureThread(const tMeasureThreadArgs& args);
    ~tMeasureThread() override;

    // Asks the thread to end, wakes its waits, and returns once it has ended.
    virtual void Stop();
    // The oldest queued packet, now the caller's; a null block with size 0 when none is queued.
    virtual tPacket PopPacket();
    virtual int GetPacketCount();
    // Bluetooth LE notification bytes, from the library's threads.
    virtual void AppendBLEData(const char* data, unsigned count);
    // Waits in 50 ms polls until n bytes of notifications are there or timeoutMs has passed, and takes
    // at most n of them; false when none came.
    bool ReadBLE(char* out, unsigned n, unsigned timeoutMs, unsigned& got);
    // A request that expects no reply, for a device that streams on a serial line (a hub or a directly
    // attached sensor, which carry it out without an answer): the thread writes it between two reads
    // (no purge, no read of its own), so no stream byte is lost. Returns once it is written, false
    // when it could not be (the write failed, the thread has ended or reads another transport), or
    // when waitMs passed before the thread took it.
    bool WriteRequest(const QByteArray& bytes, int waitMs);

    // How long packets that wait in the queue go unannounced at most (the packet timer's period).
    static constexpr int ANNOUNCE_AGAIN_MS = 50;
    // A queue whose packets were taken (PopPacket) within this time is drained on the packet timer:
    // twice its period, so that a tick a little late does not bring the announcements back.
    static constexpr int DRAINED_ON_TIMER_MS = 2 * ANNOUNCE_AGAIN_MS;
    // The most the queue holds, each packet counted with PACKET_OVERHEAD bytes of bookkeeping (its
    // block's allocation and its place in the queue): 8 MB, about 27 s of the fastest device link (an
    // FTDI link at 3 Mbaud, about 300 KB a second) and minutes of a usual one. Only a device sending
    // faster than the program routes fills it: no box holds the routing up, since the main window
    // shows a run's boxes outside the packet timer's pass.
    static constexpr int64_t MAX_QUEUED_BYTES = 8 << 20;
    static constexpr int64_t PACKET_OVERHEAD = 32;
    // The most a device sends for long: 2 MB a second, beyond the fastest FTDI converters (12 Mbaud,
    // about 1.2 MB a second) and far beyond a sensor hub. Above it a device may send MAX_BURST_BYTES
    // at once (a read that catches up after the thread was held up brings what the converter and its
    // driver buffered meanwhile, tens of kilobytes at most); more is an overrun: a device sending 4 MB
    // a second is stopped after a quarter of a second, one sending 64 MB a second after a hundredth.
    // Everything a flooding device got through is routed before its box shows, so the burst is also
    // what a slow or busy machine has to route before it says why the run stopped.
    static constexpr int64_t MAX_BYTES_PER_SECOND = 2 << 20;
    static constexpr int64_t MAX_BURST_BYTES = 512 << 10;

    // The block size of the direct protocol at a speed, with 5 % headroom over one read period.
    static int DirectBlockSize(int speed, int periodMs);
    // The hub's packet size from its start reply (39 bytes); 0 when the reply names none or an absurd
    // one.
    static int HubPacketSize(const QByteArray& reply);
    // The thread reported that the device did not take a request or did not answer (a send or
    // receive error): the device's link cannot be trusted until it is connected again.
    bool Failed() const { return failed_.load(std::memory_order_relaxed); }
    // The queue passed MAX_QUEUED_BYTES, or the device MAX_BYTES_PER_SECOND, and the thread stopped
    // reading.
    bool Overran() const { return overran_.load(std::memory_order_relaxed); }

protected:
    // A thread object that never runs, for stand-ins that take the device's side of the seam in tests.
    tMeasureThread();
    void run() override;

private:
    void Execute();
    void ExecuteFTDI();
    void ExecuteCOM();
    void ExecuteHID();
    void ExecuteBLE();
    void ExecuteSerial(bool ftdi);
    void FreeQueue();
    // Waits until the thread is gone from the process, its exit clean-up done (at most a second).
    void AwaitThreadGone();
    // Opens or closes the thread to WriteRequest; closing fails what is still waiting.
    void AcceptRequests(bool accept);
    // Writes the waiting requests on the line.
    void WriteRequests(tSerialLink& link);
    // Queues a packet, or drops it and ends the reading when the queue or the device's rate would
    // pass its bound.
    void Queue(tPacket packet);
    // Takes a packet's bytes from the device's rate allowance: false once the device has sent more
    // than MAX_BURST_BYTES above MAX_BYTES_PER_SECOND. Only the reading thread calls it.
    bool WithinRate(int64_t bytes);
    // Drops the packet that passed a bound, ends the reading and posts the overrun once.
    void Overrun(tPacket packet, const QString& why);
    // Queues a finished direct-protocol block, or counts its failure.
    void Deliver(tPacketFramer& framer, tPacket packet);
    bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }
    // Posts a send or receive error to the main window and remembers it.
    void PostFailure(uint32_t message, qintptr code);

    uint8_t StartMask = 0;
    int Speed = 0;
    void* Handle = nullptr;
    tSerialLink* Link = nullptr;
    int DeviceNumber = 0;
    uint8_t DeviceType = 0;
    bool FixWine = true;
    std::mutex QueueLock;
    std::deque<tPacket> Packets;
    int64_t QueuedBytes = 0;  // the packets' sizes and their overhead, under QueueLock
    std::chrono::steady_clock::time_point Announced;  // the last WM_LAB_PACKET_READY, under QueueLock
    // When PopPacket last took a packet, under QueueLock; unset until it first does.
    std::chrono::steady_clock::time_point Drained;
    // The bytes the device may still send at once, as of RateChecked; the reading thread's own.
    double RateAllowance = MAX_BURST_BYTES;
    std::chrono::steady_clock::time_point RateChecked;
    bool RateStarted = false;
    int StopEvent = -1;  // eventfd, signalled by Stop: ends blocking waits at once
    std::mutex BLEBufferLock;
    QByteArray BLEBuffer;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> overran_{false};
    std::atomic<int> ThreadId{0};  // the thread's id in the process, once it runs
    struct tPendingRequest {
        QByteArray Bytes;
        bool Done = false;
        bool Written = false;
    };
    std::mutex RequestLock;
    std::condition_variable RequestDone;
    std::deque<std::shared_ptr<tPendingRequest>> Requests;
    bool AcceptsRequests = false;
};

// Creates and starts the thread; null when it could not be created.
std::unique_ptr<tMeasureThread> CreateMeasureThread(const tMeasureThreadArgs& args);
