#pragma once
// A processing table made from its definition section ([Table], [Statistic]): the fields
// (Field<i>_Name, _Type, _Size), the starting rows (Data<n> for n below RecordCount, kept in the
// table's Tag and held within the scenario reader's cell budget) and every field's label, default,
// read-only flag, display format and visibility. The
// processing window and the set-up dialog's previews both build their tables here, so a preview shows
// what the window will show.
#include <QStringList>
#include <QStringView>
#include <utility>
#include <vector>

#include "tNameIndex.h"

class TJvMemoryData;
class TField;

class tTableDefinition {
public:
    // A definition's lines gone through once: its settings (few, looked up by name) apart from its
    // rows, each row line named exactly Data<n> with its n and its text, in the definition's order. It
    // reads the definition in place: the definition outlives it unchanged.
    class tLines {
        // The rows as a run of lines, kept as its start and length, or else each row's number and line:
        // eight bytes a row, fresh memory a long table's load would write and read again. (Filled
        // while Settings is made: declared before it.)
        int runStart_ = 0;
        size_t runCount_ = 0;
        std::vector<std::pair<int, int>> rows_;

    public:
        explicit tLines(const QStringList& definition);
        tLines(const tLines&) = delete;
        const QStringList& Definition;
        // The places of the lines named Data and digits that name no row (a leading zero, a number
        // beyond the integers).
        std::vector<int> OtherRowLines;
        QStringList Settings;
        // The settings by name: a table of many fields asks for several names per field.
        tNameIndex Names;
        // The rows, in the definition's order: how many, each one's number and the place of its line.
        size_t RowCount() const { return rows_.empty() ? runCount_ : rows_.size(); }
        int RowNumber(size_t k) const { return rows_.empty() ? int(k) : rows_[k].first; }
        int RowLine(size_t k) const { return rows_.empty() ? runStart_ + int(k) : rows_[k].second; }
        // The rows are lines one after another numbered 0, 1, 2 ... (a definition mostly holds them so).
        bool RowsInRun() const { return rows_.empty(); }
        // The text of row k, after its name's '='.
        QStringView RowText(size_t k) const;
        // Row `number` at line `line` of the definition, linesLeft lines from its end.
        void AddRow(int number, int line, qsizetype linesLeft);
    };

    // The definition's settings: every line but its rows (Data<n>), in order.
    static QStringList SettingsOf(const QStringList& definition);

    // Closes the table, defines its fields anew and opens it empty; returns the FieldCount the
    // definition names. A type the table does not know makes a text field and is logged; a field the
    // table refuses (no name, a second field of one name) is logged and left out.
    static int BuildFields(TJvMemoryData* table, const QStringList& definition);
    static int BuildFields(TJvMemoryData* table, const tLines& definition);
    // Appends the Data rows and applies the field settings. The rows are the table's starting state:
    // the handlers that follow a post or a delete do not run for them. A table of fixed rows (the
    // processing table in edit mode) gets all RecordCount rows; any other gets rows only up to the
    // last Data line present, so a count without lines allocates nothing.
    static void Apply(TJvMemoryData* table, const QStringList& definition, bool fixedRows = false);
    static void Apply(TJvMemoryData* table, const tLines& definition, bool fixedRows = false);
    // BuildFields, then Apply.
    static int Build(TJvMemoryData* table, const QStringList& definition, bool fixedRows = false);
    // How many starting rows Apply appends for a RecordCount (held in the table's Tag).
    static int StartingRows(const QStringList& definition, int recordCount, bool fixedRows);
    static int StartingRows(const tLines& definition, int recordCount, bool fixedRows);
};
