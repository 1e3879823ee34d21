// Recording and playback of one 640 x 480 frame, each to be well within a tenth of a 30 frames a
// second period (3.3 ms), and resampling a 1280 x 1024 picture to 1920 x 1080 (within 50 ms); on one
// core. Baselines in the same run: copying the frame's bytes, and Qt's own smooth scaling.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "ResizeBitmapBilinear.h"
#include "tAviReader.h"
#include "tAviWriter.h"

namespace {

// Fills each byte with x * 7 + y * 13 + seed modulo 256, x counting bytes, not pixels: byte 10 of
// row 2 with seed 1 is 70 + 26 + 1 = 97. The picture is the same on every run, and a different
// seed from 0 to 255 changes every byte.
QImage Frame(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < w * 3; ++x) p[x] = uchar(x * 7 + y * 13 + seed);
    }
    return image;
}

void BM_CopyFrameBytes(benchmark::State& state) {
    const QImage frame = Frame(640, 480, 1);
    std::vector<uchar> out(size_t(frame.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(out.data(), frame.constBits(), out.size());
        // Nothing else reads the copy, so without this the compiler could drop it.
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CopyFrameBytes)->Unit(benchmark::kMillisecond);

void BM_AviWriteFrame640x480(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.avi"));
    const QImage frame = Frame(640, 480, 2);
    tAviWriter* w = AviWriterOpen(file, 40, nullptr);
    int written = 0;
    for (auto _ : state) {
        if (AviWriterAddFrame(w, &frame) != AVIERR_OK) state.SkipWithError("write failed");
        // A new file now and then keeps the test folder small.
        if (++written % 500 == 0) {
            // Closing and reopening stay out of the measured time; this happens after frames 500,
            // 1000 and so on.
            state.PauseTiming();
            AviWriterClose(w);
            w = AviWriterOpen(file, 40, nullptr);
            state.ResumeTiming();
        }
    }
    AviWriterClose(w);
}
BENCHMARK(BM_AviWriteFrame640x480)->Unit(benchmark::kMillisecond);

void BM_AviReadFrame640x480(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.avi"));
    tAviWriter* w = AviWriterOpen(file, 40, nullptr);
    // Fifty differing frames, seeds 0 to 49, are written before the timed loop, and the writer is
    // closed before the reader opens the same file.
    for (int i = 0; i < 50; ++i) {
        const QImage frame = Frame(640, 480, i);
        AviWriterAddFrame(w, &frame);
    }
    AviWriterClose(w);
    tAviReader reader;
    if (reader.Open(file) != AVIERR_OK) state.SkipWithError("cannot open");
    uint32_t i = 0;
    QImage frame;
    for (auto _ : state) {
        // Frames are read in file order and start over: the 51st read has i = 50 and takes frame 0
        // again.
        if (reader.ReadFrame(i++ % 50, &frame) != AVIERR_OK) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_AviReadFrame640x480)->Unit(benchmark::kMillisecond);

void BM_ResizeBitmapBilinear1280x1024To1920x1080(benchmark::State& state) {
    const QImage source = Frame(1280, 1024, 3);
    // Allocated once outside the loop, so only the resampling is timed; its size sets the scale,
    // 1.5 across and about 1.05 down.
    QImage target(1920, 1080, QImage::Format_RGB888);
    for (auto _ : state) {
        ResizeBitmapBilinear(&source, &target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_ResizeBitmapBilinear1280x1024To1920x1080)->Unit(benchmark::kMillisecond);

void BM_QtSmoothScale1280x1024To1920x1080(benchmark::State& state) {
    const QImage source = Frame(1280, 1024, 3);
    for (auto _ : state) {
        // Keeping the aspect ratio would give 1350 x 1080, less work than the resampler above
        // does. Unlike there, each pass also pays for a new result image.
        const QImage target = source.scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_QtSmoothScale1280x1024To1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
