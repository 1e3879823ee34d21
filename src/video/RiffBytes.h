/*
 * Writes and reads integers byte by byte, low byte first, so the result does not depend on the
 * machine's own byte order. The readers check no length: the caller must have enough bytes at p.
 */
#pragma once
// Little-endian byte building and reading for the RIFF chunks of AVI files.
#include <QByteArray>
#include <cstdint>
#include <cstring>

namespace riff {

// The first character lands in the lowest byte, so U32 writes the text in reading order: "RIFF" is
// 0x46464952.
constexpr uint32_t FourCC(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

class Builder {
public:
    explicit Builder(QByteArray& out) : out_(out) {}
    void U8(uint8_t v) { out_.append(char(v)); }
    void U16(uint16_t v) {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v) {
        U16(uint16_t(v));
        U16(uint16_t(v >> 16));
    }
    void U64(uint64_t v) {
        U32(uint32_t(v));
        U32(uint32_t(v >> 32));
    }
    void Tag(const char (&s)[5]) { U32(FourCC(s)); }
    void Zeros(int n) { out_.append(n, '\0'); }

private:
    // Not owned; the array must outlive the builder.
    QByteArray& out_;
};

inline uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t Get64(const uint8_t* p) {
    return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
}

}  // namespace riff
