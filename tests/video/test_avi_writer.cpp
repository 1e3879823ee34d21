// The AVI writer: frames read back as written, its result codes and failure latch, files without
// frames, the continuation past a segment's size, and other programs reading what it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "AnotherUser.h"
#include "AviTestSupport.h"
#include "OutsideReaders.h"
#include "TextFile.h"
#include "tAviReader.h"
#include "tAviWriter.h"

using avitest::Picture;
using avitest::Rgb;

namespace {

// A file that fails one write call, the n-th, and takes every other.
class FailOnceFile : public QFile {
public:
    // failingCall counts from 1, because writeData raises calls_ before it compares; 0 matches no
    // call.
    FailOnceFile(const QString& name, int failingCall) : QFile(name), failingCall_(failingCall) {}

protected:
    // The failing call returns -1 without reaching QFile, so nothing of that block gets into the
    // file. calls_ goes on counting and later calls succeed, which lets a test tell the writer's
    // own latch from a device that keeps failing.
    qint64 writeData(const char* data, qint64 size) override {
        if (++calls_ == failingCall_) return -1;
        return QFile::writeData(data, size);
    }

private:
    int failingCall_;
    int calls_ = 0;
};

// GoogleTest builds a new fixture object for each test, so each gets its own temporary folder and
// file names can repeat between tests. The folder goes when the fixture is destroyed.
struct AviWriterTest : ::testing::Test {
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

struct FormatCase {
    QImage::Format format;
    int width;
    int height;
};

TEST_F(AviWriterTest, FramesReadBackAsWritten) {
    // In the first case a row is 3 * 3 = 9 bytes and is stored as 12, while 16 * 3 = 48 needs no
    // padding. Both sides are compared as RGB888, so a different channel order or depth in the
    // picture read back does not matter; Picture's colours are opaque, so dropping alpha loses
    // nothing.
    const FormatCase cases[] = {
        {QImage::Format_RGB888, 3, 2},  // rows padded to four bytes
        {QImage::Format_BGR888, 16, 9},
        {QImage::Format_RGB32, 5, 3},
        {QImage::Format_ARGB32, 2, 7},
    };
    for (const FormatCase& c : cases) {
        const QString file = Path("round.avi");
        tAviWriter* w = AviWriterOpen(file, 40, nullptr);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < 3; ++i) {
            const QImage frame = Picture(c.width, c.height, i, c.format);
            ASSERT_EQ(AviWriterAddFrame(w, &frame), AVIERR_OK);
        }
        // The count is read before the close: these tests do not touch a writer again once
        // AviWriterClose has had it.
        EXPECT_EQ(w->FrameCount, 3u);
        ASSERT_EQ(AviWriterClose(w), AVIERR_OK);

        tAviReader r;
        ASSERT_EQ(r.Open(file), AVIERR_OK);
        ASSERT_TRUE(r.HasVideoStream());
        EXPECT_TRUE(r.CanDecompress());
        EXPECT_EQ(r.Info().Width, uint32_t(c.width));
        EXPECT_EQ(r.Info().Height, uint32_t(c.height));
        EXPECT_EQ(r.Info().Length, 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            QImage back;
            ASSERT_EQ(r.ReadFrame(i, &back), AVIERR_OK);
            EXPECT_EQ(Rgb(back), Rgb(Picture(c.width, c.height, int(i), c.format)))
                << c.format << " frame " << i;
        }
    }
}

TEST_F(AviWriterTest, ScaleIsTheFramePeriodAndRateIsAThousand) {
    const QString file = Path("period.avi");
    tAviWriter* w = AviWriterOpen(file, 100, nullptr);
    const QImage frame = Picture(4, 4, 0);
    ASSERT_EQ(AviWriterAddFrame(w, &frame), AVIERR_OK);
    AviWriterClose(w);
    tAviReader r;
    ASSERT_EQ(r.Open(file), AVIERR_OK);
    // Frames per second are Rate / Scale, here 1000 / 100 = 10. The period given to AviWriterOpen
    // is therefore in milliseconds and is stored undivided.
    EXPECT_EQ(r.Info().Scale, 100u);
    EXPECT_EQ(r.Info().Rate, 1000u);
}

TEST_F(AviWriterTest, OptionsAreCopiedOrZero) {
    uint8_t options[18];
    // The bytes run from 1 to 18, so the last one, Options[17], must be 18. A copy that stopped
    // short of the full block would show there.
    for (int i = 0; i < 18; ++i) options[i] = uint8_t(i + 1);
    tAviWriter* given = AviWriterOpen(Path("a.avi"), 40, options);
    tAviWriter* none = AviWriterOpen(Path("b.avi"), 40, nullptr);
    EXPECT_EQ(given->Options[17], 18);
    EXPECT_EQ(none->Options[17], 0);
    AviWriterClose(given);
    AviWriterClose(none);
}

TEST_F(AviWriterTest, OpenFailsForAFolderThatDoesNotExist) {
    EXPECT_EQ(AviWriterOpen(Path("missing/x.avi"), 40, nullptr), nullptr);
}

TEST_F(AviWriterTest, NoHandleAndUnusablePicturesAreRefusedWithoutLatching) {
    const QImage good = Picture(4, 4, 1);
    EXPECT_EQ(AviWriterAddFrame(nullptr, &good), AVIERR_BADHANDLE);
    EXPECT_EQ(AviWriterClose(nullptr), AVIERR_BADHANDLE);

    const QString file = Path("params.avi");
    tAviWriter* w = AviWriterOpen(file, 40, nullptr);
    const QImage empty;
    const QImage indexed = good.convertToFormat(QImage::Format_Indexed8);
    const QImage other = Picture(8, 4, 2);
    // other differs from good in width with the same depth, and deeper has the same 4x4 size but
    // 32 bits a pixel instead of 24, so the two checks are tested apart. The first accepted frame
    // sets what later ones are measured against, so both must come after good.
    const QImage deeper = Picture(4, 4, 3, QImage::Format_RGB32);
    EXPECT_EQ(AviWriterAddFrame(w, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AviWriterAddFrame(w, &empty), AVIERR_BADPARAM);
    EXPECT_EQ(AviWriterAddFrame(w, &indexed), AVIERR_BADPARAM);
    EXPECT_EQ(AviWriterAddFrame(w, &good), AVIERR_OK);
    // Another size or depth than the first frame's would corrupt the file.
    EXPECT_EQ(AviWriterAddFrame(w, &other), AVIERR_BADPARAM);
    EXPECT_EQ(AviWriterAddFrame(w, &deeper), AVIERR_BADPARAM);
    // A refused picture is the caller's mistake and has written nothing, so unlike a failed write
    // it must leave the writer usable. The next good frame is accepted, and the file ends with
    // exactly the two good ones.
    EXPECT_FALSE(w->Failed);
    EXPECT_EQ(AviWriterAddFrame(w, &good), AVIERR_OK);
    AviWriterClose(w);

    tAviReader r;
    ASSERT_EQ(r.Open(file), AVIERR_OK);
    EXPECT_EQ(r.Info().Length, 2u);
}

TEST_F(AviWriterTest, AfterAFailedWriteLaterFramesAreRefusedAndTheFileKeepsTheEarlierOnes) {
    const QString file = Path("failing.avi");
    // Write calls: the header with the first frame, then one per frame; the fourth frame fails.
    tAviWriter* w = AviWriterOpen(std::make_unique<FailOnceFile>(file, 5), 40, nullptr);
    ASSERT_NE(w, nullptr);
    // By that count the first frame takes calls 1 and 2, the second and third take calls 3 and 4,
    // and the fourth meets the failing call 5.
    std::vector<HRESULT> results;
    for (int i = 0; i < 6; ++i) {
        const QImage frame = Picture(6, 4, i);
        results.push_back(AviWriterAddFrame(w, &frame));
    }
    // The last two frames get AVIERR_ERROR although the file would take their writes again, so the
    // refusal comes from the latch. FrameCount stays at 3 because the failed frame is not counted,
    // and the close can still finish the file for those three.
    EXPECT_EQ(results, (std::vector<HRESULT>{AVIERR_OK, AVIERR_OK, AVIERR_OK, AVIERR_FILEWRITE, AVIERR_ERROR,
                                             AVIERR_ERROR}));
    EXPECT_TRUE(w->Failed);
    EXPECT_EQ(w->FrameCount, 3u);
    ASSERT_EQ(AviWriterClose(w), AVIERR_OK);

    tAviReader r;
    ASSERT_EQ(r.Open(file), AVIERR_OK);
    ASSERT_EQ(r.Info().Length, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        QImage back;
        ASSERT_EQ(r.ReadFrame(i, &back), AVIERR_OK);
        EXPECT_EQ(Rgb(back), Picture(6, 4, int(i)));
    }
}

TEST_F(AviWriterTest, ClosingWithoutFramesLeavesNoStream) {
    const QString file = Path("empty.avi");
    tAviWriter* w = AviWriterOpen(file, 40, nullptr);
    // AviWriterOpen is told no picture size, so without a first frame there is nothing to describe
    // a stream with. The close must still succeed and leave a file that the reader opens as an AVI
    // with zero streams.
    ASSERT_EQ(AviWriterClose(w), AVIERR_OK);
    tAviReader r;
    ASSERT_EQ(r.Open(file), AVIERR_OK);
    EXPECT_FALSE(r.HasVideoStream());
    EXPECT_EQ(r.Info().Streams, 0u);
    EXPECT_EQ(r.FrameCount(), 0u);
}

TEST_F(AviWriterTest, PastTheSegmentSizeTheFileContinues) {
    const QString file = Path("long.avi");
    tAviWriter* w = AviWriterOpen(file, 40, nullptr);
    w->SegmentLimit = 64 * 1024;  // as 1 GiB does for a real recording
    // A frame takes 32 * 24 * 3 = 2304 bytes and an 8-byte chunk header, so 100 of them need
    // 231200 bytes. Segments of 65536 bytes hold at most 28 frames, which makes at least four
    // segments and so at least three "AVIX" continuations.
    for (int i = 0; i < 100; ++i) {
        const QImage frame = Picture(32, 24, i);
        ASSERT_EQ(AviWriterAddFrame(w, &frame), AVIERR_OK) << i;
    }
    EXPECT_GT(w->Segments.size(), 3u);
    for (const tAviWriter::Segment& s : w->Segments) {
        // This measures from the segment's RIFF start to the end of its last frame: offset is
        // where the chunk begins, 8 is its header and size its data. Calling back() relies on
        // every segment holding at least one frame.
        const uint64_t size = (s.frames.back().offset + 8 + s.frames.back().size) - s.riffStart;
        EXPECT_LE(size, w->SegmentLimit);
    }
    ASSERT_EQ(AviWriterClose(w), AVIERR_OK);

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_GT(bytes.count("AVIX"), 2);

    tAviReader r;
    ASSERT_EQ(r.Open(file), AVIERR_OK);
    ASSERT_EQ(r.Info().Length, 100u);
    // With at most 28 frames in a segment, frames 37 and 99 lie past the first one, so reading
    // them shows that the reader follows the index across continuations.
    for (uint32_t i : {0u, 1u, 37u, 99u}) {
        QImage back;
        ASSERT_EQ(r.ReadFrame(i, &back), AVIERR_OK);
        EXPECT_EQ(Rgb(back), Picture(32, 24, int(i))) << i;
    }
}

// The device fills while a recording is made (the writer's n-th write fails, later ones find no room
// past what the file holds). A new file keeps the frames written before as a playable file, which
// our reader and ffprobe read whole; a recording over an older file is dropped and the older one
// stays as it was.
TEST_F(AviWriterTest, ARecordingThatFillsTheDeviceKeepsItsFramesOrTheOldFile) {
    const QString ffprobe = outside::FindReader({QStringLiteral("ffprobe")});
    ASSERT_FALSE(ffprobe.isEmpty()) << outside::MissingReader(QStringLiteral("ffprobe")).toStdString();
    // A failed ASSERT returns from the test at once. The destructor lifts the limit on that path
    // too; otherwise it would stay set for later tests in the same process.
    struct Restore {
        ~Restore() { textfile::NoRoomFromWrite(0); }
    } restore;
    const QString older = Path("older.avi");
    {
        tAviWriter* w = AviWriterOpen(older, 40, nullptr);
        const QImage frame = Picture(64, 48, 9);
        ASSERT_EQ(AviWriterAddFrame(w, &frame), AVIERR_OK);
        ASSERT_EQ(AviWriterClose(w), AVIERR_OK);
    }
    QFile olderFile(older);
    ASSERT_TRUE(olderFile.open(QIODevice::ReadOnly));
    const QByteArray olderBytes = olderFile.readAll();
    olderFile.close();
    // The limits stop the recording at different depths, from its very start to well into it. All
    // lie below the 40 frames tried, and the check on written below confirms that the device did
    // fill during the recording.
    for (const int full : {2, 7, 30, 31}) {
        for (const QString& file : {Path("new.avi"), older}) {
            SCOPED_TRACE(file.toStdString() + " full at write " + std::to_string(full));
            // The new file of an earlier pass is removed so that the count of files below is
            // exact. The limit is set after this and before the open, so that it covers the
            // writer's whole work.
            QFile::remove(Path("new.avi"));
            textfile::NoRoomFromWrite(full, dir.path());
            tAviWriter* w = AviWriterOpen(file, 40, nullptr);
            ASSERT_NE(w, nullptr);
            int written = 0;
            for (int i = 0; i < 40; ++i) {
                const QImage frame = Picture(64, 48, i);
                const HRESULT result = AviWriterAddFrame(w, &frame);
                if (result != AVIERR_OK) {
                    EXPECT_EQ(result, AVIERR_FILEWRITE);
                    EXPECT_EQ(w->File->errorString(), QStringLiteral("Нет свободного места на устройстве."));
                    // The loop stops at the first failure, since a further frame would meet the
                    // latch and get AVIERR_ERROR instead of AVIERR_FILEWRITE.
                    break;
                }
                ++written;
            }
            ASSERT_LT(written, 40);
            QString error;
            const HRESULT closed = AviWriterClose(w, &error);
            textfile::NoRoomFromWrite(0);
            // Hidden files are counted so that a leftover temporary file shows up. One file means
            // that just older.avi is there; two mean older.avi and the new recording.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                      file == older || written == 0 ? 1 : 2);
            // A new file without a single whole frame is treated like a recording over an older
            // one: the close reports the write error and nothing of the recording stays. olderFile
            // is opened again by name, so it reads whatever now stands at that path.
            if (file == older || written == 0) {
                EXPECT_EQ(closed, AVIERR_FILEWRITE);
                EXPECT_EQ(error,
                          QStringLiteral("Ошибка записи в файл \"%1\". Нет свободного места на устройстве.")
                              .arg(file));
                ASSERT_TRUE(olderFile.open(QIODevice::ReadOnly));
                EXPECT_TRUE(olderFile.readAll() == olderBytes);
                olderFile.close();
                continue;
            }
            ASSERT_EQ(closed, AVIERR_OK) << error.toStdString();
            tAviReader r;
            ASSERT_EQ(r.Open(file), AVIERR_OK);
            ASSERT_EQ(r.Info().Length, uint32_t(written));
            for (const int i : {0, written - 1}) {
                QImage back;
                ASSERT_EQ(r.ReadFrame(uint32_t(i), &back), AVIERR_OK);
                EXPECT_EQ(Rgb(back), Picture(64, 48, i)) << i;
            }
            const QJsonObject probe = outside::ProbeVideo(ffprobe, file, &error);
            ASSERT_FALSE(probe.isEmpty()) << error.toStdString();
            const QJsonArray streams = probe[QStringLiteral("streams")].toArray();
            ASSERT_EQ(streams.size(), 1);
            EXPECT_EQ(streams[0].toObject()[QStringLiteral("nb_read_frames")].toString(),
                      QString::number(written));
        }
    }
}

// A recording over an old one in a shared folder (written in place) killed at each step of its way, as
// a power cut would: after its header, between frames, while it writes its index. The start after it
// (PutBackKept) gives back a file that plays: the old recording whole, or the new one once its close
// went through.
TEST_F(AviWriterTest, ARecordingInPlaceKilledAnywhereLeavesOneThatPlays) {
    if (::geteuid() != 0) GTEST_SKIP() << "the folder is made unwritable for another user as root only";
    QTemporaryDir keptDir;
    ::chmod(QFile::encodeName(keptDir.path()).constData(), 01777);
    // The variable is set before the fork, so the child that records and the parent that later
    // calls PutBackKept use the same folder.
    qputenv("TARVEL_TEST_KEPT", QFile::encodeName(keptDir.path()));
    struct Restore {
        ~Restore() { qunsetenv("TARVEL_TEST_KEPT"); }
    } restore;
    const QString folder = Path("shared");
    // The folder belongs to root, so the other user cannot create or rename files in it, while
    // lesson.avi itself is opened to everyone further down. That leaves writing in place as the
    // way to record. The temporary folder above it gets 0755 because QTemporaryDir makes it for
    // its owner alone.
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString file = QDir(folder).filePath(QStringLiteral("lesson.avi"));
    // The result is a plain bool because the child turns it into its exit code. A refused frame
    // just ends the loop, and the close decides whether the recording counts as saved.
    auto record = [&](int frames, int first) {
        tAviWriter* w = AviWriterOpen(file, 40, nullptr);
        if (!w) return false;
        for (int i = 0; i < frames; ++i) {
            const QImage frame = Picture(64, 48, first + i);
            if (AviWriterAddFrame(w, &frame) != AVIERR_OK) break;
        }
        return AviWriterClose(w) == AVIERR_OK;
    };
    bool saved = false;
    // Each pass lets the child get one step further before it is killed. The loop ends with the
    // first pass in which the child finishes by itself; the bound of 60 keeps it from running on
    // if that does not happen.
    for (int stop = 1; !saved; ++stop) {
        SCOPED_TRACE(stop);
        ASSERT_LT(stop, 60);
        QFile::remove(file);
        ASSERT_TRUE(record(4, 0));
        ::chmod(QFile::encodeName(file).constData(), 0666);
        const pid_t child = ::fork();
        if (child == 0) {
            // The object needs a name so that it lasts through the whole recording; an unnamed one
            // would be destroyed at the end of its own statement. The child leaves by _exit, which
            // runs no destructors, so it does not delete the temporary folders that the parent
            // still uses.
            const AnotherUser user;
            textfile::SetStepSeam(0, 1, stop);
            ::_exit(record(8, 100) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A normal exit means the recording ran to its end, and it must then report success. Any
        // other end must be SIGKILL, so that a crash in the writer is not taken for the planned
        // stop.
        saved = WIFEXITED(status);
        if (saved) EXPECT_EQ(WEXITSTATUS(status), 0);
        else EXPECT_EQ(WTERMSIG(status), SIGKILL);
        // This runs in the parent once the child is gone, as the next start of the program would.
        // The kept folder must be empty afterwards, whether the old recording was put back or the
        // new one stands.
        textfile::PutBackKept();
        EXPECT_EQ(QDir(keptDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        tAviReader r;
        ASSERT_EQ(r.Open(file), AVIERR_OK);
        const uint32_t frames = r.Info().Length;
        ASSERT_TRUE(frames == 4 || frames == 8) << frames;
        EXPECT_EQ(frames == 8, saved);
        QImage back;
        ASSERT_EQ(r.ReadFrame(frames - 1, &back), AVIERR_OK);
        // The last frame tells the recordings apart by content as well as by length: the old one
        // has seeds 0 to 3, the new one 100 to 107.
        EXPECT_EQ(Rgb(back), Picture(64, 48, frames == 8 ? 107 : 3));
    }
}

// Other programs read what the writer makes: ffprobe sees one uncompressed video stream, its size,
// rate, duration and every frame, also of a file continued past its first segment.
TEST_F(AviWriterTest, FfprobeReadsTheFile) {
    const QString ffprobe = outside::FindReader({QStringLiteral("ffprobe")});
    ASSERT_FALSE(ffprobe.isEmpty()) << outside::MissingReader(QStringLiteral("ffprobe")).toStdString();
    // A frame takes 64 * 48 * 3 + 8 = 9224 bytes. Twelve of them fit easily into 1 GiB, while
    // 20000 bytes hold at most two, so the second file has at least six segments.
    for (const uint64_t limit : {uint64_t(1) << 30, uint64_t(20000)}) {
        const QString file = Path(limit > 100000 ? "probe.avi" : "probe-long.avi");
        tAviWriter* w = AviWriterOpen(file, 40, nullptr);
        w->SegmentLimit = limit;
        for (int i = 0; i < 12; ++i) {
            const QImage frame = Picture(64, 48, i);
            ASSERT_EQ(AviWriterAddFrame(w, &frame), AVIERR_OK);
        }
        AviWriterClose(w);
        QString error;
        const QJsonObject probe = outside::ProbeVideo(ffprobe, file, &error);
        ASSERT_FALSE(probe.isEmpty()) << error.toStdString();
        const QJsonArray streams = probe[QStringLiteral("streams")].toArray();
        ASSERT_EQ(streams.size(), 1) << limit;
        const QJsonObject stream = streams[0].toObject();
        EXPECT_EQ(stream[QStringLiteral("codec_type")].toString(), QStringLiteral("video"));
        EXPECT_EQ(stream[QStringLiteral("codec_name")].toString(), QStringLiteral("rawvideo"));
        EXPECT_EQ(stream[QStringLiteral("width")].toInt(), 64);
        EXPECT_EQ(stream[QStringLiteral("height")].toInt(), 48);
        // A period of 40 ms gives 1000 / 40 = 25 frames a second.
        EXPECT_EQ(stream[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("25/1"));
        EXPECT_EQ(stream[QStringLiteral("nb_read_frames")].toString(), QStringLiteral("12")) << limit;
        // Twelve frames of 40 ms last 0.48 s. For the long file this holds only if the frames of
        // its continuations are counted too. ffprobe gives the duration as a string in its JSON,
        // hence the conversion.
        EXPECT_DOUBLE_EQ(stream[QStringLiteral("duration")].toString().toDouble(), 0.48) << limit;
    }
}

}  // namespace
