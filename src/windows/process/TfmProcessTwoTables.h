#pragma once
// The processing window with a second table on the page "Таблица 2", beside the main table: the
// table, its data source and grid, its tool bar, and the commands every second table has (Enter
// posts, drop, clear, text and picture exports). The windows that have one define its fields, its
// grid's columns and the commands of their own.
// Its two windows are built and tested as classes only: no window or scenario of the program opens them.
#include <functional>
#include <initializer_list>

#include "TfmProcess.h"

class QVBoxLayout;

class TfmProcessTwoTables : public TfmProcess {
    Q_OBJECT
public:
    explicit TfmProcessTwoTables(QWidget* owner);
    ~TfmProcessTwoTables() override;

    // Deletes the current record of the second table without a question (an error when it is empty).
    void acTableDropRecord1Execute();
    // Empties the second table, then runs its after-post handler once.
    void acTableClearTable1Execute();
    void acTableExportTable1Execute();
    // A picture of the second table's grid.
    void acTableExportPicture1Execute();
    // The window's work after a post or delete, for the second table.
    virtual void jvmdTable1AfterPostDelete(TJvMemoryData* DataSet);
    // Enter in the second grid: posts a record being edited or inserted; false when there is none.
    bool dbgeTable1Enter();

    TTabSheet* tsTable2 = nullptr;
    QWidget* ToolBar1 = nullptr;
    TDBGridEh* dbgeTable1 = nullptr;
    TJvMemoryData* jvmdTable1 = nullptr;
    TJvDataSource* jvdsTable1 = nullptr;
    // The second table's actions in alMain, each named like its member; a window makes those it has.
    QAction* acTableAddStat1 = nullptr;
    QAction* acTableFillInc = nullptr;
    QAction* acTableFillInc1 = nullptr;
    QAction* acTableExportTable1 = nullptr;
    QAction* acTableExportPicture1 = nullptr;
    QAction* acTableDropRecord1 = nullptr;
    QAction* acTableClearTable1 = nullptr;

protected:
    // One command of the window's action list: the member that holds it and its name
    // (TARVEL_ACTION(TfmProcessTwoTables, acName)), caption, hint (the caption without '&' stands in
    // for an empty one) and what it runs.
    struct Command {
        QAction* TfmProcessTwoTables::*member;
        const char* name;
        const char* caption;
        const char* hint;
        std::function<void()> run;
    };

    // Makes the second table with the fields `defineFields` adds, opens it and gives it the main
    // table's handlers, the after-post and after-delete ones through jvmdTable1AfterPostDelete.
    void CreateTable1(const std::function<void(TJvMemoryData*)>& defineFields);
    void AddCommands(std::initializer_list<Command> commands);
    // The page "Таблица 2" right after the main table's page, with the second grid made (not yet
    // laid out on the page, which the window arranges) and Enter posting in it.
    QVBoxLayout* CreatePage2();
    // The second table's tool bar on its page; each button shows or hides with its action.
    QWidget* CreateToolBar1(const QStringList& items);

    bool eventFilter(QObject* watched, QEvent* event) override;
};
