// What keeps the processing window's tables consistent: the computed columns of a posted record, the
// recalculation of every record, the intermediate list's row values, the footers, and the handlers
// that follow every post and delete of the two tables (footers, answer checks, charts, the page's
// picture).
#include <QLineEdit>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <set>

#include "Cp1251.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "FormulaEvaluator.h"
#include "LogFile.h"
#include "NumberFormat.h"
#include "StringList.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfmLinearization.h"
#include "TfmProcess.h"
#include "TfrProcessCheck.h"
#include "Utils.h"
#include "tDecimalPoint.h"
#include "tNameIndex.h"
#include "tPointVariables.h"
#include "tTableDefinition.h"
#include "tTableScope.h"

namespace {

using ControlsOff = tTableScope::ControlsOff;
using ReadingOff = tTableScope::ReadingOff;
using KeepPosition = tTableScope::KeepPosition;

}  // namespace

void StoreFieldNumber(TJvMemoryData* t, const TField* f, double v) {
    switch (f->DataType()) {
        case ftFloat:
            t->SetFieldNumber(f->Index(), v);
            break;
        case ftInteger:
        case ftAutoInc:
            if (std::isfinite(v) && std::fabs(v) <= 2147483647.0)
                t->SetFieldValue(f->Index(), int(std::lround(v)));
            break;
        case ftString:
            t->SetFieldValue(f->Index(), FloatToStr(v));
            break;
        default:
            break;
    }
}

namespace {

// StoreFieldNumber's value written into a stored record in place.
void StoreRecordNumber(TJvMemoryData* t, int record, const TField* f, double v) {
    switch (f->DataType()) {
        case ftFloat:
            t->SetStoredNumber(record, f->Index(), v);
            break;
        case ftInteger:
        case ftAutoInc:
            if (std::isfinite(v) && std::fabs(v) <= 2147483647.0)
                t->SetStoredValue(record, f->Index(), int(std::lround(v)));
            break;
        case ftString:
            t->SetStoredValue(record, f->Index(), FloatToStr(v));
            break;
        default:
            break;
    }
}

}  // namespace

void StoreFieldText(TJvMemoryData* t, const TField* f, QStringView text) {
    switch (f->DataType()) {
        case ftFloat: {
            if (text.trimmed().isEmpty()) {
                t->SetFieldValue(f->Index(), QVariant());
                break;
            }
            double v = 0;
            if (!TryStrToFloat(text, &v)) throw EConvertError(LoadStr(6119).arg(text));
            t->SetFieldNumber(f->Index(), v);
            break;
        }
        case ftInteger:
        case ftAutoInc: {
            if (text.trimmed().isEmpty()) {
                t->SetFieldValue(f->Index(), QVariant());
                break;
            }
            bool ok = false;
            const int n = text.trimmed().toInt(&ok);
            if (!ok) throw EConvertError(LoadStr(6117).arg(text));
            t->SetFieldValue(f->Index(), n);
            break;
        }
        case ftString:
            // An empty item is a null text, as an item read into a text of its own was.
            if (text.isEmpty())
                t->SetFieldValue(f->Index(), QVariant(QString()));
            else
                t->SetFieldText(f->Index(), f->Size() > 0 ? text.left(f->Size()) : text);
            break;
        case ftBlob:
            t->SetFieldValue(f->Index(), text.toLatin1());
            break;
        default:
            t->SetFieldValue(f->Index(), text.toString());
    }
}

namespace {

bool IsComputed(const QString& name) {
    return name.contains(u':') || name.contains(QLatin1String("_Linearization"));
}

}  // namespace

bool TfmProcess::IsComputedField(const QString& name) {
    return IsComputed(name);
}

namespace {

// What a footer shows, by its type.
enum class tFooterKind { Avg, Avg1, ErrSqr, Text, TotalAvg, Other };
tFooterKind FooterKind(const QString& type) {
    if (type == QLatin1String("AVG")) return tFooterKind::Avg;
    if (type == QLatin1String("AVG_1")) return tFooterKind::Avg1;
    if (type == QLatin1String("ERR_SQR")) return tFooterKind::ErrSqr;
    if (type == QLatin1String("TEXT")) return tFooterKind::Text;
    return type.startsWith(QLatin1String("TOTAL_AVG")) ? tFooterKind::TotalAvg : tFooterKind::Other;
}

// A footer whose text is computed from the numbers of its column.
bool IsNumberKind(tFooterKind kind) {
    return kind == tFooterKind::Avg || kind == tFooterKind::Avg1 || kind == tFooterKind::ErrSqr;
}
bool IsNumberFooter(const TColumnFooterEh& footer) {
    return IsNumberKind(FooterKind(footer.FieldName));
}

}  // namespace

// ---- Footers ------------------------------------------------------------------------------------

void TfmProcess::SetupFooters(TDBGridEh* grid, const QStringList& definition) {
    footerSums_.erase(grid);
    // Looked up by name among the settings: a scan of the section per name would pass every row and
    // every setting for each column.
    const QStringList settings = tTableDefinition::SettingsOf(definition);
    const tNameIndex names(settings);
    grid->SetFooterRowCount(StrToIntDef(names.Value(QStringLiteral("FooterRowCount")), 0));
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        TColumnEh* c = grid->Columns(i);
        const QString key = QStringLiteral("Field") + QString::number(i) + QStringLiteral("_Footer");
        const int count = StrToIntDef(names.Value(QStringLiteral("Field%1_FooterCount").arg(i)), 0);
        for (int j = 0; j < count; ++j) {
            TColumnFooterEh& footer = c->AddFooter();
            const QString k = key + QString::number(j) + u'_';
            footer.ValueType = fvtStaticText;
            footer.DisplayFormat = names.Value(k + QStringLiteral("DisplayFormat"));
            footer.FieldName = names.Value(k + QStringLiteral("Type")).toUpper();
            if (footer.FieldName == QLatin1String("TEXT")) {
                footer.Value = names.Value(k + QStringLiteral("Value"));
                fixedFooterTexts_[QStringLiteral("%1:%2:%3").arg(grid->objectName()).arg(i).arg(j)] =
                    footer.Value;
            }
        }
    }
    grid->Refresh();
}

bool TfmProcess::NumberOf(const TField* field, int record, double& value) const {
    // A double held in place is read as it stands.
    if (field->IsNumeric())
        if (const std::optional<double> d = field->DataSet()->StoredDouble(record, field->Index())) {
            value = *d;
            return true;
        }
    const QVariant v = field->DataSet()->StoredValue(record, field->Index());
    if (!v.isValid()) return false;
    if (field->IsNumeric()) {
        value = v.toDouble();
        return true;
    }
    if (field->DataType() == ftString && TryStrToFloat(v.toString(), &value)) return true;
    return false;
}

uint8_t TfmProcess::FooterValue(const TField* f, int record, double& v) const {
    using tColumn = tFooterSums::tColumn;
    if (NumberOf(f, record, v)) return tColumn::Number;
    v = 0;
    return f->DataSet()->StoredValue(record, f->Index()).isValid() ? tColumn::Text : tColumn::Empty;
}

void TfmProcess::AddFooterRecord(tFooterSums& sums, TJvMemoryData* data, int record) const {
    for (int i = 0; i < data->FieldCount() && i < int(sums.Columns.size()); ++i) {
        tFooterSums::tColumn& column = sums.Columns[size_t(i)];
        if (!column.Used) continue;
        double v = 0;
        const uint8_t kind = FooterValue(data->Fields(i), record, v);
        if (kind == tFooterSums::tColumn::Text) sums.Skipped.insert(data->Fields(i)->FieldName());
        column.Add(kind, v);
    }
    for (tFooterSums::tGroup& group : sums.Groups)
        for (int i = 0; i < data->FieldCount(); ++i) {
            const TField* f = data->Fields(i);
            if (!f->FieldName().startsWith(group.Prefix, Qt::CaseSensitive)) continue;
            double v = 0;
            const uint8_t kind = FooterValue(f, record, v);
            if (kind == tFooterSums::tColumn::Number) {
                group.Sum += v;
                ++group.Count;
            } else if (kind == tFooterSums::tColumn::Text) {
                sums.Skipped.insert(f->FieldName());
            }
        }
    ++sums.Records;
}

bool TfmProcess::tFooterSums::tColumn::Keeps(size_t footer, const QString& kind, const QString& format,
                                             const QString& text) const {
    if (footer >= Written.size()) return false;
    const tWritten& w = Written[footer];
    return w.Changes == Changes && w.Separator == DecimalSeparator() && w.Kind == kind &&
           w.Format == format && w.Text == text;
}

void TfmProcess::tFooterSums::tColumn::Wrote(size_t footer, const QString& kind, const QString& format,
                                             const QString& text) {
    if (footer >= Written.size()) Written.resize(footer + 1);
    Written[footer] = {Changes, kind, format, text, DecimalSeparator()};
}

void TfmProcess::tFooterSums::tColumn::Add(uint8_t kind, double v) {
    // A record with no number leaves the numbers' sums as they were.
    if (kind == Number) ++Changes;
    if (Kinds.size() % kSumStep == 0) Steps.push_back(Total);
    Values.push_back(kind == Number ? v : 0);
    Kinds.push_back(kind);
    if (kind == Number) Total += v;
    if (kind == Number) Spread(v, 1);
    if (kind == Text) ++Texts;
}

void TfmProcess::tFooterSums::tColumn::Set(size_t r, uint8_t kind, double v) {
    ++Changes;
    if (Kinds[r] == Number) Spread(Values[r], -1);
    if (Kinds[r] == Text) --Texts;
    Values[r] = kind == Number ? v : 0;
    Kinds[r] = kind;
    if (kind == Number) Spread(v, 1);
    if (kind == Text) ++Texts;
    SumFrom(r);
    Respread();
}

void TfmProcess::tFooterSums::tColumn::Erase(size_t r) {
    ++Changes;
    if (Kinds[r] == Number) Spread(Values[r], -1);
    if (Kinds[r] == Text) --Texts;
    Values.erase(Values.begin() + std::ptrdiff_t(r));
    Kinds.erase(Kinds.begin() + std::ptrdiff_t(r));
    SumFrom(r);
    Respread();
}

void TfmProcess::tFooterSums::tColumn::Truncate(size_t r) {
    if (r >= Kinds.size()) return;
    ++Changes;
    for (size_t k = Kinds.size(); k-- > r;) {
        if (Kinds[k] == Number) Spread(Values[k], -1);
        if (Kinds[k] == Text) --Texts;
    }
    Values.resize(r);
    Kinds.resize(r);
    SumFrom(r);
    Respread();
}

void TfmProcess::tFooterSums::tColumn::SumFrom(size_t r) {
    const size_t first = r / kSumStep;
    double sum = first < Steps.size() ? Steps[first] : Total;
    for (size_t k = first * kSumStep; k < Kinds.size(); ++k) {
        if (k % kSumStep == 0) Steps[k / kSumStep] = sum;
        if (Kinds[k] == Number) sum += Values[k];
    }
    Steps.resize((Kinds.size() + kSumStep - 1) / kSumStep);
    Total = sum;
}

void TfmProcess::tFooterSums::tColumn::Spread(double v, double sign) {
    constexpr double eps = std::numeric_limits<double>::epsilon();
    if (sign > 0) {
        if (Numbers++ == 0) {
            Base = v;
            Shifted = Squares = Slack = ShiftedSlack = 0;
        }
        const double t = v - Base;
        Shifted += t;
        Squares += t * t;
        return;
    }
    if (--Numbers == 0) {
        Base = Shifted = Squares = Slack = ShiftedSlack = 0;
        return;
    }
    // What the sums may have lost so far stays bounded: the bound of n numbers' sums, 8 (n + 2) eps
    // |Squares| in ErrSqrText, holds half for the sums and half for a pass over the numbers. Of the
    // sums' half, what the smaller bound of the numbers left no longer covers goes into the slack, with
    // what this step loses on Squares; what it loses on Shifted is kept apart, as the deviation takes
    // it in proportion to how far the mean lies from Base.
    const double t = v - Base;
    const double before = std::fabs(Squares), after = std::fabs(Squares - t * t);
    Slack += std::max(0.0, 4 * eps * ((double(Numbers) + 3) * before - (double(Numbers) + 2) * after)) +
             4 * eps * (std::fabs(Squares) + t * t);
    ShiftedSlack += 4 * eps * (std::fabs(Shifted) + std::fabs(t));
    Shifted -= t;
    Squares -= t * t;
}

void TfmProcess::tFooterSums::tColumn::Respread() {
    if (Numbers == 0 || (Slack <= 1e-6 * std::fabs(Squares) && ShiftedSlack <= 1e-6 * std::fabs(Shifted)))
        return;
    ReadSpread();
}

void TfmProcess::tFooterSums::tColumn::ReadSpread() {
    // Four sums side by side, then added: the bound on what the sums may have lost holds for any order
    // of adding, and the four run at once.
    double shifted[4] = {0, 0, 0, 0}, squares[4] = {0, 0, 0, 0};
    const size_t n = Kinds.size();
    size_t k = 0;
    for (; k + 4 <= n; k += 4)
        for (size_t j = 0; j < 4; ++j) {
            // A record without a number adds nothing.
            const double u = Kinds[k + j] == Number ? Values[k + j] - Base : 0.0;
            shifted[j] += u;
            squares[j] += u * u;
        }
    for (; k < n; ++k) {
        const double u = Kinds[k] == Number ? Values[k] - Base : 0.0;
        shifted[0] += u;
        squares[0] += u * u;
    }
    Shifted = (shifted[0] + shifted[1]) + (shifted[2] + shifted[3]);
    Squares = (squares[0] + squares[1]) + (squares[2] + squares[3]);
    Slack = ShiftedSlack = 0;
}

tFormattedNumber& TfmProcess::tFooterSums::tColumn::FormattedAt(size_t footer) {
    if (footer >= Formatted.size()) Formatted.resize(footer + 1);
    return Formatted[footer];
}

QString TfmProcess::tFooterSums::tColumn::ErrSqrText(const QString& format, double mean,
                                                     tFormattedNumber& known) {
    if (Numbers == 0) return FormatFloat(format, 0.0);
    constexpr double eps = std::numeric_limits<double>::epsilon();
    const double n = double(Numbers);
    // sum of (v - mean)^2 = sum of (v - base)^2 - (sum of (v - base))^2 / n + n (exact mean - mean)^2,
    // within what the rounding of either way of summing can make of it.
    const double d = (Base + Shifted / n) - mean;
    const double q = Squares - Shifted * Shifted / n + n * d * d;
    const double ed = 4 * (n + 2) * eps * (std::fabs(Base) + std::fabs(mean) + std::fabs(Shifted) / n);
    const double bound = 8 * (n + 2) * eps * (std::fabs(Squares) + n * d * d) + 2 * n * std::fabs(d) * ed +
                         n * ed * ed + Slack + 4 * (std::fabs(Base - mean) + ShiftedSlack / n) * ShiftedSlack;
    if (std::isfinite(q) && std::isfinite(bound)) {
        const double lo = std::sqrt(std::max(0.0, q - bound)) / n * (1 - 4 * eps);
        const double hi = std::sqrt(std::max(0.0, q + bound)) / n * (1 + 4 * eps);
        // Both ends among the values known to give the text kept: so does every value between.
        if (known.Covers(format, lo, hi)) return known.Text();
        QString text = FormatFloat(format, lo);
        if (text == FormatFloat(format, hi)) {
            known.Keep(format, lo, hi, text);
            return text;
        }
    }
    // Near a change of the text. When what edits and deletes left in the slack may be all that keeps
    // the text open, the sums are read again: the writes that follow start from no slack, and most
    // then decide without a pass of their own.
    if (Slack > 0 || ShiftedSlack > 0) {
        ReadSpread();
        return ErrSqrText(format, mean, known);
    }
    // One pass over the numbers decides.
    double sum = 0;
    for (size_t k = 0; k < Kinds.size(); ++k)
        if (Kinds[k] == Number) sum += (Values[k] - mean) * (Values[k] - mean);
    return FormatFloat(format, std::sqrt(sum) / n);
}

void TfmProcess::UpdateFooters(TDBGridEh* grid, TJvMemoryData* data, tRecordWrite write) {
    using tColumn = tFooterSums::tColumn;
    const ControlsOff off(data);
    const int records = data->RecordCount();
    tFooterSums& sums = footerSums_[grid];
    const bool same = sums.Data == data && sums.Columns.size() == size_t(data->FieldCount());
    const int r = write.Record;
    bool read = false;
    if (same && write.Kind == tRecordWrite::Append && sums.Records == records - 1 && r == records - 1) {
        AddFooterRecord(sums, data, r);
        read = true;
    } else if (same && write.Kind == tRecordWrite::Tail && r >= 0 && r <= sums.Records && sums.Records <= records &&
               (r == sums.Records || sums.Groups.empty())) {
        // The records written from r on are taken off and added again in order, the appended ones
        // after them: the sums come out as a reading of every record gives them.
        if (r < sums.Records) {
            sums.Skipped.clear();
            for (tColumn& column : sums.Columns)
                if (column.Used) column.Truncate(size_t(r));
            sums.Records = r;
        }
        for (int k = r; k < records; ++k) AddFooterRecord(sums, data, k);
        if (r < records)
            for (int i = 0; i < data->FieldCount() && i < int(sums.Columns.size()); ++i)
                if (sums.Columns[size_t(i)].Used && sums.Columns[size_t(i)].Texts > 0)
                    sums.Skipped.insert(data->Fields(i)->FieldName());
        read = true;
    } else if (same && sums.Groups.empty() &&
               ((write.Kind == tRecordWrite::Edit && sums.Records == records && r >= 0 && r < records) ||
                (write.Kind == tRecordWrite::Delete && sums.Records == records + 1 && r >= 0 &&
                 r <= records))) {
        sums.Skipped.clear();
        for (int i = 0; i < data->FieldCount(); ++i) {
            tColumn& column = sums.Columns[size_t(i)];
            if (!column.Used) continue;
            if (write.Kind == tRecordWrite::Edit) {
                double v = 0;
                const uint8_t kind = FooterValue(data->Fields(i), r, v);
                column.Set(size_t(r), kind, v);
            } else {
                column.Erase(size_t(r));
            }
            if (column.Texts > 0) sums.Skipped.insert(data->Fields(i)->FieldName());
        }
        sums.Records = records;
        read = true;
    }
    if (!read) {
        // Every record is read again, in order.
        sums = tFooterSums();
        sums.Data = data;
        sums.Columns.resize(size_t(data->FieldCount()));
        std::set<QString> prefixes;
        for (int i = 0; i < data->FieldCount(); ++i)
            if (TColumnEh* c = grid->ColumnByFieldName(data->Fields(i)->FieldName())) {
                // A column of fixed texts keeps no numbers.
                for (int j = 0; j < c->FooterCount(); ++j) {
                    if (IsNumberFooter(c->Footers(j))) sums.Columns[size_t(i)].Used = true;
                    if (c->Footers(j).FieldName.startsWith(QLatin1String("TOTAL_AVG")))
                        prefixes.insert(c->Footers(j).FieldName.mid(9));
                }
            }
        for (const QString& prefix : prefixes)
            if (!prefix.isEmpty()) sums.Groups.push_back({prefix});
        if (sums.Groups.empty()) {
            // Column by column: each column's lists grow on their own, where a wide table's columns
            // all grew side by side record by record. A column's numbers are added in record order
            // either way, so its sums come out the same.
            for (int i = 0; i < data->FieldCount() && i < int(sums.Columns.size()); ++i) {
                tColumn& column = sums.Columns[size_t(i)];
                if (!column.Used) continue;
                const TField* f = data->Fields(i);
                column.Values.reserve(size_t(records));
                column.Kinds.reserve(size_t(records));
                column.Steps.reserve(size_t(records) / tColumn::kSumStep + 1);
                for (int k = 0; k < records; ++k) {
                    double v = 0;
                    const uint8_t kind = FooterValue(f, k, v);
                    if (kind == tColumn::Text) sums.Skipped.insert(f->FieldName());
                    column.Add(kind, v);
                }
            }
            sums.Records = records;
        } else {
            for (int k = 0; k < records; ++k) AddFooterRecord(sums, data, k);
        }
    }
    WriteFooters(grid, data, sums);
}

void TfmProcess::WriteFooters(TDBGridEh* grid, TJvMemoryData* data, tFooterSums& sums) {
    const int records = data->RecordCount();
    const std::vector<TColumnEh*>& columns = FieldColumns(grid, data);
    for (int i = 0; i < data->FieldCount(); ++i) {
        TColumnEh* c = columns[size_t(i)];
        if (!c) continue;
        if (records > 0) {
            if (c->FooterCount() == 0) continue;
            tFooterSums::tColumn& values = sums.Columns[size_t(i)];
            const int n = int(values.Numbers);
            const double sum = values.Sum();
            const double avg1 = n > 1 ? sum / (n - 1) : 0;
            const double mean = n > 0 ? sum / n : 0;
            for (int j = 0; j < c->FooterCount(); ++j) {
                TColumnFooterEh& footer = c->Footers(j);
                const tFooterKind kind = FooterKind(footer.FieldName);
                const bool computed = IsNumberKind(kind);
                // A column whose numbers stayed keeps the texts they gave (a record with no number in it
                // appended): formatting every footer anew was most of a post's footer work.
                if (computed && values.Keeps(size_t(j), footer.FieldName, footer.DisplayFormat, footer.Value))
                    continue;
                if (kind == tFooterKind::Avg)
                    footer.Value = values.FormattedAt(size_t(j)).Text(footer.DisplayFormat, mean);
                else if (kind == tFooterKind::Avg1)
                    footer.Value = values.FormattedAt(size_t(j)).Text(footer.DisplayFormat, avg1);
                else if (kind == tFooterKind::ErrSqr)
                    footer.Value =
                        values.ErrSqrText(footer.DisplayFormat, mean, values.FormattedAt(size_t(j)));
                if (computed)
                    values.Wrote(size_t(j), footer.FieldName, footer.DisplayFormat, footer.Value);
                else if (kind == tFooterKind::Text) {
                    // The fixed text comes back with the records.
                    int column = 0;
                    while (column < grid->ColumnCount() && grid->Columns(column) != c) ++column;
                    const auto fixed = fixedFooterTexts_.find(
                        QStringLiteral("%1:%2:%3").arg(grid->objectName()).arg(column).arg(j));
                    if (fixed != fixedFooterTexts_.end()) footer.Value = fixed->second;
                }
            }
        } else {
            for (int j = 0; j < c->FooterCount(); ++j) {
                TColumnFooterEh& footer = c->Footers(j);
                if (!footer.FieldName.contains(QLatin1String("TOTAL_AVG"))) footer.Value.clear();
            }
        }
        // The averages of the fields of a prefix (none without a prefix to average).
        for (int j = 0; !sums.Groups.empty() && j < c->FooterCount(); ++j) {
            TColumnFooterEh& footer = c->Footers(j);
            if (!footer.FieldName.startsWith(QLatin1String("TOTAL_AVG"))) continue;
            const QString prefix = footer.FieldName.mid(9);
            for (const tFooterSums::tGroup& group : sums.Groups)
                if (group.Prefix == prefix && group.Count > 0)
                    footer.Value = FormatFloat(footer.DisplayFormat, group.Sum / double(group.Count));
        }
    }
    for (const QString& name : sums.Skipped)
        LogLine(QStringLiteral("Processing table: a value of \"%1\" is no number; the footers leave it out.")
                    .arg(name));
}

// ---- The handlers after post and delete -----------------------------------------------------------

void TfmProcess::RepostAll(TJvMemoryData* table) {
    const ControlsOff off(table);
    RecalcEnabled = false;
    const TDataSetNotifyEvent saved = table->AfterPost;
    table->AfterPost = table->AfterDelete = nullptr;
    struct Restore {
        TfmProcess* w;
        TJvMemoryData* t;
        TDataSetNotifyEvent h;
        ~Restore() {
            t->AfterPost = t->AfterDelete = h;
            w->RecalcEnabled = true;
        }
    } restore{this, table, saved};
    const KeepPosition keep(table);
    if (table->IsEmpty()) return;
    for (table->First(); !table->Eof(); table->Next()) {
        table->Edit();
        table->Post();
    }
}

void TfmProcess::jvmdTableAfterPostDelete(TJvMemoryData* DataSet) {
    // One record appended, edited or deleted and nothing else written since the last update: footers
    // and charts read just that record.
    tRecordWrite write;
    if (DataSet == jvmdTable) {
        // Every write since the last update noted, or every record is read.
        if (DataSet->Writes() == writesAtUpdate_ + writesNoted_) write = write_;
        write_ = {tRecordWrite::None, -1};
        writesNoted_ = 0;
        writesAtUpdate_ = DataSet->Writes();
    }
    // Recomputing every record may change any of them.
    const bool recalc = Option(QStringLiteral("RecalcTable"));
    if (recalc) write = {};
    if (DataSet == jvmdTable) UpdateFooters(dbgeTable, DataSet, write);
    if (recalc) RepostAll(DataSet);
    UpdateTableChecks(DataSet);
    const int statCharts = jvmdStat->Tag();
    for (int j = 0; j <= pcProcessTag - 2; ++j)
        if (j != (statCharts & 0xFF) && j != ((statCharts >> 8) & 0xFF))
            RefreshChartPoints(j, DataSet, false, write);
    SnapshotActivePage();
}

void TfmProcess::jvmdStatAfterPostDelete(TJvMemoryData* DataSet) {
    const TDataSetNotifyEvent beforeScroll = jvmdStat->BeforeScroll;
    jvmdStat->BeforeScroll = nullptr;
    struct Reattach {
        TJvMemoryData* t;
        TDataSetNotifyEvent h;
        ~Reattach() { t->BeforeScroll = h; }
    } reattach{jvmdStat, beforeScroll};
    QString list = GetSourceVariables() + GetTempVariables();
    UpdateFooters(dbgeStat, DataSet);
    list += GetStatFooterVariables();
    {
        const ControlsOff off(jvmdTable);
        const tDecimalPoint point;
        if (jvmdTable->Tag() >= 2 && tsTable->Tag == TABLE_MODE_EDIT) {
            AddCheckedRecordVariables(list, jvmdTable, false);
        } else if (jvmdTable->Active()) {
            const int r = jvmdTable->CurrentIndex();
            for (int i = 0; i < jvmdTable->FieldCount(); ++i) {
                const TField* f = jvmdTable->Fields(i);
                if (f->IsNumeric()) AddRecordVariable(list, f->FieldName(), r, ValueTextAt(f, r));
            }
        }
    }
    const int tag = DataSet->Tag();
    for (int j = StartChartIndex; j <= pcProcessTag - 2; ++j)
        if (j == (tag & 0xFF) || j == ((tag >> 8) & 0xFF)) RefreshChartPoints(j, DataSet, true);
    if (Option(QStringLiteral("RecalcStat"))) RepostAll(DataSet);
    list += GetTableFooterVariables();
    UpdateAnswerChecks(list);
    SnapshotActivePage();
    if (beforeScroll) beforeScroll(DataSet);
}

// ---- Computed columns -----------------------------------------------------------------------------

bool TfmProcess::CheckAllows(int q) const {
    if (pnCheck->isHidden()) return true;
    const TfrProcessCheck* last = nullptr;
    for (int k = 0; k < pnCheck->Tag; ++k)
        if (const TfrProcessCheck* f = CheckFrame(k); f->LinkedColumn && f->Tag == q) last = f;
    return !last || last->IsRight();
}

void TfmProcess::jvmdTableBeforePost(TJvMemoryData* DataSet) {
    if (DataSet == jvmdTable)
        NoteWrite(DataSet->State() == dsInsert ? tRecordWrite::Append : tRecordWrite::Edit,
                  DataSet->State() == dsInsert ? DataSet->RecordCount() : DataSet->CurrentIndex());
    jvmdTableCalcFields(DataSet);
}

namespace {

// The number a formula reads for a value of a FLOAT field: the text FloatToStr gives, as the list
// reads it.
bool FloatNumber(double x, double& value) {
    if (!std::isfinite(x)) return false;  // "NAN", "INF": no number
    if (x == 0 && !std::signbit(x)) {
        value = 0;
        return true;
    }
    // A record's values come back as the row functions' values of the next one: the last few values
    // that took their text are kept.
    struct tRead {
        std::uint64_t Bits = 0;
        double Value = 0;
        bool Has = false;
    };
    thread_local tRead read[16];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    tRead& slot = read[(bits ^ (bits >> 29) ^ (bits >> 47)) & 15];
    if (slot.Bits == bits && bits != 0) {
        value = slot.Value;
        return slot.Has;
    }
    // A value that is a decimal of at most 15 digits, 6 of them after the point, or lies within a few
    // units of its last place of one (a sum or a multiple of steps, k * 0.001), has that decimal for
    // its text, which reads back as the double nearest it: a whole number m below 2^53 over an exact
    // power of ten, m / ten. With r = fl(x ten) - m at most 2.2e-16 |x ten|, x lies within 3.4e-16 |x|
    // of m / ten (the product's rounding adds 1.12e-16), below half a step of the grid of 15
    // significant digits on which m / ten lies (5e-16 |x| at least): the text is the decimal.
    static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    for (const double ten : kTens) {
        if (x == 0) break;  // -0 reads as its text does
        const double m = x * ten;
        if (!(std::fabs(m) < 1e15)) break;
        const double whole = std::nearbyint(m);
        if (whole != 0 && std::fabs(m - whole) <= 2.2e-16 * std::fabs(m)) {
            value = whole / ten;
            return true;
        }
    }
    if (FloatToStrPointNumber(x, value)) {
        slot = {bits, value, true};
        return true;
    }
    char text[40];
    bool readsBack = false;
    if (FloatToStrPoint(x, text, &readsBack)) {
        const bool has = readsBack || FormulaVariableValue(text, value);
        if (readsBack) value = x;
        slot = {bits, has ? value : 0, has};
        return has;
    }
    return TfmProcess::ListValueNumber(FloatToStr(x), value);
}

}  // namespace

QString TfmProcess::StoredText(TFieldType type, const QString& format, const QVariant& stored) {
    if (!format.isEmpty()) return FormatFloat(format, stored.toDouble());
    if (!stored.isValid()) return QString();
    switch (type) {
        case ftFloat:
            return FloatToStr(stored.toDouble());
        case ftInteger:
        case ftAutoInc:
            return QString::number(stored.toInt());
        default:
            return stored.toString();
    }
}

bool TfmProcess::StoredNumber(TFieldType type, const QString& format, const QVariant& stored,
                              double& number) {
    if (format.isEmpty() && stored.isValid()) switch (type) {
            case ftFloat:
                return FloatNumber(stored.toDouble(), number);
            case ftInteger:
            case ftAutoInc:
                number = stored.toInt();
                return true;
            default:
                break;
        }
    // A plain fixed-point format's text reads as the value rounded to its decimals: the text is not
    // made.
    if (!format.isEmpty() && FormattedValue(format, stored.toDouble(), number)) return true;
    return ListValueNumber(StoredText(type, format, stored), number);
}

void TfmProcess::MakeRowFormulas(TJvMemoryData* DataSet, int count, tRowFormulas& plan) {
    plan.Valid = true;
    plan.Computed = false;
    plan.Formulas.clear();
    plan.Row.clear();
    plan.List.clear();
    plan.Count = count;
    plan.ReadsKnown = false;
    for (int q = 0; q < count && !plan.Computed; ++q)
        plan.Computed = IsComputed(DataSet->Fields(q)->FieldName());
    if (!plan.Computed) return;
    for (int q = 0; q < count; ++q) {
        const TField* f = DataSet->Fields(q);
        const QString& name = f->FieldName();
        if (name.contains(u':')) {
            // The checks are made with the window, before any record is computed.
            const TfrProcessCheck* gate = nullptr;
            for (int k = 0; k < pnCheck->Tag; ++k)
                if (const TfrProcessCheck* c = CheckFrame(k); c->LinkedColumn && c->Tag == q) gate = c;
            plan.Formulas.push_back({q, false, cp1251::Encode(name), const_cast<TfrProcessCheck*>(gate)});
        } else if (name.startsWith(QLatin1String("_Linearization"))) {
            plan.Formulas.push_back({q, true, {}, nullptr});
        }
        // The record's numeric values other than computed columns, each named as its entry in the list
        // would name it.
        if (!f->IsNumeric() || name.contains(u':') || name.contains(QLatin1String("_Linearization")))
            continue;
        tRowFormulas::tVariable v;
        v.Field = q;
        v.Entry = NamedEntry({}, name);
        if (v.Entry.Length == 0) continue;  // no name a formula can refer to
        v.Named = v.Entry.HasValue;
        v.Entry.HasValue = false;
        plan.Row.push_back(v);
    }
}

void TfmProcess::NoteWrite(tRecordWrite::tKind kind, int record) {
    using W = tRecordWrite;
    ++writesNoted_;
    if (write_.Kind == W::None) {
        write_ = {kind, record};
        return;
    }
    // Appends and edits, none of them a delete, leave the records before the first one written as
    // they were.
    const bool tail = (write_.Kind == W::Append || write_.Kind == W::Edit || write_.Kind == W::Tail) &&
                      (kind == W::Append || kind == W::Edit) && record >= 0 && write_.Record >= 0;
    write_ = tail ? W{W::Tail, std::min(write_.Record, record)} : W{};
}

void TfmProcess::jvmdTableCalcFields(TJvMemoryData* DataSet) {
    CalcRecordFields(DataSet, DataSet->State() == dsInsert ? DataSet->RecordCount() : DataSet->CurrentIndex(),
                     false);
}

void TfmProcess::CalcRecordFields(TJvMemoryData* DataSet, int record, bool inPlace) {
    // While the experiment loads, the checks that gate the columns are not there yet.
    if (!loaded_) return;
    const int count =
        DataSet == jvmdTable ? std::min(TableFieldCount, DataSet->FieldCount()) : DataSet->FieldCount();
    tRowFormulas& plan = rowFormulas_[DataSet];
    // The plan holds until the table's fields are defined anew (a table in the place of one gone
    // starts afresh).
    if (plan.Table != DataSet) {
        plan = tRowFormulas();
        plan.Table = DataSet;
        connect(DataSet, &TJvMemoryData::structureChanged, this,
                [this, DataSet] { rowFormulas_[DataSet].Valid = false; });
    }
    if (!plan.Valid || plan.Count != count) MakeRowFormulas(DataSet, count, plan);
    if (!plan.Computed) return;
    // The linearisations' functions as they stand, each encoded when it changes; the record's values
    // the formulas may read are found again then.
    for (tRowFormulas::tFormula& formula : plan.Formulas) {
        if (!formula.Linearization) continue;
        const auto d = Linearizations.find(DataSet->Fields(formula.Field)->FieldName());
        QString text = d == Linearizations.end() || !d->second ? QString() : d->second->GetFunction();
        if (text == formula.Function) continue;
        formula.Text = cp1251::Encode(text);
        formula.Function = std::move(text);
        plan.ReadsKnown = false;
    }
    if (!plan.ReadsKnown) {
        QByteArray texts;
        for (const tRowFormulas::tFormula& formula : plan.Formulas) texts += formula.Text + ' ';
        const tFormulaReads formulas(std::move(texts));
        for (tRowFormulas::tVariable& v : plan.Row) v.Read = v.Named && formulas.Reads(v.Entry);
        plan.ReadsKnown = true;
    }
    const tDecimalPoint point;
    // The entries of the parameter lists and footers (BaseVariables), read again when their text
    // changed; the row functions' rows each read once per value.
    if (ReadBaseEntries(plan.Base) || plan.List.size() < plan.Base.Entries.size())
        plan.List = plan.Base.Entries;
    plan.List.resize(plan.Base.Entries.size());
    GetTempEntries(plan.List);
    // Then the record's values, kept as numbers: computed columns are never variables, so one list
    // serves every column of the record; an empty cell has no entry.
    // A value no formula reads is left out, as an entry without a value would be.
    for (const tRowFormulas::tVariable& v : plan.Row) {
        if (!v.Read) continue;
        const QVariant stored = DataSet->StoredValue(record, v.Field);
        if (!stored.isValid()) continue;
        tFormulaVariable entry = v.Entry;
        const TField* f = DataSet->Fields(v.Field);
        entry.HasValue = v.Named && StoredNumber(f->DataType(), f->DisplayFormat(), stored, entry.Value);
        if (!entry.HasValue) entry.Value = 0;
        plan.List.push_back(entry);
    }
    plan.List.push_back(tFormulaVariable{});
    for (tRowFormulas::tFormula& formula : plan.Formulas) {
        const TField* f = DataSet->Fields(formula.Field);
        double value = 0;
        // A column without a linearisation function keeps its values.
        if (formula.Linearization && formula.Text.isEmpty()) continue;
        // The evaluator upper-cases the text in place: once is enough.
        if (EvaluateFormula(formula.Text.data(), plan.List.data(), value) != 0) continue;
        // The answer checks gate columns of the main table only (CheckAllows).
        if (!formula.Linearization && DataSet == jvmdTable && !pnCheck->isHidden() && formula.Gate &&
            !formula.Gate->IsRight())
            continue;
        if (inPlace)
            StoreRecordNumber(DataSet, record, f, value);
        else
            StoreFieldNumber(DataSet, f, value);
    }
}

void TfmProcess::jvmdTableBeforeInsert(TJvMemoryData* DataSet) {
    if (tsTable->Tag == TABLE_MODE_EDIT && DataSet->Tag() != 0 && DataSet->RecordCount() >= DataSet->Tag())
        throw EAbort();
    // The stored rows of a loading experiment are the table's starting state: the list takes its row
    // values when the load recomputes the records, not per row.
    if (loaded_) UpdateRowFunctions(DataSet, false);
}

void TfmProcess::jvmdTableBeforeEdit(TJvMemoryData* DataSet) {
    UpdateRowFunctions(DataSet, true);
}

void TfmProcess::jvmdTableAfterInsert(TJvMemoryData* DataSet) {
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        const TField* f = DataSet->Fields(i);
        if (f->DefaultExpression().isEmpty() || !f->IsNull()) continue;
        try {
            StoreFieldText(DataSet, f, f->DefaultExpression());
        } catch (const Exception& e) {
            LogLine(QStringLiteral("Processing table: the default of \"%1\": %2")
                        .arg(f->FieldName(), e.Message()));
        }
    }
}

namespace {

// Whether a stored value is the one a text was made of: the same kind and the same bits (-0 and 0
// read differently).
bool SameStored(const QVariant& a, const QVariant& b) {
    if (a.metaType() != b.metaType()) return false;
    if (!a.isValid()) return true;
    switch (a.metaType().id()) {
        case QMetaType::Double: {
            const double x = a.toDouble(), y = b.toDouble();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case QMetaType::Int:
            return a.toInt() == b.toInt();
        default:
            return false;
    }
}

}  // namespace

void TfmProcess::VisitRowGroups(TJvMemoryData* DataSet, bool edit,
                                const std::function<void(const QString&)>& visit) {
    if (edit) {
        DataSet->Prior();
        if (!DataSet->Bof()) visit(QStringLiteral("_PREV"));
    }
    DataSet->First();
    visit(QStringLiteral("_FIRST"));
    DataSet->Last();
    if (!DataSet->Bof()) visit(QStringLiteral("_LAST"));
}

bool TfmProcess::RefreshTempRows(TJvMemoryData* DataSet, int record, const QString& suffix, size_t& at,
                                 std::vector<int>& changed) {
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        const TField* f = DataSet->Fields(i);
        if (!f->IsNumeric()) continue;
        if (at >= tempRows_.size()) return false;
        tTempRow& row = tempRows_[at];
        if (row.Field != f || row.Index != i || !SameText(row.Suffix, suffix) ||
            !SameText(row.FieldName, f->FieldName()))
            return false;
        // A number read again with the same bits is the same value (the first and last records' rows
        // mostly are): nothing to compare.
        const std::optional<quint64> bits = DataSet->StoredNumberBits(record, i);
        if (bits && row.Bits == bits && row.Type == f->DataType() &&
            SameText(row.Format, f->DisplayFormat())) {
            ++at;
            continue;
        }
        const QVariant stored = DataSet->StoredValue(record, i);
        if (row.Type != f->DataType() || !SameText(row.Format, f->DisplayFormat()) ||
            !SameStored(row.Stored, stored)) {
            row.Type = f->DataType();
            row.Format = f->DisplayFormat();
            row.Stored = stored;
            row.ValueRead = false;
            row.TextDue = true;
            changed.push_back(int(at));
        }
        row.Bits = bits;
        ++at;
    }
    return true;
}

void TfmProcess::WriteRowToTempList(TJvMemoryData* DataSet, int record, const QString& suffix,
                                    std::vector<tTempRow>& rows) const {
    const size_t group = rows.size();
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        const TField* f = DataSet->Fields(i);
        if (!f->IsNumeric()) continue;
        tTempRow row;
        row.Field = f;
        row.FieldName = f->FieldName();
        row.Index = i;
        row.Suffix = suffix;
        row.Format = f->DisplayFormat();
        row.Type = f->DataType();
        row.Stored = DataSet->StoredValue(record, i);
        row.Bits = DataSet->StoredNumberBits(record, i);
        row.Key = row.FieldName.contains(u':') ? QStringLiteral("COL") + QString::number(i) + suffix
                                               : row.FieldName + suffix;
        row.Name = ListVariableName(row.Key);
        row.Value = ValueTextAt(f, record);
        // A key the list holds already (in any letter case) gets the new value in its own row. Keys of
        // different suffixes never meet.
        bool written = false;
        for (size_t k = group; k < rows.size() && !written; ++k)
            if (rows[k].Key.size() == row.Key.size() &&
                rows[k].Key.compare(row.Key, Qt::CaseInsensitive) == 0) {
                rows[k].Value = row.Value;
                rows[k].ValueRead = false;
                // Its key and value no longer come from one field: the next refill makes it anew.
                rows[k].Field = nullptr;
                written = true;
            }
        if (!written) rows.push_back(std::move(row));
    }
}

// Its text is read from the window's row while the list holds the row functions' rows, which change
// only through the window: an edit by the user, or the window going, leaves the item its own text.
class TfmProcess::tTempValueItem : public QTableWidgetItem {
public:
    tTempValueItem(const TfmProcess* owner, size_t row) : owner_(owner), row_(row) {}

    QVariant data(int role) const override {
        if (owner_ && (role == Qt::DisplayRole || role == Qt::EditRole)) return owner_->TempRowText(row_);
        return QTableWidgetItem::data(role);
    }
    void setData(int role, const QVariant& value) override {
        if (role == Qt::DisplayRole || role == Qt::EditRole) owner_ = nullptr;
        QTableWidgetItem::setData(role, value);
    }
    // The item keeps the text it shows as its own.
    void Detach() {
        if (owner_) setData(Qt::DisplayRole, owner_->TempRowText(row_));
    }

private:
    const TfmProcess* owner_;
    size_t row_;
};

const QString& TfmProcess::TempRowText(size_t k) const {
    static const QString none;
    if (k >= tempRows_.size()) return none;
    const tTempRow& row = tempRows_[k];
    if (row.TextDue) {
        const tDecimalPoint point;
        row.Value = StoredText(row.Type, row.Format, row.Stored);
        row.TextDue = false;
    }
    return row.Value;
}

void TfmProcess::DetachTempValues() {
    for (int r = 0; r < vleTemp->rowCount(); ++r)
        if (auto* item = dynamic_cast<tTempValueItem*>(vleTemp->item(r, 1))) item->Detach();
}

void TfmProcess::ShowChangedTempRows(const std::vector<int>& changed) {
    // The list's cells read the new values when they are read; its views hear of them once, as one
    // span, and a list out of sight reads its rows afresh when it shows.
    if (!vleTemp->isVisible()) return;
    QAbstractItemModel* model = vleTemp->model();
    emit model->dataChanged(model->index(changed.front(), 1), model->index(changed.back(), 1),
                            {Qt::DisplayRole, Qt::EditRole});
}

void TfmProcess::UpdateRowFunctions(TJvMemoryData* DataSet, bool edit) {
    if (TabVisible(tsTempData)) return;
    // The walk reads the first, last and previous records only; back where it began, the table's
    // views have nothing to show anew.
    const ReadingOff off(DataSet);
    const KeepPosition keep(DataSet);
    WriteRowFunctions(
        DataSet,
        [&](const tGroupVisit& visit) {
            VisitRowGroups(DataSet, edit, [&](const QString& suffix) {
                visit(suffix,
                      DataSet->State() == dsInsert ? DataSet->RecordCount() : DataSet->CurrentIndex());
            });
        },
        [&] {
            if (DataSet->State() == dsBrowse) DataSet->GotoBookmark(keep.mark);
        });
}

void TfmProcess::UpdateRowFunctionsAt(TJvMemoryData* DataSet, int record) {
    if (TabVisible(tsTempData) || record < 0 || record >= DataSet->RecordCount()) return;
    // The records VisitRowGroups makes current for an edit of this record, read where they stand.
    const int last = DataSet->RecordCount() - 1;
    WriteRowFunctions(
        DataSet,
        [&](const tGroupVisit& visit) {
            if (record > 0) visit(QStringLiteral("_PREV"), record - 1);
            visit(QStringLiteral("_FIRST"), 0);
            visit(QStringLiteral("_LAST"), last);
        },
        [] {});
}

void TfmProcess::WriteRowFunctions(TJvMemoryData* DataSet,
                                   const std::function<void(const tGroupVisit&)>& groups,
                                   const std::function<void()>& restart) {
    const tDecimalPoint point;
    const QSignalBlocker block(vleTemp);
    // Mostly the list holds the rows of last time, and only some values change: those are written.
    if (tempRowsShown_) {
        std::vector<int> changed;
        changed.reserve(tempRows_.size());
        size_t at = 0;
        bool same = true;
        groups([&](const QString& suffix, int record) {
            if (same) same = RefreshTempRows(DataSet, record, suffix, at, changed);
        });
        if (same && at == tempRows_.size()) {
            if (changed.empty()) return;
            ShowChangedTempRows(changed);
            tempRowsShown_ = true;
            return;
        }
    }
    // Otherwise the list starts empty and takes the rows one by one, from the record it began with.
    restart();
    std::vector<tTempRow> rows;
    groups([&](const QString& suffix, int record) { WriteRowToTempList(DataSet, record, suffix, rows); });
    vleTemp->setRowCount(0);
    tempRows_ = std::move(rows);
    for (size_t k = 0; k < tempRows_.size(); ++k) {
        const int r = vleTemp->rowCount();
        vleTemp->insertRow(r);
        vleTemp->setItem(r, 0, new QTableWidgetItem(tempRows_[k].Key));
        vleTemp->setItem(r, 1, new tTempValueItem(this, k));
    }
    tempRowsShown_ = true;
}

void TfmProcess::ParameterListChanged(const TValueListEditor* list) {
    if (list == vleTemp) {
        tempRowsShown_ = false;
        tempText_.Valid = false;
    }
    if (list == vleSource) sourceText_.Valid = false;
}

void TfmProcess::vleSourceStringsChange() {
    if (!jvmdTable->Active()) return;
    // Without a formula or linearisation column a record's post computes nothing: of the pass over
    // every record only the last record's visit lasts, the intermediate list's row values it leaves.
    const int count = std::min(TableFieldCount, jvmdTable->FieldCount());
    bool computed = false;
    for (int q = 0; q < count && !computed; ++q) computed = IsComputed(jvmdTable->Fields(q)->FieldName());
    ProcessBatchWrite(jvmdTable, this, [this, computed] {
        const KeepPosition keep(jvmdTable);
        if (jvmdTable->IsEmpty()) return;
        if (!computed) {
            jvmdTable->Last();
            jvmdTable->Edit();
            jvmdTable->Post();
            return;
        }
        if (jvmdTable->State() != dsBrowse) {
            // A record being written is posted first, as the first move would post it.
            for (jvmdTable->First(); !jvmdTable->Eof(); jvmdTable->Next()) {
                jvmdTable->Edit();
                jvmdTable->Post();
            }
            return;
        }
        // One pass computes each record's columns in place, in order, each record reading what its
        // edit and post would read: the row functions of the record before it (computed already), the
        // first and the last record, then its own values.
        for (int r = 0; r < jvmdTable->RecordCount(); ++r) {
            UpdateRowFunctionsAt(jvmdTable, r);
            NoteWrite(tRecordWrite::Edit, r);
            CalcRecordFields(jvmdTable, r, true);
        }
    });
}

void TfmProcess::jvdsTableRecordChanged(TJvDataSource* sender) {
    TJvMemoryData* data = sender ? sender->DataSet() : nullptr;
    if (!data || !loaded_ || sender->State() != dsEdit || data->State() != dsEdit) return;
    if (data == jvmdStat && (dbgeStat->Options() & dgeEditing)) return;
    const bool rowSelect = data == jvmdStat && (dbgeStat->Options() & dgeRowSelect);
    QString text;
    {
        const tDecimalPoint point;
        text = BaseVariables() + ChartCoefficientVariables();
        // Every numeric value of the record, linearisation columns and empty cells included.
        const int record = data->CurrentIndex();
        for (int i = 0; i < data->FieldCount(); ++i) {
            const TField* f = data->Fields(i);
            if (!f->IsNumeric() || f->FieldName().contains(u':')) continue;
            text += f->FieldName() + u'=' + ValueTextAt(f, record) + u';';
        }
    }
    const QByteArray list = cp1251::Encode(text);
    // Writing a value changes the record again: the handler stays off meanwhile.
    const auto handler = sender->OnRecordChanged;
    sender->OnRecordChanged = nullptr;
    struct Reattach {
        TJvDataSource* s;
        std::function<void(TJvDataSource*, TField*)> h;
        ~Reattach() { s->OnRecordChanged = h; }
    } reattach{sender, handler};
    for (int q = 0; q < data->FieldCount(); ++q) {
        const TField* f = data->Fields(q);
        const QString name = f->FieldName();
        // Formulas of row values are left to the row calculation at the post.
        if (!name.contains(u':') || name.contains(QLatin1String(":_"))) continue;
        QByteArray formula = cp1251::Encode(name);
        if (CheckFormula(formula.data(), list.constData()) != 0) continue;
        if (rowSelect && !f->IsNull()) continue;
        formula = cp1251::Encode(name);
        const double value = EvaluateFormula(formula.data(), list.constData());
        if (data == jvmdTable && !CheckAllows(q)) continue;
        StoreFieldNumber(data, f, value);
    }
}

void TfmProcess::dbgeTableTitleBtnClick(TColumnEh* column) {
    if (!column) return;
    const auto d = Linearizations.find(column->FieldName());
    if (d == Linearizations.end() || !d->second) return;
    if (d->second->exec() == QDialog::Accepted) vleSourceStringsChange();
}
