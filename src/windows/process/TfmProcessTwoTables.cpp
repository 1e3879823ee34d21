// The processing window's second table: its page, table, grid and tool bar, and the commands every
// second table has.
#include "TfmProcessTwoTables.h"

#include <QAction>
#include <QKeyEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ActionList.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TTabSheet.h"

// Makes nothing of the second table: its pointers stay null until the derived window calls
// CreateTable1, then CreatePage2, then CreateToolBar1. The page's grid needs the data source, and
// the tool bar needs the page.
TfmProcessTwoTables::TfmProcessTwoTables(QWidget* owner) : TfmProcess(owner) {}

TfmProcessTwoTables::~TfmProcessTwoTables() {
    // The handlers would reach a window being torn down.
    if (jvmdTable1) {
        jvmdTable1->BeforePost = jvmdTable1->BeforeInsert = jvmdTable1->AfterInsert = nullptr;
        jvmdTable1->AfterPost = jvmdTable1->AfterDelete = nullptr;
    }
    if (jvdsTable1) jvdsTable1->OnRecordChanged = nullptr;
    if (dbgeTable1) dbgeTable1->OnExit = nullptr;
}

void TfmProcessTwoTables::CreateTable1(const std::function<void(TJvMemoryData*)>& defineFields) {
    jvmdTable1 = new TJvMemoryData(this);
    jvmdTable1->setObjectName(QStringLiteral("jvmdTable1"));
    defineFields(jvmdTable1);
    jvmdTable1->Open();
    jvdsTable1 = new TJvDataSource(this);
    jvdsTable1->setObjectName(QStringLiteral("jvdsTable1"));
    jvdsTable1->SetDataSet(jvmdTable1);

    // The handlers are attached after Open, so opening the table runs none of them.
    jvmdTable1->BeforeInsert = [this](TJvMemoryData* d) { jvmdTableBeforeInsert(d); };
    jvmdTable1->AfterInsert = [this](TJvMemoryData* d) { jvmdTableAfterInsert(d); };
    jvmdTable1->BeforePost = [this](TJvMemoryData* d) { jvmdTableBeforePost(d); };
    // Post and delete share one handler, and it goes through the virtual method, so a derived
    // window's override is reached.
    jvmdTable1->AfterPost =
        jvmdTable1->AfterDelete = [this](TJvMemoryData* d) { jvmdTable1AfterPostDelete(d); };
    jvdsTable1->OnRecordChanged = [this](TJvDataSource* sender, TField*) { jvdsTableRecordChanged(sender); };
}

void TfmProcessTwoTables::AddCommands(std::initializer_list<Command> commands) {
    for (const Command& c : commands) {
        QAction* a = alMain->Add(QString::fromLatin1(c.name), QString::fromUtf8(c.caption));
        const QString hint = QString::fromUtf8(c.hint);
        a->setStatusTip(hint);
        a->setToolTip(hint.isEmpty() ? a->text().remove(u'&') : hint);
        // The callable is copied into the handler, because the list of commands is gone once this
        // call returns.
        alMain->SetExecute(a, [run = c.run](QAction*) { run(); });
        this->*c.member = a;
    }
}

QVBoxLayout* TfmProcessTwoTables::CreatePage2() {
    tsTable2 = new TTabSheet(pcProcess);
    tsTable2->setObjectName(QStringLiteral("tsTable2"));
    // If the main page were not among the tabs, indexOf would give -1 and the new page would come
    // first.
    pcProcess->insertTab(pcProcess->indexOf(tsTable) + 1, tsTable2, ActiveStrOf(QStringLiteral("Таблица 2")));
    auto* l = new QVBoxLayout(tsTable2);
    l->setContentsMargins(0, 0, 0, 0);

    dbgeTable1 = new TDBGridEh(tsTable2);
    dbgeTable1->setObjectName(QStringLiteral("dbgeTable1"));
    // CreateTable1 must have run by now, or the grid gets a null source.
    dbgeTable1->SetDataSource(jvdsTable1);
    dbgeTable1->SetEditActions(geaCut | geaCopy | geaPaste | geaDelete);
    dbgeTable1->installEventFilter(this);
    return l;
}

QWidget* TfmProcessTwoTables::CreateToolBar1(const QStringList& items) {
    ToolBar1 = CreateToolBar(tsTable2, QStringLiteral("ToolBar1"), items);
    for (QToolButton* button : ToolBar1->findChildren<QToolButton*>()) {
        QAction* action = button->defaultAction();
        if (!action) continue;
        // A free-standing tool button does not hide with its default action, so its state is set
        // once here and then follows the signal. The button is the connection's context, which
        // ends the connection when the button is deleted.
        button->setVisible(action->isVisible());
        QObject::connect(action, &QAction::visibleChanged, button,
                         [button, action] { button->setVisible(action->isVisible()); });
    }
    return ToolBar1;
}

bool TfmProcessTwoTables::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbgeTable1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The key is consumed only when a record was posted; otherwise it goes on to the inherited
        // filter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dbgeTable1Enter()) return true;
    }
    return TfmProcess::eventFilter(watched, event);
}

bool TfmProcessTwoTables::dbgeTable1Enter() {
    if (jvmdTable1->State() != dsEdit && jvmdTable1->State() != dsInsert) return false;
    jvmdTable1->Post();
    return true;
}

void TfmProcessTwoTables::acTableDropRecord1Execute() {
    jvmdTable1->Delete();
}

void TfmProcessTwoTables::acTableClearTable1Execute() {
    if (jvmdTable1->RecordCount() == 0 || !AskClearTable()) return;
    // Reopening replaces deleting record by record, so AfterDelete does not run for each one. The
    // after-post handler is called by hand to bring the dependent values up to date once.
    jvmdTable1->Close();
    jvmdTable1->Open();
    if (jvmdTable1->AfterPost) jvmdTable1->AfterPost(jvmdTable1);
}

void TfmProcessTwoTables::acTableExportTable1Execute() {
    ExportGridText(dbgeTable1);
}

void TfmProcessTwoTables::acTableExportPicture1Execute() {
    ExportControlPicture(dbgeTable1);
}

// The main table's work is run with the second table as its data set. An override adds its own
// work to this, as the footers of the second table.
void TfmProcessTwoTables::jvmdTable1AfterPostDelete(TJvMemoryData* DataSet) {
    jvmdTableAfterPostDelete(DataSet);
}
