// The AVI reader: Motion JPEG frames, the ways an index points at frames, and damaged files, which
// give errors and never a crash.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "AviTestSupport.h"
#include "tAviReader.h"
#include "tAviWriter.h"

using namespace avitest;

namespace {

HRESULT OpenBytes(tAviReader& r, const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    return r.Open(std::move(buffer));
}

QImage Uniform(int w, int h, QColor c) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(c);
    return image;
}

bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(AviReader, FilesThatCannotBeOpenedOrAreNoAvi) {
    tAviReader r;
    EXPECT_EQ(r.Open(QStringLiteral("/nonexistent/file.avi")), AVIERR_FILEOPEN);
    EXPECT_EQ(OpenBytes(r, QByteArray()), AVIERR_BADFORMAT);
    EXPECT_EQ(OpenBytes(r, QByteArray("RIFF\x04\0\0\0WAVE", 12)), AVIERR_BADFORMAT);
    EXPECT_EQ(OpenBytes(r, QByteArray("RIFF\x04\0\0\0AVI ", 12)), AVIERR_BADFORMAT);  // no header list
}

TEST(AviReader, MotionJpegFramesDecode) {
    AviLayout s;
    s.width = 32;
    s.height = 16;
    s.compression = "MJPG";
    const QColor colours[] = {QColor(200, 30, 30), QColor(20, 180, 60), QColor(40, 60, 220)};
    for (const QColor& c : colours) s.frames.push_back(Jpeg(Uniform(32, 16, c)));
    tAviReader r;
    ASSERT_EQ(OpenBytes(r, BuildAvi(s)), AVIERR_OK);
    ASSERT_TRUE(r.CanDecompress());
    EXPECT_EQ(r.Info().Length, 3u);
    EXPECT_EQ(r.Info().Rate, 25u);
    for (uint32_t i = 0; i < 3; ++i) {
        QImage frame;
        ASSERT_EQ(r.ReadFrame(i, &frame), AVIERR_OK);
        EXPECT_EQ(frame.size(), QSize(32, 16));
        EXPECT_TRUE(Near(frame.pixelColor(10, 8), colours[i], 8)) << i;
    }
    // A frame that is no picture.
    s.frames = {QByteArray("not a picture")};
    ASSERT_EQ(OpenBytes(r, BuildAvi(s)), AVIERR_OK);
    QImage frame;
    EXPECT_EQ(r.ReadFrame(0, &frame), AVIERR_BADFORMAT);
}

// The old index counts from the movi list or, in some files, from the file's start; without it the
// frames are found by walking the movi list. An empty chunk repeats the frame before it.
TEST(AviReader, FramesFoundThroughEveryKindOfIndex) {
    for (Index index : {Index::Relative, Index::Absolute, Index::None}) {
        AviLayout s;
        s.width = 3;
        s.height = 2;
        QByteArray first, second;
        for (const QImage& image : {Picture(3, 2, 1), Picture(3, 2, 2)}) {
            QByteArray& out = first.isEmpty() ? first : second;
            for (int y = 1; y >= 0; --y) {
                for (int x = 0; x < 3; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    out.append(char(c.blue())).append(char(c.green())).append(char(c.red()));
                }
                out.append(3, '\0');
            }
        }
        s.frames = {first, QByteArray(), second};
        s.index = index;
        tAviReader r;
        ASSERT_EQ(OpenBytes(r, BuildAvi(s)), AVIERR_OK);
        ASSERT_EQ(r.FrameCount(), 3u) << int(index);
        QImage frame;
        ASSERT_EQ(r.ReadFrame(1, &frame), AVIERR_OK);
        EXPECT_EQ(Rgb(frame), Picture(3, 2, 1));
        ASSERT_EQ(r.ReadFrame(2, &frame), AVIERR_OK);
        EXPECT_EQ(Rgb(frame), Picture(3, 2, 2));
        EXPECT_EQ(r.ReadFrame(3, &frame), AVIERR_BADPARAM);
    }
}

// An OpenDML index whose entries all point at one standard index names that index's frames once,
// and no index names more frames than the file has bytes for.
TEST(AviReader, ARepeatedStandardIndexIsCountedOnce) {
    const uint32_t repeats = 4096;
    AviLayout s;
    s.width = 4;
    s.height = 2;
    s.frames = {QByteArray(24, '\x11'), QByteArray(24, '\x22')};
    s.index = Index::None;
    // The offsets are known once the file is laid out; the second build only fills them in.
    auto fill = [&](uint64_t standardAt, const std::vector<uint32_t>& frameAt) {
        QByteArray super;
        Put16(super, 4);
        super.append('\0').append('\0');
        Put32(super, repeats);
        super += "00dc";
        super += QByteArray(12, '\0');
        QByteArray standard;
        Put16(standard, 2);
        standard.append('\0').append('\1');
        Put32(standard, uint32_t(frameAt.size()));
        standard += "00dc";
        standard += QByteArray(12, '\0');  // base offset 0, reserved
        for (uint32_t at : frameAt) {
            Put32(standard, at);
            Put32(standard, 24);
        }
        for (uint32_t i = 0; i < repeats; ++i) {
            Put32(super, uint32_t(standardAt));
            Put32(super, uint32_t(standardAt >> 32));
            Put32(super, uint32_t(standard.size() + 8));
            Put32(super, uint32_t(frameAt.size()));
        }
        s.strlExtra = Chunk("indx", super);
        s.afterMovi = Chunk("ix00", standard);
    };
    fill(0, {0, 0});
    QByteArray bytes = BuildAvi(s);
    const qsizetype movi = bytes.indexOf("movi");
    const qsizetype first = bytes.indexOf("00dc", movi);
    const qsizetype second = bytes.indexOf("00dc", first + 8);
    // The standard index lists the frames in the reverse of their file order: frames read in its
    // order show that it was used.
    fill(uint64_t(bytes.indexOf("ix00", movi)), {uint32_t(second + 8), uint32_t(first + 8)});
    bytes = BuildAvi(s);

    tAviReader r;
    ASSERT_EQ(OpenBytes(r, bytes), AVIERR_OK);
    EXPECT_EQ(r.FrameCount(), 2u);
    EXPECT_LE(r.FrameCount(), uint64_t(bytes.size()) / 8);
    QImage frame;
    ASSERT_EQ(r.ReadFrame(0, &frame), AVIERR_OK);
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(0x22, 0x22, 0x22));
    ASSERT_EQ(r.ReadFrame(1, &frame), AVIERR_OK);
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(0x11, 0x11, 0x11));
    EXPECT_EQ(r.ReadFrame(2, &frame), AVIERR_BADPARAM);
}

TEST(AviReader, UnsupportedCompressionCannotBeDecompressed) {
    AviLayout s;
    s.compression = "H264";
    s.frames = {QByteArray(16, 'x')};
    tAviReader r;
    ASSERT_EQ(OpenBytes(r, BuildAvi(s)), AVIERR_OK);
    EXPECT_FALSE(r.CanDecompress());
    QImage frame;
    EXPECT_EQ(r.ReadFrame(0, &frame), AVIERR_UNSUPPORTED);
}

struct Damaged : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("five.avi"));
        tAviWriter* w = AviWriterOpen(file, 40, nullptr);
        w->SegmentLimit = 400;  // continuation chunks too
        for (int i = 0; i < 5; ++i) {
            const QImage frame = Picture(5, 4, i);
            AviWriterAddFrame(w, &frame);
        }
        AviWriterClose(w);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    // Reads every frame; a frame read without error is one of the written ones.
    void ReadAll(const QByteArray& damaged, const std::string& what) {
        tAviReader r;
        if (OpenBytes(r, damaged) != AVIERR_OK) return;
        EXPECT_LE(r.FrameCount(), 5u) << what;
        for (uint32_t i = 0; i < r.FrameCount() + 1; ++i) {
            QImage frame;
            if (r.ReadFrame(i, &frame) != AVIERR_OK) continue;
            EXPECT_EQ(frame.size(), QSize(5, 4)) << what;
        }
    }
    QTemporaryDir dir;
    QByteArray bytes;
};

TEST_F(Damaged, TruncatedFilesGiveErrorsOrTheFramesBeforeTheCut) {
    for (qsizetype cut = 0; cut < bytes.size(); cut += 7)
        ReadAll(bytes.left(cut), "cut at " + std::to_string(cut));
}

TEST(AviReader, ACutRecordingKeepsItsWholeFrames) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cut.avi"));
    tAviWriter* w = AviWriterOpen(file, 40, nullptr);
    for (int i = 0; i < 5; ++i) {
        const QImage frame = Picture(5, 4, i);
        AviWriterAddFrame(w, &frame);
    }
    AviWriterClose(w);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Cut inside the third frame: both indexes are gone, the two whole frames remain.
    const qsizetype frames = bytes.indexOf("movi") + 4;
    tAviReader r;
    ASSERT_EQ(OpenBytes(r, bytes.left(frames + 2 * (8 + 64) + 20)), AVIERR_OK);
    ASSERT_EQ(r.FrameCount(), 2u);
    QImage frame;
    ASSERT_EQ(r.ReadFrame(1, &frame), AVIERR_OK);
    EXPECT_EQ(Rgb(frame), Picture(5, 4, 1));
}

TEST_F(Damaged, CorruptedBytesGiveErrorsNeverACrash) {
    for (qsizetype at = 0; at < bytes.size(); ++at)
        for (char value : {char(0xFF), char(0x00), char(0x80)}) {
            QByteArray damaged = bytes;
            damaged[at] = value;
            ReadAll(damaged, "byte " + std::to_string(at));
        }
}

TEST(AviReader, HugeDeclaredSizesAreRefused) {
    AviLayout s;
    s.width = 100000;
    s.height = 100000;
    s.frames = {QByteArray(64, 'x')};
    tAviReader r;
    ASSERT_EQ(OpenBytes(r, BuildAvi(s)), AVIERR_OK);
    EXPECT_FALSE(r.CanDecompress());
    QImage frame;
    EXPECT_NE(r.ReadFrame(0, &frame), AVIERR_OK);
    // Uncompressed frames shorter than their rows.
    s.width = 8;
    s.height = 8;
    ASSERT_EQ(OpenBytes(r, BuildAvi(s)), AVIERR_OK);
    EXPECT_EQ(r.ReadFrame(0, &frame), AVIERR_BADFORMAT);
}

}  // namespace
