// The processing window with the second table of intervals: its page, table, grid and tool bar, the
// fill of the distances, the table's commands, and the answer checks moved to the statistics page.
#include "TfmProcessExt.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QTabWidget>
#include <QToolButton>

#include "ActionList.h"
#include "NumberFormat.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TPanel.h"
#include "TTabSheet.h"

namespace {

// A tool button shows or hides with its action.
void FollowActionVisibility(QWidget* bar) {
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        QAction* action = button->defaultAction();
        if (!action) continue;
        button->setVisible(action->isVisible());
        QObject::connect(action, &QAction::visibleChanged, button,
                         [button, action] { button->setVisible(action->isVisible()); });
    }
}

}  // namespace

TfmProcessExt::TfmProcessExt(QWidget* owner) : TfmProcess(owner) {
    setObjectName(QStringLiteral("fmProcessExt"));
    pcProcess->setTabText(pcProcess->indexOf(tsTable), QStringLiteral("Таблица 1"));
    // The distances of the second table have their own fill.
    findChild<QWidget*>(QStringLiteral("tbTableSeparator4"))->hide();
    Action(QStringLiteral("acTableFillIncNew"))->setVisible(false);
    findChild<QWidget*>(QStringLiteral("tbTableFillIncNew"))->hide();
    CreateSecondTable();
    CreateSecondPage();
}

TfmProcessExt::~TfmProcessExt() {
    // The handlers would reach a window being torn down.
    jvmdTable1->BeforePost = jvmdTable1->BeforeInsert = jvmdTable1->AfterInsert = nullptr;
    jvmdTable1->AfterPost = jvmdTable1->AfterDelete = nullptr;
    jvdsTable1->OnRecordChanged = nullptr;
}

void TfmProcessExt::CreateSecondTable() {
    jvmdTable1 = new TJvMemoryData(this);
    jvmdTable1->setObjectName(QStringLiteral("jvmdTable1"));
    jvmdTable1->AddFieldDef(QStringLiteral("_T_G747_1"), ftFloat);
    jvmdTable1->AddFieldDef(QStringLiteral("S"), ftFloat);
    jvmdTable1->AddFieldDef(QStringLiteral("N"), ftAutoInc);
    jvmdTable1->Fields(0)->SetDisplayFormat(QStringLiteral("0.0000"));
    jvmdTable1->Open();
    jvdsTable1 = new TJvDataSource(this);
    jvdsTable1->setObjectName(QStringLiteral("jvdsTable1"));
    jvdsTable1->SetDataSet(jvmdTable1);

    jvmdTable1->BeforeInsert = [this](TJvMemoryData* d) { jvmdTableBeforeInsert(d); };
    jvmdTable1->AfterInsert = [this](TJvMemoryData* d) { jvmdTableAfterInsert(d); };
    jvmdTable1->BeforePost = [this](TJvMemoryData* d) { jvmdTableBeforePost(d); };
    jvmdTable1->AfterPost =
        jvmdTable1->AfterDelete = [this](TJvMemoryData* d) { jvmdTable1AfterPostDelete(d); };
    jvdsTable1->OnRecordChanged = [this](TJvDataSource* sender, TField*) { jvdsTableRecordChanged(sender); };

    struct Item {
        const char* name;
        const char* caption;
        const char* hint;
        std::function<void()> run;
    };
    const Item items[] = {
        {"acTableExportTable1", "Экспорт &таблицы", "Экспортировать данные в Excel",
         [this] { acTableExportTable1Execute(); }},
        // The pages' picture, as on the main table's tool bar.
        {"acTableExportPicture1", "Экспорт &изображения", "Экспортировать данные как изображение",
         [this] { ExportControlPicture(pcProcess); }},
        {"acTableDropRecord1", "&Удалить запись...", "Удалить запись из таблицы данных",
         [this] { acTableDropRecord1Execute(); }},
        {"acTableClearTable1", "&Очистить...", "Очистить таблицу данных",
         [this] { acTableClearTable1Execute(); }},
        {"acTableFillInc1", "Заполнить таблицу...", "Заполнить поле таблицы с постоянным инкрементом",
         [this] { acTableFillInc1Execute(); }},
    };
    for (const Item& i : items) {
        QAction* a = alMain->Add(QString::fromLatin1(i.name), QString::fromUtf8(i.caption));
        a->setStatusTip(QString::fromUtf8(i.hint));
        a->setToolTip(QString::fromUtf8(i.hint));
        // No update handler: the commands are always offered.
        alMain->SetExecute(a, [run = i.run](QAction*) { run(); });
    }
}

void TfmProcessExt::CreateSecondPage() {
    tsTable2 = new TTabSheet(pcProcess);
    tsTable2->setObjectName(QStringLiteral("tsTable2"));
    pcProcess->insertTab(pcProcess->indexOf(tsTable) + 1, tsTable2, QStringLiteral("Таблица 2"));
    auto* l = new QVBoxLayout(tsTable2);
    l->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = CreateToolBar(
        tsTable2, QStringLiteral("ToolBar1"),
        {QStringLiteral("tbTable1FillInc=acTableFillInc1"), QStringLiteral("tbTable1Separator0"),
         QStringLiteral("tbTable1DropRecord=acTableDropRecord1"),
         QStringLiteral("tbTable1ClearTable=acTableClearTable1"), QStringLiteral("tbTable1Separator1"),
         QStringLiteral("tbTable1ExportTable=acTableExportTable1"),
         QStringLiteral("tbTable1ExportPicture=acTableExportPicture1"), QStringLiteral("tbTable1Separator2"),
         QStringLiteral("tbTable1AddStat=acTableAddStat"), QStringLiteral("tbTable1Separator3"),
         QStringLiteral("tbTable1SavePoint=acTableSavePoint")});
    FollowActionVisibility(ToolBar1);
    l->addWidget(ToolBar1);

    dbgeTable1 = new TDBGridEh(tsTable2);
    dbgeTable1->setObjectName(QStringLiteral("dbgeTable1"));
    dbgeTable1->SetDataSource(jvdsTable1);
    dbgeTable1->SetEditActions(geaCut | geaCopy | geaPaste | geaDelete);
    TColumnEh* start = dbgeTable1->ColumnByFieldName(QStringLiteral("_T_G747_1"));
    start->Title().Caption = QStringLiteral("to, c");
    start->SetReadOnly(true);
    TColumnEh* distance = dbgeTable1->ColumnByFieldName(QStringLiteral("S"));
    distance->Title().Caption = QStringLiteral("S, м");
    distance->Title().TitleButton = true;
    TColumnEh* number = dbgeTable1->ColumnByFieldName(QStringLiteral("N"));
    number->Title().Caption = QStringLiteral("Номер");
    number->SetReadOnly(true);
    // The number comes first, then the interval's start and its distance.
    dbgeTable1->MoveColumn(2, 0);
    dbgeTable1->OnKeyPress = [](TDBGridEh*, QChar& key) {
        if (key == u'.' || key == u',') key = DecimalSeparator();
    };
    dbgeTable1->installEventFilter(this);
    l->addWidget(dbgeTable1, 1);

    pnCheck1 = new TPanel(tsTable2);
    pnCheck1->setObjectName(QStringLiteral("pnCheck1"));
    pnCheck1->hide();
    l->addWidget(pnCheck1);
}

void TfmProcessExt::FormShow() {
    TfmProcess::FormShow();
    if (pnCheck->isHidden() || pnCheck->parentWidget() == tsStat) return;
    tsStat->layout()->addWidget(pnCheck);
    pnCheck->show();
}

bool TfmProcessExt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbgeTable1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dbgeTable1Enter()) return true;
    }
    return TfmProcess::eventFilter(watched, event);
}

bool TfmProcessExt::dbgeTable1Enter() {
    if (jvmdTable1->State() != dsEdit && jvmdTable1->State() != dsInsert) return false;
    jvmdTable1->Post();
    return true;
}

void TfmProcessExt::acTableFillInc1Execute() {
    FillIncrement(jvmdTable1, QStringLiteral("S"));
}

void TfmProcessExt::acTableDropRecord1Execute() {
    jvmdTable1->Delete();
}

void TfmProcessExt::acTableClearTable1Execute() {
    jvmdTable1->Close();
    jvmdTable1->Open();
    if (jvmdTable1->AfterPost) jvmdTable1->AfterPost(jvmdTable1);
}

void TfmProcessExt::acTableExportTable1Execute() {
    ExportGridText(dbgeTable1);
}

void TfmProcessExt::acTableExportPicture1Execute() {
    ExportControlPicture(dbgeTable1);
}

void TfmProcessExt::jvmdTableFilterRecord(TJvMemoryData* DataSet, bool& Accept) {
    const QWidget* page = pcProcess->currentWidget();
    if (page == tsTable) {
        Accept = true;
    } else if (page == tsTable2) {
        const TField* start = DataSet->FindField(QStringLiteral("_T_G747_1"));
        Accept = start && !start->IsNull();
    }
}

void TfmProcessExt::jvmdTable1AfterPostDelete(TJvMemoryData* DataSet) {
    jvmdTableAfterPostDelete(DataSet);
}
