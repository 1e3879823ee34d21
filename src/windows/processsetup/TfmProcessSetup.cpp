// The processing set-up dialog: its form, the page check list, the parameter lists, the table mode
// and the columns of the two tables with their previews.
#include "TfmProcessSetup.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "ActionList.h"
#include "Dialogs.h"
#include "StringList.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TValueListEditor.h"
#include "TfmColumnSelect.h"
#include "TfmColumnSetup.h"
#include "Utils.h"
#include "tActionToolBar.h"
#include "tParameterList.h"
#include "tProcessPages.h"
#include "tNameIndex.h"
#include "tTableDefinition.h"

namespace {

// A parameter name is a key of the scenario file: it must read back as the same key.
bool IsUsableParameterName(const QString& name) {
    // The leading-character tests run on the trimmed name, so "  ;x" is refused just like ";x". In
    // an ini file a leading ';' starts a comment and a leading '[' a section header, while '='
    // anywhere would end the key early: "a=b" would read back as key "a".
    const QString t = name.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'[') || name.contains(u'=')) return false;
    // Control characters are looked for in the name as typed, not in the trimmed copy, so a tab or
    // line break at either end is refused too. A line break would split the key over two lines of
    // the file.
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

}  // namespace

QString TfmProcessSetup::TrueFalse(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

TfmProcessSetup::TfmProcessSetup(QWidget* owner) : TSetupDialog(owner) {
    // Both stores must exist before CreateComponents, because the updateAll at its end runs
    // handlers that dereference them. The statistics store may start empty: ApplyFooters reads a
    // missing FooterRowCount as 0, the same as the line given to the table store here.
    FTableDef = new QStringList{QStringLiteral("FooterRowCount=0")};
    FStatDef = new QStringList;
    // The destructor does not run for an object whose constructor throws, so the stores, which are
    // plain pointers without a Qt parent, have to be freed here before the exception goes on.
    try {
        CreateComponents();
        // The first chart's store takes its name from the tab that CreateComponents has just made,
        // so this cannot move above that call. It also brings FChartDefs to one entry, in step
        // with chartCount_, which starts at 1.
        FChartDefs.push_back(new QStringList{QStringLiteral("Name=") + pcChart->tabText(0)});
        // Each tick goes through itemChanged to clbConfigClickCheck, which shows the page and
        // makes it current. After the loop every page is visible and the last one is in front.
        for (int i = 0; i < clbConfig->count(); ++i) SetConfigChecked(i, true);
        RebuildPreview(dbgeTable, jvmdTable, *FTableDef);
        RebuildPreview(dbgeStat, jvmdStat, *FStatDef);
    } catch (...) {
        FreeLists();
        throw;
    }
}

TfmProcessSetup::~TfmProcessSetup() {
    FreeLists();
}

// Frees the three kinds of store and resets the pointers and the vector, so a second call finds
// nothing to delete. Handlers that write a store must not run afterwards, as they dereference the
// pointers unchecked. When called from the constructor or destructor, this class's version runs
// even if a subclass overrides it.
void TfmProcessSetup::FreeLists() {
    delete FTableDef;
    FTableDef = nullptr;
    delete FStatDef;
    FStatDef = nullptr;
    for (QStringList* chart : FChartDefs) delete chart;
    FChartDefs.clear();
}

QAction* TfmProcessSetup::Action(const QString& name) const {
    return alMain->Named(name);
}

QWidget* TfmProcessSetup::CreateToolBar(QWidget* parent, const QString& name, const QStringList& actions) {
    // The dialog's buttons go unnamed.
    QStringList items;
    // The text before '=' is left empty, so an item reads "=acSourceListAdd".
    for (const QString& action : actions) items << u'=' + action;
    return tActionToolBar::Create(parent, name, items, alMain);
}

void TfmProcessSetup::CreateComponents() {
    setObjectName(QStringLiteral("fmProcessSetup"));
    setWindowTitle(QStringLiteral("Настройка обработки"));
    resize(760, 520);

    alMain = new TActionList(this);
    alMain->setObjectName(QStringLiteral("alMain"));
    using P = TfmProcessSetup;
    // The table is built once and shared by all instances: it holds pointers to members, not to
    // objects, and AddActions below supplies the dialog. The last entry of a row is the handler
    // that enables or disables the action, nullptr where the action has no such condition.
    static const tActionRow<P> rows[] = {
        {TARVEL_ACTION(P, acSourceListAdd), "&Добавить...", "Добавить параметр в список", "Ctrl+Ins",
         &P::acSourceListAddExecute, nullptr},
        {TARVEL_ACTION(P, acSourceListDelete), "&Удалить", "Удалить параметр из списока", "Ctrl+Del",
         &P::acSourceListDeleteExecute, &P::acSourceListDeleteUpdate},
        {TARVEL_ACTION(P, acSourceListClear), "&Очистить", "Очистить список параметров", nullptr,
         &P::acSourceListClearExecute, nullptr},
        {TARVEL_ACTION(P, acTempListAdd), "&Добавить...", "Добавить параметр в список", "Ctrl+Ins",
         &P::acTempListAddExecute, nullptr},
        {TARVEL_ACTION(P, acTempListDelete), "&Удалить", "Удалить параметр из списока", "Ctrl+Del",
         &P::acTempListDeleteExecute, &P::acTempListDeleteUpdate},
        {TARVEL_ACTION(P, acTempListClear), "&Очистить", "Очистить список параметров", nullptr,
         &P::acTempListClearExecute, nullptr},
        {TARVEL_ACTION(P, acTableAddColumn), "&Добавить столбец", "Добавить столбец в таблицу", nullptr,
         &P::acTableAddColumnExecute, nullptr},
        {TARVEL_ACTION(P, acTableDropColumn), "&Удалить столбец", "Удалить столбец из таблицы", nullptr,
         &P::acTableDropColumnExecute, &P::acTableDropColumnUpdate},
        {TARVEL_ACTION(P, acTableClearTable), "&Очистить таблицу", "Очистить таблицу", nullptr,
         &P::acTableClearTableExecute, nullptr},
        {TARVEL_ACTION(P, acTableEditColumn), "&Редактировать столбец", "Редактировать столбец таблицы",
         nullptr, &P::acTableEditColumnExecute, &P::acTableEditColumnUpdate},
        {TARVEL_ACTION(P, acStatColumnAdd), "&Добавить столбец", "Добавить столбец в таблицу", nullptr,
         &P::acStatColumnAddExecute, nullptr},
        {TARVEL_ACTION(P, acStatColumnDelete), "&Удалить столбец", "Удалить столбец из таблицы", nullptr,
         &P::acStatColumnDeleteExecute, &P::acStatColumnDeleteUpdate},
        {TARVEL_ACTION(P, acStatClearTable), "&Очистить таблицу", "Очистить таблицу", nullptr,
         &P::acStatClearTableExecute, nullptr},
        {TARVEL_ACTION(P, acStatEditColumn), "&Редактировать столбец", "Редактировать столбец таблицы",
         nullptr, &P::acStatEditColumnExecute, &P::acStatEditColumnUpdate},
        {TARVEL_ACTION(P, acChart0X), "Ось X", "Настроить параметры оси абсцисс", nullptr,
         &P::acChart0XExecute, nullptr},
        {TARVEL_ACTION(P, acChart0Y), "Ось Y", "Настроить параметры оси ординат", nullptr,
         &P::acChart0YExecute, nullptr},
        {TARVEL_ACTION(P, acChart0Func), "&Функции...", "Настроить список аппроксимирующих функций", nullptr,
         &P::acChart0FuncExecute, nullptr},
        {TARVEL_ACTION(P, acChart0Params), "&Параметры графика", "Настроить параметры отображения графика",
         nullptr, &P::acChart0ParamsExecute, nullptr},
    };
    // The actions must be in alMain before the first CreateToolBar call, since the tool bars are
    // given them by name only.
    AddActions(alMain, this, rows);

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    column->addLayout(top, 1);
    pcProcess = new QTabWidget(this);
    pcProcess->setObjectName(QStringLiteral("pcProcess"));
    top->addWidget(pcProcess, 1);
    tProcessPages::Add(pcProcess, {"tsSource", "tsTempData", "tsTable", "tsChart", "tsStat"}, tsSource,
                       tsTempData, tsTable, tsChart, tsStat);

    auto* side = new QVBoxLayout;
    top->addLayout(side);
    clbConfig = new QListWidget(this);
    clbConfig->setObjectName(QStringLiteral("clbConfig"));
    // Row i of the check list stands for tab i of pcProcess. clbConfigClickCheck uses the row
    // directly as the tab index, so rows and tabs must keep the same order and number.
    for (int i = 0; i < pcProcess->count(); ++i) {
        auto* item = new QListWidgetItem(pcProcess->tabText(i), clbConfig);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    clbConfig->setMaximumWidth(clbConfig->fontMetrics().horizontalAdvance(tProcessPages::Caption(1)) * 2);
    // Connected only after the rows are filled, so that setting them to unchecked above does not
    // hide the pages. From here on a change made by code reaches the handler just as a click does.
    connect(clbConfig, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { clbConfigClickCheck(clbConfig->row(item)); });
    side->addWidget(clbConfig, 1);
    chSynch = new QCheckBox(QStringLiteral("&Синхронизировать маркеры датчиков"), this);
    chSynch->setObjectName(QStringLiteral("chSynch"));
    side->addWidget(chSynch);

    // Builds one parameter page. The prefix forms the action names, so "acSource" gives
    // acSourceListAdd, acSourceListDelete and acSourceListClear; an action renamed in the table
    // above must still fit this pattern.
    auto listPage = [this](QWidget* p, const char* bar, const QString& prefix, const char* name) {
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(CreateToolBar(p, QString::fromLatin1(bar),
                                   {prefix + QStringLiteral("ListAdd"), prefix + QStringLiteral("ListDelete"),
                                    prefix + QStringLiteral("ListClear")}));
        auto* list = new TValueListEditor(p);
        list->setObjectName(QString::fromLatin1(name));
        tParameterList::SetUp(list);
        list->setSelectionBehavior(QAbstractItemView::SelectItems);
        l->addWidget(list, 1);
        return list;
    };
    vleSource = listPage(tsSource, "tbSource", QStringLiteral("acSource"), "vleSource");
    vleTemp = listPage(tsTempData, "tbTemp", QStringLiteral("acTemp"), "vleTemp");

    // Makes a spin box and the read-only edit that shows its count. The two are not linked here:
    // the handler the caller connects has to copy each new value into the edit.
    auto spinner = [this](const char* spin, const char* edit, int min, int max, QSpinBox*& s, QLineEdit*& e) {
        s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(spin));
        // For the chart count, with its range of 1 to 5, this call lifts the box from its initial
        // 0 to 1 and emits valueChanged. Callers connect their handler after this, so it does not
        // run while the page is half built.
        s->setRange(min, max);
        e = new QLineEdit(QString::number(min), this);
        e->setObjectName(QString::fromLatin1(edit));
        e->setReadOnly(true);
        e->setMaximumWidth(40);
        // The arrows change the count; the edit beside shows it.
        s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    };
    // Builds one table page and returns its parts through the reference parameters: the grid reads
    // from the source, and the source from the in-memory table. The table and the source are
    // children of the dialog, the grid is a child of the page.
    auto tablePage = [this](QWidget* p, const char* bar, const QStringList& actions, const char* grid,
                            QLayout* options, TJvMemoryData*& table, TJvDataSource*& source, TDBGridEh*& g) {
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(CreateToolBar(p, QString::fromLatin1(bar), actions));
        l->addLayout(options);
        table = new TJvMemoryData(this);
        source = new TJvDataSource(this);
        source->SetDataSet(table);
        g = new TDBGridEh(p);
        g->setObjectName(QString::fromLatin1(grid));
        g->SetDataSource(source);
        l->addWidget(g, 1);
    };

    auto* tableOptions = new QHBoxLayout;
    cbMode = new QComboBox(this);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    for (const char* mode : {"Добавление", "Перезапись", "Редактирование", "Перезапись и Добавление",
                             "Перезапись (Множественно)"})
        cbMode->addItem(QString::fromUtf8(mode));
    cbMode->setCurrentIndex(0);
    // The activated signal comes only from a choice by the user. Code that sets the mode with
    // setCurrentIndex does not run cbModeChange and has to set chAutoAdd itself.
    connect(cbMode, &QComboBox::activated, this, [this] { cbModeChange(); });
    chAutoAdd = new QCheckBox(QStringLiteral("Добавлять точки автоматически"), this);
    chAutoAdd->setObjectName(QStringLiteral("chAutoAdd"));
    // Matches the initial mode, index 0; cbModeChange enables the box for index 1 only.
    chAutoAdd->setEnabled(false);
    spinner("upFooters", "edFooters", 0, 5, upFooters, edFooters);
    // Unlike activated above, valueChanged also fires when code calls setValue with a different
    // number, and the handler then writes the table store. ClearColumns relies on this.
    connect(upFooters, &QSpinBox::valueChanged, this, [this](int v) { upFootersChangingEx(v); });
    tableOptions->addWidget(cbMode);
    tableOptions->addWidget(chAutoAdd);
    tableOptions->addStretch();
    tableOptions->addWidget(new QLabel(QStringLiteral("Нижних колонтитулов :"), this));
    tableOptions->addWidget(edFooters);
    tableOptions->addWidget(upFooters);
    tablePage(tsTable, "tbTable",
              {QStringLiteral("acTableAddColumn"), QStringLiteral("acTableEditColumn"),
               QStringLiteral("acTableDropColumn"), QStringLiteral("acTableClearTable")},
              "dbgeTable", tableOptions, jvmdTable, jvdsTable, dbgeTable);
    // The names are set here because tablePage names only the grid; FindComponentByName finds a
    // component by its object name.
    jvmdTable->setObjectName(QStringLiteral("jvmdTable"));
    jvdsTable->setObjectName(QStringLiteral("jvdsTable"));

    auto* statOptions = new QHBoxLayout;
    spinner("udStatFooters", "edStatFooters", 0, 5, udStatFooters, edStatFooters);
    connect(udStatFooters, &QSpinBox::valueChanged, this, [this](int v) { udStatFootersChangingEx(v); });
    chEditable = new QCheckBox(QStringLiteral("Разрешить редактирование"), this);
    chEditable->setObjectName(QStringLiteral("chEditable"));
    statOptions->addWidget(chEditable);
    statOptions->addStretch();
    statOptions->addWidget(new QLabel(QStringLiteral("Нижних колонтитулов :"), this));
    statOptions->addWidget(edStatFooters);
    statOptions->addWidget(udStatFooters);
    tablePage(tsStat, "tbStat",
              {QStringLiteral("acStatColumnAdd"), QStringLiteral("acStatEditColumn"),
               QStringLiteral("acStatColumnDelete"), QStringLiteral("acStatClearTable")},
              "dbgeStat", statOptions, jvmdStat, jvdsStat, dbgeStat);
    jvmdStat->setObjectName(QStringLiteral("jvmdStat"));
    jvdsStat->setObjectName(QStringLiteral("jvdsStat"));

    auto* chartLayout = new QVBoxLayout(tsChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto* chartOptions = new QHBoxLayout;
    spinner("udChartCount", "edChartCount", 1, 5, udChartCount, edChartCount);
    connect(udChartCount, &QSpinBox::valueChanged, this, [this](int v) { udChartCountChangingEx(v); });
    chartOptions->addWidget(new QLabel(QStringLiteral("Графиков :"), this));
    chartOptions->addWidget(edChartCount);
    chartOptions->addWidget(udChartCount);
    chartOptions->addStretch();
    chartLayout->addLayout(chartOptions);
    pcChart = new QTabWidget(tsChart);
    pcChart->setObjectName(QStringLiteral("pcChart"));
    chartLayout->addWidget(pcChart, 1);
    // Needs pcChart in place. One page is made at once because the chart count cannot go below 1.
    CreateChartPage(0);

    AddButtons(column);
    // Has to come last: the update handlers read the row counts of vleSource and vleTemp, which
    // are null until their pages are built.
    alMain->updateAll();
}

bool TfmProcessSetup::ConfigChecked(int i) const {
    // An index outside the list gives a null item, which counts as not checked.
    const QListWidgetItem* item = clbConfig->item(i);
    return item && item->checkState() == Qt::Checked;
}

void TfmProcessSetup::SetConfigChecked(int i, bool on) {
    // An index outside the list is ignored. A real change of state also shows or hides the page
    // through itemChanged; setting the state the item already has emits nothing and leaves the
    // current page alone.
    if (QListWidgetItem* item = clbConfig->item(i)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool TfmProcessSetup::PageVisible(int i) const {
    return pcProcess->isTabVisible(i);
}

void TfmProcessSetup::clbConfigClickCheck(int item) {
    // The row is -1 for an item that is not in the list, and the upper bound keeps the index
    // within the existing tabs.
    if (item < 0 || item >= pcProcess->count()) return;
    const bool visible = ConfigChecked(item);
    pcProcess->setTabVisible(item, visible);
    // A page just switched on is brought to the front. When one is switched off, the choice of the
    // next current page is left to QTabWidget.
    if (visible) pcProcess->setCurrentIndex(item);
}

QObject* TfmProcessSetup::FindComponentByName(const QString& name) const {
    // Many child objects carry no name, so searching for an empty one would return some unrelated
    // object instead of nothing.
    if (name.isEmpty()) return nullptr;
    return findChild<QObject*>(name);
}

// Parameter lists.

QStringList TfmProcessSetup::ListLines(const TValueListEditor* list) const {
    // Gives one "name=value" line per row in display order. A row whose value cell has no item
    // still yields a line, such as "U=", so the parameter itself is not lost.
    QStringList lines;
    for (int r = 0; r < list->rowCount(); ++r) {
        const QTableWidgetItem* value = list->item(r, 1);
        lines << list->Key(r) + u'=' + (value ? value->text() : QString());
    }
    return lines;
}

void TfmProcessSetup::ListAdd(TValueListEditor* list) {
    QString name;
    // Cancelling the prompt leaves the list as it was.
    if (!InputQuery(LoadStr(6231), LoadStr(6232), name)) return;
    if (!IsUsableParameterName(name)) {
        MessageBox(LoadStr(6233), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    const int r = list->rowCount();
    list->insertRow(r);
    list->setItem(r, 0, new QTableWidgetItem(name));
    list->setItem(r, 1, new QTableWidgetItem(QString()));
    // The list takes over both new items. The cursor goes to the value column, so the user can go
    // straight on to the value of the new parameter.
    list->setCurrentCell(r, 1);
}

void TfmProcessSetup::ListDelete(TValueListEditor* list) {
    const int r = list->currentRow();
    // The current row is -1 when no cell is current. That can happen with the action enabled,
    // because its update handler looks only at whether the list has rows.
    if (r >= 0 && r < list->rowCount()) list->removeRow(r);
}

void TfmProcessSetup::ListClear(TValueListEditor* list) {
    if (MessageBox(LoadStr(6234), LoadStr(20003), MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) == IDYES)
        list->setRowCount(0);
}

void TfmProcessSetup::acSourceListAddExecute() {
    ListAdd(vleSource);
}
void TfmProcessSetup::acSourceListDeleteExecute() {
    ListDelete(vleSource);
}
void TfmProcessSetup::acSourceListDeleteUpdate() {
    acSourceListDelete->setEnabled(vleSource->rowCount() > 0);
}
void TfmProcessSetup::acSourceListClearExecute() {
    ListClear(vleSource);
}
void TfmProcessSetup::acTempListAddExecute() {
    ListAdd(vleTemp);
}
void TfmProcessSetup::acTempListDeleteExecute() {
    ListDelete(vleTemp);
}
void TfmProcessSetup::acTempListDeleteUpdate() {
    acTempListDelete->setEnabled(vleTemp->rowCount() > 0);
}
void TfmProcessSetup::acTempListClearExecute() {
    ListClear(vleTemp);
}

void TfmProcessSetup::cbModeChange() {
    // Index 1 is the plain rewrite mode, the only one that offers adding points automatically.
    // Choosing it also ticks the box, and choosing any other mode unticks and disables it, so a
    // tick cannot outlast the mode it belongs to.
    const bool rewrite = cbMode->currentIndex() == 1;
    chAutoAdd->setEnabled(rewrite);
    chAutoAdd->setChecked(rewrite);
}

// Previews.

void TfmProcessSetup::ApplyFooters(TDBGridEh* grid, const QStringList& definition) {
    // Looked up by name among the settings, not by a scan of the whole section per name.
    const QStringList settings = tTableDefinition::SettingsOf(definition);
    const tNameIndex names(settings);
    // A missing or non-numeric count is read as 0, here and for each column's FooterCount below.
    grid->SetFooterRowCount(StrToIntDef(names.Value(QStringLiteral("FooterRowCount")), 0));
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        // The keys are nested by prefix: with Field0_FooterCount=2, column 0 reads
        // Field0_Footer0_Type and Field0_Footer0_DisplayFormat, then the same pair under
        // Field0_Footer1_.
        const QString key = QStringLiteral("Field") + QString::number(i) + u'_';
        const int count = StrToIntDef(names.Value(key + QStringLiteral("FooterCount")), 0);
        for (int j = 0; j < count; ++j) {
            const QString footer = key + QStringLiteral("Footer") + QString::number(j) + u'_';
            TColumnFooterEh& f = grid->Columns(i)->Footers(j);
            // The preview's footers are static text, not computed results. The display format is
            // taken as stored, and the footer type goes into FieldName in capitals, so "sum"
            // becomes "SUM".
            f.ValueType = fvtStaticText;
            f.DisplayFormat = names.Value(footer + QStringLiteral("DisplayFormat"));
            f.FieldName = names.Value(footer + QStringLiteral("Type")).toUpper();
        }
    }
    grid->Refresh();
}

void TfmProcessSetup::RebuildPreview(TDBGridEh* grid, TJvMemoryData* table, const QStringList& definition) {
    // The table preview keeps the fixed rows the scenario names, so saving in edit mode writes them back.
    tTableDefinition::Build(table, definition, table == jvmdTable);
    // The order matters: the table's fields are built first, the grid then makes its columns from
    // them, and the footers go on last because they are set on the columns that exist at that
    // moment.
    grid->RebuildColumns();
    ApplyFooters(grid, definition);
}

// Columns.

int TfmProcessSetup::SelectColumn(TDBGridEh* grid) {
    TfmColumnSelect picker(this);
    // Entry i of the picker is column i of the grid, so the chosen entry can be returned as the
    // column index. EditColumn and DropColumn use that number as the i of the "Field<i>_" keys.
    picker.cbSource->clear();
    for (int i = 0; i < grid->ColumnCount(); ++i) picker.cbSource->addItem(grid->Columns(i)->Title().Caption);
    const int selected = grid->SelectedIndex();
    // The grid's selected column is offered first, or column 0 when the selection is out of range.
    // With no columns the box stays at -1, so even OK returns -1 and callers treat it like a
    // cancel.
    picker.cbSource->setCurrentIndex(selected >= 0 && selected < grid->ColumnCount() ? selected : 0);
    if (picker.exec() != QDialog::Accepted) return -1;
    return picker.cbSource->currentIndex();
}

void TfmProcessSetup::AddColumn(TDBGridEh* grid, TJvMemoryData* table, QStringList* store) {
    TfmColumnSetup dialog(this);
    dialog.MdiChildren = MdiChildren;
    // Nothing has been written to the store up to here, so a cancelled dialog leaves both the
    // store and the preview unchanged.
    if (dialog.exec() != QDialog::Accepted) return;
    // The new column's index follows the store's columns (the preview may lack a field it could not
    // make, such as a second field of the same name).
    const int index = StrToIntDef(strlist::Value(*store, QStringLiteral("FieldCount")), 0);
    // Columns are numbered from 0, so the old count is the new index: with FieldCount=3 the column
    // is saved under Field3_ and the count becomes 4. A store without the key starts at index 0.
    strlist::SetValue(*store, QStringLiteral("FieldCount"), QString::number(index + 1));
    dialog.SaveColumn(index, store);
    RebuildPreview(grid, table, *store);
}

void TfmProcessSetup::EditColumn(TDBGridEh* grid, TJvMemoryData* table, QStringList* store) {
    const int index = SelectColumn(grid);
    if (index < 0) return;
    TfmColumnSetup dialog(this);
    dialog.MdiChildren = MdiChildren;
    // The dialog works on its own copy of the column. The store is written by SaveColumn only
    // after OK, under the same index, so FieldCount does not change.
    dialog.LoadColumn(index, store);
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.SaveColumn(index, store);
    RebuildPreview(grid, table, *store);
}

void TfmProcessSetup::DropColumn(TDBGridEh* grid, TJvMemoryData* table, QStringList* store) {
    const int a = SelectColumn(grid);
    if (a < 0) return;
    static const QRegularExpression columnKey(
        QStringLiteral("^Field(\\d+)_(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The loop goes over a copy because SetValue changes the store while it runs. As values are
    // read from the copy only, a key that has already been rewritten cannot affect a later one.
    const QStringList lines = *store;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = columnKey.match(strlist::NameOf(line));
        bool ok = false;
        const int k = m.hasMatch() ? m.captured(1).toInt(&ok) : -1;
        // Skips keys without a column number, such as FieldCount and FooterRowCount, numbers too
        // large for an int, and columns up to the chosen one. With a = 1, the value of
        // Field2_Footer0_Type is written to Field1_Footer0_Type.
        if (!ok || k <= a) continue;
        strlist::SetValue(*store, QStringLiteral("Field") + QString::number(k - 1) + u'_' + m.captured(2),
                          strlist::ValueOf(line));
    }
    const int count = StrToIntDef(strlist::Value(*store, QStringLiteral("FieldCount")), 0);
    // The count is kept from going below 0, also when the key was missing and read as 0.
    strlist::SetValue(*store, QStringLiteral("FieldCount"), QString::number(std::max(0, count - 1)));
    RebuildPreview(grid, table, *store);
}

void TfmProcessSetup::ClearColumns(TDBGridEh* grid, TJvMemoryData* table, QStringList* store,
                                   QSpinBox* footers) {
    // Goes first because its handler writes FooterRowCount into the store; the clear that follows
    // then removes that key too, and only FieldCount=0 is left. The handler also resets the edit
    // and the grid's footer rows.
    footers->setValue(0);
    store->clear();
    strlist::SetValue(*store, QStringLiteral("FieldCount"), QStringLiteral("0"));
    RebuildPreview(grid, table, *store);
}

void TfmProcessSetup::acTableAddColumnExecute() {
    // The grid, the in-memory table and the store must belong to the same page, here and in the
    // handlers below. Mixing them would rebuild one table's preview from the other's definition.
    AddColumn(dbgeTable, jvmdTable, FTableDef);
}
void TfmProcessSetup::acTableEditColumnExecute() {
    EditColumn(dbgeTable, jvmdTable, FTableDef);
}
void TfmProcessSetup::acTableDropColumnExecute() {
    DropColumn(dbgeTable, jvmdTable, FTableDef);
}
void TfmProcessSetup::acTableClearTableExecute() {
    ClearColumns(dbgeTable, jvmdTable, FTableDef, upFooters);
}
void TfmProcessSetup::acStatColumnAddExecute() {
    AddColumn(dbgeStat, jvmdStat, FStatDef);
}
void TfmProcessSetup::acStatEditColumnExecute() {
    EditColumn(dbgeStat, jvmdStat, FStatDef);
}
void TfmProcessSetup::acStatColumnDeleteExecute() {
    DropColumn(dbgeStat, jvmdStat, FStatDef);
}
void TfmProcessSetup::acStatClearTableExecute() {
    ClearColumns(dbgeStat, jvmdStat, FStatDef, udStatFooters);
}

void TfmProcessSetup::acTableEditColumnUpdate() {
    // A missing FieldCount counts as 0, so the action is disabled in a new dialog, whose store
    // does not have the key yet.
    acTableEditColumn->setEnabled(StrToIntDef(strlist::Value(*FTableDef, QStringLiteral("FieldCount")), 0) !=
                                  0);
}
void TfmProcessSetup::acStatEditColumnUpdate() {
    acStatEditColumn->setEnabled(StrToIntDef(strlist::Value(*FStatDef, QStringLiteral("FieldCount")), 0) !=
                                 0);
}
void TfmProcessSetup::acTableDropColumnUpdate() {
    acTableDropColumn->setEnabled(strlist::Value(*FTableDef, QStringLiteral("FieldCount")) !=
                                  QLatin1String("0"));
}
void TfmProcessSetup::acStatColumnDeleteUpdate() {
    acStatColumnDelete->setEnabled(strlist::Value(*FStatDef, QStringLiteral("FieldCount")) !=
                                   QLatin1String("0"));
}

void TfmProcessSetup::upFootersChangingEx(int newValue) {
    edFooters->setText(QString::number(newValue));
    // Only the number of footer rows changes, so the grid is set directly and no rebuild is
    // needed. The contents of the columns' footers stay as they are.
    dbgeTable->SetFooterRowCount(newValue);
    // The store has to follow the grid: the next RebuildPreview takes the row count from this key
    // and would otherwise bring back the old number.
    strlist::SetValue(*FTableDef, QStringLiteral("FooterRowCount"), QString::number(newValue));
}

// Works like upFootersChangingEx, on the statistics grid and store. The count comes from a spin
// box limited to 0 to 5.
void TfmProcessSetup::udStatFootersChangingEx(int newValue) {
    edStatFooters->setText(QString::number(newValue));
    dbgeStat->SetFooterRowCount(newValue);
    strlist::SetValue(*FStatDef, QStringLiteral("FooterRowCount"), QString::number(newValue));
}
