#pragma once
// The processing window with a second table of intervals: the page "Таблица 2" holds the start time
// of each interval ("_T_G747_1", written by the program) and the distance "S", which the user enters
// or fills with a constant increment. The main table is captioned "Таблица 1"; on showing, the answer
// checks move onto the statistics page.
#include "TfmProcess.h"

class TfmProcessExt : public TfmProcess {
    Q_OBJECT
public:
    explicit TfmProcessExt(QWidget* owner);
    ~TfmProcessExt() override;

    // The inherited show; then the answer-check panel, when shown, goes onto the statistics page.
    void FormShow() override;

    // Fills "S" of the second table with the record number times a step the user enters.
    void acTableFillInc1Execute();
    // Deletes the current record of the second table without a question (an error when it is empty).
    void acTableDropRecord1Execute();
    // Empties the second table, then runs its after-post handler once.
    void acTableClearTable1Execute();
    void acTableExportTable1Execute();
    // A picture of the second table's grid (its tool bar saves a picture of the pages instead).
    void acTableExportPicture1Execute();
    // Accepts every record while the main table's page is active, on the second table's page only
    // records with a start time, and leaves the flag alone on any other page.
    void jvmdTableFilterRecord(TJvMemoryData* DataSet, bool& Accept);
    // The window's work after a post or delete, for the second table.
    void jvmdTable1AfterPostDelete(TJvMemoryData* DataSet);
    // Enter in the second grid: posts a record being edited or inserted; false when there is none.
    bool dbgeTable1Enter();

    TTabSheet* tsTable2 = nullptr;
    QWidget* ToolBar1 = nullptr;
    TDBGridEh* dbgeTable1 = nullptr;
    TPanel* pnCheck1 = nullptr;
    TJvMemoryData* jvmdTable1 = nullptr;
    TJvDataSource* jvdsTable1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateSecondTable();
    void CreateSecondPage();
};
