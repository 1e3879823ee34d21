#include "Cp1251.h"

#include <iconv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>
#include <unordered_map>

#include "TextFile.h"

namespace {

// The 128 upper codes are decoded once through iconv into a table; encoding uses the inverse.
struct Tables {
    std::array<char16_t, 256> toUnicode{};
    std::unordered_map<char16_t, char> fromUnicode;
    Tables() {
        for (int i = 0; i < 128; ++i) toUnicode[i] = char16_t(i);
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1251");
        for (int i = 128; i < 256; ++i) {
            char in = char(i);
            char out[4] = {};
            char* inp = &in;
            char* outp = out;
            size_t inLeft = 1, outLeft = sizeof out;
            char16_t c = u'?';
            if (cd != iconv_t(-1) && iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outLeft == 2)
                c = char16_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
            toUnicode[i] = c;
            if (c != u'?') fromUnicode.emplace(c, char(i));
        }
        if (cd != iconv_t(-1)) iconv_close(cd);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

namespace cp1251 {

QByteArray Encode(const QString& text) {
    const Tables& t = tables();
    QByteArray out;
    out.resize(text.size());
    char* bytes = out.data();
    const QChar* chars = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = chars[i].unicode();
        if (c < 128) {
            bytes[i] = char(c);
            continue;
        }
        auto it = t.fromUnicode.find(c);
        bytes[i] = it == t.fromUnicode.end() ? '?' : it->second;
    }
    return out;
}

void DecodeInto(char16_t* out, const char* data, qsizetype length) {
    const Tables& t = tables();
    // The lower 128 codes are themselves: a block of them is widened as it is, without the table. A
    // block is taken whole before its characters are written, so the bytes may lie in the upper half
    // of the characters' own memory.
    constexpr qsizetype kBlock = 16;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time in the vector registers, where a block of the lower codes is widened by
    // interleaving it with zeros.
    const __m128i zero = _mm_setzero_si128();
    for (; i + kBlock <= length; i += kBlock) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        if (_mm_movemask_epi8(b) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(b, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(b, zero));
            continue;
        }
        alignas(16) uint8_t upper[kBlock];
        _mm_store_si128(reinterpret_cast<__m128i*>(upper), b);
        for (qsizetype k = 0; k < kBlock; ++k) out[i + k] = t.toUnicode[upper[k]];
    }
#endif
    for (; i + kBlock <= length; i += kBlock) {
        uint8_t b[kBlock];
        std::memcpy(b, data + i, kBlock);
        uint8_t high = 0;
        for (qsizetype k = 0; k < kBlock; ++k) high |= b[k];
        if (high < 0x80) {
            for (qsizetype k = 0; k < kBlock; ++k) out[i + k] = char16_t(b[k]);
        } else {
            for (qsizetype k = 0; k < kBlock; ++k) out[i + k] = t.toUnicode[b[k]];
        }
    }
    for (; i < length; ++i) out[i] = t.toUnicode[uint8_t(data[i])];
}

QString Decode(const char* data, qsizetype length) {
    // Allocated at its size: a resize would round a large text's block up to a power of two.
    QString out;
    if (length > 0)
        out = QString(length, Qt::Uninitialized);
    else
        out.resize(0);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    textfile::OfferHugePages(p, length * qsizetype(sizeof(char16_t)));
    DecodeInto(p, data, length);
    return out;
}

QString Decode(const QByteArray& bytes) {
    return Decode(bytes.constData(), bytes.size());
}

bool LooksLikeUtf8(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return true;
    bool above = false;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = uint8_t(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        above = true;
        // the lead byte's count of continuation bytes; overlong and surrogate forms are not told apart
        const int more = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
        if (more < 0 || i + more >= bytes.size()) return false;
        for (int k = 1; k <= more; ++k)
            if ((uint8_t(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return above;
}

}  // namespace cp1251
