#pragma once
// A field of the memory table: its definition, its display settings, and typed access to the value
// in the table's current record (or in the record being edited or inserted).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TJvMemoryData;

enum TFieldType { ftUnknown, ftString, ftInteger, ftFloat, ftAutoInc, ftBlob, ftDateTime };

class TField {
public:
    TField(TJvMemoryData* dataSet, const QString& name, TFieldType type, int size, int index);

    const QString& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Index() const { return index_; }
    TJvMemoryData* DataSet() const { return data_set_; }
    bool IsNumeric() const { return type_ == ftInteger || type_ == ftFloat || type_ == ftAutoInc; }

    QString DisplayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void SetDisplayLabel(const QString& s) { label_ = s; }
    QString DefaultExpression() const { return default_expression_; }
    void SetDefaultExpression(const QString& s) { default_expression_ = s; }
    bool ReadOnly() const { return read_only_ || type_ == ftAutoInc; }
    void SetReadOnly(bool on) { read_only_ = on; }
    const QString& DisplayFormat() const { return display_format_; }
    void SetDisplayFormat(const QString& s) { display_format_ = s; }
    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    bool IsNull() const { return !Value().isValid(); }
    void Clear();
    double AsFloat() const;
    void SetAsFloat(double v);
    int AsInteger() const;
    void SetAsInteger(int v);
    QString AsString() const;
    // Numbers with the current decimal separator; a non-number raises EConvertError, an empty text
    // empties the field.
    void SetAsString(const QString& text);
    void SetAsDateTime(const QDateTime& t);
    QByteArray AsBlob() const;
    // What the grid and the text export show: numbers through the display format.
    QString DisplayText() const;

    // The texts of a stored value (used for records other than the current one).
    QString TextOf(const QVariant& value) const;
    QString DisplayTextOf(const QVariant& value) const;

private:
    QVariant Value() const;
    void SetValue(const QVariant& v);

    TJvMemoryData* data_set_;
    QString name_;
    TFieldType type_;
    int size_;
    int index_;
    QString label_, default_expression_, display_format_;
    bool read_only_ = false, visible_ = true;
    int tag_ = 0;
};
