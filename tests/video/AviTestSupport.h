#pragma once
// Small AVI files for the reader's tests, put together chunk by chunk, and pictures whose pixels
// tell frames apart.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <vector>

namespace avitest {

inline void Put32(QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char(v >> (8 * i)));
}
inline void Put16(QByteArray& b, uint16_t v) {
    b.append(char(v));
    b.append(char(v >> 8));
}
inline QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray c(id, 4);
    Put32(c, uint32_t(body.size()));
    c += body;
    if (body.size() & 1) c.append('\0');
    return c;
}
inline QByteArray List(const char* kind, const QByteArray& body) {
    return Chunk("LIST", QByteArray(kind, 4) + body);
}

enum class Index { None, Relative, Absolute };

struct AviLayout {
    int width = 4;
    int height = 2;
    QByteArray compression = QByteArray(4, '\0');  // "MJPG", or zeros for uncompressed
    int bitCount = 24;
    uint32_t scale = 1;
    uint32_t rate = 25;
    std::vector<QByteArray> frames;
    Index index = Index::Relative;
    QByteArray strlExtra;  // chunks put after the stream's format, such as its "indx"
    QByteArray afterMovi;  // chunks put between the movi list and the old index
};

// RIFF AVI with avih, one video stream, the frames as "00dc" chunks and the old index.
inline QByteArray BuildAvi(const AviLayout& s) {
    QByteArray avih;
    Put32(avih, 1000000 * s.scale / s.rate);
    for (int i = 0; i < 5; ++i) Put32(avih, 0);
    Put32(avih, 1);  // streams
    Put32(avih, 0);
    Put32(avih, uint32_t(s.width));
    Put32(avih, uint32_t(s.height));
    avih += QByteArray(16, '\0');
    QByteArray strh("vids");
    strh += s.compression;
    for (int i = 0; i < 3; ++i) Put32(strh, 0);
    Put32(strh, s.scale);
    Put32(strh, s.rate);
    Put32(strh, 0);
    Put32(strh, uint32_t(s.frames.size()));
    for (int i = 0; i < 3; ++i) Put32(strh, 0);
    strh += QByteArray(8, '\0');
    QByteArray strf;
    Put32(strf, 40);
    Put32(strf, uint32_t(s.width));
    Put32(strf, uint32_t(s.height));
    Put16(strf, 1);
    Put16(strf, uint16_t(s.bitCount));
    strf += s.compression;
    strf += QByteArray(20, '\0');
    const QByteArray hdrl = List(
        "hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf) + s.strlExtra));
    QByteArray movi;
    std::vector<uint32_t> offsets;
    for (const QByteArray& f : s.frames) {
        offsets.push_back(uint32_t(4 + movi.size()));
        movi += Chunk("00dc", f);
    }
    QByteArray body = QByteArray("AVI ") + hdrl;
    const uint32_t moviType = uint32_t(12 + hdrl.size() + 8);
    body += List("movi", movi);
    body += s.afterMovi;
    if (s.index != Index::None) {
        QByteArray idx;
        for (size_t i = 0; i < s.frames.size(); ++i) {
            idx += "00dc";
            Put32(idx, 0x10);
            Put32(idx, s.index == Index::Relative ? offsets[i] : moviType + offsets[i]);
            Put32(idx, uint32_t(s.frames[i].size()));
        }
        body += Chunk("idx1", idx);
    }
    return Chunk("RIFF", body);
}

inline QByteArray Jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// A picture of its own for every seed: a gradient shifted by it.
inline QImage Picture(int width, int height, int seed, QImage::Format format = QImage::Format_RGB888) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(
                x, y, QColor((x * 37 + seed * 11) & 255, (y * 53 + seed * 29) & 255, (x * y + seed) & 255));
    return image.convertToFormat(format);
}

inline QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace avitest
