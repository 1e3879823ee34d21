#pragma once
// Writes an uncompressed AVI video one frame at a time: open a file, add frames, close it. Every
// frame is a device-independent key frame of the first frame's size and depth; the stream's scale is
// the frame period in milliseconds and its rate 1000. Past 1 GiB the file continues in OpenDML
// extension chunks, so long recordings stay readable.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "AviCodes.h"

class QImage;

struct tAviWriter {
    std::unique_ptr<QIODevice> File;
    std::array<uint8_t, 18> Options{};
    int32_t FramePeriod = 0;        // ms; the stream's scale, with the rate fixed at 1000
    void* AuxStream = nullptr;      // kept for the second stream of the format; nothing creates it
    bool Stream = false;            // the video stream exists (made with the first frame)
    bool CompressedStream = false;  // its key-frame format is set (with the first frame)
    uint32_t FrameCount = 0;        // frames written, the index of the next frame
    bool Failed = false;            // set by the first failing write; later frames are refused

    // The format fixed by the first frame.
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    uint32_t ImageSize = 0;
    // A segment (the first RIFF chunk or one continuation) ends before it would pass this size.
    uint64_t SegmentLimit = uint64_t(1) << 30;

    struct Entry {
        uint64_t offset;  // file position of the frame's chunk header
        uint32_t size;    // data bytes
    };
    struct Segment {
        uint64_t riffStart = 0;
        uint64_t moviStart = 0;  // position of the movi list's header
        std::vector<Entry> frames;
        uint64_t indexStart = 0;  // the segment's standard index chunk, once written
        uint32_t indexSize = 0;
    };
    std::vector<Segment> Segments;
    uint64_t End = 0;  // where the next chunk goes: behind the last frame written whole
    QByteArray Buffer;
};

// Opens a new file that takes the place of the file of that name only when closed (a
// textfile::tReplacingFile: the old file stays as it was until then); null when it cannot be made,
// with the box's text in *error when given, and *another set where another file would do (the old
// file, to be written in place, could not be kept meanwhile). options: 18 bytes copied into the
// handle, or null for zeros.
tAviWriter* AviWriterOpen(const QString& fileName, int32_t framePeriod, const void* options,
                          QString* error = nullptr, bool* another = nullptr);
// The same over a device of the caller's, which the handle takes over (open or not).
tAviWriter* AviWriterOpen(std::unique_ptr<QIODevice> device, int32_t framePeriod, const void* options);
// 0, AVIERR_BADHANDLE without a handle, AVIERR_BADPARAM for a null picture, one of no 24- or 32-bit
// RGB form, or one of another size or depth than the first frame (refused, the writer stays
// usable), AVIERR_ERROR after a failed write, or the failing write's AVIERR_FILEWRITE.
HRESULT AviWriterAddFrame(tAviWriter* writer, const QImage* bitmap);
// Finalises the file with the frames written whole and frees the handle: 0, or AVIERR_BADHANDLE. A
// file opened by its name then takes the old file's place; a recording whose write failed is kept
// with the frames written whole before the failure (the room for its index is kept on the device as
// frames are added), unless it was to replace an old file: then, as where no frame was written whole
// or the finishing writes fail, it is dropped, the old file stays as it was, and the result is
// AVIERR_FILEWRITE with the box's text in *error when given.
HRESULT AviWriterClose(tAviWriter* writer, QString* error = nullptr);
