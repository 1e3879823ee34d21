// The sample road's first steps: the direct-protocol frame builder with its carry rule, and a whole
// read loop (the COM loop at 921600 baud, the fastest link) fed from memory, its packets popped by
// the main thread and its WM_LAB_ messages posted to and dispatched by the application object. Run
// pinned to one core (taskset -c 0) to read bytes per second on one core; an FTDI link at 3 Mbaud
// brings about 300 KB/s.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "BenchOnce.h"
#include "MeasureThread.h"
#include "PacketFramer.h"
#include "SerialLink.h"
#include "SimCoding.h"

namespace {

// A measured stream: nibble-decimal values of several lengths, as sensors send them. A measure thread
// takes at most MAX_BURST_BYTES at once before it stops the device as sending too fast, so one read
// loop carries half of that, each on a thread of its own.
const std::string& Stream() {
    static const std::string stream = [] {
        std::string s;
        for (int i = 0; s.size() < static_cast<size_t>(tMeasureThread::MAX_BURST_BYTES) / 2; ++i)
            s += sim::EncodeDecimal((i % 20001) * 0.05 - 500.0, i % 4);
        return s;
    }();
    return stream;
}

// What a read loop costs over the bare copy of the bytes.
void BM_CopyBaseline(benchmark::State& state) {
    const std::string& s = Stream();
    const size_t block = static_cast<size_t>(state.range(0)) - 4;
    std::string out(block, '\0');
    size_t at = 0;
    for (auto _ : state) {
        if (at + block > s.size()) at = 0;
        std::memcpy(out.data(), s.data() + at, block);
        benchmark::DoNotOptimize(out.data());
        at += block;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block));
}
BENCHMARK(BM_CopyBaseline)->Arg(1209)->Arg(38707);

// One block per iteration: frame, carry, filler, and the packet's allocation and release.
void BM_FrameBuilder(benchmark::State& state) {
    const std::string& s = Stream();
    tPacketFramer framer(static_cast<int>(state.range(0)));
    size_t at = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        framer.Begin();
        const size_t room = static_cast<size_t>(framer.Room());
        if (at + room > s.size()) at = 0;
        std::memcpy(framer.ReadPointer(), s.data() + at, room);
        tPacket p = framer.Finish(static_cast<int>(room), true);
        benchmark::DoNotOptimize(p.Data);
        delete[] p.Data;
        at += room;
        bytes += static_cast<int64_t>(room);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FrameBuilder)->Arg(1209)->Arg(38707);

// A serial line that answers the direct start and then streams the bytes as fast as they are read.
class MemoryLine : public tSerialLink {
public:
    explicit MemoryLine(const std::string& stream) : stream_(stream) {}
    bool GetTimeouts(tCommTimeouts& t) override {
        t = timeouts_;
        return true;
    }
    bool SetTimeouts(const tCommTimeouts& t) override {
        timeouts_ = t;
        return true;
    }
    bool Write(const uint8_t*, uint32_t count, uint32_t& written) override {
        written = count;
        return true;
    }
    bool Read(uint8_t* data, uint32_t count, uint32_t& read) override {
        if (!started_) {
            started_ = true;
            data[0] = 0;
            read = 1;
            return true;
        }
        if (at_ == stream_.size()) {
            // Nothing more comes: wait as a line with nothing to read waits out its timeout.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            read = 0;
            return true;
        }
        read = static_cast<uint32_t>(std::min<size_t>(count, stream_.size() - at_));
        std::memcpy(data, stream_.data() + at_, read);
        at_ += read;
        if (at_ == stream_.size()) done_ = true;
        return true;
    }
    bool Purge(uint32_t) override { return true; }
    bool SetLineSpeed(int) override { return true; }
    bool Done() const { return done_; }

private:
    const std::string& stream_;
    tCommTimeouts timeouts_{};
    bool started_ = false;
    size_t at_ = 0;
    std::atomic<bool> done_{false};
};

void BM_ReadLoopFromMemory(benchmark::State& state) {
    const std::string& s = Stream();
    int64_t packets = 0;
    for (auto _ : state) {
        MemoryLine line(s);
        tMeasureThreadArgs args;
        args.DeviceType = DEVICE_TYPE_COM;
        args.Speed = 921600;
        args.Link = &line;
        std::unique_ptr<tMeasureThread> thread = CreateMeasureThread(args);
        // The main thread does what the main window's timer does: drain the queue, handle the messages.
        for (bool last = false; !last;) {
            last = line.Done() || thread->Overran();
            for (tPacket p = thread->PopPacket(); p.Data; p = thread->PopPacket()) {
                delete[] p.Data;
                ++packets;
            }
            QCoreApplication::sendPostedEvents();
        }
        const bool overran = thread->Overran();
        thread->Stop();
        for (tPacket p = thread->PopPacket(); p.Data; p = thread->PopPacket()) delete[] p.Data;
        if (overran) {
            state.SkipWithError("the measure thread stopped the stream as too fast");
            break;
        }
    }
    QCoreApplication::sendPostedEvents();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
    state.counters["packets"] = static_cast<double>(packets) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReadLoopFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
