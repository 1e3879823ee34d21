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

namespace {

bool IsTrueText(const QString& text) {
    return text.toUpper() == QLatin1String("TRUE");
}

QString FieldKey(int i) {
    return QStringLiteral("Field") + QString::number(i) + u'_';
}

}  // namespace

int tTableDefinition::BuildFields(TJvMemoryData* table, const QStringList& definition) {
    const int fieldCount = StrToIntDef(strlist::Value(definition, QStringLiteral("FieldCount")), 0);
    // The scenario reader holds the rows within the cell budget with a note; a definition made
    // elsewhere is held here too, so no table asks for more cells than the budget.
    const int records = StrToIntDef(strlist::Value(definition, QStringLiteral("RecordCount")), 0);
    table->SetTag(records < 0 ? 0
                              : std::min(records, tScenarioReader::kMaxTableCells / std::max(1, fieldCount)));
    table->Close();
    table->ClearFieldDefs();
    for (int i = 0; i < fieldCount; ++i) {
        const QString key = FieldKey(i);
        const QString name = strlist::Value(definition, key + QStringLiteral("Name"));
        const QString type = strlist::Value(definition, key + QStringLiteral("Type")).toUpper();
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
            kind == ftString ? StrToIntDef(strlist::Value(definition, key + QStringLiteral("Size")), 20) : 0;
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
    for (const QString& line : definition) {
        if (!line.startsWith(QLatin1String("Data"), Qt::CaseInsensitive)) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 4) continue;
        bool ok = false;
        const int n = line.mid(4, eq - 4).toInt(&ok);
        if (ok && n >= 0 && n < recordCount && line.at(4).isDigit()) rows = std::max(rows, n + 1);
    }
    return rows;
}

void tTableDefinition::Apply(TJvMemoryData* table, const QStringList& definition, bool fixedRows) {
    // The definition holds a line per row: every name is looked up in one index of it.
    const tNameIndex lines(definition);
    const int rows = StartingRows(definition, table->Tag(), fixedRows);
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
        for (int n = 0; n < rows; ++n) {
            const QStringList items =
                SplitCommaText(lines.Value(QStringLiteral("Data") + QString::number(n)));
            try {
                table->Append();
            } catch (const EAbort&) {
                break;
            }
            for (int k = 0; k < items.size() && k < table->FieldCount(); ++k) {
                TField* f = table->Fields(k);
                if (f->DataType() == ftAutoInc) continue;
                try {
                    StoreFieldText(table, f, items[k]);
                } catch (const Exception& e) {
                    LogLine(QStringLiteral("Processing table: Data%1, item %2 \"%3\": %4")
                                .arg(n)
                                .arg(k)
                                .arg(items[k], e.Message()));
                }
            }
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
        f->SetReadOnly(IsTrueText(lines.Value(key + QStringLiteral("ReadOnly"))) ||
                       f->DataType() == ftAutoInc);
        if (f->IsNumeric()) f->SetDisplayFormat(lines.Value(key + QStringLiteral("DisplayFormat")));
        f->SetVisible(IsTrueText(lines.Value(key + QStringLiteral("Visible"))));
    }
}

int tTableDefinition::Build(TJvMemoryData* table, const QStringList& definition, bool fixedRows) {
    const int fieldCount = BuildFields(table, definition);
    Apply(table, definition, fixedRows);
    return fieldCount;
}
