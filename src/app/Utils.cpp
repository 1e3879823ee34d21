/*
 * Small stateless helpers for converting, comparing and splitting values. Number texts have their
 * decimal mark adapted to the current separator before parsing. Integer parsing either falls back
 * to a default or throws, so the caller chooses how bad input is met.
 */
#include "Utils.h"

#include <QFileInfo>
#include <cmath>
#include <limits>

#include "Exceptions.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "StringTable.h"
#include "Version.h"

// Every comma or point is swapped, grouping marks too: with a point as separator "1,234.5" becomes
// "1.234.5". With some other separator the text stays unchanged.
QString FixDecimalSeparator(const QString& text) {
    const QChar sep = DecimalSeparator();
    QString out = text;
    if (sep == u'.')
        out.replace(u',', u'.');
    else if (sep == u',')
        out.replace(u'.', u',');
    return out;
}

double StrToFloatAnySep(const QString& text) {
    return StrToFloat(FixDecimalSeparator(text));
}

bool TryStrToFloatAnySep(const QString& text, double* value) {
    return TryStrToFloat(FixDecimalSeparator(text), value);
}

int StrToIntDef(const QString& text, int def) {
    bool ok = false;
    // Out-of-range numbers also clear ok and so give def.
    const int v = text.toInt(&ok, 10);  // toInt itself ignores blanks around the number
    return ok ? v : def;
}

int StrToInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(LoadStr(6117).arg(text));
    return value;
}

QString IntToHex(quint64 value, int digits) {
    // digits is a minimum width: 255 with 4 gives "00FF", while longer values are not cut.
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

int RoundToInt(double x) {
    if (std::isnan(x)) return 0;
    const double t = std::trunc(x);
    double r = t;
    // The step is away from zero and starts at 0.49, not 0.5: 2.5 gives 3, -2.5 gives -3, 2.48
    // gives 2.
    if (std::fabs(x - t) >= 0.49) r += x > 0 ? 1 : -1;
    // Past the range of int (infinities too) the nearer end of it.
    if (r >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(r);
}

bool IsGreater(double a, double b, double eps) {
    // The tolerance is relative to the larger magnitude: with eps 0.01, 100 is not greater than
    // 99.5, as 0.5 is below 1.
    return a - b > eps * std::max(std::fabs(a), std::fabs(b));
}

bool IsLess(double a, double b, double eps) {
    return b - a > eps * std::max(std::fabs(a), std::fabs(b));
}

QString ExtractToken(QString& source, QChar delimiter, bool remove) {
    qsizetype at = source.indexOf(delimiter);
    QString token = at < 0 ? source : source.left(at);
    if (remove) {
        if (at < 0)
            source.clear();
        else
            source.remove(0, at + 1);
    }
    // "a;b" yields "a" and leaves "b"; without a delimiter the whole text is the token.
    return token;
}

QString GetFileVersionString(const QString& fileName, const QString& key) {
    // Canonical paths let a link to the program match too.
    if (QFileInfo(fileName).canonicalFilePath() != QFileInfo(ProgramPath()).canonicalFilePath())
        return QString();
    if (key == QLatin1String("FileDescription")) return QStringLiteral(TARVEL_FILE_DESCRIPTION);
    if (key == QLatin1String("FileVersion") || key == QLatin1String("ProductVersion"))
        return QStringLiteral(TARVEL_VERSION);
    if (key == QLatin1String("LegalCopyright")) return QStringLiteral(TARVEL_LEGAL_COPYRIGHT);
    if (key == QLatin1String("ProductName")) return QStringLiteral(TARVEL_PRODUCT_NAME);
    if (key == QLatin1String("CompanyName")) return QStringLiteral(TARVEL_COMPANY_NAME);
    return QString();
}

bool IsWine() {
    return false;
}

QString TrimReply(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    // Control characters, NUL included, go with the blanks; an all-blank reply gives an empty
    // string.
    return s.mid(b, e - b);
}
