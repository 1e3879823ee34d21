#include "FormatFloat.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "NumberFormat.h"

namespace formatfloat {

struct Layout {
    QString prefix, suffix;  // literal texts around the number
    int minInt = 0;          // '0' placeholders before the point
    int minFrac = 0, maxFrac = 0;
    bool thousands = false;
    bool scientific = false, expSignAlways = false;
    QChar expChar = 'E';
    int expDigits = 0;
};

// A pattern's sections: the first for any value, a second (when given) for negative values, a third
// (when given) for zero; parsed once for each pattern a thread formats with.
struct Pattern {
    Layout any;
    std::optional<Layout> negative, zero;
};

}  // namespace formatfloat

namespace {

using formatfloat::Layout;
using formatfloat::Pattern;

// Splits a pattern into its ';' sections, leaving quoted text alone.
QStringList Sections(const QString& pattern) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            cur += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            cur += c;
        } else if (c == ';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

Layout Parse(const QString& section) {
    Layout l;
    bool inNumber = false, afterPoint = false, afterExp = false, done = false;
    QChar quote;
    QString literal;
    for (int i = 0; i < section.size(); ++i) {
        QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        const bool placeholder = c == '0' || c == '#';
        if (!done && (placeholder || (inNumber && (c == '.' || c == ',')))) {
            if (!inNumber) {
                l.prefix = literal;
                literal.clear();
                inNumber = true;
            }
            if (afterExp) {
                ++l.expDigits;
            } else if (c == '.') {
                afterPoint = true;
            } else if (c == ',') {
                if (!afterPoint) l.thousands = true;
            } else if (afterPoint) {
                ++l.maxFrac;
                if (c == '0') l.minFrac = l.maxFrac;
            } else if (c == '0') {
                ++l.minInt;
            }
            continue;
        }
        if (inNumber && !done && !afterExp && (c == 'E' || c == 'e') && i + 1 < section.size() &&
            (section[i + 1] == '+' || section[i + 1] == '-')) {
            l.scientific = true;
            l.expChar = c;
            l.expSignAlways = section[i + 1] == '+';
            afterExp = true;
            ++i;
            continue;
        }
        if (inNumber) done = true;
        literal += c;
    }
    if (inNumber)
        l.suffix = literal;
    else
        l.prefix = literal;
    return l;
}

constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The number of units of the last of frac decimals that a (above zero) rounds to, when it is plain
// without the decimal digits: the 15 significant digits lie within 5.0e-15 of the value, the product
// within 1.2e-16 of its exact value, so a product farther than 1e-14 of itself from a half unit
// rounds, through either, to the same whole number of units.
std::optional<long long> RoundedUnits(double a, int frac) {
    if (frac < 0 || frac >= int(std::size(kPowers))) return std::nullopt;
    const double x = a * kPowers[frac];
    if (!(x < 1e14)) return std::nullopt;
    const double whole = std::floor(x);
    const double part = x - whole;  // exact
    if (!(std::fabs(part - 0.5) > x * 1e-14)) return std::nullopt;
    return static_cast<long long>(whole) + (part > 0.5 ? 1 : 0);
}

// The number of units of the last of frac decimals that a (above zero) rounds to by its 15 significant
// digits, where those are the digits of its shortest text: a text of at most 15 significant digits
// that reads back as a lies within half a unit of its 17th digit of a, so it is a's 15 digits (a value
// at a half unit of the last decimal, which RoundedUnits leaves open, mostly has such a text).
std::optional<long long> ShortestUnits(double a, int frac) {
    if (frac < 0 || frac >= int(std::size(kPowers)) || !(a * kPowers[frac] < 1e14)) return std::nullopt;
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific);
    if (ec != std::errc()) return std::nullopt;
    // d[.ddd]e±XX: the digits as a whole number and the power of ten of its last digit
    long long digits = 0;
    int count = 0;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') digits = digits * 10 + (*p - '0'), ++count;
    if (p == end || count > 15) return std::nullopt;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    const int shift = exponent - (count - 1) + frac;  // the last digit's power of ten in units
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) digits *= 10;
        return digits;
    }
    // Half away from zero; a shift past 15 digits leaves less than half a unit.
    if (shift < -15) return 0;
    const auto scale = static_cast<long long>(kPowers[-shift]);
    return digits / scale + (digits % scale * 2 >= scale ? 1 : 0);
}

// A whole number of at most 15 digits (a counter's) is its own 15 significant digits: nothing to round.
bool PlainWhole(double a) {
    return a < 1e15 && a == std::floor(a);
}

// |value| as fixed-point digits with frac decimals: the integer part (at least "0") and the fraction
// (frac digits). The value is first taken to 15 significant digits and then rounded half away from
// zero, so 1.005 with two decimals is 1.01.
void FixedParts(double a, int frac, std::string& intPart, std::string& fracPart, bool byText = false) {
    intPart.assign(1, '0');
    fracPart.assign(size_t(std::max(frac, 0)), '0');
    if (a == 0) return;
    if (PlainWhole(a) && !byText) {
        intPart = std::to_string(static_cast<long long>(a));
        return;
    }
    if (const std::optional<long long> units = byText ? std::nullopt : RoundedUnits(a, frac)) {
        const long long scale = static_cast<long long>(kPowers[frac]);
        intPart = std::to_string(*units / scale);
        long long rest = *units % scale;
        for (int i = frac - 1; i >= 0; --i, rest /= 10) fracPart[size_t(i)] = char('0' + rest % 10);
        return;
    }
    const QByteArray e = QByteArray::number(a, 'e', 14);  // d.dddddddddddddde±XX
    const qsizetype ePos = e.indexOf('e');
    // The significant digits, with room for a carry in front.
    std::string digits;
    digits.reserve(size_t(ePos) + 1);
    digits += e[0];
    digits.append(e.constData() + 2, size_t(ePos - 2));
    int point = std::atoi(e.constData() + ePos + 1) + 1;  // digits before the decimal point
    const int keep = point + frac;
    if (keep < 0) return;
    if (keep < int(digits.size())) {
        const bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[size_t(i)] == '9') {
                    digits[size_t(i)] = '0';
                } else {
                    ++digits[size_t(i)];
                    break;
                }
            }
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }
    if (int(digits.size()) < point + frac) digits.resize(size_t(point + frac), '0');
    if (point > 0) intPart.assign(digits, 0, size_t(point));
    for (int i = 0; i < frac; ++i) {
        const int at = point + i;  // the digit's place among the digits; before them, zeros
        fracPart[size_t(i)] = at >= 0 && at < int(digits.size()) ? digits[size_t(at)] : '0';
    }
}

}  // namespace

QString FixedDigits(double value, int frac, bool byText) {
    std::string intPart, fracPart;
    FixedParts(std::fabs(value), frac, intPart, fracPart, byText);
    if (frac > 0) intPart += '.' + fracPart;
    return QString::fromLatin1(intPart.data(), qsizetype(intPart.size()));
}

double FixedValue(double value, int frac) {
    const double a = std::fabs(value);
    // Zero, no number, an infinity and a whole number of at most 15 digits are their own digits.
    if (a == 0 || !std::isfinite(a) || PlainWhole(a)) return value < 0 && a != 0 ? value : a;
    double rounded = 0;
    std::optional<long long> units = RoundedUnits(a, frac);
    if (!units) units = ShortestUnits(a, frac);
    if (units) {
        // Both exact in a double below 2^53: their quotient is the double nearest the decimal text.
        rounded = double(*units) / kPowers[frac];
    } else {
        std::string intPart, fracPart;
        FixedParts(a, frac, intPart, fracPart);
        if (frac > 0) intPart += '.' + fracPart;
        const auto [end, ec] = std::from_chars(intPart.data(), intPart.data() + intPart.size(), rounded);
        // Digits beyond the largest double (rounded up to 15 significant digits) read as an infinity.
        if (ec == std::errc::result_out_of_range) rounded = HUGE_VAL;
    }
    // A text of zeros shows no sign.
    return value < 0 && rounded != 0 ? -rounded : rounded;
}

namespace {

// Digits of |value| with the layout's integer and fraction rules (the fraction's trailing zeros beyond
// its least digits dropped).
void LaidDigits(double value, const Layout& l, std::string& ip, std::string& fp) {
    FixedParts(value, l.maxFrac, ip, fp);
    size_t fracLength = fp.size();
    while (fracLength > size_t(l.minFrac) && fp[fracLength - 1] == '0') --fracLength;
    fp.resize(fracLength);
    if (ip == "0" && l.minInt == 0) ip.clear();
    if (int(ip.size()) < l.minInt) ip.insert(0, size_t(l.minInt) - ip.size(), '0');
}

// Digits of |value| with the layout's fraction rules; returns the integer and fraction parts.
void Digits(double value, const Layout& l, QString& intPart, QString& fracPart) {
    std::string ip, fp;
    LaidDigits(value, l, ip, fp);
    intPart = QString::fromLatin1(ip.data(), qsizetype(ip.size()));
    fracPart = QString::fromLatin1(fp.data(), qsizetype(fp.size()));
}

// The digits of |value| as LaidDigits lays them, where they follow from whole units of the last
// decimal (a whole number of at most 15 digits, or RoundedUnits): the integer digits into ip, the
// fraction's into fp, without a text between. False, with nothing written, for any other value and
// for a layout of more places than the arrays hold.
bool QuickLaidDigits(double a, const Layout& l, char (&ip)[48], int& ipLength, char (&fp)[16],
                     int& fpLength) {
    const int frac = l.maxFrac;
    if (frac >= int(std::size(kPowers)) || l.minInt > 32) return false;
    long long whole = 0, rest = 0;
    if (a == 0) {
        // zero digits
    } else if (PlainWhole(a)) {
        whole = static_cast<long long>(a);
    } else if (const std::optional<long long> units = RoundedUnits(a, frac)) {
        const auto scale = static_cast<long long>(kPowers[frac]);
        whole = *units / scale;
        rest = *units % scale;
    } else {
        return false;
    }
    for (int i = frac - 1; i >= 0; --i, rest /= 10) fp[i] = char('0' + rest % 10);
    fpLength = frac;
    while (fpLength > l.minFrac && fp[fpLength - 1] == '0') --fpLength;
    ipLength = whole == 0 && l.minInt == 0 ? 0 : int(std::to_chars(ip, ip + 20, whole).ptr - ip);
    if (ipLength < l.minInt) {
        const int pad = l.minInt - ipLength;
        std::memmove(ip + pad, ip, size_t(ipLength));
        std::fill(ip, ip + pad, '0');
        ipLength = l.minInt;
    }
    return true;
}

Pattern ParsePattern(const QString& pattern) {
    const QStringList sections = Sections(pattern);
    Pattern p;
    p.any = Parse(sections[0]);
    if (sections.size() > 1 && !sections[1].isEmpty()) p.negative = Parse(sections[1]);
    if (sections.size() > 2 && !sections[2].isEmpty()) p.zero = Parse(sections[2]);
    return p;
}

const Pattern& Parsed(const QString& pattern) {
    thread_local QHash<QString, Pattern> parsed;
    if (const auto it = parsed.constFind(pattern); it != parsed.constEnd()) return *it;
    if (parsed.size() >= 256) parsed.clear();
    return *parsed.insert(pattern, ParsePattern(pattern));
}

}  // namespace

QString FormatFloat(const QString& pattern, double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (pattern.isEmpty()) return FloatToStr(value);

    const Pattern& sections = Parsed(pattern);
    const Layout* layout = &sections.any;
    bool minus = value < 0;
    if (value < 0 && sections.negative) {
        layout = &*sections.negative;
        minus = false;
    } else if (value == 0 && sections.zero) {
        layout = &*sections.zero;
    }
    const Layout& l = *layout;
    double a = std::fabs(value);

    QString number;
    if (l.scientific) {
        int exponent = 0;
        if (a != 0) {
            exponent = static_cast<int>(std::floor(std::log10(a)));
            exponent -= std::max(l.minInt, 1) - 1;
            // A value far below the least normal number has a power of ten that is no number (zero):
            // its mantissa is taken through a power within range.
            const auto scaled = [a](int e) {
                const double m = a / std::pow(10.0, e);
                return std::isfinite(m) ? m : a * 1e300 / std::pow(10.0, e + 300);
            };
            double mantissa = scaled(exponent);
            // rounding may carry the mantissa to the next power of ten
            if (FixedDigits(mantissa, l.maxFrac).toDouble() >= std::pow(10.0, std::max(l.minInt, 1))) {
                ++exponent;
                mantissa = scaled(exponent);
            }
            a = mantissa;
        }
        QString ip, fp;
        Digits(a, l, ip, fp);
        if (ip.isEmpty()) ip = "0";
        number = ip;
        if (!fp.isEmpty()) number += DecimalSeparator() + fp;
        QString e = QString::number(std::abs(exponent));
        while (e.size() < l.expDigits) e.prepend('0');
        number += l.expChar;
        if (exponent < 0)
            number += '-';
        else if (l.expSignAlways)
            number += '+';
        number += e;
    } else {
        // The text written at once: sign, prefix, the integer digits (grouped), the fraction, suffix.
        std::string ip, fp;
        LaidDigits(a, l, ip, fp);
        const size_t fracLength = fp.size();
        // a value that rounds to zero shows no sign
        const auto nonZero = [](char c) { return c != '0'; };
        if (std::none_of(ip.begin(), ip.end(), nonZero) &&
            std::none_of(fp.begin(), fp.begin() + fracLength, nonZero))
            minus = false;
        const QChar separator = DecimalSeparator();
        const QChar group = separator == ',' ? QChar(0xA0) : QChar(',');
        QString text;
        text.reserve(1 + l.prefix.size() + qsizetype(ip.size() * 2 + fracLength) + 2 + l.suffix.size());
        if (minus) text += u'-';
        text += l.prefix;
        const size_t n = ip.size();
        for (size_t i = 0; i < n; ++i) {
            if (l.thousands && i > 0 && (n - i) % 3 == 0) text += group;
            text += QLatin1Char(ip[i]);
        }
        if (fracLength > 0) {
            text += separator;
            text += QLatin1StringView(fp.data(), qsizetype(fracLength));
        } else if (n == 0) {
            text += u'0';
        }
        text += l.suffix;
        return text;
    }
    return (minus ? QStringLiteral("-") : QString()) + l.prefix + number + l.suffix;
}

bool FormattedValue(const QString& pattern, double value, double& number) {
    if (pattern.isEmpty() || !std::isfinite(value) || DecimalSeparator() != u'.') return false;
    const Pattern& sections = Parsed(pattern);
    const Layout& l = sections.any;
    if (sections.negative || sections.zero || l.scientific || l.thousands || !l.prefix.isEmpty() ||
        !l.suffix.isEmpty() || l.maxFrac >= int(std::size(kPowers)))
        return false;
    // Zeros the layout adds or leaves out change the text but not the number it reads as.
    number = FixedValue(value, l.maxFrac);
    return true;
}

bool tFormattedNumber::Covers(const QString& pattern, double low, double high) const {
    return low_ <= low && high <= high_ && low <= high && separator_ == DecimalSeparator() &&
           pattern == pattern_;
}

QString tFormattedNumber::Text(const QString& pattern, double value) {
    if (Covers(pattern, value, value)) return text_;
    const QString text = FormatFloat(pattern, value);
    Keep(pattern, value, value, text);
    return text;
}

void tFormattedNumber::Keep(const QString& pattern, double low, double high, const QString& text) {
    if (pattern != pattern_ || pattern.isEmpty()) {
        pattern_ = pattern;
        steady_ = !pattern.isEmpty() && !Parsed(pattern).any.scientific;
        low_ = 0, high_ = -1;
    }
    const QChar separator = DecimalSeparator();
    if (!steady_ || !(low > 0) || !(low <= high) || !std::isfinite(high)) {
        low_ = 0, high_ = -1;
        return;
    }
    if (low_ <= high_ && separator == separator_ && text == text_) {
        // The same text again: every value between gives it too. When it comes a second time again (a
        // number that settles), the ends of its run are tried.
        low_ = std::min(low_, low);
        high_ = std::max(high_, high);
        if (!widened_ && ++repeats_ >= 2) Widen();
        return;
    }
    separator_ = separator;
    text_ = text;
    low_ = low, high_ = high;
    widened_ = false;
    repeats_ = 0;
}

void tFormattedNumber::Widen() {
    widened_ = true;
    // The run of a fixed-point text is about one step of its last decimal wide, about the rounded value:
    // just inside either end, a value formatted to the same text widens the values known to give it.
    const int decimals = Parsed(pattern_).any.maxFrac;
    const double scale = std::pow(10.0, decimals), step = 1 / scale;
    const double rounded = std::round((low_ + high_) / 2 * scale) / scale;
    if (!std::isfinite(rounded) || !std::isfinite(scale)) return;
    const double below = rounded - 0.49 * step, above = rounded + 0.49 * step;
    if (below > 0 && below < low_ && FormatFloat(pattern_, below) == text_) low_ = below;
    if (above > high_ && std::isfinite(above) && FormatFloat(pattern_, above) == text_) high_ = above;
}

tFloatFormat::tFloatFormat(const QString& pattern)
    : pattern_(pattern),
      parsed_(pattern.isEmpty() ? nullptr : std::make_unique<Pattern>(ParsePattern(pattern))) {}

tFloatFormat::~tFloatFormat() = default;

void tFloatFormat::AppendTo(QString& out, double value) const {
    if (!std::isfinite(value)) {
        out += FormatFloat(pattern_, value);
        return;
    }
    if (!parsed_) {
        // FloatToStr's text, made with '.' where that is sure to give the same.
        char text[48];
        if (!FloatToStrPoint(value, text)) {
            out += FloatToStr(value);
            return;
        }
        const QChar separator = DecimalSeparator();
        char16_t chars[48];  // left uninitialised, as a QChar array is not
        int k = 0;
        for (; text[k]; ++k) chars[k] = text[k] == '.' ? separator.unicode() : char16_t(uchar(text[k]));
        out.append(reinterpret_cast<const QChar*>(chars), k);
        return;
    }
    // As FormatFloat lays out a fixed-point number; a scientific one, and digits that take the
    // general road, by FormatFloat itself.
    const Layout* layout = &parsed_->any;
    bool minus = value < 0;
    if (value < 0 && parsed_->negative) {
        layout = &*parsed_->negative;
        minus = false;
    } else if (value == 0 && parsed_->zero) {
        layout = &*parsed_->zero;
    }
    const Layout& l = *layout;
    char ip[48], fp[16];
    int ipLength = 0, fpLength = 0;
    if (l.scientific || !QuickLaidDigits(std::fabs(value), l, ip, ipLength, fp, fpLength)) {
        out += FormatFloat(pattern_, value);
        return;
    }
    const auto nonZero = [](char c) { return c != '0'; };
    if (std::none_of(ip, ip + ipLength, nonZero) && std::none_of(fp, fp + fpLength, nonZero)) minus = false;
    const QChar separator = DecimalSeparator();
    const QChar group = separator == ',' ? QChar(0xA0) : QChar(',');
    // The sign, the prefix, the digits (at most 48 with their groups, the separator and 15 more), the
    // suffix.
    char16_t digits[64];  // left uninitialised, as a QChar array is not
    int k = 0;
    for (int i = 0; i < ipLength; ++i) {
        if (l.thousands && i > 0 && (ipLength - i) % 3 == 0) digits[k++] = group.unicode();
        digits[k++] = char16_t(uchar(ip[i]));
    }
    if (fpLength > 0) {
        digits[k++] = separator.unicode();
        for (int i = 0; i < fpLength; ++i) digits[k++] = char16_t(uchar(fp[i]));
    } else if (ipLength == 0) {
        digits[k++] = u'0';
    }
    if (minus) out += u'-';
    if (!l.prefix.isEmpty()) out += l.prefix;
    out.append(reinterpret_cast<const QChar*>(digits), k);
    if (!l.suffix.isEmpty()) out += l.suffix;
}
