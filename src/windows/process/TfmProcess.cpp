// The processing window: its form, the loading of an experiment's processing sections, the tables'
// fields and rows, the answer checks, and the processing table's seam.
#include "TfmProcess.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>

#include "ActionList.h"
#include "Dialogs.h"
#include "FloatingWindow.h"
#include "StringList.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfmLinearization.h"
#include "TfrProcessCheck.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tActionToolBar.h"
#include "tParameterList.h"
#include "tProcessPages.h"
#include "tTableDefinition.h"

namespace {

// Title colours set in SetupTableColumns: purple marks a linearisation column, whose title is a
// button, and blue marks the other columns.
const QColor kPurple(128, 0, 128);
const QColor kBlue(0, 0, 255);

}  // namespace

// The order of the steps matters. The data sets and their sources come first, because CreatePages
// hands the sources to the grids; the actions come before the pages, because the toolbars are
// built from alMain.
TfmProcess::TfmProcess(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("fmProcess"));
    setWindowTitle(QStringLiteral("Обработка"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->size().width() / 2, screen->size().height() / 2);

    jvmdTable = new TJvMemoryData(this);
    jvmdTable->setObjectName(QStringLiteral("jvmdTable"));
    jvdsTable = new TJvDataSource(this);
    jvdsTable->setObjectName(QStringLiteral("jvdsTable"));
    jvdsTable->SetDataSet(jvmdTable);
    jvmdStat = new TJvMemoryData(this);
    jvmdStat->setObjectName(QStringLiteral("jvmdStat"));
    jvdsStat = new TJvDataSource(this);
    jvdsStat->setObjectName(QStringLiteral("jvdsStat"));
    jvdsStat->SetDataSet(jvmdStat);

    jvmdTable->BeforePost = [this](TJvMemoryData* d) { jvmdTableBeforePost(d); };
    jvmdTable->BeforeDelete = [this](TJvMemoryData* d) {
        // The index is read before the deletion, while the current record is still the one that is
        // about to go.
        NoteWrite(tRecordWrite::Delete, d->CurrentIndex());
    };
    jvmdTable->BeforeInsert = [this](TJvMemoryData* d) { jvmdTableBeforeInsert(d); };
    jvmdTable->BeforeEdit = [this](TJvMemoryData* d) { jvmdTableBeforeEdit(d); };
    jvmdTable->AfterInsert = [this](TJvMemoryData* d) { jvmdTableAfterInsert(d); };
    jvmdTable->AfterPost = jvmdTable->AfterDelete = AfterPostDelete();
    jvmdStat->AfterPost = jvmdStat->AfterDelete = [this](TJvMemoryData* d) { jvmdStatAfterPostDelete(d); };

    CreateActions();
    CreatePages();
    CreateWriteActions();
    InstallStatistics();
    InstallParameterLists();
    // NewPhotoSheet is a hook that may be unset; no photo dialog is made here then.
    if (NewPhotoSheet) PhotoDialog = NewPhotoSheet(this);
    SetProcessTableProvider([this] { return this; });
    // It floats above the main window and steps back below the report (FloatOverOwner).
    FloatOverOwner(this);
}

// The leading :: picks the free function; without it the name would find this member, which takes
// no argument.
void TfmProcess::FollowActiveWindow() {
    ::FollowActiveWindow(this);
}

TfmProcess::~TfmProcess() {
    // No camera window may go on copying into imPhoto.
    if (StopPhotoGrab) StopPhotoGrab(parentWidget());
    delete PhotoDialog;
    PhotoDialog = nullptr;
    // The seam no longer leads here.
    if (ProcessTableSite() == this) SetProcessTableProvider(nullptr);
    for (auto& [name, dialog] : Linearizations) delete dialog;
    Linearizations.clear();
    // The parameter lists go with the window's children, after its own members: their last changes
    // must not reach a window that is already torn down.
    for (TValueListEditor* list : {vleSource, vleTemp}) {
        list->disconnect(this);
        list->model()->disconnect(this);
    }
    DetachTempValues();
    // The tables' handlers would reach members being torn down.
    for (TJvMemoryData* t : {jvmdTable, jvmdStat}) {
        t->BeforePost = t->BeforeInsert = t->BeforeEdit = t->AfterInsert = nullptr;
        t->AfterPost = t->BeforeDelete = t->AfterDelete = t->BeforeScroll = nullptr;
    }
}

QWidget* NewProcessWindow(QWidget* owner, const tMyExperiment& experiment) {
    // A window whose experiment could not be laid out is not left half-made among the owner's
    // children, where the next choice of the experiment would take it.
    std::unique_ptr<TfmProcess> w(new TfmProcess(owner));
    // If this throws, the unique_ptr deletes the window. Only a window that is fully laid out is
    // released to the caller, as a raw pointer.
    w->LoadExperiment(experiment);
    return w.release();
}

void TfmProcess::CreateActions() {
    alMain = new TActionList(this);
    alMain->setObjectName(QStringLiteral("alMain"));
    static const tActionRow<TfmProcess> items[] = {
        {TARVEL_ACTION(TfmProcess, acStatDropRecord), "&Удалить запись", "Удалить запись из статистики"},
        {TARVEL_ACTION(TfmProcess, acStatExportTable), "Экспорт &таблицы",
         "Экспортировать данные в текстовый файл"},
        {TARVEL_ACTION(TfmProcess, acStatExportPicture), "Экспорт &изображения",
         "Экспортировать данные как изображение"},
        {TARVEL_ACTION(TfmProcess, acTableAddStat), "&Добавить в статистику", "Добавить данные в статистику"},
        {TARVEL_ACTION(TfmProcess, acTableExportTable), "Экспорт &таблицы",
         "Экспортировать данные в текстовый файл"},
        {TARVEL_ACTION(TfmProcess, acTableExportPicture), "Экспорт &изображения",
         "Экспортировать данные как изображение"},
        {TARVEL_ACTION(TfmProcess, acTableDropRecord), "&Удалить запись...",
         "Удалить запись из таблицы данных"},
        {TARVEL_ACTION(TfmProcess, acChartCalcCoeff), "&Подбор функции", ""},
        {TARVEL_ACTION(TfmProcess, acChartAddStat), "&Добавить в статистику", "Добавить данные в статистику"},
        {TARVEL_ACTION(TfmProcess, acChartExportPicture), "Экспорт &изображения",
         "Экспортировать данные как изображение"},
        {TARVEL_ACTION(TfmProcess, acTableClearTable), "&Очистить...", "Очистить таблицу данных"},
        {TARVEL_ACTION(TfmProcess, acChartCalcSum), "&Площадь", ""},
        {TARVEL_ACTION(TfmProcess, acTableSavePoint), "&Сохранить точку",
         "Сохранить текущую точку в таблицу"},
        {TARVEL_ACTION(TfmProcess, acChartSetParams), "&Коэффициенты...", ""},
        {TARVEL_ACTION(TfmProcess, acChartInterval), "&Интервал...", "Выбор интервала для аппроксимации"},
        {TARVEL_ACTION(TfmProcess, acTableRunExternal), "&Запуск внешней программы", ""},
        {TARVEL_ACTION(TfmProcess, acTableFillIncNew), "Заполнить таблицу...",
         "Заполнить поле таблицы с постоянным инкрементом"},
        {TARVEL_ACTION(TfmProcess, acStatClearTable), "&Очистить...", ""},
        {TARVEL_ACTION(TfmProcess, acChartX), "Ось &X...", ""},
        {TARVEL_ACTION(TfmProcess, acChartY), "Ось &Y...", ""},
        {TARVEL_ACTION(TfmProcess, acSourceExportText), "Экспорт &данных", ""},
        {TARVEL_ACTION(TfmProcess, acSourceExportPicture), "Экспорт &изображения", ""},
    };
    // This call also fills the action members. The lines below already use acChartInterval,
    // acTableRunExternal and acTableClearTable, so none of those uses may move above it.
    AddActions(alMain, this, items);
    // The table and chart commands that no handler serves yet stay disabled.
    for (QAction* a : alMain->Actions()) a->setEnabled(false);
    acChartInterval->setCheckable(true);
    acTableRunExternal->setVisible(false);
    QAction* clear = acTableClearTable;
    alMain->SetExecute(clear, [this](QAction*) { acTableClearTableExecute(); });
    // Clearing is offered while the table holds a record.
    alMain->SetUpdate(clear, [this](QAction* a) { a->setEnabled(jvmdTable->RecordCount() > 0); });
    // These come after the loop that disables every action; called before it, whatever they enable
    // would be switched off again.
    CreateTableActions();
    CreateChartActions();
    CreateFitActions();
}

QAction* TfmProcess::Action(const QString& name) const {
    return alMain->Named(name);
}

// An item is written "button=action", as in tbTableClearTable=acTableClearTable, or as a bare name
// such as tbTableSeparator0 where no action belongs to it. The actions come from alMain, which has
// to be filled before the first bar is made.
QWidget* TfmProcess::CreateToolBar(QWidget* parent, const QString& name, const QStringList& items) {
    return tActionToolBar::Create(parent, name, items, alMain);
}

void TfmProcess::CreatePages() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label is put into no layout and stays hidden. It serves as the place that StartPhotoGrab
    // is given for the camera's picture.
    imPhoto = new QLabel(this);
    imPhoto->setObjectName(QStringLiteral("imPhoto"));
    imPhoto->hide();
    pcProcess = new QTabWidget(this);
    pcProcess->setObjectName(QStringLiteral("pcProcess"));
    pcProcess->setDocumentMode(true);
    layout->addWidget(pcProcess);
    // Where no window manager gives the window a title bar, it closes from its own corner.
    auto* close = new QToolButton(pcProcess);
    close->setObjectName(QStringLiteral("sbClose"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Закрыть"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    pcProcess->setCornerWidget(close, Qt::TopRightCorner);

    // Names and page members pair up by position, so both lists have to keep the same order.
    // LoadExperiment forms its keys from a page's object name, as in tsChart.TabVisible.
    tProcessPages::Add(pcProcess, {"tsSourceData", "tsTempData", "tsTable", "tsChart", "tsStat"},
                       tsSourceData, tsTempData, tsTable, tsChart, tsStat);

    {
        auto* l = new QVBoxLayout(tsSourceData);
        l->setContentsMargins(0, 0, 0, 0);
        // The bar shares the export actions of the table page, so enabling, disabling or hiding
        // one of those actions concerns the buttons on both pages.
        l->addWidget(CreateToolBar(tsSourceData, QStringLiteral("tlbSource"),
                                   {QStringLiteral("tbSourceExportTable=acTableExportTable"),
                                    QStringLiteral("tbSourceExportPicture=acTableExportPicture")}));
        vleSource = new TValueListEditor(tsSourceData);
        vleSource->setObjectName(QStringLiteral("vleSource"));
        l->addWidget(vleSource);
    }
    {
        auto* l = new QVBoxLayout(tsTempData);
        l->setContentsMargins(0, 0, 0, 0);
        vleTemp = new TValueListEditor(tsTempData);
        vleTemp->setObjectName(QStringLiteral("vleTemp"));
        l->addWidget(vleTemp);
    }
    for (TValueListEditor* list : {vleSource, vleTemp}) {
        tParameterList::SetUp(list);
        // The list tells its own change here before its model's signal reaches the window.
        connect(list, &QTableWidget::cellChanged, this, [this, list] {
            ParameterListChanged(list);
            vleSourceStringsChange();
        });
    }
    {
        auto* l = new QVBoxLayout(tsTable);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(CreateToolBar(
            tsTable, QStringLiteral("tlbTable"),
            {QStringLiteral("tbTableFillIncNew=acTableFillIncNew"), QStringLiteral("tbTableSeparator0"),
             QStringLiteral("tbTableDropRecord=acTableDropRecord"),
             QStringLiteral("tbTableClearTable=acTableClearTable"), QStringLiteral("tbTableSeparator3"),
             QStringLiteral("tbTableExportTable=acTableExportTable"),
             QStringLiteral("tbTableExportPicture=acTableExportPicture"), QStringLiteral("tbTableSeparator1"),
             QStringLiteral("tbTableAddStat=acTableAddStat"), QStringLiteral("tbTableSeparator2"),
             QStringLiteral("tbTableSavePoint=acTableSavePoint"), QStringLiteral("tbTableSeparator4"),
             QStringLiteral("tbTableRunExternal=acTableRunExternal")}));
        tActionToolBar::Item(this, QStringLiteral("tbTableRunExternal"))->hide();
        dbgeTable = new TDBGridEh(tsTable);
        InstallGridKeys();
        dbgeTable->setObjectName(QStringLiteral("dbgeTable"));
        dbgeTable->SetDataSource(jvdsTable);
        dbgeTable->OnTitleBtnClick = [this](TDBGridEh*, int, TColumnEh* c) { dbgeTableTitleBtnClick(c); };
        l->addWidget(dbgeTable, 1);
        pnCheck = new TPanel(tsTable);
        pnCheck->setObjectName(QStringLiteral("pnCheck"));
        auto* checks = new QHBoxLayout(pnCheck);
        checks->setContentsMargins(2, 2, 2, 2);
        auto* clear = new QToolButton(pnCheck);
        clear->setObjectName(QStringLiteral("bbCheckClear"));
        clear->setText(QStringLiteral("X"));
        clear->setToolTip(QStringLiteral("Очистить значения контрольных ячеек"));
        connect(clear, &QToolButton::clicked, this, [this] { bbCheckClearClick(); });
        bbCheckClear = clear;
        // The stretch and the clear button have to stay the last two items of this row:
        // CreateChecks puts its frames in front of them by counting back two from the end.
        checks->addStretch();
        checks->addWidget(clear);
        pnCheck->hide();
        l->addWidget(pnCheck);
    }
    CreateChartComponents(0, tsChart);
    {
        auto* l = new QVBoxLayout(tsStat);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(CreateToolBar(
            tsStat, QStringLiteral("tlbStat"),
            {QStringLiteral("tbStatClearTable=acStatClearTable"),
             QStringLiteral("tbStatDropRecord=acStatDropRecord"), QStringLiteral("tbStatSeparator0"),
             QStringLiteral("tbStatExportTable=acStatExportTable"),
             QStringLiteral("tbStatExportPicture=acStatExportPicture")}));
        dbgeStat = new TDBGridEh(tsStat);
        dbgeStat->setObjectName(QStringLiteral("dbgeStat"));
        dbgeStat->SetDataSource(jvdsStat);
        l->addWidget(dbgeStat, 1);
    }
    // Connected after the pages are in, so the change of index that comes with adding the first
    // page is not heard. Changes before the first load is finished are stopped by loaded_ in
    // pcProcessChange.
    connect(pcProcess, &QTabWidget::currentChanged, this, [this] { pcProcessChange(); });
    // A click on another tab, or a key or the wheel on the tabs, or Ctrl+Tab: the page about to change.
    pcProcess->tabBar()->installEventFilter(this);
    pcProcess->installEventFilter(this);
    dbgeTable->OnExit = [this](TDBGridEh*) { dbgeTableExit(); };
    // Both data sources lead to one handler, which can tell them apart by the sender.
    jvdsTable->OnRecordChanged = [this](TJvDataSource* sender, TField*) { jvdsTableRecordChanged(sender); };
    jvdsStat->OnRecordChanged = [this](TJvDataSource* sender, TField*) { jvdsTableRecordChanged(sender); };
    jvdsTable->OnDataSetScrolled = [this](TJvDataSource*) { jvdsTableDataSetScrolled(); };
}

bool TfmProcess::TabVisible(const TTabSheet* page) const {
    // The page's place among the tabs is held while the page stands there: the tab widget's search
    // goes through all its pages (the row functions ask at every post).
    auto held =
        std::find_if(tabPlaces_.begin(), tabPlaces_.end(), [page](const auto& p) { return p.first == page; });
    // A page asked about for the first time is entered with -1, which makes the test below look
    // its place up.
    if (held == tabPlaces_.end()) held = tabPlaces_.insert(tabPlaces_.end(), {page, -1});
    int& i = held->second;
    // The held index counts only while the widget at that place is still this page, so a page that
    // was moved is searched for again. A page that is not among the tabs gets -1, is reported as
    // not visible and is searched for anew at the next call.
    if (i < 0 || pcProcess->widget(i) != page) i = pcProcess->indexOf(const_cast<TTabSheet*>(page));
    return i >= 0 && pcProcess->isTabVisible(i);
}

// A page that is not among the tabs is passed over silently.
void TfmProcess::SetTabVisible(TTabSheet* page, bool visible) {
    const int i = pcProcess->indexOf(page);
    if (i >= 0) pcProcess->setTabVisible(i, visible);
}

int TfmProcess::GetVisibleTabCount() const {
    int n = 0;
    for (int i = 0; i < pcProcess->count(); ++i)
        if (pcProcess->isTabVisible(i)) ++n;
    return n;
}

QObject* TfmProcess::FindComponentByName(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    // A chart's key lists are made when first asked for.
    for (const bool coefficients : {true, false}) {
        const QLatin1String prefix =
            coefficients ? QLatin1String("CoeffHolder") : QLatin1String("FuncHolder");
        if (!name.startsWith(prefix)) continue;
        bool number = false;
        const int j = QStringView(name).mid(prefix.size()).toInt(&number);
        // The name is put together again from the number and compared, so only the plain spelling
        // counts. CoeffHolder7 leads to chart 7, while CoeffHolder07 also reads as 7 but differs
        // from the rebuilt name and goes on to the ordinary search.
        if (number && j >= 0 && name == prefix + QString::number(j)) return ChartHolder(j, coefficients);
    }
    // The parts of no chart (the chart of a page that shows none, -1) are no component: the actions'
    // updates ask for them at every idle moment, and each search went through the whole window, a
    // hundred charts' parts.
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit()) --digits;
    // For Points-1 the loop stops behind the minus, with digits at 7 of 8 characters, and the
    // answer is null without a search. Points1 has a letter before its digit and goes on, as does
    // a name without digits at its end.
    if (digits < name.size() && digits > 0 && name.at(digits - 1) == u'-') return nullptr;
    // A component found stays the one found while it lives under its name (none is made under the name
    // of another).
    auto held = foundComponents_.find(name);
    if (held != foundComponents_.end()) {
        // The walk up the parents shows whether the component still stands inside this window. One
        // that has left it, or that was renamed, is dropped from the held ones and looked up
        // afresh.
        QObject* component = held->second;
        const QObject* up = component;
        while (up && up != this) up = up->parent();
        if (up && component->objectName() == name) return component;
        foundComponents_.erase(held);
    }
    QObject* found = findChild<QObject*>(name);
    // A miss is not held, so a component made later under this name is found by the next call.
    if (found) foundComponents_[name] = found;
    return found;
}

TfrProcessCheck* TfmProcess::CheckFrame(int i) const {
    // The checks are read at every post: the frames are held, not looked for.
    if (i >= 0 && size_t(i) < checkFrames_.size())
        if (TfrProcessCheck* frame = checkFrames_[size_t(i)]) return frame;
    // A negative index, one past the end and an empty place all come here. No return follows, so
    // this call must not come back.
    NoSuchControl(this, QStringLiteral("frProcessCheck_") + QString::number(i));
}

bool TfmProcess::Option(const QString& name) const {
    return strlist::IsTrue(ProcessValue(name));
}

// Only ProcessOptions is searched, and it leaves out the lines of single charts: a name such as
// Chart0... is not found this way and has to be read from the experiment's whole process section.
QString TfmProcess::ProcessValue(const QString& name) const {
    return strlist::Value(ProcessOptions, name);
}

namespace {

// Whether a line is one of a chart's own, "Chart<digit>..." in any letter case. Only Latin letters
// fold to these letters, and digits to nothing else: a name that does not begin so is no such line's.
bool IsChartLine(const QString& line) {
    static constexpr char16_t kWord[] = u"chart";
    if (line.size() < 6) return false;
    // Setting bit 0x20 turns a Latin capital into its small letter: 'C' is 0x43 and becomes 0x63,
    // 'c'. Characters from 0x80 up are refused before that.
    for (int i = 0; i < 5; ++i)
        if (const char16_t c = line.at(i).unicode(); c >= 0x80 || char16_t(c | 0x20) != kWord[i])
            return false;
    // The digit decides between a chart's own line and a general setting. ChartRecalc has an R
    // here and so stays in ProcessOptions, where LoadExperiment reads it through ProcessValue.
    return line.at(5) >= u'0' && line.at(5) <= u'9';
}

}  // namespace

// Lays the window out for an experiment. What an earlier load left is cleared first; then come the
// tabs, the parameter lists, the table with its columns and checks, the charts and the statistics.
// The computation over the stored rows is left to the very end, because it needs all of these.
void TfmProcess::LoadExperiment(const tMyExperiment& experiment) {
    Experiment = experiment;
    // The held components may belong to the previous layout, so the lookups by name start anew.
    foundComponents_.clear();
    const QStringList& process = experiment.Process;
    ProcessOptions.clear();
    for (const QString& line : process)
        if (!IsChartLine(line)) ProcessOptions.append(line);
    const QStringList& table = experiment.Table;
    PointErrors.clear();
    ErrorFormulas.clear();
    LegendPositions.clear();
    ChartFunctionLines.clear();
    ChartSection.clear();
    // The dialogs hold the formulas of the previous experiment's columns. SetupTableColumns makes
    // new ones for the columns it finds.
    for (auto& [name, dialog] : Linearizations) delete dialog;
    Linearizations.clear();
    pcProcess->setCurrentWidget(tsSourceData);

    for (TTabSheet* page : {tsSourceData, tsTempData, tsTable, tsChart, tsStat})
        SetTabVisible(page,
                      strlist::IsTrue(ProcessValue(page->objectName() + QStringLiteral(".TabVisible"))));
    // A value of 0 means no charts yet: State lists chart j only while j + 2 <= pcProcessTag.
    pcProcessTag = 0;

    auto fill = [](TValueListEditor* list, const QStringList& lines) {
        // Without the block, cells changed by the filling would set off cellChanged and with it a
        // recomputation, before the table and its checks are built. One run at the end of
        // LoadExperiment takes its place.
        const QSignalBlocker block(list);
        tParameterList::Fill(list, lines);
    };
    if (TabVisible(tsSourceData)) fill(vleSource, experiment.SourceData);
    if (TabVisible(tsTempData)) fill(vleTemp, experiment.TempData);

    // This overrides the tsTable.TabVisible setting read above. The number of fields decides
    // alone, and a missing FieldCount is read as 0 and hides the page.
    SetTabVisible(tsTable, StrToIntDef(strlist::Value(table, QStringLiteral("FieldCount")), 0) > 0);
    if (TabVisible(tsTable)) {
        static const std::pair<const char*, int> modes[] = {{"APPEND", TABLE_MODE_APPEND},
                                                            {"REWRITE", TABLE_MODE_REWRITE},
                                                            {"EDIT", TABLE_MODE_EDIT},
                                                            {"REWRITE_APPEND", TABLE_MODE_REWRITE_APPEND},
                                                            {"REWRITE_MULTI", TABLE_MODE_REWRITE_MULTI}};
        // Upper case makes the comparison independent of the letter case in the setting. A mode
        // that is missing or not in the list matches nothing, and Tag keeps the value it had.
        const QString mode = ProcessValue(QStringLiteral("tsTable.Mode")).toUpper();
        for (const auto& [text, value] : modes)
            if (mode == QLatin1String(text)) tsTable->Tag = value;
        // The mode comes first: in edit mode the table is built with its fixed rows. The table's
        // lines are gone through once: what follows looks its names up among the settings alone, where
        // a name looked up in the whole definition (a missing one most of all) passes every row.
        const tTableDefinition::tLines lines(table);
        const QStringList& settings = lines.Settings;
        BuildTable(jvmdTable, lines);
        const QString caption = strlist::Value(settings, QStringLiteral("Caption"));
        if (!caption.isEmpty()) pcProcess->setTabText(pcProcess->indexOf(tsTable), caption);
        // The grid's columns are rebuilt here from the fields BuildTable has just made, and only
        // then can SetupFooters work on the new columns.
        SetupTableColumns(settings);
        SetupFooters(dbgeTable, settings);

        const bool autoAdd = Option(QStringLiteral("UseAutoAdd"));
        QAction* savePoint = acTableSavePoint;
        // The separator beside the button has no action that could hide it, so the bar's items are
        // switched by name together with the action.
        savePoint->setVisible(autoAdd);
        for (const char* name : {"tbTableSavePoint", "tbTableSeparator2"})
            tActionToolBar::Item(this, QString::fromLatin1(name))->setVisible(autoAdd);
        const bool stat = TabVisible(tsStat);
        acTableAddStat->setVisible(stat);
        for (const char* name : {"tbTableAddStat", "tbTableSeparator1"})
            tActionToolBar::Item(this, QString::fromLatin1(name))->setVisible(stat);
        // This has to follow BuildTable and SetupTableColumns, because a check may keep pointers
        // to a grid column and to a table field.
        CreateChecks(settings);
    }

    // The first sensor named CAMERA brings the camera's live picture into imPhoto.
    for (const tMySensor& sensor : experiment.Sensors)
        if (sensor.Name == QLatin1String("CAMERA")) {
            // StartPhotoGrab may be unset; the loop ends at the first CAMERA sensor all the same.
            if (StartPhotoGrab) StartPhotoGrab(parentWidget(), imPhoto);
            break;
        }

    // The charts get the whole process section, for their own lines were left out of
    // ProcessOptions.
    if (TabVisible(tsChart)) BuildCharts(process);
    if (TabVisible(tsStat)) SetupStatistics(experiment.Statistic);
    // The charts draw the records that come as the table shows them: several together, at its pace.
    for (Tsp_XYPlot* plot : findChildren<Tsp_XYPlot*>()) plot->SetPacedFrameMs(TDBGridEh::kShowInterval);
    jvmdStat->SetTag(StrToIntDef(ProcessValue(QStringLiteral("ChartRecalc")), -1));
    StartChartIndex = StrToIntDef(ProcessValue(QStringLiteral("StartChartIndex")), 1);
    // Until the first load gets this far, pcProcessChange does nothing and no page picture is
    // asked for, so a window that is half laid out is never taken.
    loaded_ = true;

    // The stored rows get their computed columns once the answer checks that gate them exist, and
    // show their footers, checks and charts from the start.
    if (jvmdTable->Active() && jvmdTable->RecordCount() > 0) vleSourceStringsChange();
}

void TfmProcess::BuildTable(TJvMemoryData* table, const QStringList& definition) {
    // A long table's lines are gone through once for both.
    BuildTable(table, tTableDefinition::tLines(definition));
}

void TfmProcess::BuildTable(TJvMemoryData* table, const tTableDefinition::tLines& lines) {
    const int fieldCount = tTableDefinition::BuildFields(table, lines);
    // Kept for the main table alone, although the statistics table is built here too. CreateChecks
    // uses it as the upper limit for a linked column.
    if (table == jvmdTable) TableFieldCount = fieldCount;
    // Held footer sums and chart points were read from the old rows, so they go before Apply
    // brings in new ones.
    ForgetTableReadings();
    // Only the main table can be in edit mode; for the statistics table the last argument is
    // false, whatever the mode.
    tTableDefinition::Apply(table, lines, table == jvmdTable && tsTable->Tag == TABLE_MODE_EDIT);
}

void TfmProcess::SetupTableColumns(const QStringList& settings) {
    // A missing IsMultiTitle counts as 1, so the multi-line setting is on unless the definition
    // gives 0 or less.
    dbgeTable->SetUseMultiTitle(StrToIntDef(strlist::Value(settings, QStringLiteral("IsMultiTitle")), 1) > 0);
    dbgeTable->RebuildColumns();
    for (int i = 0; i < dbgeTable->ColumnCount(); ++i) {
        TColumnEh* c = dbgeTable->Columns(i);
        const QString name = c->FieldName();
        c->Title().Alignment = Qt::AlignCenter;
        // A field name with an underscore in front or a colon anywhere in it makes the column
        // read-only. The _Linearization columns fall under this as well, so nobody types into
        // them.
        c->SetReadOnly(name.startsWith(u'_') || name.contains(u':'));
        if (name.startsWith(QLatin1String("_Linearization"))) {
            c->Title().FontColor = kPurple;
            c->Title().TitleButton = true;
            // The full field name serves twice: as the beginning of the keys the dialog reads,
            // such as _Linearization1_Count, and as the dialog's own key in Linearizations.
            auto* dialog = new TfmLinearization(this);
            dialog->LoadFunctions(settings, name);
            Linearizations[name] = dialog;
        } else {
            c->Title().FontColor = kBlue;
            c->Title().TitleButton = false;
        }
        // Only a column over a blob field gets this handler. A column may have no field at all,
        // hence the test before its type is asked for.
        if (const TField* f = c->Field(); f && f->DataType() == ftBlob)
            c->OnGetCellParams = [this](TColumnEh* sender, bool editMode, TColCellParamsEh& params) {
                dbgeTableColumns0GetCellParams(sender, editMode, params);
            };
    }
    dbgeTable->Refresh();
}

void TfmProcess::CreateChecks(const QStringList& settings) {
    const int count = StrToIntDef(strlist::Value(settings, QStringLiteral("CheckValuesCount")), 0);
    // State takes this number as the count of frames and asks CheckFrame for each, so it has to
    // agree with the number of frames made below.
    pnCheck->Tag = count;
    pnCheck->setVisible(count > 0);
    checkFrames_.clear();
    // The cast holds because CreatePages gave the panel a QHBoxLayout; another kind of layout
    // there would break it without a warning.
    auto* row = static_cast<QHBoxLayout*>(pnCheck->layout());
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("CheckValues") + QString::number(i) + u'_';
        auto* f = new TfrProcessCheck(pnCheck);
        f->setObjectName(QStringLiteral("frProcessCheck_") + QString::number(i));
        checkFrames_.emplace_back(f);
        f->SetCaption(strlist::Value(settings, key + QStringLiteral("Caption")));
        double precision = 0;
        // A missing or unreadable precision leaves the frame with the value it was made with.
        if (TryStrToFloatAnySep(strlist::Value(settings, key + QStringLiteral("Precision")), &precision))
            f->Precision = precision;
        f->edCheck->clear();
        f->Func = strlist::Value(settings, key + QStringLiteral("Func"));
        f->Required = strlist::IsTrue(strlist::Value(settings, key + QStringLiteral("Required")));
        f->Once = strlist::IsTrue(strlist::Value(settings, key + QStringLiteral("Once")));
        const int v = StrToIntDef(strlist::Value(settings, key + QStringLiteral("LinkedColumn")), -1);
        // The same number picks a grid column and a table field, so it is held below both counts.
        // With four of each, 1 to 3 are accepted; 0, and a missing line read as -1, leave the
        // check without a link.
        if (v > 0 && v < TableFieldCount && v < dbgeTable->ColumnCount()) {
            f->Tag = v;
            f->LinkedColumn = dbgeTable->Columns(v);
            f->LinkedField = jvmdTable->Fields(v);
        }
        // The answer checks gate the computed columns, so an accepted answer has the rows computed
        // again.
        f->OnAccepted = [this] { vleSourceStringsChange(); };
        // An answer typed changes what the page shows, also when nothing is posted for it.
        connect(f->edValue, &QLineEdit::textChanged, this, [this] { SnapshotActivePage(); });
        // An empty row holds the stretch and the clear button: count() is 2 and the first frame
        // goes in at 0. The next finds a count of 3 and goes in at 1, so the frames stand in the
        // order of their numbers, with the button at the right end.
        row->insertWidget(row->count() - 2, f);
    }
}

void TfmProcess::SetupStatistics(const QStringList& statistic) {
    BuildTable(jvmdStat, statistic);
    dbgeStat->RebuildColumns();
    SetupFooters(dbgeStat, statistic);
    const QString caption = strlist::Value(statistic, QStringLiteral("Caption"));
    if (!caption.isEmpty()) pcProcess->setTabText(pcProcess->indexOf(tsStat), caption);
    if (Option(QStringLiteral("Stat_Editable"))) {
        dbgeStat->SetOptions(dgeEditing);
        dbgeStat->SetEditActions(geaCut | geaCopy | geaPaste | geaDelete | geaSelectAll);
        // Here a colon alone makes a column read-only. Unlike in the main table, an underscore at
        // the beginning does not.
        for (int i = 0; i < dbgeStat->ColumnCount(); ++i)
            dbgeStat->Columns(i)->SetReadOnly(dbgeStat->Columns(i)->FieldName().contains(u':'));
    } else {
        dbgeStat->SetOptions(dgeRowSelect | dgeAlwaysShowSelection);
        dbgeStat->SetEditActions(0);
        dbgeStat->SetReadOnly(true);
    }
    // A StatChart of 0, which is also the value for a missing line, means that the statistics take
    // their records from the table. With another value the table page loses its button for adding
    // to them, overriding what LoadExperiment set just before.
    tsStat->Tag = StrToIntDef(ProcessValue(QStringLiteral("StatChart")), 0);
    const bool fromTable = tsStat->Tag == 0;
    acTableAddStat->setVisible(fromTable);
    for (const char* name : {"tbTableAddStat", "tbTableSeparator1"})
        tActionToolBar::Item(this, QString::fromLatin1(name))->setVisible(fromTable);
}

void TfmProcess::acTableClearTableExecute() {
    // A person's clear throws the records away only after both questions.
    if (jvmdTable->RecordCount() == 0 || !AskClearTable()) return;
    // Reached only with records present and the questions agreed to; ClearTable comes to the same
    // method without asking.
    ClearTableRecords();
}

void TfmProcess::ClearTableRecords() {
    // The records go all at once rather than through single deletions, so NoteWrite hears of none
    // of them. That is why the held sums and points have to be forgotten right after.
    jvmdTable->Close();
    jvmdTable->Open();
    ForgetTableReadings();
    // In edit mode the definition's fixed rows come back here, so a cleared table need not be
    // empty.
    tTableDefinition::Apply(jvmdTable, Experiment.Table, tsTable->Tag == TABLE_MODE_EDIT);
    Checks.clear();
    if (!jvmdTable->AfterPost) return;
    // Nothing was posted, so the handler is called by hand below to bring the window up to date.
    // RecalcEnabled is forced on for that call, even in the middle of a batch that had turned it
    // off, and Restore puts the earlier value back also when the handler throws.
    const bool previous = RecalcEnabled;
    RecalcEnabled = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{RecalcEnabled, previous};
    jvmdTable->AfterPost(jvmdTable);
}

int TfmProcess::Mode() {
    return tsTable->Tag;
}

// Only the tag changes. Rows that are already in the table stay, and the fixed rows of edit mode
// come when BuildTable or ClearTableRecords next calls Apply.
void TfmProcess::SetMode(int mode) {
    tsTable->Tag = mode;
}

// The way to clear without questions. An empty table is left alone, so neither the definition is
// applied again nor the AfterPost handler run.
void TfmProcess::ClearTable() {
    if (jvmdTable->RecordCount() > 0) ClearTableRecords();
}

void TfmProcess::SetRecalcEnabled(bool on) {
    // A batch's writes are noted as any other's: one the window does not hear of leaves the table's
    // count of writes apart from the noted ones, and the footers and charts read every record.
    RecalcEnabled = on;
}

// Needed wherever rows change other than by noted writes: sums and points carried on from records
// that are gone would spoil the next footers and charts. The noted write is reset too, since it
// speaks of the old rows.
void TfmProcess::ForgetTableReadings() {
    footerSums_.clear();
    chartPoints_.clear();
    write_ = {};
}

TDataSetNotifyEvent TfmProcess::AfterPostDelete() {
    return [this](TJvMemoryData* d) { jvmdTableAfterPostDelete(d); };
}

// Runs the update handlers, such as the one that enables clearing while there are records, and
// then marks the page's picture as due because its buttons may look different.
void TfmProcess::UpdateActions() {
    alMain->updateAll();
    SnapshotActivePage();
}

void TfmProcess::FormShow() {
    UpdateActions();
}

void TfmProcess::FormHide() {
    TakePageSnapshot();
}

// Tells whether the window goes for good. closeEvent accepts the event in either case, so a window
// with an experiment is merely hidden and keeps its contents.
bool TfmProcess::FormClose() {
    // Taken while the window is still on the screen. Once it is hidden, TakePageSnapshot would
    // drop the request without a picture.
    TakePageSnapshot();
    // The window of an experiment stays for the next showing; without one it goes.
    if (Experiment.ID != -1) return false;
    if (StopPhotoGrab) StopPhotoGrab(parentWidget());
    // This runs inside the window's own closeEvent, so the deletion has to wait until control is
    // back in the event loop.
    deleteLater();
    return true;
}

// Has to run before the tab changes. The open record is posted first, so that the picture of the
// page shows it, and the picture is taken at once because a later one would show the new page.
void TfmProcess::pcProcessChanging() {
    if (jvmdTable->State() == dsEdit || jvmdTable->State() == dsInsert) jvmdTable->Post();
    SnapshotActivePage();
    TakePageSnapshot();
}

void TfmProcess::pcProcessChange() {
    if (loaded_) UpdateActions();
}

// An unfinished record is posted when the grid loses its place as the active control; in any other
// state there is nothing to post.
void TfmProcess::dbgeTableExit() {
    if (jvmdTable->State() == dsEdit || jvmdTable->State() == dsInsert) jvmdTable->Post();
}

void TfmProcess::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Only a showing asked for by the program counts here, and hideEvent makes the same
    // distinction.
    if (!event->spontaneous()) FormShow();
}

void TfmProcess::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) FormHide();
    QWidget::hideEvent(event);
}

void TfmProcess::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// QTabWidget reports a change only after it has happened, so the input that may lead to one is
// caught here beforehand. The filter itself never swallows an event: it always ends with the base
// class's answer.
bool TfmProcess::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pcProcess->tabBar() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int tab = pcProcess->tabBar()->tabAt(mouse->position().toPoint());
        // A press on the current tab, or beside the tabs where tabAt gives -1, changes no page, so
        // nothing is posted for it.
        if (tab >= 0 && tab != pcProcess->currentIndex()) pcProcessChanging();
    }
    // Whether a key or the wheel will really change the page is not known yet. pcProcessChanging
    // may therefore run without a change, which posts an open record and renews the picture of the
    // same page.
    if (watched == pcProcess->tabBar() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel ||
         event->type() == QEvent::Shortcut))
        pcProcessChanging();
    if (watched == pcProcess && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The key combinations with which the tab widget itself goes to another page. Tab with
        // Shift arrives as Key_Backtab, so it is listed separately.
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_PageUp ||
             key->key() == Qt::Key_PageDown))
            pcProcessChanging();
    }
    return QWidget::eventFilter(watched, event);
}

void TfmProcess::ShowTable() {
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    if (TabVisible(tsTable)) ShowPage(tsTable);
}

// A change made by the program does not pass through eventFilter, so the leaving page's picture
// has to be taken here.
void TfmProcess::ShowPage(QWidget* page) {
    if (pcProcess->currentWidget() == page) return;
    // The page that goes keeps its picture as it shows now, whatever changed on it since it was last
    // taken.
    SnapshotActivePage();
    TakePageSnapshot();
    pcProcess->setCurrentWidget(page);
}

// This only marks a picture as due. The costly grab waits for TakePageSnapshot, so a run of
// changes in a row costs one picture.
void TfmProcess::SnapshotActivePage() {
    // A window that is not on the screen shows nothing to take: the picture of its last shown state
    // stays.
    if (loaded_ && isVisible()) snapshotDue_ = true;
}

void TfmProcess::TakePageSnapshot() {
    if (!snapshotDue_) return;
    // Cleared before the tests below, so a request that cannot be met is dropped and not kept for
    // later.
    snapshotDue_ = false;
    if (!loaded_ || !isVisible() || !pcProcess->currentWidget()) return;
    // Pictures are held by tab caption, not by page: a page whose caption has changed gets an
    // entry of its own, and two pages with the same caption would share one.
    const QString key = pcProcess->tabText(pcProcess->currentIndex());
    // The whole window is drawn, tabs and toolbar included, not just the page.
    const QImage picture = grab().toImage();
    for (auto& [caption, image] : pageSnapshots_)
        if (caption == key) {
            // Replaced in its place, so the list keeps the order in which the pages were first
            // taken.
            image = picture;
            return;
        }
    pageSnapshots_.emplace_back(key, picture);
}

// Takes a picture that is still due first, so the list is up to date. The reference leads to the
// window's own list, which later snapshots change.
const std::vector<std::pair<QString, QImage>>& TfmProcess::PageSnapshots() {
    TakePageSnapshot();
    return pageSnapshots_;
}

// Chooses the places to report from a list of n: all of them when n is at most twice kStateEnds,
// otherwise that many from each end. If kStateEnds were 3, n = 6 would give 0 to 5, and n = 10
// would give 0, 1, 2, 7, 8, 9.
std::vector<int> TfmProcess::StatePlaces(int n) {
    std::vector<int> places;
    const bool all = n <= 2 * kStateEnds;
    // A negative n gives an empty list; without the max it would turn into a huge size_t and the
    // reserve would fail.
    places.reserve(size_t(all ? std::max(n, 0) : 2 * kStateEnds));
    for (int k = 0; k < n; ++k) {
        // The jump happens once, on reaching the first place past the front part: with ends of 3
        // and n = 10, k goes from 3 to 7, and 7 is the next place stored.
        if (!all && k == kStateEnds) k = n - kStateEnds;
        places.push_back(k);
    }
    return places;
}

// Describes the window as JSON. Long lists are cut by StatePlaces, while "records" and "count"
// carry the full numbers, so a reader can tell that places in the middle were left out.
QJsonObject TfmProcess::State() const {
    QJsonArray pages;
    for (int i = 0; i < pcProcess->count(); ++i)
        if (pcProcess->isTabVisible(i)) pages.append(pcProcess->tabText(i));
    auto tableState = [](TJvMemoryData* t, TDBGridEh* grid) {
        QJsonArray fields, rows, footers;
        for (int i = 0; i < t->FieldCount(); ++i) fields.append(t->Fields(i)->FieldName());
        // Rows are read by their place, without moving the table's current record.
        for (const int r : StatePlaces(t->RecordCount())) {
            QJsonArray row;
            for (int i = 0; i < t->FieldCount(); ++i)
                row.append(t->Fields(i)->DisplayTextOf(t->StoredValue(r, i)));
            rows.append(row);
        }
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            QJsonArray texts;
            TColumnEh* column = grid->Columns(c);
            for (int j = 0; j < column->FooterCount(); ++j) texts.append(column->Footers(j).Value);
            footers.append(texts);
        }
        return QJsonObject{{QStringLiteral("fields"), fields},
                           {QStringLiteral("records"), t->RecordCount()},
                           {QStringLiteral("rows"), rows},
                           {QStringLiteral("footers"), footers}};
    };
    QJsonArray checks;
    for (int i = 0; i < pnCheck->Tag; ++i) {
        const TfrProcessCheck* f = CheckFrame(i);
        checks.append(QJsonObject{{QStringLiteral("expected"), f->edCheck->text()},
                                  {QStringLiteral("answer"), f->edValue->text()},
                                  {QStringLiteral("color"), f->Color().name()}});
    }
    QJsonArray charts;
    // pcProcessTag is one more than the number of charts described: with 3 the loop takes j = 0
    // and 1, and with 0 or 1 it takes none.
    for (int j = 0; j + 2 <= pcProcessTag; ++j) {
        const auto* points = ChartControl<Tsp_XYLine>("Points", j);
        QJsonArray xy, errors;
        const int count = points->Count();
        for (const int k : StatePlaces(count)) xy.append(QJsonArray{points->X(k), points->Y(k)});
        // find is used because a chart without error pairs may have no entry. Its "errors" is then
        // an empty array.
        if (const auto pairs = PointErrors.find(j); pairs != PointErrors.end())
            for (const int place : StatePlaces(pairs->second.size())) {
                const auto& pair = pairs->second.at(place);
                errors.append(QJsonArray{pair.first, pair.second});
            }
        QJsonObject chart{{QStringLiteral("count"), count},
                          {QStringLiteral("points"), xy},
                          {QStringLiteral("errors"), errors}};
        const auto* b = ChartControl<Tsp_LineMarker>("bMarker", j);
        const auto* e = ChartControl<Tsp_LineMarker>("eMarker", j);
        // Without both markers on a plot there is no interval, and the key is left out altogether.
        if (b->Plot() && e->Plot())
            chart[QStringLiteral("interval")] = QJsonArray{b->Position(), e->Position()};
        AddFitState(j, chart);
        charts.append(chart);
    }
    return QJsonObject{{QStringLiteral("pages"), pages},
                       {QStringLiteral("mode"), tsTable->Tag},
                       {QStringLiteral("table"), tableState(jvmdTable, dbgeTable)},
                       {QStringLiteral("statistics"), tableState(jvmdStat, dbgeStat)},
                       {QStringLiteral("checks"), checks},
                       {QStringLiteral("charts"), charts}};
}
