#include "tBoundedInt.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "Settings.h"
#include "StringList.h"
#include "StringTable.h"

namespace {

// How much of a bad value a note shows: a damaged file may hold a line of any length.
constexpr int kShownLength = 60;

QString Shown(const QString& text) {
    const QString t = text.trimmed();
    return t.size() > kShownLength ? t.left(kShownLength) + QStringLiteral("...") : t;
}

}  // namespace

bool tBoundedInt::Parse(const QString& text, int& value) const {
    int v = 0;
    if (!ParseSettingInt(text, v) || v < Min || v > Max) return false;
    value = v;
    return true;
}

int tBoundedInt::Read(const QStringList& lines, const QString& key, const QString& file,
                      const QString& section, QStringList* notes) const {
    const int i = strlist::IndexOfName(lines, key);
    if (i < 0) return Default;
    QString line = lines.at(i);
    return Hold(line, file, section, notes);
}

int tBoundedInt::Read(tSettings& settings, const QString& key, QStringList* notes) const {
    return Read(settings.Lines(), key, settings.GetFileName(), settings.GetSection(), notes);
}

int tBoundedInt::Hold(QString& line, const QString& file, const QString& section, QStringList* notes) const {
    const QString text = strlist::ValueOf(line);
    if (text.trimmed().isEmpty()) return Default;
    int v = Default;
    if (!Parse(text, v) && notes) notes->append(Note(Place(file, section, strlist::NameOf(line)), text, v));
    const QString plain = QString::number(v);
    if (text != plain) line = strlist::NameOf(line) + u'=' + plain;
    return v;
}

QString tBoundedInt::Place(const QString& file, const QString& section, const QString& key) {
    const QString name = QFileInfo(file).fileName();
    // One multi-argument arg(), so a '%' in a name is never taken for a place marker.
    if (section.isEmpty()) return LoadStr(6098).arg(name, key);
    return LoadStr(6099).arg(name, section, key);
}

namespace {

// Whether the text is written as a whole number, as ParseSettingInt reads one, of any size.
bool LooksWhole(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*(?:[+-]?[0-9]+|\\$[0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+)\\s*$"));
    return number.match(text).hasMatch();
}

// Whether the text is a number with a fraction or an exponent, with either decimal separator.
bool LooksFractional(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(?:[0-9]+[.,]?[0-9]*|[.,][0-9]+)(?:[eE][+-]?[0-9]+)?\\s*$"));
    return number.match(text).hasMatch();
}

}  // namespace

QString tBoundedInt::Note(const QString& place, const QString& text, int used) const {
    int v = 0;
    // A whole number too large for any bound lies outside the range as well.
    const QString what = ParseSettingInt(text, v) || LooksWhole(text)
                             ? LoadStr(6100).arg(Shown(text), QString::number(Min), QString::number(Max))
                         : LooksFractional(text) ? LoadStr(6101).arg(Shown(text))
                                                 : LoadStr(6102).arg(Shown(text));
    return LoadStr(6103).arg(place, what, QString::number(used));
}
