#include "NumberFormat.h"

#include <QLocale>
#include <atomic>
#include <charconv>
#include <cmath>

#include "Exceptions.h"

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

bool TryStrToFloat(const QString& text, double* value) {
    const QChar sep = DecimalSeparator();
    std::string s;
    s.reserve(size_t(text.size()));
    qsizetype i = 0, n = text.size();
    while (i < n && text.at(i) == u' ') ++i;
    while (n > i && text.at(n - 1) == u' ') --n;
    if (i == n) return false;
    if (text.at(i) == u'+' || text.at(i) == u'-') s += char(text.at(i++).unicode());
    int digits = 0;
    bool seenSep = false;
    for (; i < n; ++i) {
        QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            s += char(c.unicode());
            ++digits;
        } else if (c == sep && !seenSep) {
            s += '.';
            seenSep = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        s += 'e';
        ++i;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) s += char(text.at(i++).unicode());
        int expDigits = 0;
        for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i, ++expDigits)
            s += char(text.at(i).unicode());
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    // from_chars ignores the C locale, which Qt sets from the environment.
    double v = 0;
    const char* first = s.data();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    if (value) *value = v;
    return true;
}

double StrToFloat(const QString& text) {
    double v = 0;
    if (!TryStrToFloat(text, &v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

QString FloatToStr(double value) {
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
