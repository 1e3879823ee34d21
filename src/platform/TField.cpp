/*
 * Converts between a table's stored variant values and the numbers, texts, dates and bytes callers
 * want, by the field's type. A field holds no value itself: reads go through Value and writes
 * through SetValue, which pass only the field's index to the table. An invalid variant stands for
 * null throughout. Setters convert first, so a text or number that is refused raises an error
 * before the table is touched.
 */
#include "TField.h"

#include <cmath>

#include "Exceptions.h"
#include "FormatFloat.h"
#include "NumberFormat.h"
#include "StringTable.h"
#include "TJvMemoryData.h"

TField::TField(TJvMemoryData* dataSet, const QString& name, TFieldType type, int size, int index)
    : data_set_(dataSet), name_(name), type_(type), size_(size), index_(index) {}

QVariant TField::Value() const {
    return data_set_->FieldValue(index_);
}

// The read-only check sits here because the typed setters and Clear all end in this call; a write
// made past it would skip the check.
void TField::SetValue(const QVariant& v) {
    if (ReadOnly()) throw Exception(LoadStr(6183).arg(DisplayLabel()));
    data_set_->SetFieldValue(index_, v);
}

void TField::Clear() {
    SetValue(QVariant());
}

double TField::AsFloat() const {
    const QVariant v = Value();
    // Null reads as 0, so a caller that must tell null from a real zero has to look at Value.
    if (!v.isValid()) return 0;
    if (type_ == ftString) return StrToFloat(v.toString());
    return v.toDouble();
}

void TField::SetAsFloat(double v) {
    switch (type_) {
        case ftInteger:
        case ftAutoInc:
            // The range test comes before rounding so the cast to int cannot overflow:
            // 2147483647.4 is refused, and so is -2147483648.
            if (!std::isfinite(v) || std::fabs(v) > 2147483647.0)
                throw EConvertError(LoadStr(6117).arg(FloatToStr(v)));
            SetValue(static_cast<int>(std::lround(v)));
            break;
        case ftString:
            // Going through SetAsString applies the field's size limit to the number's text too.
            SetAsString(FloatToStr(v));
            break;
        default:
            SetValue(v);
    }
}

int TField::AsInteger() const {
    const QVariant v = Value();
    if (!v.isValid()) return 0;
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (type_ == ftFloat) return static_cast<int>(std::lround(v.toDouble()));
    if (type_ == ftString) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok) throw EConvertError(LoadStr(6117).arg(v.toString()));
        return n;
    }
    return v.toInt();
}

void TField::SetAsInteger(int v) {
    if (type_ == ftString)
        SetAsString(QString::number(v));
    else if (type_ == ftFloat)
        SetValue(double(v));
    else
        SetValue(v);
}

QString TField::TextOf(const QVariant& v) const {
    if (!v.isValid()) return QString();
    switch (type_) {
        case ftFloat:
            return FloatToStr(v.toDouble());
        case ftInteger:
        case ftAutoInc:
            return QString::number(v.toInt());
        case ftDateTime:
            return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        case ftBlob:
            return QString::fromLatin1(v.toByteArray());
        default:
            return v.toString();
    }
}

QString TField::DisplayTextOf(const QVariant& v) const {
    // Tested before null, so an empty blob field shows the same mark as a filled one.
    if (type_ == ftBlob) return QStringLiteral("(BLOB)");
    if (!v.isValid()) return QString();
    // The display format affects only shown text; AsString bypasses it, giving text without that
    // formatting.
    if (IsNumeric() && !display_format_.isEmpty()) return FormatFloat(display_format_, v.toDouble());
    return TextOf(v);
}

QString TField::AsString() const {
    return TextOf(Value());
}

QString TField::DisplayText() const {
    return DisplayTextOf(Value());
}

void TField::SetAsString(const QString& text) {
    switch (type_) {
        case ftString:
            // a longer text is cut to the field's size
            SetValue(size_ > 0 ? text.left(size_) : text);
            return;
        case ftFloat:
            if (text.trimmed().isEmpty())
                SetValue(QVariant());
            else
                SetValue(StrToFloat(text));
            return;
        case ftInteger:
        case ftAutoInc: {
            // Blank text means null here, not zero or an error.
            if (text.trimmed().isEmpty()) {
                SetValue(QVariant());
                return;
            }
            bool ok = false;
            const int n = text.trimmed().toInt(&ok);
            if (!ok) throw EConvertError(LoadStr(6117).arg(text));
            SetValue(n);
            return;
        }
        case ftDateTime: {
            if (text.trimmed().isEmpty()) {
                SetValue(QVariant());
                return;
            }
            // Date and time are both required: "05.03.2024" alone is refused. TextOf writes this
            // same pattern, so the two must change together.
            const QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            if (!t.isValid()) throw EConvertError(LoadStr(6184).arg(text));
            SetValue(t);
            return;
        }
        case ftBlob:
            // Latin-1 maps each byte to one character, matching TextOf, so bytes survive the round
            // trip.
            SetValue(text.toLatin1());
            return;
        default:
            SetValue(text);
    }
}

void TField::SetAsDateTime(const QDateTime& t) {
    SetValue(t);
}

QByteArray TField::AsBlob() const {
    return Value().toByteArray();
}
