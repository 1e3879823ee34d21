/*
 * Runs one device's stream on its own thread and hands the packets to the main window through a
 * bounded queue. run calls Execute, which picks the transport's read loop; the loop passes its
 * packets to Queue, directly or through Deliver, and PopPacket takes them out. Requests travel the
 * other way: WriteRequest holds its caller until the loop's WriteRequests has written the bytes.
 * Separate locks guard the packets, the requests and the Bluetooth bytes, while atomic flags carry
 * the stop and the failures.
 */
#include "MeasureThread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "Cp1251.h"
#include "Exceptions.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "MessagePoster.h"
#include "PacketFramer.h"
#include "SerialLink.h"
#include "Sleeper.h"
#include "StringTable.h"

tMeasureThread::tMeasureThread(const tMeasureThreadArgs& args)
    : StartMask(args.StartMask),
      Speed(args.Speed),
      Handle(args.Handle),
      Link(args.Link),
      DeviceNumber(args.DeviceNumber),
      DeviceType(args.DeviceType),
      FixWine(args.FixWine) {
    // The event must exist before start, since the read loop may wait on it as soon as it runs.
    StopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (StopEvent < 0) throw Exception(LoadStr(6140));
    // No pinning to one processor: the clock is the same on all of them, and the GUI thread must not
    // share a core with the stream.
    start(QThread::HighestPriority);
}

tMeasureThread::tMeasureThread() {
    StopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

tMeasureThread::~tMeasureThread() {
    // The loop uses the queue and the event until it ends, so both may go only after it. For an
    // object that never ran, the two waits return at once.
    Stop();
    AwaitThreadGone();
    FreeQueue();
    if (StopEvent >= 0) ::close(StopEvent);
}

void tMeasureThread::Stop() {
    // The flag goes first, so a loop woken by the event finds it set and leaves instead of waiting
    // again.
    terminated_ = true;
    const uint64_t one = 1;
    (void)!::write(StopEvent, &one, sizeof one);
    wait();
}

void tMeasureThread::AwaitThreadGone() {
    // QThread::wait returns when run has ended, but Qt frees the thread's own data in the thread's exit
    // clean-up, which runs after that: a process that ends meanwhile (a test's last stop, the program's
    // exit) would leave it allocated. The thread's entry in the process goes once that clean-up is done.
    const int id = ThreadId.load();
    if (id <= 0) return;
    const QByteArray entry = "/proc/self/task/" + QByteArray::number(id);
    for (int i = 0; i < 1000 && ::access(entry.constData(), F_OK) == 0; ++i) ::usleep(1000);
}

void tMeasureThread::FreeQueue() {
    std::lock_guard lock(QueueLock);
    for (tPacket& p : Packets) delete[] p.Data;
    Packets.clear();
    QueuedBytes = 0;
}

tPacket tMeasureThread::PopPacket() {
    std::lock_guard lock(QueueLock);
    if (Packets.empty()) return tPacket{};
    // Only a pop that yields a packet counts as draining; polling an empty queue must not silence
    // the next announcement.
    Drained = std::chrono::steady_clock::now();
    tPacket p = Packets.front();
    Packets.pop_front();
    QueuedBytes -= p.Size + PACKET_OVERHEAD;
    return p;
}

int tMeasureThread::GetPacketCount() {
    std::lock_guard lock(QueueLock);
    return static_cast<int>(Packets.size());
}

// The allowance refills with the time passed, up to the burst, and each packet is charged against
// it. From the full 524288, a packet of 1209 bytes leaves 523079; 300 ms later the refill of about
// 629145 is capped, and it is full again. The first call has no earlier time to refill from.
bool tMeasureThread::WithinRate(int64_t bytes) {
    const auto now = std::chrono::steady_clock::now();
    if (RateStarted) {
        const double seconds = std::chrono::duration<double>(now - RateChecked).count();
        RateAllowance = std::min<double>(MAX_BURST_BYTES, RateAllowance + seconds * MAX_BYTES_PER_SECOND);
    }
    RateStarted = true;
    RateChecked = now;
    RateAllowance -= static_cast<double>(bytes);
    return RateAllowance >= 0;
}

void tMeasureThread::Queue(tPacket packet) {
    if (!WithinRate(packet.Size)) {
        Overrun(packet, QStringLiteral("Rate too high: the device sends more than %1 bytes a second")
                            .arg(MAX_BYTES_PER_SECOND));
        return;
    }
    bool announce = false;
    int64_t queued = 0;
    size_t count = 0;
    {
        std::lock_guard lock(QueueLock);
        const int64_t cost = packet.Size + PACKET_OVERHEAD;
        // With blocks of 1209 bytes each packet costs 1241, so 6759 of them fit and the next one
        // is refused.
        if (QueuedBytes + cost <= MAX_QUEUED_BYTES) {
            const auto now = std::chrono::steady_clock::now();
            // (a queue the packet timer drains needs no wake-up)
            const bool drained = Drained != std::chrono::steady_clock::time_point{} &&
                                 now - Drained < std::chrono::milliseconds(DRAINED_ON_TIMER_MS);
            // With nobody taking packets and one arriving every 20 ms, the first is announced,
            // those at 20 and 40 ms are not, and the one at 60 ms is.
            announce = !drained &&
                       (Packets.empty() || now - Announced >= std::chrono::milliseconds(ANNOUNCE_AGAIN_MS));
            if (announce) Announced = now;
            Packets.push_back(packet);
            QueuedBytes += cost;
            // The queue owns the block now; the null pointer tells the code after the lock that
            // the packet was accepted.
            packet.Data = nullptr;
        }
        queued = QueuedBytes;
        count = Packets.size();
    }
    if (!packet.Data) {
        if (announce) PostLabMessage(WM_LAB_PACKET_READY, DeviceNumber, 0);
        return;
    }
    // The device sends faster than its packets are routed: reading on would only grow the backlog.
    Overrun(packet,
            QStringLiteral("Queue full: %1 bytes in %2 packets, the device sends faster than they are routed")
                .arg(queued)
                .arg(count));
}

void tMeasureThread::Overrun(tPacket packet, const QString& why) {
    // The stop routes what is queued.
    delete[] packet.Data;
    // This runs on the reading thread, which cannot wait for itself as Stop does: it sets the flag
    // and the loop ends at its next check.
    if (overran_.exchange(true)) return;
    terminated_ = true;
    LogLine(why);
    PostLabMessage(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_OVERRUN, DeviceNumber);
}

void tMeasureThread::PostFailure(uint32_t message, qintptr code) {
    failed_.store(true, std::memory_order_relaxed);
    PostLabMessage(message, code, 0);
}

void tMeasureThread::Deliver(tPacketFramer& framer, tPacket packet) {
    // A round without a finished block is passed over until the framer has counted 300 failures.
    // The error is then posted, but the loop goes on reading.
    if (packet.Data) {
        Queue(packet);
    } else if (framer.Failures() >= 300) {
        PostFailure(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_DATA);
    }
}

void tMeasureThread::AppendBLEData(const char* data, unsigned count) {
    std::lock_guard lock(BLEBufferLock);
    BLEBuffer.append(data, static_cast<qsizetype>(count));
}

// The size is taken before each sleep, so even waiting data costs one 50 ms round, and bytes that
// arrive during the last sleep stay for the next call. A time-out of 300 ms ends after the seventh
// round, at about 350 ms.
bool tMeasureThread::ReadBLE(char* out, unsigned n, unsigned timeoutMs, unsigned& got) {
    got = 0;
    unsigned k = 0;
    for (;;) {
        {
            std::lock_guard lock(BLEBufferLock);
            got = static_cast<unsigned>(BLEBuffer.size());
        }
        DeviceSleep(50);
        ++k;
        // A stop need not wait out the rest of the window.
        if (k * 50 > timeoutMs || got >= n || Terminated()) break;
    }
    got = std::min(got, n);
    // The buffer may have grown since it was measured but not shrunk, as bytes are removed only
    // here. That holds for a single reader at a time.
    std::lock_guard lock(BLEBufferLock);
    std::copy(BLEBuffer.constData(), BLEBuffer.constData() + got, out);
    BLEBuffer.remove(0, got);
    return got > 0;
}

int tMeasureThread::DirectBlockSize(int speed, int periodMs) {
    return static_cast<int>(speed * 1.05 / periodMs);
}

void tMeasureThread::run() {
    ThreadId = static_cast<int>(::gettid());
    // Nothing may leave the thread: an exception ends it quietly, as the device expects.
    try {
        Execute();
    } catch (const Exception& e) {
        LogLine(e.Message());
    } catch (const std::exception& e) {
        LogLine(QStringLiteral("tMeasureThread::Execute: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        LogLine(QStringLiteral("tMeasureThread::Execute: unknown exception"));
    }
    // However the loop ended, this releases the callers still waiting in WriteRequest.
    AcceptRequests(false);
}

void tMeasureThread::AcceptRequests(bool accept) {
    std::lock_guard lock(RequestLock);
    AcceptsRequests = accept;
    if (accept) return;
    // Done without Written makes the waiting WriteRequest return false.
    for (const std::shared_ptr<tPendingRequest>& r : Requests) r->Done = true;
    Requests.clear();
    RequestDone.notify_all();
}

bool tMeasureThread::WriteRequest(const QByteArray& bytes, int waitMs) {
    auto request = std::make_shared<tPendingRequest>();
    request->Bytes = bytes;
    std::unique_lock lock(RequestLock);
    // Checked under the lock that closing takes, so no request can slip into the queue after it
    // was emptied.
    if (!AcceptsRequests) return false;
    Requests.push_back(request);
    if (!RequestDone.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return request->Done; })) {
        const auto it = std::find(Requests.begin(), Requests.end(), request);
        // Not taken yet: it is dropped. Taken: its write is under way and ends soon.
        if (it != Requests.end()) {
            Requests.erase(it);
            return false;
        }
        // This wait has no limit, so the call can last longer than waitMs: the bytes may already
        // be on the line, and only the writer knows the result.
        RequestDone.wait(lock, [&] { return request->Done; });
    }
    return request->Written;
}

void tMeasureThread::WriteRequests(tSerialLink& link) {
    for (;;) {
        std::shared_ptr<tPendingRequest> request;
        {
            // The lock is held only to take the request, not during the write, so other callers
            // can queue theirs meanwhile.
            std::lock_guard lock(RequestLock);
            if (Requests.empty()) return;
            request = Requests.front();
            Requests.pop_front();
        }
        const auto* data = reinterpret_cast<const uint8_t*>(request->Bytes.constData());
        const auto size = static_cast<uint32_t>(request->Bytes.size());
        uint32_t written = 0;
        // A partial write counts as failed.
        const bool ok = link.Write(data, size, written) && written == size;
        LogLine(QStringLiteral("SEND WHILE MEASURING: ") +
                cp1251::Decode(request->Bytes.left(request->Bytes.indexOf('\0'))) +
                (ok ? QStringLiteral(" written") : QStringLiteral(" failed")));
        std::lock_guard lock(RequestLock);
        request->Written = ok;
        request->Done = true;
        RequestDone.notify_all();
    }
}

void tMeasureThread::Execute() {
    FreeQueue();
    switch (DeviceType) {
        case DEVICE_TYPE_FTDI:
            ExecuteFTDI();
            break;
        case DEVICE_TYPE_COM:
            ExecuteCOM();
            break;
        case DEVICE_TYPE_HID:
            ExecuteHID();
            break;
        case DEVICE_TYPE_BLE:
            ExecuteBLE();
            break;
        // run catches and logs this; the thread then ends without posting an error.
        default:
            throw Exception(QStringLiteral("tMeasureThread::Execute") + LoadStr(6141));
    }
}
