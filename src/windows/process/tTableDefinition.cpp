#include "tTableDefinition.h"

#include "CommaText.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "StringList.h"
#include "TJvMemoryData.h"
#include "TfmProcess.h"
#include "Utils.h"
#include "tDecimalPoint.h"
#include "tNameIndex.h"
#include "tScenarioReader.h"
#include "tTableScope.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

QString FieldKey(int i) {
    return QStringLiteral("Field") + QString::number(i) + u'_';
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Whether a line's name is Data followed by digits (in any letter case): a row, no setting. With
// number, the row's number when the name is exactly Data<n> (no leading zero), else -1; with text,
// the row's text after the name's '='.
bool IsRowLine(const QString& line, int* number = nullptr, QStringView* text = nullptr) {
    if (line.size() < 6 || !IsDigit(line[4])) return false;
    const char16_t* c = reinterpret_cast<const char16_t*>(line.constData());
    if ((c[0] | 0x20) != u'd' || (c[1] | 0x20) != u'a' || (c[2] | 0x20) != u't' || (c[3] | 0x20) != u'a')
        return false;
    qsizetype i = 4;
    qint64 n = 0;
    while (i < line.size() && IsDigit(line[i])) {
        n = std::min<qint64>(n * 10 + (c[i] - u'0'), qint64(1) << 40);
        ++i;
    }
    if (i >= line.size() || c[i] != u'=') return false;
    if (number) *number = (c[4] == u'0' && i > 5) || n > INT_MAX ? -1 : int(n);
    if (text) *text = QStringView(line).mid(i + 1);
    return true;
}

// Each line's characters lie apart in memory: a pass over many lines asks for the characters of a
// line some lines ahead of the one it reads, so that they are on their way meanwhile.
constexpr qsizetype kLinesAhead = 16;
void Prefetch(const QChar* characters) {
    __builtin_prefetch(characters);
    __builtin_prefetch(reinterpret_cast<const char*>(characters) + 64);
}

// A line's row by the rule StartingRows counts rows by: Data, then a number below recordCount whose
// first character is a digit, up to the '='; -1 for none.
int CountedRow(const QString& line, int recordCount) {
    if (!line.startsWith(QLatin1String("Data"), Qt::CaseInsensitive)) return -1;
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 4) return -1;
    bool ok = false;
    const int n = QStringView(line).mid(4, eq - 4).toInt(&ok);
    return ok && n >= 0 && n < recordCount && line.at(4).isDigit() ? n : -1;
}

// The settings of a definition, and its rows put into `rows` (when given) in the same pass: a long
// table's lines are read once (each line's characters lie apart in memory, so a pass is mostly
// waiting on them).
QStringList SettingsAndRows(const QStringList& definition, tTableDefinition::tLines* rows) {
    QStringList settings;
    for (qsizetype i = 0; i < definition.size(); ++i) {
        if (i + kLinesAhead < definition.size()) Prefetch(definition.at(i + kLinesAhead).constData());
        const QString& line = definition.at(i);
        int n = -1;
        if (!IsRowLine(line, &n))
            settings << line;
        else if (rows && n >= 0)
            rows->AddRow(n, int(i), definition.size() - i);
        else if (rows)
            rows->OtherRowLines.push_back(int(i));
    }
    return settings;
}

}  // namespace

void tTableDefinition::tLines::AddRow(int number, int line, qsizetype linesLeft) {
    if (rows_.empty()) {
        if (runCount_ == 0 && number == 0) {
            runStart_ = line;
            runCount_ = 1;
            return;
        }
        if (runCount_ > 0 && size_t(number) == runCount_ && line == runStart_ + int(runCount_)) {
            ++runCount_;
            return;
        }
        // Out of the run: every row by itself from here on.
        rows_.reserve(runCount_ + size_t(linesLeft));
        for (size_t k = 0; k < runCount_; ++k) rows_.emplace_back(int(k), runStart_ + int(k));
        runCount_ = 0;
    }
    rows_.emplace_back(number, line);
}

QStringList tTableDefinition::SettingsOf(const QStringList& definition) {
    return SettingsAndRows(definition, nullptr);
}

tTableDefinition::tLines::tLines(const QStringList& definition)
    : Definition(definition), Settings(SettingsAndRows(definition, this)), Names(Settings) {}

QStringView tTableDefinition::tLines::RowText(size_t k) const {
    const QString& line = Definition.at(RowLine(k));
    return QStringView(line).mid(line.indexOf(u'=') + 1);
}

int tTableDefinition::BuildFields(TJvMemoryData* table, const QStringList& definition) {
    return BuildFields(table, tLines(definition));
}

int tTableDefinition::BuildFields(TJvMemoryData* table, const tLines& lines) {
    // A name looked up in a long table's definition would pass its every row, and a scan of the
    // settings per name would pass them all for every field.
    const tNameIndex& definition = lines.Names;
    const int fieldCount = StrToIntDef(definition.Value(QStringLiteral("FieldCount")), 0);
    // The scenario reader holds the rows within the cell budget with a note; a definition made
    // elsewhere is held here too, so no table asks for more cells than the budget.
    const int records = StrToIntDef(definition.Value(QStringLiteral("RecordCount")), 0);
    table->SetTag(records < 0 ? 0
                              : std::min(records, tScenarioReader::kMaxTableCells / std::max(1, fieldCount)));
    table->Close();
    table->ClearFieldDefs();
    for (int i = 0; i < fieldCount; ++i) {
        const QString key = FieldKey(i);
        const QString name = definition.Value(key + QStringLiteral("Name"));
        const QString type = definition.Value(key + QStringLiteral("Type")).toUpper();
        TFieldType kind = ftString;
        if (type == QLatin1String("INTEGER"))
            kind = ftInteger;
        else if (type == QLatin1String("FLOAT"))
            kind = ftFloat;
        else if (type == QLatin1String("AUTOINC"))
            kind = ftAutoInc;
        else if (type == QLatin1String("BLOB"))
            kind = ftBlob;
        else if (type != QLatin1String("STRING"))
            LogLine(
                QStringLiteral("Processing table: field \"%1\" has the unknown type \"%2\"; it holds text.")
                    .arg(name, type));
        const int size =
            kind == ftString ? StrToIntDef(definition.Value(key + QStringLiteral("Size")), 20) : 0;
        try {
            table->AddFieldDef(name, kind, size);
        } catch (const Exception& e) {
            // The table goes on without the field.
            LogLine(QStringLiteral("Processing table: field %1 \"%2\": %3").arg(i).arg(name, e.Message()));
        }
    }
    table->Open();
    return fieldCount;
}

int tTableDefinition::StartingRows(const QStringList& definition, int recordCount, bool fixedRows) {
    if (fixedRows) return recordCount;
    // Rows up to the last Data line present below the count; a missing line before it is an empty row.
    int rows = 0;
    for (qsizetype i = 0; i < definition.size(); ++i) {
        if (i + kLinesAhead < definition.size()) Prefetch(definition.at(i + kLinesAhead).constData());
        rows = std::max(rows, CountedRow(definition.at(i), recordCount) + 1);
    }
    return rows;
}

int tTableDefinition::StartingRows(const tLines& definition, int recordCount, bool fixedRows) {
    if (fixedRows) return recordCount;
    // The rows' lines count by their numbers (the rule reads the same number from them); the other
    // lines, few, by the rule.
    int rows = 0;
    if (definition.RowsInRun())
        rows = int(std::min<size_t>(definition.RowCount(), size_t(std::max(recordCount, 0))));
    else
        for (size_t k = 0; k < definition.RowCount(); ++k)
            if (const int n = definition.RowNumber(k); n < recordCount) rows = std::max(rows, n + 1);
    for (const QString& line : definition.Settings) rows = std::max(rows, CountedRow(line, recordCount) + 1);
    for (const int i : definition.OtherRowLines)
        rows = std::max(rows, CountedRow(definition.Definition.at(i), recordCount) + 1);
    return rows;
}

void tTableDefinition::Apply(TJvMemoryData* table, const QStringList& definition, bool fixedRows) {
    Apply(table, tLines(definition), fixedRows);
}

void tTableDefinition::Apply(TJvMemoryData* table, const tLines& definition, bool fixedRows) {
    const int rows = StartingRows(definition, table->Tag(), fixedRows);
    // The text of every row: the first line of a row's name wins, whatever its letter case. A row
    // without a line has no text (and no place in the definition). Mostly the lines stand in the
    // rows' order, one each, and are read in place: a list of their texts would be as much fresh
    // memory again for a long table.
    bool inOrder = definition.RowCount() >= size_t(std::max(rows, 0));
    for (size_t i = 0; inOrder && !definition.RowsInRun() && i < size_t(std::max(rows, 0)); ++i)
        inOrder = definition.RowNumber(i) == int(i);
    std::vector<QStringView> rowTexts(inOrder ? 0 : size_t(std::max(rows, 0)));
    if (!inOrder)
        for (size_t k = 0; k < definition.RowCount(); ++k)
            if (const int n = definition.RowNumber(k); n < rows && !rowTexts[size_t(n)].data())
                rowTexts[size_t(n)] = definition.RowText(k);
    const tNameIndex& lines = definition.Names;
    {
        const TDataSetNotifyEvent afterPost = table->AfterPost, afterDelete = table->AfterDelete;
        table->AfterPost = table->AfterDelete = nullptr;
        struct Restore {
            TJvMemoryData* t;
            TDataSetNotifyEvent post, del;
            ~Restore() {
                t->AfterPost = post;
                t->AfterDelete = del;
            }
        } restore{table, afterPost, afterDelete};
        const tDecimalPoint point;
        const tTableScope::ControlsOff off(table);
        const int fieldCount = table->FieldCount();
        std::vector<TField*> fields(static_cast<size_t>(fieldCount), nullptr);
        for (int k = 0; k < fieldCount; ++k) fields[size_t(k)] = table->Fields(k);
        table->Reserve(table->RecordCount() + rows);
        for (int n = 0; n < rows; ++n) {
            if (const int ahead = n + int(kLinesAhead); ahead < rows)
                Prefetch(inOrder ? definition.Definition.at(definition.RowLine(size_t(ahead))).constData()
                                 : reinterpret_cast<const QChar*>(rowTexts[size_t(ahead)].data()));
            try {
                table->Append();
            } catch (const EAbort&) {
                break;
            }
            int k = 0;
            ForEachCommaItem(inOrder ? definition.RowText(size_t(n)) : rowTexts[size_t(n)], [&](QStringView item) {
                const int at = k++;
                if (at >= fieldCount) return;
                TField* f = fields[size_t(at)];
                if (f->DataType() == ftAutoInc) return;
                try {
                    StoreFieldText(table, f, item);
                } catch (const Exception& e) {
                    LogLine(QStringLiteral("Processing table: Data%1, item %2 \"%3\": %4")
                                .arg(n)
                                .arg(at)
                                .arg(item.isEmpty() ? QString() : item.toString(), e.Message()));
                }
            });
            table->Post();
        }
        if (!table->IsEmpty()) table->First();
    }
    for (int i = 0; i < table->FieldCount(); ++i) {
        TField* f = table->Fields(i);
        const QString key = FieldKey(i);
        f->SetDisplayLabel(lines.Value(key + QStringLiteral("DisplayLabel")));
        f->SetDefaultExpression(lines.Value(key + QStringLiteral("DefaultExpression")));
        // The table numbers an auto-increment field itself.
        f->SetReadOnly(strlist::IsTrue(lines.Value(key + QStringLiteral("ReadOnly"))) ||
                       f->DataType() == ftAutoInc);
        if (f->IsNumeric()) f->SetDisplayFormat(lines.Value(key + QStringLiteral("DisplayFormat")));
        f->SetVisible(strlist::IsTrue(lines.Value(key + QStringLiteral("Visible"))));
    }
}

int tTableDefinition::Build(TJvMemoryData* table, const QStringList& definition, bool fixedRows) {
    const tLines lines(definition);
    const int fieldCount = BuildFields(table, lines);
    Apply(table, lines, fixedRows);
    return fieldCount;
}
