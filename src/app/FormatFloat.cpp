#include "FormatFloat.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "NumberFormat.h"

namespace {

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

struct Layout {
    QString prefix, suffix;  // literal texts around the number
    int minInt = 0;          // '0' placeholders before the point
    int minFrac = 0, maxFrac = 0;
    bool thousands = false;
    bool scientific = false, expSignAlways = false;
    QChar expChar = 'E';
    int expDigits = 0;
};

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

QString GroupThousands(const QString& digits, QChar sep) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

// |value| as fixed-point digits with frac decimals: the integer part (at least "0") and the fraction
// (frac digits). The value is first taken to 15 significant digits and then rounded half away from
// zero, so 1.005 with two decimals is 1.01.
void FixedParts(double a, int frac, std::string& intPart, std::string& fracPart) {
    intPart.assign(1, '0');
    fracPart.assign(size_t(std::max(frac, 0)), '0');
    if (a == 0) return;
    // A whole number of at most 15 digits (a counter's) is its own 15 significant digits: nothing to
    // round.
    if (a < 1e15 && a == std::floor(a)) {
        intPart = std::to_string(static_cast<long long>(a));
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

QString Fixed(double a, int frac) {
    std::string intPart, fracPart;
    FixedParts(a, frac, intPart, fracPart);
    if (frac > 0) intPart += '.' + fracPart;
    return QString::fromLatin1(intPart.data(), qsizetype(intPart.size()));
}

// Digits of |value| with the layout's fraction rules; returns the integer and fraction parts.
void Digits(double value, const Layout& l, QString& intPart, QString& fracPart) {
    std::string ip, fp;
    FixedParts(value, l.maxFrac, ip, fp);
    size_t fracLength = fp.size();
    while (fracLength > size_t(l.minFrac) && fp[fracLength - 1] == '0') --fracLength;
    if (ip == "0" && l.minInt == 0) ip.clear();
    if (int(ip.size()) < l.minInt) ip.insert(0, size_t(l.minInt) - ip.size(), '0');
    intPart = QString::fromLatin1(ip.data(), qsizetype(ip.size()));
    fracPart = QString::fromLatin1(fp.data(), qsizetype(fracLength));
}

// A pattern's sections: the first for any value, a second (when given) for negative values, a third
// (when given) for zero; parsed once for each pattern a thread formats with.
struct Pattern {
    Layout any;
    std::optional<Layout> negative, zero;
};

const Pattern& Parsed(const QString& pattern) {
    thread_local QHash<QString, Pattern> parsed;
    if (const auto it = parsed.constFind(pattern); it != parsed.constEnd()) return *it;
    if (parsed.size() >= 256) parsed.clear();
    const QStringList sections = Sections(pattern);
    Pattern p;
    p.any = Parse(sections[0]);
    if (sections.size() > 1 && !sections[1].isEmpty()) p.negative = Parse(sections[1]);
    if (sections.size() > 2 && !sections[2].isEmpty()) p.zero = Parse(sections[2]);
    return *parsed.insert(pattern, std::move(p));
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
            double mantissa = a / std::pow(10.0, exponent);
            // rounding may carry the mantissa to the next power of ten
            if (Fixed(mantissa, l.maxFrac).toDouble() >= std::pow(10.0, std::max(l.minInt, 1))) {
                ++exponent;
                mantissa = a / std::pow(10.0, exponent);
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
        QString ip, fp;
        Digits(a, l, ip, fp);
        if (l.thousands) ip = GroupThousands(ip, DecimalSeparator() == ',' ? QChar(0xA0) : QChar(','));
        number = ip;
        if (!fp.isEmpty()) number += DecimalSeparator() + fp;
        if (number.isEmpty()) number = "0";
        // a value that rounds to zero shows no sign
        bool allZero = true;
        for (QChar c : number)
            if (c.isDigit() && c != '0') allZero = false;
        if (allZero) minus = false;
    }
    return (minus ? QStringLiteral("-") : QString()) + l.prefix + number + l.suffix;
}
