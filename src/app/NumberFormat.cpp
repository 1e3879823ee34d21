#include "NumberFormat.h"

#include <QLocale>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

#include "Exceptions.h"
#include "StringTable.h"

namespace {
std::atomic<char16_t> g_separator{0};
}

QChar DecimalSeparator() {
    char16_t s = g_separator.load(std::memory_order_relaxed);
    if (s == 0) {
        QString p = QLocale::system().decimalPoint();
        s = p.isEmpty() ? u'.' : p.at(0).unicode();
        g_separator.store(s, std::memory_order_relaxed);
    }
    return QChar(s);
}

void SetDecimalSeparator(QChar separator) {
    g_separator.store(separator.unicode(), std::memory_order_relaxed);
}

namespace {

constexpr quint64 kExactWhole = quint64(1) << 53;
constexpr int kMaxExactPower = 22;
constexpr double kPowersOfTen[kMaxExactPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

bool TryStrToFloat(QStringView text, double* value) {
    const QChar sep = DecimalSeparator();
    // The number's characters as from_chars reads them; a short number (nearly all) stays on the stack.
    char small[64];
    std::string large;
    char* s = small;
    qsizetype i = 0, n = text.size();
    while (i < n && text.at(i) == u' ') ++i;
    while (n > i && text.at(n - 1) == u' ') --n;
    if (i == n) return false;
    if (n - i > qsizetype(sizeof small)) {
        large.resize(size_t(n - i));
        s = large.data();
    }
    size_t k = 0;
    const bool negative = text.at(i) == u'-';
    if (text.at(i) == u'+' || text.at(i) == u'-') s[k++] = char(text.at(i++).unicode());
    int digits = 0;
    bool seenSep = false;
    // The digits as a whole number and how many follow the separator, while that number stays exact.
    quint64 whole = 0;
    int decimals = 0;
    bool exact = true;
    for (; i < n; ++i) {
        QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            s[k++] = char(c.unicode());
            ++digits;
            if (whole >= kExactWhole / 10) exact = false;
            whole = whole * 10 + (c.unicode() - u'0');
            decimals += seenSep ? 1 : 0;
        } else if (c == sep && !seenSep) {
            s[k++] = '.';
            seenSep = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    // A whole number below 2^53 and a power of ten up to 10^22 are both doubles exactly, so their
    // quotient rounds once, to the double nearest the decimal: what from_chars gives (most stored
    // values are such numbers).
    if (i == n && exact && decimals <= kMaxExactPower) {
        double v = double(whole) / kPowersOfTen[decimals];
        if (negative) v = -v;
        if (value) *value = v;
        return true;
    }
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        s[k++] = 'e';
        ++i;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) s[k++] = char(text.at(i++).unicode());
        int expDigits = 0;
        for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i, ++expDigits)
            s[k++] = char(text.at(i).unicode());
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    // from_chars ignores the C locale, which Qt sets from the environment.
    double v = 0;
    const char* first = s;
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, s + k, v);
    if (ec != std::errc() || end != s + k || !std::isfinite(v)) return false;
    if (value) *value = v;
    return true;
}

double StrToFloat(const QString& text) {
    double v = 0;
    if (!TryStrToFloat(text, &v)) throw EConvertError(LoadStr(6119).arg(text));
    return v;
}

namespace {

// The value's 15 significant digits as FloatToStr writes them (trailing zeros dropped) and its
// decimal exponent, without the general conversion when that is sure to give the same. A normal
// value whose shortest digits that read back as it are 15 or fewer has those (every decimal of up to
// 15 digits survives the way through a double; exact is set). One of 16 or 17 shortest digits lies
// within 0.12 of a unit of the 15th digit from them, so they round to 15 as the value does unless
// they end between 38 and 62 hundredths of that unit; else the value's exact digits are rounded to 21
// and the 16th to 21st of those say which way the value rounds to 15, unless they leave it open (the
// value may lie half way, and the general conversion rounds that up). False when the value needs the
// general conversion.
// Adds one to the last of 15 digits, carrying: 999… becomes 100… with the exponent one up.
void RoundUpFifteen(char (&digits)[17], int& exponent) {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
        ++digits[i];
    } else {
        digits[0] = '1';
        ++exponent;
    }
}

bool FloatDigits(double value, char (&digits)[17], int& n, int& exponent, bool& negative, bool& exact) {
    exact = false;
    if (!std::isfinite(value) || value == 0) return false;
    char buf[48];
    const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
    negative = buf[0] == '-';
    const bool normal = std::fabs(value) >= std::numeric_limits<double>::min();
    char all[20];
    int count = 0;
    const char* p = buf + (negative ? 1 : 0);
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.' && count < 20) all[count++] = *p;
    if (p == end || std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent).ec != std::errc()) return false;
    int tail = 0;
    if (normal && count > 15) {
        tail = (all[15] - '0') * 10 + (count > 16 ? all[16] - '0' : 0);
        if (tail > 38 && tail < 62) tail = -1;
    }
    if (normal && count <= 15) {
        std::copy(all, all + count, digits);
        n = count;
        exact = true;
    } else if (tail >= 0 && normal) {
        std::copy(all, all + 15, digits);
        n = 15;
        if (tail >= 50) {
            RoundUpFifteen(digits, exponent);
        }
    } else {
        // [-]d.dddddddddddddddddddde[+-]x: the value's first 21 digits, buf[at], buf[at + 2 ..]. The
        // 16th to 21st tell on which side of the half way between two decimals of 15 digits the value
        // lies, unless they read 500000 (it may lie on it) or 000000 (the rounding to 21 digits may
        // have carried into the first 15).
        end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 20).ptr;
        const int at = negative ? 1 : 0;
        const char* tail = buf + at + 16;
        if (std::equal(tail, tail + 6, "500000") || std::equal(tail, tail + 6, "000000")) return false;
        const char* e = std::find(static_cast<const char*>(buf), end, 'e');
        if (e == end || std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent).ec != std::errc())
            return false;
        digits[0] = buf[at];
        for (int i = 1; i < 15; ++i) digits[i] = buf[at + 1 + i];
        n = 15;
        if (tail[0] >= '5') {
            RoundUpFifteen(digits, exponent);
        }
    }
    while (n > 1 && digits[n - 1] == '0') --n;
    return true;
}

// The text of FloatToStr from those digits, with '.' as the separator: a decimal exponent from -4 to
// 14 written without an exponent, any other as "E" and the exponent. The length of the text.
int DigitsText(const char* digits, int n, int exponent, bool negative, char* out) {
    int k = 0;
    if (negative) out[k++] = '-';
    if (exponent < -4 || exponent > 14) {
        out[k++] = digits[0];
        if (n > 1) {
            out[k++] = '.';
            for (int i = 1; i < n; ++i) out[k++] = digits[i];
        }
        out[k++] = 'E';
        k = int(std::to_chars(out + k, out + k + 8, exponent).ptr - out);
    } else if (exponent < 0) {
        out[k++] = '0';
        out[k++] = '.';
        for (int z = -1; z > exponent; --z) out[k++] = '0';
        for (int i = 0; i < n; ++i) out[k++] = digits[i];
    } else {
        for (int i = 0; i <= exponent; ++i) out[k++] = i < n ? digits[i] : '0';
        if (n > exponent + 1) {
            out[k++] = '.';
            for (int i = exponent + 1; i < n; ++i) out[k++] = digits[i];
        }
    }
    return k;
}

bool ShortFloatText(double value, QString& text) {
    char digits[17];
    int n = 0, exponent = 0;
    bool negative = false, exact = false;
    if (!FloatDigits(value, digits, n, exponent, negative, exact)) return false;
    char chars[48];
    const int k = DigitsText(digits, n, exponent, negative, chars);
    const QChar separator = DecimalSeparator();
    text.resize(k);
    QChar* out = text.data();
    for (int i = 0; i < k; ++i) out[i] = chars[i] == '.' ? separator : QChar(QLatin1Char(chars[i]));
    return true;
}

}  // namespace

bool FloatToStrPoint(double value, char* text, bool* readsBack) {
    char digits[17];
    int n = 0, exponent = 0;
    bool negative = false, exact = false;
    if (!FloatDigits(value, digits, n, exponent, negative, exact)) return false;
    if (readsBack) *readsBack = exact;
    text[DigitsText(digits, n, exponent, negative, text)] = '\0';
    return true;
}

bool FloatToStrPointNumber(double value, double& number) {
    char digits[17];
    int n = 0, exponent = 0;
    bool negative = false, exact = false;
    if (!FloatDigits(value, digits, n, exponent, negative, exact)) return false;
    if (exact) {
        number = value;
        return true;
    }
    // The text is the whole number of the digits (below 10^15) times a power of ten: where that power
    // is a double exactly too, one multiplication or division rounds as reading the text does.
    qint64 whole = 0;
    for (int i = 0; i < n; ++i) whole = whole * 10 + (digits[i] - '0');
    const int power = exponent - (n - 1);
    double v = 0;
    if (power >= 0 && power <= kMaxExactPower) {
        v = double(whole) * kPowersOfTen[power];
    } else if (power < 0 && power >= -kMaxExactPower) {
        v = double(whole) / kPowersOfTen[-power];
    } else {
        char text[32];
        std::copy(digits, digits + n, text);
        text[n] = 'e';
        const char* end = std::to_chars(text + n + 1, text + sizeof text, power).ptr;
        // (beyond the doubles' range the text is left to be read)
        const auto read = std::from_chars(text, end, v);
        if (read.ec != std::errc() || read.ptr != end) return false;
    }
    number = negative ? -v : v;
    return true;
}

QString FloatToStr(double value) {
    // Most values of a table take the short way; the general conversion is many times slower.
    if (QString text; ShortFloatText(value, text)) return text;
    QString s = QString::number(value, 'g', 15);
    qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        QString mant = s.left(e);
        int exp = s.mid(e + 1).toInt();
        s = mant + u'E' + QString::number(exp);
    }
    if (DecimalSeparator() != u'.') s.replace(u'.', DecimalSeparator());
    return s;
}

namespace {

// A decimal value: 0.Digits × 10^Exponent, no trailing zeros in Digits; empty Digits is zero.
struct DecimalDigits {
    std::string Digits;
    int Exponent = 0;
    bool Negative = false;
};

// The digits of a value: its 15 reliable significant digits first (so a value read from a short
// decimal text rounds as that text does: 1.005 to 2 decimals is 1.01), then rounded half away from
// zero to at most `precision` significant digits and `decimals` decimals.
DecimalDigits ToDecimal(double value, int precision, int decimals) {
    DecimalDigits d;
    d.Negative = std::signbit(value);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string all;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') all += *p;
    d.Exponent = std::atoi(p + 1) + 1;
    long keep = std::min<long>(precision, long(d.Exponent) + decimals);
    if (keep < long(all.size())) {
        if (keep < 0) {
            all.clear();
        } else {
            const bool up = all[size_t(keep)] >= '5';
            all.resize(size_t(keep));
            if (up) {
                long i = keep - 1;
                while (i >= 0 && all[size_t(i)] == '9') all[size_t(i--)] = '0';
                if (i >= 0) {
                    ++all[size_t(i)];
                } else {
                    all.insert(all.begin(), '1');
                    ++d.Exponent;
                }
            }
        }
    }
    while (!all.empty() && all.back() == '0') all.pop_back();
    d.Digits = all;
    if (d.Digits.empty()) {
        d.Exponent = 0;
        d.Negative = false;
    }
    return d;
}

QString SpecialText(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QChar GroupSeparator() {
    QString g = QLocale::system().groupSeparator();
    return g.isEmpty() ? QChar(u',') : g.at(0);
}

// The integer digits of d (at least `minDigits` of them), optionally grouped by thousands.
QString IntegerDigits(const DecimalDigits& d, int minDigits, bool group) {
    std::string s;
    if (d.Exponent > 0) {
        s = d.Digits.substr(0, size_t(std::min<int>(d.Exponent, int(d.Digits.size()))));
        s.resize(size_t(d.Exponent), '0');
    }
    if (int(s.size()) < minDigits) s.insert(0, size_t(minDigits) - s.size(), '0');
    QString out;
    for (size_t i = 0; i < s.size(); ++i) {
        out += QChar(s[i]);
        const size_t place = s.size() - 1 - i;
        if (group && place > 0 && place % 3 == 0) out += GroupSeparator();
    }
    return out;
}

// The decimals of d, cut to at most `maxDigits` (d is already rounded) and padded to `minDigits`.
std::string FractionDigits(const DecimalDigits& d, int minDigits, int maxDigits) {
    std::string s;
    if (d.Exponent < 0) s.assign(size_t(-d.Exponent), '0');
    if (int(d.Digits.size()) > std::max(d.Exponent, 0)) s += d.Digits.substr(size_t(std::max(d.Exponent, 0)));
    if (int(s.size()) > maxDigits) s.resize(size_t(maxDigits));
    if (int(s.size()) < minDigits) s.resize(size_t(minDigits), '0');
    return s;
}

QString FixedText(double value, int decimals, bool group) {
    if (!std::isfinite(value)) return SpecialText(value);
    DecimalDigits d = ToDecimal(value, 18, decimals);
    if (d.Exponent > 18) return FloatToStr(value);
    QString out = d.Negative ? QStringLiteral("-") : QString();
    out += IntegerDigits(d, 1, group);
    if (decimals > 0) out += DecimalSeparator() + QString::fromLatin1(FractionDigits(d, decimals, decimals));
    return out;
}

QString ExponentText(int exponent, bool alwaysSign, int minDigits) {
    QString e = exponent < 0 ? QStringLiteral("-") : (alwaysSign ? QStringLiteral("+") : QString());
    return e + QString::number(std::abs(exponent)).rightJustified(minDigits, u'0');
}

// d.ddd...E+ddd with `precision` significant digits.
QString ScientificText(double value, int precision) {
    if (!std::isfinite(value)) return SpecialText(value);
    precision = std::clamp(precision, 1, 18);
    DecimalDigits d = ToDecimal(value, precision, 9999);
    std::string digits = d.Digits;
    digits.resize(size_t(precision), '0');
    QString out = d.Negative ? QStringLiteral("-") : QString();
    out += QChar(digits[0]);
    if (precision > 1) out += DecimalSeparator() + QString::fromLatin1(digits.substr(1));
    return out + u'E' + ExponentText(d.Digits.empty() ? 0 : d.Exponent - 1, true, 3);
}

// The shortest text with up to `precision` significant digits.
QString GeneralText(double value, int precision) {
    if (!std::isfinite(value)) return SpecialText(value);
    precision = std::clamp(precision, 1, 18);
    DecimalDigits d = ToDecimal(value, precision, 9999);
    if (d.Digits.empty()) return QStringLiteral("0");
    QString out = d.Negative ? QStringLiteral("-") : QString();
    if (d.Exponent > precision || d.Exponent < -3) {
        out += QChar(d.Digits[0]);
        if (d.Digits.size() > 1) out += DecimalSeparator() + QString::fromLatin1(d.Digits.substr(1));
        return out + u'E' + ExponentText(d.Exponent - 1, false, 1);
    }
    out += IntegerDigits(d, 1, false);
    std::string frac = FractionDigits(d, 0, 9999);
    if (!frac.empty()) out += DecimalSeparator() + QString::fromLatin1(frac);
    return out;
}

}  // namespace

QString Format(const QString& format, const QVariantList& args) {
    QString out;
    int next = 0;
    auto bad = [&]() {
        return EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        QChar c = format.at(i);
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= format.size()) throw bad();
        if (format.at(i) == u'%') {
            out += u'%';
            continue;
        }
        auto readNumber = [&](int* n) {
            bool any = false;
            *n = 0;
            if (i < format.size() && format.at(i) == u'*') {
                if (next >= args.size()) throw bad();
                *n = args.at(next++).toInt();
                ++i;
                return true;
            }
            while (i < format.size() && format.at(i).isDigit()) {
                *n = std::min(*n * 10 + format.at(i).digitValue(), 100000);
                ++i;
                any = true;
            }
            return any;
        };
        int number = 0;
        qsizetype start = i;
        if (readNumber(&number) && i < format.size() && format.at(i) == u':') {
            next = number;
            ++i;
        } else {
            i = start;
        }
        bool left = false;
        if (i < format.size() && format.at(i) == u'-') {
            left = true;
            ++i;
        }
        int width = 0, precision = -1;
        readNumber(&width);
        if (i < format.size() && format.at(i) == u'.') {
            ++i;
            readNumber(&precision);
        }
        if (i >= format.size() || next >= args.size()) throw bad();
        const QVariant arg = args.at(next++);
        const QChar type = format.at(i).toLower();
        QString text;
        bool ok = true;
        const bool isText = arg.typeId() == QMetaType::QString || arg.typeId() == QMetaType::QChar;
        if (type == u'd' || type == u'u' || type == u'x') {
            const bool integral =
                !isText && arg.typeId() != QMetaType::Double && arg.typeId() != QMetaType::Float;
            qlonglong v = arg.toLongLong(&ok);
            if (!ok || !integral) throw bad();
            if (type == u'x') {
                text = QString::number(qulonglong(v) & (v < 0 ? 0xFFFFFFFFull : ~0ull), 16).toUpper();
            } else {
                if (type == u'u' && v < 0) v = qlonglong(quint32(v));
                text = QString::number(v < 0 ? -v : v);
            }
            if (precision >= 0 && text.size() < precision) text = text.rightJustified(precision, u'0');
            if (v < 0 && type == u'd') text.prepend(u'-');
        } else if (type == u'f' || type == u'e' || type == u'g' || type == u'n') {
            double v = arg.toDouble(&ok);
            if (!ok || isText) throw bad();
            if (type == u'f')
                text = FixedText(v, precision < 0 ? 2 : std::min(precision, 18), false);
            else if (type == u'n')
                text = FixedText(v, precision < 0 ? 2 : std::min(precision, 18), true);
            else if (type == u'e')
                text = ScientificText(v, precision < 0 ? 15 : precision);
            else
                text = GeneralText(v, precision < 0 ? 15 : precision);
        } else if (type == u's') {
            if (!isText) throw bad();
            text = arg.toString();
            if (precision >= 0) text.truncate(precision);
        } else {
            throw bad();
        }
        if (text.size() < width) text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}
