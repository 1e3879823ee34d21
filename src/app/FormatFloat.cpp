#include "FormatFloat.h"

#include <QStringList>
#include <cmath>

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

// |value| as fixed-point text with frac decimals. The value is first taken to 15 significant digits
// and then rounded half away from zero, so 1.005 with two decimals is 1.01.
QString Fixed(double a, int frac) {
    if (a == 0) return frac > 0 ? QStringLiteral("0.") + QString(frac, u'0') : QStringLiteral("0");
    // A whole number of at most 15 digits (a counter's) is its own 15 significant digits: nothing to
    // round.
    if (a < 1e15 && a == std::floor(a)) {
        QString whole = QString::number(static_cast<qint64>(a));
        if (frac > 0) whole += u'.' + QString(frac, u'0');
        return whole;
    }
    const QString e = QString::number(a, 'e', 14);  // d.dddddddddddddde±XX
    const int ePos = int(e.indexOf(u'e'));
    QString digits = e.left(1) + e.mid(2, ePos - 2);
    int point = e.mid(ePos + 1).toInt() + 1;  // digits before the decimal point
    const int keep = point + frac;
    if (keep < 0) return Fixed(0, frac);
    if (keep < digits.size()) {
        const bool up = digits[keep] >= u'5';
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[i] == u'9') {
                    digits[i] = u'0';
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0) {
                digits.prepend(u'1');
                ++point;
            }
        }
    }
    while (digits.size() < point + frac) digits += u'0';
    QString intPart = point > 0 ? digits.left(point) : QStringLiteral("0");
    QString fracPart = point >= 0 ? digits.mid(point) : QString(-point, u'0') + digits;
    fracPart.truncate(frac);
    while (fracPart.size() < frac) fracPart += u'0';
    return frac > 0 ? intPart + u'.' + fracPart : intPart;
}

// Digits of |value| with the layout's fraction rules; returns the integer and fraction parts.
void Digits(double value, const Layout& l, QString& intPart, QString& fracPart) {
    const QString fixed = Fixed(value, l.maxFrac);
    const int dot = fixed.indexOf('.');
    intPart = dot < 0 ? fixed : fixed.left(dot);
    fracPart = dot < 0 ? QString() : fixed.mid(dot + 1);
    while (fracPart.size() > l.minFrac && fracPart.endsWith('0')) fracPart.chop(1);
    if (intPart == "0" && l.minInt == 0) intPart.clear();
    while (intPart.size() < l.minInt) intPart.prepend('0');
}

}  // namespace

QString FormatFloat(const QString& pattern, double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (pattern.isEmpty()) return FloatToStr(value);

    // A window formats its values with one pattern again and again: the last pattern's sections are
    // kept parsed.
    struct Parsed {
        QString pattern;
        QList<Layout> layouts;  // per section; an empty section stays unused
        QList<bool> empty;
    };
    thread_local Parsed parsed;
    if (parsed.layouts.isEmpty() || parsed.pattern != pattern) {
        parsed = Parsed{pattern, {}, {}};
        for (const QString& section : Sections(pattern)) {
            parsed.layouts << Parse(section);
            parsed.empty << section.isEmpty();
        }
    }
    const QList<Layout>& sections = parsed.layouts;
    qsizetype section = 0;
    bool minus = value < 0;
    if (value < 0 && sections.size() > 1 && !parsed.empty[1]) {
        section = 1;
        minus = false;
    } else if (value == 0 && sections.size() > 2 && !parsed.empty[2]) {
        section = 2;
    }
    const Layout& l = sections[section];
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
