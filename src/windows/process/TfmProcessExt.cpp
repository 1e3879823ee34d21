// The processing window with the second table of intervals: its page, table, grid and tool bar, the
// fill of the distances, the table's commands, and the answer checks moved to the statistics page.
#include "TfmProcessExt.h"

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ActionList.h"
#include "NumberFormat.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "tActionToolBar.h"

// Builds the second table of intervals on top of the inherited window, then its page, and
// overrides the fill, the show and the record filter that serve them. The table step must come
// first: the page's tool bar names the commands made there, and its grid looks its columns up by
// the fields defined there. The field names are the link between the parts: the columns, the fill
// of "S" and the filter all find their field by the same strings.
TfmProcessExt::TfmProcessExt(QWidget* owner) : TfmProcessTwoTables(owner) {
    setObjectName(QStringLiteral("fmProcessExt"));
    pcProcess->setTabText(pcProcess->indexOf(tsTable), ActiveStrOf(QStringLiteral("Таблица 1")));
    // The distances of the second table have their own fill.
    tActionToolBar::Item(this, QStringLiteral("tbTableSeparator4"))->hide();
    acTableFillIncNew->setVisible(false);
    tActionToolBar::Item(this, QStringLiteral("tbTableFillIncNew"))->hide();
    CreateSecondTable();
    CreateSecondPage();
}

TfmProcessExt::~TfmProcessExt() = default;

// The order of the definitions matters: the display format below goes by field index, and the page
// moves the column at index 2 to the front.
void TfmProcessExt::CreateSecondTable() {
    CreateTable1([](TJvMemoryData* t) {
        t->AddFieldDef(QStringLiteral("_T_G747_1"), ftFloat);
        t->AddFieldDef(QStringLiteral("S"), ftFloat);
        t->AddFieldDef(QStringLiteral("N"), ftAutoInc);
        // Index 0 is the start time, so 1.5 shows with four decimals, as 1.5000.
        t->Fields(0)->SetDisplayFormat(QStringLiteral("0.0000"));
    });
    // No update handlers: the commands are always offered.
    AddCommands({
        {TARVEL_ACTION(TfmProcessTwoTables, acTableExportTable1), "Экспорт &таблицы",
         "Экспортировать данные в Excel", [this] { acTableExportTable1Execute(); }},
        // The pages' picture, as on the main table's tool bar.
        {TARVEL_ACTION(TfmProcessTwoTables, acTableExportPicture1), "Экспорт &изображения",
         "Экспортировать данные как изображение", [this] { ExportControlPicture(pcProcess); }},
        {TARVEL_ACTION(TfmProcessTwoTables, acTableDropRecord1), "&Удалить запись...",
         "Удалить запись из таблицы данных", [this] { acTableDropRecord1Execute(); }},
        {TARVEL_ACTION(TfmProcessTwoTables, acTableClearTable1), "&Очистить...", "Очистить таблицу данных",
         [this] { acTableClearTable1Execute(); }},
        {TARVEL_ACTION(TfmProcessTwoTables, acTableFillInc1), "Заполнить таблицу...",
         "Заполнить поле таблицы с постоянным инкрементом", [this] { acTableFillInc1Execute(); }},
    });
}

void TfmProcessExt::CreateSecondPage() {
    QVBoxLayout* l = CreatePage2();
    // Each entry pairs an item's name with its command after "="; an entry without "=" is a
    // separator.
    l->addWidget(CreateToolBar1(
        {QStringLiteral("tbTable1FillInc=acTableFillInc1"), QStringLiteral("tbTable1Separator0"),
         QStringLiteral("tbTable1DropRecord=acTableDropRecord1"),
         QStringLiteral("tbTable1ClearTable=acTableClearTable1"), QStringLiteral("tbTable1Separator1"),
         QStringLiteral("tbTable1ExportTable=acTableExportTable1"),
         QStringLiteral("tbTable1ExportPicture=acTableExportPicture1"), QStringLiteral("tbTable1Separator2"),
         QStringLiteral("tbTable1AddStat=acTableAddStat"), QStringLiteral("tbTable1Separator3"),
         QStringLiteral("tbTable1SavePoint=acTableSavePoint")}));

    TColumnEh* start = dbgeTable1->ColumnByFieldName(QStringLiteral("_T_G747_1"));
    start->Title().Caption = ActiveStrOf(QStringLiteral("to, с"));
    start->SetReadOnly(true);
    TColumnEh* distance = dbgeTable1->ColumnByFieldName(QStringLiteral("S"));
    distance->Title().Caption = ActiveStrOf(QStringLiteral("S, м"));
    distance->Title().TitleButton = true;
    TColumnEh* number = dbgeTable1->ColumnByFieldName(QStringLiteral("N"));
    number->Title().Caption = ActiveStrOf(QStringLiteral("Номер"));
    // The field is an ftAutoInc, numbered by the table itself, so the user must not type into it.
    number->SetReadOnly(true);
    // The number comes first, then the interval's start and its distance.
    dbgeTable1->MoveColumn(2, 0);
    // The key comes by reference, so either sign typed turns into the separator in force: where
    // that is a comma, typing 1.5 enters 1,5.
    dbgeTable1->OnKeyPress = [](TDBGridEh*, QChar& key) {
        if (key == u'.' || key == u',') key = DecimalSeparator();
    };
    // The stretch of 1 gives the grid the height that the tool bar and the panel leave over.
    l->addWidget(dbgeTable1, 1);

    pnCheck1 = new TPanel(tsTable2);
    pnCheck1->setObjectName(QStringLiteral("pnCheck1"));
    pnCheck1->hide();
    l->addWidget(pnCheck1);
}

void TfmProcessExt::FormShow() {
    TfmProcessTwoTables::FormShow();
    // isHidden tells of the panel's own flag, so a panel merely on a page not in front still
    // counts as shown. The parent test keeps a repeated show from moving it again.
    if (pnCheck->isHidden() || pnCheck->parentWidget() == tsStat) return;
    tsStat->layout()->addWidget(pnCheck);
    // Changing the parent hides a widget in Qt, so the panel has to be shown again.
    pnCheck->show();
}

void TfmProcessExt::acTableFillInc1Execute() {
    FillIncrement(jvmdTable1, QStringLiteral("S"));
}

// The active page picks the rule, not the data set passed in: on the second page a data set
// without the start field has all its records turned down.
void TfmProcessExt::jvmdTableFilterRecord(TJvMemoryData* DataSet, bool& Accept) {
    const QWidget* page = pcProcess->currentWidget();
    if (page == tsTable) {
        Accept = true;
    } else if (page == tsTable2) {
        const TField* start = DataSet->FindField(QStringLiteral("_T_G747_1"));
        Accept = start && !start->IsNull();
    }
}
