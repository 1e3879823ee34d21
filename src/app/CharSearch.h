#pragma once
// Searches of a text for one character or a line break, eight characters at a time where the
// processor's vector registers allow it. A scenario of a million "name=value" lines is searched for
// each line's "=" and break several times over; a search of this kind costs a short line a few
// instructions where a library call costs it several dozen.
#include <QStringView>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace charsearch {

// Where the first c stands in text at or after from; -1 when there is none.
inline qsizetype IndexOf(QStringView text, char16_t c, qsizetype from = 0) {
    const char16_t* d = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from < 0 ? 0 : from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted)))
            return i + __builtin_ctz(unsigned(hits)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (d[i] == c) return i;
    return -1;
}

// Where the first line break (CR or LF) stands in d[from, n); n when there is none.
inline qsizetype NextBreak(const char16_t* d, qsizetype from, qsizetype n) {
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        if (const int hits =
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf))))
            return i + __builtin_ctz(unsigned(hits)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (d[i] == u'\r' || d[i] == u'\n') return i;
    return n;
}

}  // namespace charsearch
