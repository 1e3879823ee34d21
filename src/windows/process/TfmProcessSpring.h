#pragma once
// The processing window with a second table of oscillation periods: the page "Таблица 2" holds the
// time span "_T_Q747" of K oscillations, and the period ":_T_Q747/:K" is computed on every post with
// its mean in the footer. The footers of the second table go into the third statistics field, the
// coefficients of the active chart into the second; the main table's fill writes "X".
// Built and tested as a class only: no window or scenario of the program opens it.
#include "TfmProcessTwoTables.h"

class TfmProcessSpring : public TfmProcessTwoTables {
    Q_OBJECT
public:
    explicit TfmProcessSpring(QWidget* owner);
    ~TfmProcessSpring() override;

    // The inherited show; then the main table's fill of "Inc" is hidden.
    void FormShow() override;

    // Fills "X" of the main table with the record number times a step the user enters.
    void acTableFillIncExecute();
    // Drop and clear are offered while the second table holds a record.
    void acTableDropRecord1Update(QAction* sender);
    // The window's work after a post or delete, then the second table's footers.
    void jvmdTable1AfterPostDelete(TJvMemoryData* DataSet) override;
    // A typed '.' or ',' becomes the decimal separator.
    void dbgeTable1KeyPress(QChar& key);
    // Leaving the second grid posts a record being edited or inserted.
    void dbgeTable1Exit();
    // The second table's footers as "Table2_Field<i>_Footer<j>" into the third statistics field of the
    // first record where it is empty (a new record when there is none); only a beep without footers.
    void acTableAddStat1Execute();
    // The active chart's coefficients into the second statistics field, the same way.
    void acChartAddStatExecute() override;

private:
    void CreateSecondTable();
    void CreateSecondPage();
    // Sets statistics field `index` of the first record where it is empty, or of a new record, to
    // the field's name evaluated with the variables; posts and shows the statistics page.
    void AddToStatField(int index, const QString& variables);
};
