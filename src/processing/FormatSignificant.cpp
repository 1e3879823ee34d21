#include "FormatSignificant.h"

#include <algorithm>
#include <cmath>

#include "NumberFormat.h"
#include "tDecimalPoint.h"

namespace {

// "%0.<decimals>f"
QString FixedPattern(qsizetype decimals) {
    return QStringLiteral("%0.") + QString::number(decimals) + u'f';
}

// Values of 1e18 and more have no six-decimal text to count digits in (Format writes them with an
// exponent): the mantissa is rounded to the wanted digits and the text written as FloatToStr writes
// large values, like the values from 1e15 on ("1.25E20").
QString WithExponent(unsigned char digits, double value) {
    const qsizetype decimals = std::max(int(digits) - 1, 0);
    int exponent = int(std::floor(std::log10(std::fabs(value))));
    double mantissa = StrToFloat(Format(FixedPattern(decimals), {value / std::pow(10.0, exponent)}));
    if (std::fabs(mantissa) >= 10) {  // 9.996 rounded up to 10.00
        ++exponent;
        mantissa /= 10;
    }
    return FloatToStr(mantissa) + u'E' + QString::number(exponent);
}

}  // namespace

QString FormatSignificant(unsigned char digits, double value) {
    tDecimalPoint point;
    if (std::isfinite(value) && std::fabs(value) >= 1e18) return WithExponent(digits, value);
    // The value with exactly six decimals (FormatFloat's "0.000000").
    const QString s = Format(QStringLiteral("%0.6f"), {value});
    if (std::fabs(value) < 1e-6) return QStringLiteral("0");

    // i (1-based) ends on the first digit beyond the wanted ones, or at the text's length; the last
    // character is never looked at.
    int g = digits;
    const qsizetype length = s.size();
    qsizetype i = 1;
    bool significant = false;
    for (; i <= length - 1; ++i) {
        const QChar c = s.at(i - 1);
        if (!c.isDigit()) continue;
        if (c == u'0' && !significant) continue;
        significant = true;
        if (g == 0) break;
        --g;
    }
    if (g > 0) return s;

    const qsizetype p = s.indexOf(u'.') + 1;  // 1-based, 0 when there is none
    if (p > 0 && p < i) return Format(FixedPattern(i - p - 1), {StrToFloat(s.left(i))});

    const QString t = s.left(i) + QString(p > 0 ? p - 1 - i : length - i, u'0');
    const qsizetype m = t.size();
    const double scale = std::pow(10.0, double(m));
    const QString r = Format(FixedPattern(i - 1), {StrToFloat(t) / scale});
    return FloatToStr(StrToFloat(r) * scale);
}
