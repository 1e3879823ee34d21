#pragma once
// Shows a window's data lines (a TAB-separated header, then TAB-separated rows) as a read-only table
// with optional statistics footers. OK closes it; "Очистка" closes it with the cancel result, which
// the caller takes as its request to clear the data. The columns' fields are named by the header as
// the lines give it; their titles show what a person reads over them (the active language's).
#include <QDialog>
#include <QStringList>
#include <functional>

class QPushButton;
class TDBGridEh;
class TJvDataSource;
class TJvMemoryData;

class TfmTable : public QDialog {
    Q_OBJECT
public:
    // Raises EConvertError for a value that is no number and EListError for a row with more values
    // than the header has columns. shownTitle gives the title shown over a column the header names so;
    // without it the titles are the header's own.
    explicit TfmTable(const QStringList& lines,
                      const std::function<QString(const QString&)>& shownTitle = {});
    ~TfmTable() override;

    // Footer rows and footers of the grid's columns from Name=Value settings: "FooterRowCount",
    // "Field<i>_FooterCount", "Field<i>_Footer<j>_DisplayFormat", "Field<i>_Footer<j>_Type".
    static void SetupFooters(TDBGridEh* grid, const QStringList& settings);
    // The "AVG" (mean) and "ERR_SQR" (root of the mean squared deviation) footers over the non-empty
    // values of each column.
    static void UpdateFooters(TDBGridEh* grid, TJvMemoryData* data);
    // Fits the columns to their titles, values and footers, and widens the dialog to show them all
    // (as far as its screen allows), centred on its owner.
    void FitToValues();

    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;
    TDBGridEh* DBGridEh1 = nullptr;
    TJvDataSource* dsData = nullptr;
    TJvMemoryData* mteData = nullptr;
};
