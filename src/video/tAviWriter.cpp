#include "tAviWriter.h"

#include <QFile>
#include <QImage>
#include <cstring>

#include "Exceptions.h"
#include "RiffBytes.h"
#include "TextFile.h"

namespace {

using riff::Builder;

constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAviifKeyFrame = 0x10;
// Room for one standard index per segment: 256 segments of up to 1 GiB.
constexpr int kSuperIndexEntries = 256;
constexpr int kSuperIndexBytes = 24 + 16 * kSuperIndexEntries;
constexpr int kDmlhBytes = 248;
// The header written with the first frame: RIFF, hdrl (avih, strl with strh, strf and the super
// index, odml with dmlh); the movi list follows it.
constexpr int kStrlBytes = 4 + (8 + 56) + (8 + 40) + (8 + kSuperIndexBytes);
constexpr int kOdmlBytes = 4 + 8 + kDmlhBytes;
constexpr int kHdrlBytes = 4 + (8 + 56) + (8 + kStrlBytes) + (8 + kOdmlBytes);
constexpr uint64_t kHeaderBytes = 12 + 8 + kHdrlBytes;

int BitCountOf(const QImage& image) {
    switch (image.format()) {
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
            return 24;
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return 32;
        default:
            return 0;
    }
}

uint32_t Stride(int width, int bitCount) {
    return (uint32_t(width) * uint32_t(bitCount) / 8 + 3) & ~3u;
}

void Avih(Builder& b, const tAviWriter& w, bool withStream) {
    b.Tag("avih");
    b.U32(56);
    b.U32(uint32_t(w.FramePeriod) * 1000);  // microseconds per frame
    b.U32(w.FramePeriod > 0 ? uint32_t(uint64_t(w.ImageSize) * 1000 / uint32_t(w.FramePeriod)) : 0);
    b.U32(0);  // padding granularity
    b.U32(withStream ? kAvifHasIndex : 0);
    b.U32(w.Segments.empty() ? 0 : uint32_t(w.Segments.front().frames.size()));  // frames of the first RIFF
    b.U32(0);                                                                    // initial frames
    b.U32(withStream ? 1 : 0);
    b.U32(w.ImageSize);
    b.U32(uint32_t(w.Width));
    b.U32(uint32_t(w.Height));
    b.Zeros(16);
}

QByteArray Header(const tAviWriter& w, uint64_t riffSize) {
    QByteArray out;
    out.reserve(int(kHeaderBytes));
    Builder b(out);
    b.Tag("RIFF");
    b.U32(uint32_t(riffSize));
    b.Tag("AVI ");
    b.Tag("LIST");
    b.U32(kHdrlBytes);
    b.Tag("hdrl");
    Avih(b, w, true);
    b.Tag("LIST");
    b.U32(kStrlBytes);
    b.Tag("strl");
    b.Tag("strh");
    b.U32(56);
    b.Tag("vids");
    b.U32(0);                        // handler
    b.U32(0);                        // flags
    b.U16(0);                        // priority
    b.U16(0);                        // language
    b.U32(0);                        // initial frames
    b.U32(uint32_t(w.FramePeriod));  // scale
    b.U32(1000);                     // rate
    b.U32(0);                        // start
    b.U32(w.FrameCount);             // length
    b.U32(w.ImageSize);              // suggested buffer size
    b.U32(0);                        // quality
    b.U32(0);                        // sample size
    b.U16(0);
    b.U16(0);
    b.U16(uint16_t(w.Width));
    b.U16(uint16_t(w.Height));
    b.Tag("strf");
    b.U32(40);
    b.U32(40);
    b.U32(uint32_t(w.Width));
    b.U32(uint32_t(w.Height));  // positive: rows bottom-up
    b.U16(1);
    b.U16(uint16_t(w.BitCount));
    b.U32(0);  // uncompressed
    b.U32(w.ImageSize);
    b.Zeros(16);
    // The super index: one entry per segment whose standard index is written.
    b.Tag("indx");
    b.U32(kSuperIndexBytes);
    b.U16(4);  // longs per entry
    b.U8(0);
    b.U8(0);  // index of indexes
    int used = 0;
    for (const tAviWriter::Segment& s : w.Segments) used += s.indexSize ? 1 : 0;
    b.U32(uint32_t(used));
    b.Tag("00db");
    b.Zeros(12);
    int written = 0;
    for (const tAviWriter::Segment& s : w.Segments) {
        if (!s.indexSize) continue;
        b.U64(s.indexStart);
        b.U32(s.indexSize);
        b.U32(uint32_t(s.frames.size()));
        ++written;
    }
    b.Zeros(16 * (kSuperIndexEntries - written));
    b.Tag("LIST");
    b.U32(kOdmlBytes);
    b.Tag("odml");
    b.Tag("dmlh");
    b.U32(kDmlhBytes);
    b.U32(w.FrameCount);
    b.Zeros(kDmlhBytes - 4);
    return out;
}

bool WriteAt(QIODevice& d, uint64_t pos, const QByteArray& bytes) {
    return d.seek(qint64(pos)) && d.write(bytes) == bytes.size();
}

QByteArray U32Bytes(uint32_t v) {
    QByteArray out;
    Builder(out).U32(v);
    return out;
}

QByteArray ListHeader(const char (&list)[5], uint32_t size, const char (&kind)[5]) {
    QByteArray out;
    Builder b(out);
    b.Tag(list);
    b.U32(size);
    b.Tag(kind);
    return out;
}

// Bytes a segment's trailer takes: its standard index, and for the first segment the old index too.
uint64_t TrailerBytes(size_t segment, size_t frames) {
    return 8 + 24 + 8 * uint64_t(frames) + (segment == 0 ? 8 + 16 * uint64_t(frames) : 0);
}

// Writes the standard index (and for the first segment the old index) at End and closes the
// segment's movi list and RIFF chunk.
bool FinishSegment(tAviWriter& w) {
    QIODevice& d = *w.File;
    tAviWriter::Segment& s = w.Segments.back();
    const bool first = w.Segments.size() == 1;
    QByteArray out;
    Builder b(out);
    b.Tag("ix00");
    b.U32(uint32_t(24 + 8 * s.frames.size()));
    b.U16(2);
    b.U8(0);
    b.U8(1);  // index of chunks
    b.U32(uint32_t(s.frames.size()));
    b.Tag("00db");
    b.U64(s.moviStart);
    b.U32(0);
    for (const tAviWriter::Entry& e : s.frames) {
        b.U32(uint32_t(e.offset + 8 - s.moviStart));
        b.U32(e.size);
    }
    const uint64_t indexStart = w.End;
    const uint64_t moviEnd = indexStart + uint64_t(out.size());
    if (first) {
        b.Tag("idx1");
        b.U32(uint32_t(16 * s.frames.size()));
        for (const tAviWriter::Entry& e : s.frames) {
            b.Tag("00db");
            b.U32(kAviifKeyFrame);
            b.U32(uint32_t(e.offset - (s.moviStart + 8)));
            b.U32(e.size);
        }
    }
    if (!WriteAt(d, indexStart, out)) return false;
    s.indexStart = indexStart;
    s.indexSize = uint32_t(8 + 24 + 8 * s.frames.size());
    w.End = indexStart + uint64_t(out.size());
    return WriteAt(d, s.moviStart + 4, U32Bytes(uint32_t(moviEnd - s.moviStart - 8))) &&
           WriteAt(d, s.riffStart + 4, U32Bytes(uint32_t(w.End - s.riffStart - 8))) && d.seek(qint64(w.End));
}

bool StartSegment(tAviWriter& w) {
    tAviWriter::Segment s;
    s.riffStart = w.End;
    QByteArray out = ListHeader("RIFF", 4, "AVIX");
    s.moviStart = w.End + 12;
    out += ListHeader("LIST", 4, "movi");
    if (!WriteAt(*w.File, w.End, out)) return false;
    w.End += uint64_t(out.size());
    w.Segments.push_back(std::move(s));
    return true;
}

// The frame's pixels as a device-independent bitmap: rows bottom-up, blue-green-red, each row padded
// to four bytes; behind the chunk header already in the buffer.
void PackRows(const QImage& image, int bitCount, uint32_t stride, char* out) {
    const int w = image.width();
    const int h = image.height();
    for (int y = 0; y < h; ++y) {
        const uchar* src = image.constScanLine(h - 1 - y);
        auto* dst = reinterpret_cast<uchar*>(out + size_t(y) * stride);
        if (bitCount == 32) {
            std::memcpy(dst, src, size_t(w) * 4);  // already blue, green, red, unused in memory
        } else if (image.format() == QImage::Format_BGR888) {
            std::memcpy(dst, src, size_t(w) * 3);
        } else {
            for (int x = 0; x < w; ++x, src += 3, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
        const uint32_t used = uint32_t(w) * uint32_t(bitCount) / 8;
        if (stride > used) std::memset(out + size_t(y) * stride + used, 0, stride - used);
    }
}

// The room up to end kept on the device for a file the writer replaces by name, so that the index
// written at the close fits after a frame that did not.
bool Reserve(tAviWriter& w, uint64_t end) {
    auto* file = dynamic_cast<textfile::tReplacingFile*>(w.File.get());
    return !file || file->Reserve(qint64(end));
}

HRESULT Fail(tAviWriter& w, HRESULT code) {
    w.Failed = true;
    return code;
}

}  // namespace

tAviWriter* AviWriterOpen(std::unique_ptr<QIODevice> device, int32_t framePeriod, const void* options) {
    if (!device) return nullptr;
    if (!device->isOpen() && !device->open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
    auto* w = new tAviWriter;
    w->File = std::move(device);
    if (options) std::memcpy(w->Options.data(), options, w->Options.size());
    w->FramePeriod = framePeriod;
    return w;
}

tAviWriter* AviWriterOpen(const QString& fileName, int32_t framePeriod, const void* options, QString* error,
                          bool* another) {
    if (another) *another = false;
    try {
        return AviWriterOpen(std::make_unique<textfile::tReplacingFile>(fileName), framePeriod, options);
    } catch (const textfile::EOldFileNotKept& e) {
        if (error) *error = e.Message();
        if (another) *another = true;
        return nullptr;
    } catch (const Exception& e) {
        if (error) *error = e.Message();
        return nullptr;
    }
}

HRESULT AviWriterAddFrame(tAviWriter* w, const QImage* bitmap) {
    if (!w) return AVIERR_BADHANDLE;
    const int bitCount = bitmap && !bitmap->isNull() ? BitCountOf(*bitmap) : 0;
    if (!bitCount) return AVIERR_BADPARAM;
    if (w->Failed) return AVIERR_ERROR;
    // Every frame shares the format written with the first; another one would corrupt the file.
    if (w->Stream &&
        (bitmap->width() != w->Width || bitmap->height() != w->Height || bitCount != w->BitCount))
        return AVIERR_BADPARAM;

    if (!w->Stream) {
        if (bitmap->width() > 0xFFFF || bitmap->height() > 0xFFFF) return AVIERR_BADPARAM;
        w->Width = bitmap->width();
        w->Height = bitmap->height();
        w->BitCount = bitCount;
        w->ImageSize = Stride(w->Width, bitCount) * uint32_t(w->Height);
        tAviWriter::Segment first;
        first.moviStart = kHeaderBytes;
        w->Segments.push_back(first);
        QByteArray head = Header(*w, 0);
        head += ListHeader("LIST", 4, "movi");
        if (!Reserve(*w, uint64_t(head.size()) + 8 + uint64_t(w->ImageSize) + TrailerBytes(0, 1)) ||
            !WriteAt(*w->File, 0, head))
            return Fail(*w, AVIERR_FILEWRITE);
        w->End = uint64_t(head.size());
        w->Stream = true;
        w->CompressedStream = true;
    }

    const uint64_t chunk = 8 + uint64_t(w->ImageSize);
    tAviWriter::Segment* s = &w->Segments.back();
    const size_t segment = w->Segments.size() - 1;
    const uint64_t grown = w->End + chunk - s->riffStart + TrailerBytes(segment, s->frames.size() + 1);
    if (!s->frames.empty() && grown > w->SegmentLimit) {
        if (w->Segments.size() >= size_t(kSuperIndexEntries)) return Fail(*w, AVIERR_FILEWRITE);
        // The segment's index (its room already kept), the next segment's lists, the frame and the
        // next segment's index.
        const uint64_t next = w->End + TrailerBytes(segment, s->frames.size()) + 24;
        if (!Reserve(*w, next + chunk + TrailerBytes(segment + 1, 1)) || !FinishSegment(*w) ||
            !StartSegment(*w))
            return Fail(*w, AVIERR_FILEWRITE);
        s = &w->Segments.back();
    } else if (!Reserve(*w, w->End + chunk + TrailerBytes(segment, s->frames.size() + 1))) {
        return Fail(*w, AVIERR_FILEWRITE);
    }

    w->Buffer.resize(qsizetype(chunk));
    char* out = w->Buffer.data();
    std::memcpy(out, "00db", 4);
    const uint32_t size = w->ImageSize;
    for (int i = 0; i < 4; ++i) out[4 + i] = char(size >> (8 * i));
    PackRows(*bitmap, bitCount, Stride(w->Width, bitCount), out + 8);
    if (w->File->pos() != qint64(w->End) && !w->File->seek(qint64(w->End))) return Fail(*w, AVIERR_FILEWRITE);
    if (w->File->write(w->Buffer) != w->Buffer.size()) return Fail(*w, AVIERR_FILEWRITE);
    s->frames.push_back({w->End, size});
    w->End += chunk;
    ++w->FrameCount;
    return AVIERR_OK;
}

HRESULT AviWriterClose(tAviWriter* w, QString* error) {
    if (!w) return AVIERR_BADHANDLE;
    QIODevice& d = *w->File;
    auto* replacing = dynamic_cast<textfile::tReplacingFile*>(&d);
    size_t frames = 0;
    for (const tAviWriter::Segment& s : w->Segments) frames += s.frames.size();
    // A recording that failed keeps the frames written whole as a file of its own; over an old file
    // it is dropped and the old one stays whole.
    const bool kept =
        !w->Failed || !replacing || (frames > 0 && !replacing->Replaces() && replacing->Resume());
    bool finished = false;
    if (!kept) {
        // Nothing is finished: the new file is dropped.
    } else if (!w->Stream) {
        // No frame came: the file holds no stream.
        QByteArray out;
        Builder b(out);
        b.Tag("RIFF");
        b.U32(4 + 8 + 4 + 64 + 12 + 8);
        b.Tag("AVI ");
        b.Tag("LIST");
        b.U32(4 + 64);
        b.Tag("hdrl");
        Avih(b, *w, false);
        b.Tag("LIST");
        b.U32(4);
        b.Tag("movi");
        b.Tag("idx1");
        b.U32(0);
        // A header that failed with the first frame leaves nothing worth keeping.
        finished = !w->Failed && WriteAt(d, 0, out);
    } else if (FinishSegment(*w)) {
        // The header again with the counts, the super index and the first RIFF chunk's size.
        const uint64_t firstEnd = w->Segments.size() > 1 ? w->Segments[1].riffStart : w->End;
        finished = WriteAt(d, 0, Header(*w, firstEnd - 8));
    }
    HRESULT result = AVIERR_OK;
    if (auto* file = replacing) {
        // The recording takes the old file's place once finished; a frame that failed half-way
        // leaves nothing behind the last whole one.
        try {
            if (!finished || (w->Stream && !file->Truncate(qint64(w->End)))) {
                // The old file is put back first: the failure tells whether it could be.
                file->Drop();
                throw EStreamError(file->Failure());
            }
            file->Commit();
        } catch (const Exception& e) {
            if (error) *error = e.Message();
            result = AVIERR_FILEWRITE;
        }
    } else if (auto* file = qobject_cast<QFileDevice*>(&d)) {
        // A frame that failed half-way leaves bytes behind the last whole one.
        file->flush();
        if (w->Stream && file->size() > qint64(w->End)) file->resize(qint64(w->End));
    }
    d.close();
    delete w;
    return result;
}
