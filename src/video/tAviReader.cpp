/*
 * Turns an AVI file into a table of frame positions and decodes single frames from it on request.
 * Open walks the RIFF segments, has ParseHeaderList take the stream's format, and collects the
 * movi lists and the index bytes on the way. The table then comes from the first source that holds
 * up: the OpenDML super index, the old idx1 index, or a scan of the movi chunks. ReadFrame works
 * from that table and format, so it has nothing to serve until Open has succeeded.
 */
#include "tAviReader.h"

#include <QFile>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include <jpeglib.h>

#include "RiffBytes.h"

namespace {

using riff::FourCC;
using riff::Get16;
using riff::Get32;
using riff::Get64;

constexpr uint32_t kRiff = FourCC("RIFF");
constexpr uint32_t kList = FourCC("LIST");
// Header lists and single index chunks are read whole; no sound file of ours comes near this.
constexpr uint64_t kMaxHeaderBytes = 1 << 20;
// A larger idx1 chunk is passed over; a larger standard index makes the whole super index fail.
constexpr uint64_t kMaxIndexBytes = uint64_t(256) << 20;
constexpr uint64_t kMaxFrameBytes = uint64_t(256) << 20;
// Bounds the recursion, so that deep nesting in a damaged file cannot exhaust the stack.
constexpr int kMaxListDepth = 4;

bool IsMotionJpeg(uint32_t compression) {
    return compression == FourCC("MJPG") || compression == FourCC("mjpg") || compression == FourCC("JPEG") ||
           compression == FourCC("jpeg");
}

// The manager has to stay the first member: libjpeg hands back only a pointer to it, which
// JpegFail casts to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// An error_exit handler must not return, and libjpeg's own ends the process. Jumping back into
// DecodeJpeg turns a broken frame into a plain false.
void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void JpegQuiet(j_common_ptr) {}

// Decodes one Motion JPEG frame (frames without Huffman tables take the standard ones) into an RGB
// picture of at most the reader's largest size. Nothing with a destructor lives between the jump
// target and a jump.
bool DecodeJpeg(const uint8_t* data, size_t size, QImage* out) {
    jpeg_decompress_struct info;
    JpegError error;
    // With the zeroes, jpeg_destroy_decompress finds nothing to free if jpeg_create_decompress
    // itself fails and jumps.
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.output_message = JpegQuiet;
    // Gives 0 when set and 1 when JpegFail jumps back. The picture may be half filled by then, so
    // it counts only when the result is true.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // The size is checked before any picture memory is taken: 8192 x 4096 is exactly the pixel
    // limit and passes, 8192 x 8192 does not.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
        info.image_width > tAviReader::kMaxSide || info.image_height > tAviReader::kMaxSide ||
        uint64_t(info.image_width) * info.image_height > tAviReader::kMaxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Takes effect only between reading the header and starting the decompression; the byte order
    // matches Format_RGB888.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    *out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (out->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // libjpeg advances output_scanline itself. Each row's address comes from scanLine because
    // QImage pads its rows.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

HRESULT tAviReader::Open(const QString& fileName) {
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly)) return AVIERR_FILEOPEN;
    return Open(std::move(file));
}

bool tAviReader::ReadAt(uint64_t pos, void* out, uint64_t size) {
    // Subtracting rather than adding keeps the test from wrapping round for a huge pos or size.
    if (pos > fileSize_ || size > fileSize_ - pos) return false;
    if (!file_->seek(qint64(pos))) return false;
    return file_->read(static_cast<char*>(out), qint64(size)) == qint64(size);
}

// The size is what the chunk claims, not yet held against the file, so a caller has to bound it
// before use.
bool tAviReader::ChunkAt(uint64_t pos, uint32_t* id, uint32_t* size) {
    uint8_t head[8];
    if (!ReadAt(pos, head, 8)) return false;
    *id = Get32(head);
    *size = Get32(head + 4);
    return true;
}

// A chunk's name starts with its stream number in two digits, held in the low half of the id. For
// stream 1, 01db and 01dc match, while 00dc and 01wb do not.
bool tAviReader::IsVideoChunk(uint32_t id) const {
    if (videoStream_ < 0 || videoStream_ > 99) return false;
    const char tens = char('0' + videoStream_ / 10);
    const char ones = char('0' + videoStream_ % 10);
    const uint32_t prefix = uint32_t(uint8_t(tens)) | uint32_t(uint8_t(ones)) << 8;
    const uint32_t kind = id >> 16;
    return (id & 0xFFFF) == prefix && (kind == (FourCC("00db") >> 16) || kind == (FourCC("00dc") >> 16));
}

// Takes over the device and opens it if need be. The object is reset first, so nothing of an
// earlier file remains even when this one fails.
HRESULT tAviReader::Open(std::unique_ptr<QIODevice> device) {
    *this = tAviReader();
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly))) return AVIERR_FILEOPEN;
    file_ = std::move(device);
    fileSize_ = uint64_t(std::max<qint64>(0, file_->size()));

    uint8_t head[12];
    if (fileSize_ < 12) return AVIERR_BADFORMAT;
    if (!ReadAt(0, head, 12)) return AVIERR_FILEREAD;
    if (Get32(head) != kRiff || Get32(head + 8) != FourCC("AVI ")) return AVIERR_BADFORMAT;

    // The first RIFF chunk and the OpenDML continuations behind it; a truncated file is read as far
    // as it goes.
    bool sawHeader = false;
    uint64_t riffPos = 0;
    // Headers and idx1 are taken from segment 0 only; later segments must be of type AVIX and add
    // just their movi lists.
    for (int segment = 0; riffPos + 12 <= fileSize_; ++segment) {
        if (!ReadAt(riffPos, head, 12)) return AVIERR_FILEREAD;
        if (Get32(head) != kRiff) break;
        const uint32_t type = Get32(head + 8);
        if (segment > 0 && type != FourCC("AVIX")) break;
        const uint64_t riffEnd = std::min<uint64_t>(riffPos + 8 + Get32(head + 4), fileSize_);
        uint64_t pos = riffPos + 12;
        while (pos + 8 <= riffEnd) {
            uint32_t id = 0, size = 0;
            if (!ChunkAt(pos, &id, &size)) return AVIERR_FILEREAD;
            const uint64_t end = std::min<uint64_t>(pos + 8 + size, riffEnd);
            if (id == kList && size >= 4) {
                uint8_t kind[4];
                if (!ReadAt(pos + 8, kind, 4)) return AVIERR_FILEREAD;
                if (Get32(kind) == FourCC("hdrl") && segment == 0 && !sawHeader) {
                    const HRESULT r = ParseHeaderList(pos + 12, end);
                    if (r != AVIERR_OK) return r;
                    sawHeader = true;
                } else if (Get32(kind) == FourCC("movi")) {
                    // Twelve bytes step over the list's tag, size and type. IndexFromOldIndex
                    // counts on this when it goes back 4 to the type field.
                    movi_.push_back({pos + 12, end});
                }
            } else if (id == FourCC("idx1") && segment == 0 && oldIndex_.isEmpty()) {
                const uint64_t bytes = std::min<uint64_t>(size, end - (pos + 8));
                if (bytes <= kMaxIndexBytes) {
                    // Only whole 16-byte entries are kept: 40 bytes leave 32.
                    oldIndex_.resize(qsizetype(bytes - bytes % 16));
                    if (!ReadAt(pos + 8, oldIndex_.data(), uint64_t(oldIndex_.size())))
                        return AVIERR_FILEREAD;
                }
            }
            // Chunks are padded to an even length: one at 100 with 5 bytes of data is followed by
            // one at 100 + 8 + 5 + 1 = 114.
            const uint64_t next = pos + 8 + uint64_t(size) + (size & 1);
            if (next <= pos) break;
            pos = next;
        }
        const uint64_t next = riffPos + 8 + uint64_t(Get32(head + 4)) + (Get32(head + 4) & 1);
        if (next <= riffPos) break;
        riffPos = next;
    }
    if (!sawHeader) return AVIERR_BADFORMAT;

    if (HasVideoStream()) {
        // The order matters: idx1 is read from the first segment only, so the super index, which
        // can cover them all, is tried before it.
        if (!IndexFromSuperIndex() && !IndexFromOldIndex()) {
            frames_.clear();
            for (const List& l : movi_) IndexByScanning(l.data, l.end, 0);
        }
        // The number of frames really found replaces the length the header claims.
        info_.Length = frames_.empty() ? 0 : uint32_t(frames_.size());
    }
    return AVIERR_OK;
}

HRESULT tAviReader::ParseHeaderList(uint64_t pos, uint64_t end) {
    if (end - pos > kMaxHeaderBytes) return AVIERR_BADFORMAT;
    // The list is copied into memory once, and the walk below needs no further file access.
    QByteArray bytes(qsizetype(end - pos), '\0');
    if (!ReadAt(pos, bytes.data(), uint64_t(bytes.size()))) return AVIERR_FILEREAD;
    const auto* base = reinterpret_cast<const uint8_t*>(bytes.constData());
    const uint64_t total = uint64_t(bytes.size());
    bool sawMain = false;
    int stream = 0;

    // Walks the chunks of [at, stop) inside the header bytes.
    auto walk = [&](auto&& self, uint64_t at, uint64_t stop, int depth) -> void {
        while (at + 8 <= stop) {
            const uint32_t id = Get32(base + at);
            const uint32_t size = Get32(base + at + 4);
            const uint64_t bodyEnd = std::min<uint64_t>(at + 8 + size, stop);
            const uint8_t* body = base + at + 8;
            const uint64_t length = bodyEnd - (at + 8);
            if (id == kList && length >= 4 && depth < kMaxListDepth) {
                const uint32_t kind = Get32(body);
                if (kind == FourCC("strl")) {
                    // The stream number rises only after the whole strl list, so its strh, strf
                    // and indx are all compared with the same number.
                    self(self, at + 12, bodyEnd, depth + 1);
                    ++stream;
                } else if (kind == FourCC("odml")) {
                    self(self, at + 12, bodyEnd, depth + 1);
                }
            } else if (id == FourCC("avih") && length >= 40) {
                sawMain = true;
                // These values are a first guess: the video stream's own headers overwrite the
                // buffer size and, when usable, the picture size.
                avihMicroSecPerFrame_ = Get32(body);
                info_.Streams = Get32(body + 24);
                info_.SuggestedBufferSize = Get32(body + 28);
                info_.Width = Get32(body + 32);
                info_.Height = Get32(body + 36);
            } else if (id == FourCC("strh") && length >= 48 && videoStream_ < 0 &&
                       Get32(body) == FourCC("vids")) {
                // The first video stream wins; strf and indx chunks of other streams are then
                // ignored.
                videoStream_ = stream;
                info_.Scale = Get32(body + 20);
                info_.Rate = Get32(body + 24);
                streamLength_ = Get32(body + 32);
                info_.Length = streamLength_;
                info_.SuggestedBufferSize = Get32(body + 36);
            } else if (id == FourCC("strf") && videoStream_ == stream && bitCount_ == 0 && length >= 40) {
                bmWidth_ = int32_t(Get32(body + 4));
                bmHeight_ = int32_t(Get32(body + 8));
                bitCount_ = Get16(body + 14);
                compression_ = Get32(body + 16);
                // INT32_MIN is left out because it has no positive counterpart in 32 bits.
                if (bmWidth_ > 0 && bmHeight_ != 0 && bmHeight_ != INT32_MIN) {
                    info_.Width = uint32_t(bmWidth_);
                    info_.Height = uint32_t(bmHeight_ < 0 ? -bmHeight_ : bmHeight_);
                }
            } else if (id == FourCC("indx") && videoStream_ == stream && superIndex_.isEmpty()) {
                // Copied, since the header bytes are gone once this method returns.
                superIndex_ = QByteArray(reinterpret_cast<const char*>(body), qsizetype(length));
            }
            const uint64_t next = at + 8 + uint64_t(size) + (size & 1);
            if (next <= at) return;
            at = next;
        }
    };
    walk(walk, 0, total, 0);
    if (!sawMain) return AVIERR_BADFORMAT;
    if (HasVideoStream() && (info_.Scale == 0 || info_.Rate == 0)) {
        // A stream without its own timing plays at the file's frame period.
        if (avihMicroSecPerFrame_ == 0) return AVIERR_BADFORMAT;
        // A period of 40000 microseconds becomes 1000000 / 40000 = 25 frames per second.
        info_.Scale = avihMicroSecPerFrame_;
        info_.Rate = 1000000;
    }
    return AVIERR_OK;
}

bool tAviReader::IndexFromSuperIndex() {
    // The OpenDML index: entries of (offset, size, duration) of standard indexes, each holding the
    // frames' offsets from its base.
    const auto* s = reinterpret_cast<const uint8_t*>(superIndex_.constData());
    // The 24-byte head must announce entries of four 32-bit words and an index of indexes.
    if (superIndex_.size() < 24 || Get16(s) != 4 || s[3] != 0) return false;
    const uint32_t used = Get32(s + 4);
    // The product is taken in 64 bits so that a huge count cannot wrap; two entries need 24 + 32 =
    // 56 bytes.
    if (used == 0 || uint64_t(used) * 16 > uint64_t(superIndex_.size() - 24)) return false;
    // Every frame needs at least its 8-byte entry in some standard index of the file, so no index can
    // name more frames than that; and an entry pointing at a standard index already read names the
    // same frames again, so it is counted once.
    const uint64_t maxFrames = fileSize_ / 8;
    std::set<uint64_t> seen;
    std::vector<Frame> frames;
    for (uint32_t i = 0; i < used; ++i) {
        const uint8_t* e = s + 24 + 16 * i;
        const uint64_t at = Get64(e);
        const uint32_t bytes = Get32(e + 8);
        if (!seen.insert(at).second) continue;
        uint32_t id = 0, size = 0;
        // The least length, 32, is the 8-byte chunk header and the 24-byte index head. The chunk
        // may be shorter than its entry says, but not longer.
        if (bytes < 32 || bytes > kMaxIndexBytes || !ChunkAt(at, &id, &size) || size + 8ull > bytes ||
            size < 24)
            return false;
        QByteArray chunk(qsizetype(size), '\0');
        if (!ReadAt(at + 8, chunk.data(), size)) return false;
        const auto* c = reinterpret_cast<const uint8_t*>(chunk.constData());
        const uint32_t count = Get32(c + 4);
        const uint64_t baseOffset = Get64(c + 12);
        // Expects two words per entry, an index of chunks, and the video stream's tag. The
        // subtraction cannot wrap, as size is at least 24 here.
        if (Get16(c) != 2 || c[3] != 1 || uint64_t(count) * 8 > size - 24 || !IsVideoChunk(Get32(c + 8)))
            return false;
        if (frames.size() + uint64_t(count) > maxFrames) return false;
        for (uint32_t k = 0; k < count; ++k) {
            const uint64_t data = baseOffset + Get32(c + 24 + 8 * k);
            // The top bit marks a frame that is not a key frame and is no part of the length.
            const uint32_t frameSize = Get32(c + 28 + 8 * k) & 0x7FFFFFFFu;
            // The first test catches a sum that wrapped past 64 bits.
            if (data < baseOffset || data > fileSize_ || frameSize > fileSize_ - data) return false;
            frames.push_back({data, frameSize});
        }
    }
    // The table is replaced only when every entry has passed, so a failed attempt leaves no
    // partial frames.
    frames_ = std::move(frames);
    return true;
}

bool tAviReader::IndexFromOldIndex() {
    if (oldIndex_.isEmpty() || movi_.empty()) return false;
    const auto* x = reinterpret_cast<const uint8_t*>(oldIndex_.constData());
    const size_t entries = size_t(oldIndex_.size()) / 16;
    // Offsets count from the movi list's type field, or in some files from the file's start: the
    // first video entry tells which.
    const uint64_t moviType = movi_.front().data - 4;
    std::optional<uint64_t> base;
    std::vector<Frame> frames;
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* e = x + 16 * i;
        const uint32_t ck = Get32(e);
        if (!IsVideoChunk(ck)) continue;
        const uint64_t offset = Get32(e + 8);
        const uint32_t size = Get32(e + 12);
        // Looks for a chunk with the entry's own tag. With the type field at 2000 and an offset of
        // 4, it tries 2004 first and then 4; if neither fits, the index is not used.
        if (!base) {
            uint32_t id = 0, chunkSize = 0;
            if (ChunkAt(moviType + offset, &id, &chunkSize) && id == ck)
                base = moviType;
            else if (ChunkAt(offset, &id, &chunkSize) && id == ck)
                base = 0;
            else
                return false;
        }
        // Eight more bytes skip the chunk header: 2000 + 4 + 8 = 2012 in the same example.
        const uint64_t data = *base + offset + 8;
        if (data > fileSize_ || size > fileSize_ - data) return false;
        frames.push_back({data, size});
    }
    // An index without video entries counts as none, which lets the scan have its turn.
    if (frames.empty()) return false;
    frames_ = std::move(frames);
    return true;
}

void tAviReader::IndexByScanning(uint64_t pos, uint64_t end, int depth) {
    while (pos + 8 <= end) {
        uint32_t id = 0, size = 0;
        // Frames found so far stay in the table.
        if (!ChunkAt(pos, &id, &size)) return;
        if (id == kList && depth < kMaxListDepth) {
            // Chunks may be grouped in lists inside movi, so these are entered; one beyond the
            // depth limit is stepped over whole.
            IndexByScanning(pos + 12, std::min<uint64_t>(pos + 8 + size, end), depth + 1);
        } else if (IsVideoChunk(id)) {
            if (uint64_t(size) > end - (pos + 8)) return;  // cut off: no frame
            frames_.push_back({pos + 8, size});
        }
        const uint64_t next = pos + 8 + uint64_t(size) + (size & 1);
        if (next <= pos) return;
        pos = next;
    }
}

bool tAviReader::CanDecompress() const {
    if (!HasVideoStream() || bmWidth_ <= 0 || bmHeight_ == 0 || bmHeight_ == INT32_MIN) return false;
    const uint64_t w = uint64_t(bmWidth_);
    const uint64_t h = uint64_t(bmHeight_ < 0 ? -int64_t(bmHeight_) : bmHeight_);
    // ReadFrame relies on these bounds for its int sizes and its row arithmetic.
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) return false;
    // Compression 0 means plain pixels, which are unpacked only at 3 or 4 bytes each.
    if (compression_ == 0) return bitCount_ == 24 || bitCount_ == 32;
    return IsMotionJpeg(compression_);
}

HRESULT tAviReader::ReadFrame(uint32_t index, QImage* frame) {
    if (!frame || index >= frames_.size()) return AVIERR_BADPARAM;
    if (!CanDecompress()) return AVIERR_UNSUPPORTED;
    // An empty chunk repeats the frame before it.
    int64_t at = index;
    while (at >= 0 && frames_[size_t(at)].size == 0) --at;
    // Reached when the asked frame and all before it are empty, even if later ones hold data.
    if (at < 0) return AVIERR_NODATA;
    const Frame& f = frames_[size_t(at)];
    if (f.size > kMaxFrameBytes) return AVIERR_MEMORY;
    buffer_.resize(qsizetype(f.size));
    if (!ReadAt(f.data, buffer_.data(), f.size)) return AVIERR_FILEREAD;
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer_.constData());

    if (IsMotionJpeg(compression_)) {
        // Decoded into a local picture, so a failure leaves the caller's untouched.
        QImage decoded;
        if (!DecodeJpeg(bytes, f.size, &decoded)) return AVIERR_BADFORMAT;
        *frame = std::move(decoded);
        return AVIERR_OK;
    }
    const int w = bmWidth_;
    // A positive height means the last row is stored first, a negative one that the rows run from
    // the top.
    const bool bottomUp = bmHeight_ > 0;
    const int h = bottomUp ? bmHeight_ : -bmHeight_;
    const int bytesPerPixel = bitCount_ / 8;
    // Rows are padded to four bytes: 5 pixels of 3 bytes take 15, rounded up to 16.
    const uint64_t stride = (uint64_t(w) * bytesPerPixel + 3) & ~uint64_t(3);
    // Guards the row copies below from reading past the buffer; extra bytes at the end are
    // accepted.
    if (uint64_t(f.size) < stride * uint64_t(h)) return AVIERR_BADFORMAT;
    QImage image(w, h, bytesPerPixel == 3 ? QImage::Format_RGB888 : QImage::Format_RGB32);
    if (image.isNull()) return AVIERR_MEMORY;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = bytes + stride * uint64_t(bottomUp ? h - 1 - y : y);
        uchar* dst = image.scanLine(y);
        if (bytesPerPixel == 4) {
            std::memcpy(dst, src, size_t(w) * 4);
            // The fourth byte carries no meaning in the file, but Format_RGB32 expects it to be
            // 0xFF.
            for (int x = 0; x < w; ++x) dst[4 * x + 3] = 0xFF;
        } else {
            for (int x = 0; x < w; ++x, src += 3, dst += 3) {
                // The file holds blue, green, red; Format_RGB888 wants red first.
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
    }
    *frame = std::move(image);
    return AVIERR_OK;
}
