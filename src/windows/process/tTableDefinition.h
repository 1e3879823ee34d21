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
    public:
        explicit tLines(const QStringList& definition);
        tLines(const tLines&) = delete;
        const QStringList& Definition;
        // Each row's number and the place of its line in the definition: eight bytes a row, where a
        // view of its text would take three times that for a million rows. Found in the one pass over
        // the lines that keeps the settings.
        std::vector<std::pair<int, int>> Rows;
        QStringList Settings;
        // The settings by name: a table of many fields asks for several names per field.
        tNameIndex Names;
        // The text of Rows[k], after its name's '='.
        QStringView RowText(size_t k) const;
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
};
