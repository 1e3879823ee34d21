#pragma once
// Reads the frames of an AVI file one at a time: our own recordings (uncompressed 24- and 32-bit
// key frames, with the OpenDML continuation) and Motion JPEG videos. Every size, offset and index
// entry is checked against the file, so a damaged file gives an error code, never a crash.
#include <QIODevice>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "AviCodes.h"

// What the file says about itself, taken from its video stream.
struct tAviFileInfo {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Scale = 0;  // rate / scale frames per second
    uint32_t Rate = 0;
    uint32_t Length = 0;  // frames
    uint32_t Streams = 0;
    uint32_t SuggestedBufferSize = 0;
};

class tAviReader {
public:
    // AVIERR_FILEOPEN when the file cannot be opened, AVIERR_FILEREAD when it cannot be read,
    // AVIERR_BADFORMAT when it is no AVI file or its headers are broken.
    HRESULT Open(const QString& fileName);
    HRESULT Open(std::unique_ptr<QIODevice> device);

    const tAviFileInfo& Info() const { return info_; }
    bool HasVideoStream() const { return videoStream_ >= 0; }
    // The stream's frames are ones this reader decodes.
    bool CanDecompress() const;
    uint32_t FrameCount() const { return uint32_t(frames_.size()); }
    // The frame as an upright picture: AVIERR_BADPARAM for an index past the end, AVIERR_FILEREAD
    // when its bytes lie outside the file, AVIERR_NODATA when no frame has any data,
    // AVIERR_BADFORMAT when they do not decode.
    HRESULT ReadFrame(uint32_t index, QImage* frame);

    // The largest picture read: 8192 pixels a side, 32 megapixels.
    static constexpr uint32_t kMaxSide = 8192;
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 25;

private:
    struct Frame {
        uint64_t data;  // file position of the frame's bytes
        uint32_t size;
    };
    struct List {
        uint64_t data;  // first chunk inside the list
        uint64_t end;
    };
    HRESULT ParseHeaderList(uint64_t pos, uint64_t end);
    bool ReadAt(uint64_t pos, void* out, uint64_t size);
    bool ChunkAt(uint64_t pos, uint32_t* id, uint32_t* size);
    bool IndexFromSuperIndex();
    bool IndexFromOldIndex();
    void IndexByScanning(uint64_t pos, uint64_t end, int depth);
    bool IsVideoChunk(uint32_t id) const;

    std::unique_ptr<QIODevice> file_;
    uint64_t fileSize_ = 0;
    tAviFileInfo info_;
    int videoStream_ = -1;
    uint32_t streamLength_ = 0;
    uint32_t avihMicroSecPerFrame_ = 0;
    // The video stream's format.
    int32_t bmWidth_ = 0;
    int32_t bmHeight_ = 0;
    uint16_t bitCount_ = 0;
    uint32_t compression_ = 0;
    QByteArray superIndex_;
    QByteArray oldIndex_;
    std::vector<List> movi_;
    std::vector<Frame> frames_;
    QByteArray buffer_;
};
