#pragma once
// The processing window with a second table of intervals: the page "Таблица 2" holds the start time
// of each interval ("_T_G747_1", written by the program) and the distance "S", which the user enters
// or fills with a constant increment. The main table is captioned "Таблица 1"; on showing, the answer
// checks move onto the statistics page.
// Built and tested as a class only: no window or scenario of the program opens it.
#include "TfmProcessTwoTables.h"

class TfmProcessExt : public TfmProcessTwoTables {
    Q_OBJECT
public:
    explicit TfmProcessExt(QWidget* owner);
    ~TfmProcessExt() override;

    // The inherited show; then the answer-check panel, when shown, goes onto the statistics page.
    void FormShow() override;

    // Fills "S" of the second table with the record number times a step the user enters.
    void acTableFillInc1Execute();
    // Accepts every record while the main table's page is active, on the second table's page only
    // records with a start time, and leaves the flag alone on any other page.
    void jvmdTableFilterRecord(TJvMemoryData* DataSet, bool& Accept);

    TPanel* pnCheck1 = nullptr;

private:
    void CreateSecondTable();
    void CreateSecondPage();
};
