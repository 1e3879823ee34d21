#pragma once
// The processing window of the chosen experiment: pages of source and intermediate parameters, the
// processing table with its answer checks, the chart pages and the statistics table, all configured
// by the experiment's processing sections ([Process], [SourceData], [TempData], [Table],
// [Statistic]). Every post of a table record computes the record's formula and linearisation columns;
// the after-post and after-delete handlers then bring footers, checks, charts and the page picture up
// to date. Writers of many records go through the batch-write guard of the processing table's seam.
#include <QImage>
#include <QJsonObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Experiment.h"
#include "FormatFloat.h"
#include "FormulaEvaluator.h"
#include "NamedControl.h"
#include "ProcessTable.h"
#include "TField.h"
#include "TJvMemoryData.h"
#include "tEqualPoints.h"
#include "tListRow.h"
#include "tPhotoSheet.h"
#include "tTableDefinition.h"

class QComboBox;
class QTreeWidget;
class QUrl;
class QLabel;
class QTabWidget;
class QToolButton;
class TActionList;
class TColumnEh;
class TDBGridEh;
class TField;
struct tCustomPoint;
class tErrorBarCover;
class TJvDataSource;
class TJvMemoryData;
class TPanel;
class TTabSheet;
class TValueListEditor;
class tPointOrder;
class PointStore;
class TfmLinearization;
class TfrProcessCheck;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYDataSeries;
class TCanvas;
class Tsp_XYPlot;
class QAction;
struct TColCellParamsEh;
struct TGridDrawState;

constexpr int TABLE_MODE_EDIT = 0;
constexpr int TABLE_MODE_APPEND = 1;
constexpr int TABLE_MODE_REWRITE = 2;
constexpr int TABLE_MODE_REWRITE_APPEND = 3;
constexpr int TABLE_MODE_REWRITE_MULTI = 4;

// One write into a processing table: a record appended at the end, a record edited, or a record deleted;
// Tail stands for records appended and edited from Record on, none deleted (the records before Record
// are as they were: a run's batches), Many for writes that may have changed any record.
struct tRecordWrite {
    enum tKind { None, Append, Edit, Delete, Tail, Many } Kind = Many;
    int Record = -1;  // the record's place when it was written; of a tail, the first record written
};

class TfmProcess : public QWidget, public tProcessTableSite {
    Q_OBJECT
public:
    struct tCheck {
        QString Value;
    };

    explicit TfmProcess(QWidget* owner);
    ~TfmProcess() override;

    // Builds the whole window from the experiment; run once, right after construction.
    virtual void LoadExperiment(const tMyExperiment& experiment);
    // (Re)creates a table's fields from a definition section, then its rows and field settings.
    void BuildTable(TJvMemoryData* table, const QStringList& definition);
    void BuildTable(TJvMemoryData* table, const tTableDefinition::tLines& lines);

    int GetVisibleTabCount() const;
    // The active page shows something new: its picture (under its caption, for the report) is due. A
    // due picture is taken when the pictures are read, or before the page or the window stops showing,
    // not on every post.
    void SnapshotActivePage();
    // Takes the due picture now, while its page still shows.
    void TakePageSnapshot();
    // Shows that page, the page that goes pictured first as it shows, as a click on its tab does.
    void ShowPage(QWidget* page);
    // The pictures of the pages as they last showed, by caption.
    const std::vector<std::pair<QString, QImage>>& PageSnapshots();
    // The first component of the window with exactly this name, or null.
    QObject* FindComponentByName(const QString& name) const;
    // The part of chart j named "<prefix><j>" (its plot "Plot", its lines "Line" and "Points", its
    // markers, its tool bar "tlbChart", ...), of kind T; null for no chart (j < 0: the table's page). A
    // chart without it is a programming fault (NoSuchControl).
    template <class T>
    T* ChartControl(const char* prefix, int j) const {
        if (j < 0) return nullptr;
        const QString name = QString::fromLatin1(prefix) + QString::number(j);
        return ExpectedControl<T>(FindComponentByName(name), this, name);
    }

    // Variable lists of the formulas ("name=value;" entries, '.' as the decimal separator).
    QString GetSourceVariables() const;
    QString GetTempVariables() const;
    QString GetStatFooterVariables() const;
    QString GetTableFooterVariables() const;
    QString BaseVariables() const;  // source + statistics footers + intermediate
    // The entries of the row functions' rows, read as GetTempVariables' text would be, each once per
    // value; false while the intermediate list holds other rows (GetTempVariables gives its text).
    bool GetTempEntries(std::vector<tFormulaVariable>& list) const;
    // The entry "<prefix><name>=0;" makes in a list: its name as the list reads it (Length 0 when the
    // entry has none), HasValue false when the name is too long to take a value.
    static tFormulaVariable NamedEntry(QStringView prefix, QStringView name);
    // The name of a parameter list's row as a variable: its key up to the first ','.
    static QString ListVariableName(const QString& key);
    // Appends the entry "<prefix><name>=<value>;" to a variable list.
    static void AddVariable(QString& list, QStringView prefix, QStringView name, QStringView value);
    // The number an entry "<name>=<value>;" of a list gives for its value text: false for none.
    static bool ListValueNumber(QStringView value, double& number);
    // Appends "<name>_<record + 1>=<value>;", a record's value named by its place.
    static void AddRecordVariable(QString& list, const QString& name, int record, QStringView value);
    // Appends, for each name the answer checks' formulas refer to, the entry that the entries of every
    // record of data (AddRecordVariable for each numeric field of each record, fields holding ':' left
    // out when skipFormulaFields) would give a formula: the first of that name with a value, record by
    // record. Reads only the records a name can stand for, not every record.
    void AddCheckedRecordVariables(QString& list, TJvMemoryData* data, bool skipFormulaFields) const;
    // The value text of a numeric field: formatted by its display format when it has one.
    QString GetFieldValueText(const TField* field) const;
    // The same for the field's value in any record.
    QString ValueTextAt(const TField* field, int record) const;
    // Writes the expected value of every check whose formula evaluates and whose answer is not yet
    // right.
    void UpdateAnswerChecks(const QString& variables);
    // The same after a post or delete of the main table, from what the checks' formulas read of the
    // list the window's variables, the current record's, the checked records' and the footers make,
    // without the list's text.
    void UpdateTableChecks(TJvMemoryData* data);

    // Footers of a grid from a definition section, and their recomputation from a table.
    void SetupFooters(TDBGridEh* grid, const QStringList& definition);
    // With a write given, that write is the only one since the grid's last update: only its record is
    // read again.
    void UpdateFooters(TDBGridEh* grid, TJvMemoryData* data, tRecordWrite write = {});

    // The after-post and after-delete handlers of the two tables.
    void jvmdTableAfterPostDelete(TJvMemoryData* DataSet);
    void jvmdStatAfterPostDelete(TJvMemoryData* DataSet);
    // Refills the points of chart j from a table. With a write given, that write is the only one since
    // the chart's last refill: only its record is read.
    void RefreshChartPoints(int j, TJvMemoryData* data, bool statistics, tRecordWrite write = {});
    // Draws a point of chart j with its error bars; stored: the point's place in the series' store, -1
    // for the legend's sample (no bars).
    void Points0DrawCustomPoint(int j, Tsp_XYDataSeries* series, TCanvas& canvas, QPoint at, double x,
                                double y, int64_t stored);
    // The drawing of chart j's points with their error bars for one pass over a canvas, a block of
    // points at a time: the symbol's size, the axes' mapping and the points' bars are looked up once for
    // all points of the pass.
    std::function<void(const tCustomPoint* points, int count)> ErrorBarPoints(int j, Tsp_XYDataSeries* series,
                                                                              TCanvas& canvas);

    // The record's formula and linearisation columns, computed on every post.
    void jvmdTableBeforePost(TJvMemoryData* DataSet);
    void jvmdTableCalcFields(TJvMemoryData* DataSet);
    // The same for a record given by its place: in its edit buffer, or with inPlace written into the
    // stored record (the table in browse mode).
    void CalcRecordFields(TJvMemoryData* DataSet, int record, bool inPlace);
    void jvmdTableBeforeInsert(TJvMemoryData* DataSet);
    void jvmdTableBeforeEdit(TJvMemoryData* DataSet);
    void jvmdTableAfterInsert(TJvMemoryData* DataSet);
    // The intermediate list's _PREV, _FIRST and _LAST rows of the table.
    void UpdateRowFunctions(TJvMemoryData* DataSet, bool edit);
    // The same for an edit of the record at record, the table's position untouched.
    void UpdateRowFunctionsAt(TJvMemoryData* DataSet, int record);
    // Recomputes the formula and linearisation columns of every record (parameters changed, a
    // linearisation chosen, an answer accepted), as one batch.
    void vleSourceStringsChange();
    void dbgeTableTitleBtnClick(TColumnEh* column);
    // A person's clear: after both questions of AskClearTable, ClearTableRecords.
    void acTableClearTableExecute();
    // Empties the table, appends its Data rows again and recomputes once (unless in a batch).
    void ClearTableRecords();

    // Writes a value into a field of the current record (nothing when the table has no such field);
    // every call is a post of its own.
    void SetFieldValue(const QString& fieldName, double value);
    // Writes list rows into the table: for row r and column k the field prefix + names[k] and again
    // prefix + names[k] + "_" + r; with append a record is appended first for every row. In edit mode
    // only selected or focused rows are written. A text that is no number ends the call with
    // EConvertError; what was posted before stays.
    void AddValueTable(const tListRows& rows, const QString& prefix, bool append, int columnCount,
                       const QStringList& names);
    void AddValueTable(const QTreeWidget* list, const QString& prefix, bool append, int columnCount,
                       const QStringList& names);

    // The save point: the photo into "_Camera_Photo", then a new empty record for the next values.
    void acTableSavePointExecute();
    void acTableSavePointUpdate(QAction* sender);
    // The photo cell of a BLOB column: opening its editor opens the photo sheet on the stored picture.
    void dbgeTableColumns0GetCellParams(TColumnEh* sender, bool editMode, TColCellParamsEh& params);
    // Photo cells show the icon of an empty or a filled cell; other cells are drawn as usual.
    void dbgeTableDrawColumnCell(TDBGridEh* grid, TCanvas& canvas, const QRect& rect, int dataCol,
                                 TColumnEh* column, TGridDrawState state);
    // Fills "Inc" with the record number times a step the user enters.
    void acTableFillIncNewExecute();
    void acTableFillIncNewUpdate(QAction* sender);
    // Sets a field of every record of a table to the record number times a step the user enters;
    // a field the table lacks stops it with the table's error before anything is written.
    void FillIncrement(TJvMemoryData* table, const QString& fieldName);

    // The icons of a photo cell: 0 empty, 1 holding a photo.
    static const std::vector<QImage>& ilPhoto();
    // The processing window's photo picture, as the save point stores it (a null image when empty).
    QImage PhotoImage() const;

    // The camera windows among the MDI children of owner: the first starts copying its live picture
    // into target; every one stops copying. Set by the program's camera part.
    static std::function<void(QWidget* owner, QLabel* target)> StartPhotoGrab;
    static std::function<void(QWidget* owner)> StopPhotoGrab;
    // Makes the window's photo sheet in its constructor.
    static tPhotoSheetFactory NewPhotoSheet;
    tPhotoSheet* PhotoDialog = nullptr;

    // Charts: the axis-limits commands, the mouse on a plot, and the answer checks on a row change.
    void acChartXExecute();
    void acChartYExecute();
    // The cross-hair at a left click; with the interval button down the left button sets the end
    // and the right button the begin of the interval.
    void Plot0MouseUp(QObject* sender, Qt::MouseButton button, int x, int y);
    void jvdsTableDataSetScrolled();
    void acChartSetParamsUpdate(QAction* sender);
    // The chart coefficients of every chart as "Chart<c>_<name>=<value>;" entries.
    QString ChartCoefficientVariables() const;
    // The curve of the active chart's curve type fitted to the points in the chart's interval, and the
    // area under those points; both draw into the chart's curve series and write the coefficient list.
    void acChartCalcCoeffExecute();
    void acChartCalcCoeffUpdate(QAction* sender);
    void acChartCalcSumExecute();
    void acChartCalcSumUpdate(QAction* sender);
    // Another curve type chosen: the drawn curve and the deviations go, and the fit is offered again.
    void FuncType0Change();

    // Recomputes the formulas without row values while a record is edited.
    void jvdsTableRecordChanged(TJvDataSource* sender);
    // The window's show, hide, close and page change.
    virtual void FormShow();
    void FormHide();
    // True when the window was freed (no experiment chosen), false when it was only hidden.
    bool FormClose();
    void pcProcessChanging();
    void pcProcessChange();
    void dbgeTableExit();

    // The statistics table: its grid's keys (a typed '.' or ',' as the decimal separator; Enter and
    // Ctrl+V recompute the row's formulas and post it), its handlers around posts, scrolls, edits and
    // inserts, and its clear command. An editable grid recomputes only on Enter and Ctrl+V; a grid of
    // whole rows fills only the formula fields that are still empty.
    void dbgeStatKeyPress(QChar& key);
    void dbgeStatKeyUp(TDBGridEh* sender, int key, Qt::KeyboardModifiers shift);
    void dbgeStatEnter();
    void jvmdStatBeforePost();
    void jvmdStatBeforeScroll();
    void jvdsStatDataSetChanged(TJvDataSource* sender);
    void jvmdStatBeforeEdit();
    void jvmdStatBeforeInsert();
    void acStatClearTableExecute();
    void acStatClearTableUpdate(QAction* sender);

    // The parameter lists: a typed '.' or ',' is the value's one decimal point ('.'), a second one is
    // dropped (key set to 0). The value is the open editor's text when one is given.
    void vleSourceKeyPress(TValueListEditor* sender, QChar& key, const QString* editorText = nullptr);
    // Asks, then empties every answer check and enables it again; the table keeps its values.
    void bbCheckClearClick();
    void acSourceExportTextExecute();
    void acSourceExportPictureExecute();
    // Opens the program folder's file named by the action's hint with the desktop's handler.
    void acTableRunExternalExecute(QObject* sender);
    // The desktop's handler of a file; tests put their own in.
    static std::function<bool(const QUrl&)> OpenExternal;

    // The table, statistics and chart actions.
    void acTableDropRecordExecute();
    void acTableAddStatExecute();
    virtual void acChartAddStatExecute();
    // Whether the answer checks let the table add a statistics record, frame by frame in order.
    bool TableAddStatAllowed() const;
    // The numeric values of the table as "<field>_<RecNo>=<value>;" entries: every record of a table
    // of fixed rows in edit mode, otherwise the current record.
    QString TableValueVariables();
    void ExportGridText(TDBGridEh* grid);
    void ExportControlPicture(QWidget* control);
    void DrawChartLegend(Tsp_XYPlot* plot, TCanvas& canvas);
    // Enter in the table grid: posts a record being edited or inserted; false when there is none.
    bool dbgeTableEnter();
    // The chart of the active page (its Tag minus 1).
    int ActiveChart() const;
    // The refusal of the add-from-table action: the error sound only.
    static std::function<void()> ErrorBeep;
    // Told after a record of a table not in edit mode was dropped (the two-temperature window
    // recomputes its columns).
    static std::function<void(TfmProcess*)> RecordDropped;

    // What the window shows, for the scripted run's state.
    Q_INVOKABLE QJsonObject State() const;
    // The places of a list of n (a table's records, a series' points) that the state writes out: all
    // of them up to 2 * kStateEnds, otherwise the first and the last kStateEnds, so that a long
    // lesson's table is told within a blink and not in a file of hundreds of megabytes.
    static constexpr int kStateEnds = 1000;
    static std::vector<int> StatePlaces(int n);

    // The processing table's seam.
    TJvMemoryData* Table() override { return jvmdTable; }
    TDBGridEh* Grid() override { return dbgeTable; }
    int Mode() override;
    // Sets the table mode (numbered as Mode gives it) for the writes that follow.
    void SetMode(int mode);
    void ClearTable() override;
    TDataSetNotifyEvent AfterPostDelete() override;
    void UpdateActions() override;
    int VisibleTabCount() override { return GetVisibleTabCount(); }
    void ShowTable() override;
    void SetRecalcEnabled(bool on) override;
    // Footers and charts read every record at their next update.
    void ForgetTableReadings();
    // Its formula and linearisation columns are computed, never put in.
    bool IsComputedField(const QString& name) override;

    // Controls.
    QTabWidget* pcProcess = nullptr;
    int pcProcessTag = 0;  // ChartCount + 1 after loading
    QLabel* imPhoto = nullptr;
    TTabSheet* tsSourceData = nullptr;
    TTabSheet* tsTempData = nullptr;
    TTabSheet* tsTable = nullptr;
    TTabSheet* tsChart = nullptr;
    TTabSheet* tsStat = nullptr;
    TValueListEditor* vleSource = nullptr;
    TValueListEditor* vleTemp = nullptr;
    TDBGridEh* dbgeTable = nullptr;
    TDBGridEh* dbgeStat = nullptr;
    TPanel* pnCheck = nullptr;
    QWidget* bbCheckClear = nullptr;
    TJvMemoryData* jvmdTable = nullptr;
    TJvMemoryData* jvmdStat = nullptr;
    TJvDataSource* jvdsTable = nullptr;
    TJvDataSource* jvdsStat = nullptr;
    TActionList* alMain = nullptr;

    // State.
    std::map<int, std::pair<QString, QString>> ErrorFormulas;
    // The error bars of a chart's points, by the point's place as the series reads it (newest first).
    class tPointErrors {
    public:
        using tPair = std::pair<double, double>;
        tPointErrors() = default;
        // The pairs by place, from place 0 on.
        tPointErrors(std::initializer_list<std::pair<const int, tPair>> byPlace);
        const tPair& at(int place) const;  // throws std::out_of_range outside the points
        const tPair* Find(int place) const;
        int size() const { return int(Stored.size()); }
        // The pairs in the series' store order, and how the series reads its store (none: from the
        // last point back).
        std::vector<tPair, tRecordAllocator<tPair>> Stored;
        std::shared_ptr<const tPointOrder> Order;
        // The order reads the points by X (equal X by their place in the store), else as stored.
        bool ByX = false;
        // The pair drawn for the series' point kept at `stored` in its store: of the points equal to it
        // (X and Y each within 1e-6), the pair of the last one as the series reads them; null where
        // none is kept. The equals are found for every point once after the points change, and for the
        // points appended since, for those alone.
        const tPair* Drawn(const Tsp_XYDataSeries& series, int64_t stored);
        // Finds the equals of the points as Drawn does, for the points changed or appended since.
        void Follow(const Tsp_XYDataSeries& series);
        // The pair Drawn gives for the point at `stored`, with the equals found by Follow for the
        // series' points as they stand.
        const tPair* DrawnFound(int64_t stored) const {
            if (stored < 0 || size_t(stored) >= pairs_.size()) return nullptr;
            const int pair = pairs_[size_t(stored)];
            return pair >= 0 && size_t(pair) < Stored.size() ? &Stored[size_t(pair)] : nullptr;
        }
        // The place in Stored of the pair DrawnFound gives each point, by the point's place in the
        // store (-1 for none).
        const std::vector<int>& DrawnPairs() const { return pairs_; }

    private:
        // The value of each point in the store (-1 for none), the pair it is drawn with (an index into
        // Stored, -1 for none), and what they were found for.
        std::vector<int> values_, pairs_;
        tEqualPoints equal_;
        // The points taken at once and the values and tags found for them, kept for the next time.
        std::vector<tEqualPoints::tPoint> taken_;
        std::vector<int> found_, tags_;
        // Whether the values of the points taken at once are still by their places in taken_ (found_),
        // set at the points' places in the store (values_) when points are appended, which alone read
        // them: a draw after the points changed reads their pairs alone.
        bool valuesTaken_ = false;
        // Whether taken_ holds each point of the store once.
        bool everyOnce_ = false;
        // Whether the pairs were last found for replaced points alone (FollowReplaced): the values and
        // equal_ stand as they were before, and appended points are taken with all the others.
        bool pairsOnly_ = false;
        // Finds the pairs again where the points changed since by the series' replacements alone, each
        // point of the store having its own pair: the pairs of the points within 1e-6 of a replaced
        // point's value before or after it. False, with nothing changed, where more is to be done.
        bool FollowReplaced(const Tsp_XYDataSeries& series, int n);
        // Takes the n points of the store into taken_ at their places in the order (ranks from the last
        // read); inPlace false where a point's place differs from its place in the store. False, with
        // nothing taken, where there is no order for the n points.
        bool TakeByOrder(const PointStore& points, int n, bool& inPlace);
        // Each point's pair from the tags found for the points taken at once.
        void TakenPairs(int n);
        // Sets the values of the points taken at once at their places in the store.
        void PlaceValues(int n);
        struct tSeen {
            const Tsp_XYDataSeries* Series = nullptr;
            const tPointOrder* Order = nullptr;
            bool ByX = false;
            uint64_t Clears = 0, Edits = 0;
            size_t Pairs = 0;
        } seen_;
    };
    std::map<int, tPointErrors> PointErrors;
    // The pixels the error bars of a chart's pass cover, kept from pass to pass (TfmProcessErrorBars.h).
    std::shared_ptr<tErrorBarCover> ErrorBarCover;
    int TableFieldCount = 0;
    int StartChartIndex = 1;
    std::map<const Tsp_XYPlot*, int> LegendPositions;
    // Per chart, its curve types' lines of [Process] ("Chart<j>_Function<k>..."), by their place in
    // the section the charts were built from (ChartSection): a chart's holder takes those of the curve
    // type being fitted when the fit runs (SetCurveKeys), not all at once.
    std::vector<std::vector<int>> ChartFunctionLines;
    QStringList ChartSection;
    // The keys of curve type item of chart j set into its holder, as the fit reads them from it.
    void SetCurveKeys(int j, int item, TValueListEditor* holder) const;
    // A chart's two hidden key lists ("CoeffHolder<j>": the fitted coefficients; "FuncHolder<j>": the
    // chart's settings and its fitted curve type's keys), made when first asked for: they show nothing,
    // and two hundred lists made with a hundred charts cost the choice a fifth of its time. With make
    // false, null where the list is not made yet (it would hold no row).
    TValueListEditor* ChartHolder(int j, bool coefficients, bool make = true) const;
    bool RecalcEnabled = true;
    std::map<QString, TfmLinearization*> Linearizations;
    std::map<QString, tCheck> Checks;
    // The experiment the window was loaded with.
    tMyExperiment Experiment;

    // Page visibility by the page's name ("tsStat").
    bool TabVisible(const TTabSheet* page) const;
    void SetTabVisible(TTabSheet* page, bool visible);
    // The actions of alMain, each named like its member.
    QAction* acStatDropRecord = nullptr;
    QAction* acStatExportTable = nullptr;
    QAction* acStatExportPicture = nullptr;
    QAction* acTableAddStat = nullptr;
    QAction* acTableExportTable = nullptr;
    QAction* acTableExportPicture = nullptr;
    QAction* acTableDropRecord = nullptr;
    QAction* acChartCalcCoeff = nullptr;
    QAction* acChartAddStat = nullptr;
    QAction* acChartExportPicture = nullptr;
    QAction* acTableClearTable = nullptr;
    QAction* acChartCalcSum = nullptr;
    QAction* acTableSavePoint = nullptr;
    QAction* acChartSetParams = nullptr;
    QAction* acChartInterval = nullptr;
    QAction* acTableRunExternal = nullptr;
    QAction* acTableFillIncNew = nullptr;
    QAction* acStatClearTable = nullptr;
    QAction* acChartX = nullptr;
    QAction* acChartY = nullptr;
    QAction* acSourceExportText = nullptr;
    QAction* acSourceExportPicture = nullptr;
    // The action of that name (tests); an unknown name throws.
    QAction* Action(const QString& name) const;
    // The frame of answer check i, held since the checks were made; an i of no check, or a frame
    // gone, is a programming fault (NoSuchControl) naming "frProcessCheck_<i>".
    TfrProcessCheck* CheckFrame(int i) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A tool bar of "button=action" items; an item without an action is a separator.
    QWidget* CreateToolBar(QWidget* parent, const QString& name, const QStringList& items);

private:
    // Stays on top, or steps back while a plain window of the program is active (see the source).
    void FollowActiveWindow();
    void CreateActions();
    void CreateWriteActions();
    void CreateChartActions();
    void CreateTableActions();
    void InstallGridKeys();
    void CreatePages();
    void CreateChartComponents(int j, TTabSheet* page);
    void BuildCharts(const QStringList& process);
    // Chart j from its own lines of [Process] (named "Chart<j>_..."; its curve types' keys apart, in
    // ChartFunctionLines), statChart the "StatChart" key.
    void BuildChart(int j, TTabSheet* page, const QStringList& lines, int statChart);
    // Per chart, its page and the settings its key list starts with (ChartHolder).
    std::vector<QPointer<TTabSheet>> ChartPages;
    std::vector<QStringList> ChartSettings;
    // Both look names up in the table definition's settings (tTableDefinition::tLines::Settings).
    void SetupTableColumns(const QStringList& settings);
    void CreateChecks(const QStringList& settings);
    void SetupStatistics(const QStringList& statistic);
    void InstallStatistics();
    void InstallParameterLists();
    // Runs the record-changed handler of the statistics source when one is attached.
    void RecalcStatRow();
    // The current statistics record recomputed as an edit of its own, posted.
    void RepostStatRow();
    // The same, but in place while the grid edits the record.
    void RecalcStatRecord();
    // Whether the [Process] key of this name, no chart's own (ProcessOptions), is true.
    bool Option(const QString& name) const;
    // The value of a [Process] key that is no chart's own, as the whole section gives it.
    QString ProcessValue(const QString& name) const;
    // The lines of [Process] but the charts' own ("Chart<digit>...", any letter case): a key the window
    // reads by name that is no chart's can only be among these few, where the section may hold near a
    // million lines of its charts (and the commands' updates read options all the time).
    QStringList ProcessOptions;
    // Posts every record again with the handlers off (RecalcTable, RecalcStat).
    void RepostAll(TJvMemoryData* table);
    // Whether a formula's value may go into column q: a check linked to it must be right.
    bool CheckAllows(int q) const;
    // A footer value of a record: false for an empty cell and for a text that is no number.
    bool NumberOf(const TField* field, int record, double& value) const;

    void CreateFitActions();
    // The curve series, its legend, the coefficient list, curve type and deviations of chart j.
    void AddFitState(int j, QJsonObject& chart) const;

    // A row the row functions write into the intermediate list, with what its key and value text were
    // made of: a value whose field and stored value are unchanged keeps its text.
    struct tTempRow {
        QString Key, Name;      // Name: the key as a variable, up to its first ','
        mutable QString Value;  // the list's text, while TextDue the text of the value before
        const TField* Field = nullptr;
        QString FieldName, Suffix, Format;
        int Index = -1;
        TFieldType Type = ftUnknown;
        QVariant Stored;
        std::optional<quint64> Bits;  // Stored's bits when the table holds it as a number in place
        // Its entry in the formulas' list, read from its text once the text is set.
        mutable tFormulaVariable Entry{};
        mutable int Entries = -1;  // of its name: -1 not read yet, 0 none a formula can name
        mutable QString EntryPrefix;
        mutable bool ValueRead = false;  // Entry holds the number of Value
        mutable bool TextDue = false;    // Value is still to be made from Stored
    };
    // The value cell of a row the row functions wrote: its text is tempRows_'s, made when first read.
    class tTempValueItem;
    // The text of tempRows_[k], made from its stored value when it is due.
    const QString& TempRowText(size_t k) const;
    // Leaves each value cell of the list its text as its own (the window is going).
    void DetachTempValues();
    // The text of a numeric field's stored value as ValueTextAt gives it, and the number a formula reads
    // from that text in the list (false for none), made from the field's kind and display format.
    static QString StoredText(TFieldType type, const QString& format, const QVariant& stored);
    static bool StoredNumber(TFieldType type, const QString& format, const QVariant& stored, double& number);
    // Tells the row-function list's views of the changed values (indexes of tempRows_, ascending).
    void ShowChangedTempRows(const std::vector<int>& changed);
    // Calls visit with the suffix of each record the row functions read, that record current: the one
    // before the current record (editing one that has one), the first, and the last (when there is one).
    static void VisitRowGroups(TJvMemoryData* DataSet, bool edit,
                               const std::function<void(const QString&)>& visit);
    // Brings the rows from at on up to the values of the current record, as long as they are its
    // fields' rows with this suffix: false where one is not. Rows whose value changed go into changed;
    // they keep the value as it is stored, its text made when read.
    bool RefreshTempRows(TJvMemoryData* DataSet, int record, const QString& suffix, size_t& at,
                         std::vector<int>& changed);
    // The numeric values of the record as rows "<name><suffix>" (computed columns as
    // "COL<index><suffix>"), each written as the list's SetValue would write it.
    void WriteRowToTempList(TJvMemoryData* DataSet, int record, const QString& suffix,
                            std::vector<tTempRow>& rows) const;
    // The row functions' rows brought up to the records groups visits (each with its suffix), the
    // list filled anew when its rows are not those; restart comes before a fill anew.
    using tGroupVisit = std::function<void(const QString& suffix, int record)>;
    void WriteRowFunctions(TJvMemoryData* DataSet, const std::function<void(const tGroupVisit&)>& groups,
                           const std::function<void()>& restart);
    // A parameter list changed: what was taken from it is taken again.
    void ParameterListChanged(const TValueListEditor* list);

    std::vector<std::pair<QString, QImage>> pageSnapshots_;
    bool snapshotDue_ = false;

    // What the footers of a grid are computed from, read record by record in the table's order.
    struct tFooterSums {
        const TJvMemoryData* Data = nullptr;
        int Records = 0;  // records read
        struct tColumn {
            enum tKind : uint8_t { Empty, Number, Text };
            bool Used = false;  // the field's column has footers computed from its numbers
            // By record: the number (0 where the record holds none) and its kind. Total holds the
            // numbers of every record added in order, Steps[b] those of the records before record
            // b * kSumStep: a write to a record adds again from the step before it.
            std::vector<double, tRecordAllocator<double>> Values;
            std::vector<uint8_t, tRecordAllocator<uint8_t>> Kinds;
            static constexpr size_t kSumStep = 1024;
            std::vector<double> Steps;
            double Total = 0;
            size_t Numbers = 0, Texts = 0;
            // The numbers' sums about the first one, for the spread; Slack bounds what adjusting them for
            // edited and deleted records may have lost in the deviation's square sum, ShiftedSlack in
            // Shifted.
            double Base = 0, Shifted = 0, Squares = 0, Slack = 0, ShiftedSlack = 0;
            // Counts the writes that may have changed the numbers; a footer written at the same count,
            // format, kind and decimal separator still shows what they give.
            uint64_t Changes = 0;
            struct tWritten {
                uint64_t Changes = 0;
                QString Kind, Format, Text;
                QChar Separator;
            };
            std::vector<tWritten> Written;  // by footer
            // The text each footer's number gave, with the numbers known to give it.
            std::vector<tFormattedNumber> Formatted;  // by footer
            tFormattedNumber& FormattedAt(size_t footer);
            // Whether the footer still shows the text written at this count, or else notes that its
            // text is written now.
            bool Keeps(size_t footer, const QString& kind, const QString& format, const QString& text) const;
            void Wrote(size_t footer, const QString& kind, const QString& format, const QString& text);

            void Add(uint8_t kind, double v);  // the record after the last one
            void Set(size_t r, uint8_t kind, double v);
            void Erase(size_t r);
            // The records from r on taken off the end, to be added again.
            void Truncate(size_t r);
            double Sum() const { return Total; }
            // sqrt(sum of (v - mean)^2) / n, read from the sums where the text comes out the same as
            // from a pass over the numbers (the sums read again first when their slack leaves it open).
            QString ErrSqrText(const QString& format, double mean, tFormattedNumber& known);

        private:
            void Spread(double v, double sign);
            void Respread();    // the sums read again once the slack grows past a millionth of them
            void ReadSpread();  // the sums read again from the numbers, with no slack
            void SumFrom(size_t r);
        };
        std::vector<tColumn> Columns;  // by field
        struct tGroup {
            QString Prefix;  // of the fields a TOTAL_AVG<prefix> footer averages
            double Sum = 0;
            size_t Count = 0;
        };
        std::vector<tGroup> Groups;
        std::set<QString> Skipped;  // fields with a value that is no number
    };
    // The kind and number of a field's value in a record, for the footers.
    uint8_t FooterValue(const TField* f, int record, double& v) const;
    void AddFooterRecord(tFooterSums& sums, TJvMemoryData* data, int record) const;
    void WriteFooters(TDBGridEh* grid, TJvMemoryData* data, tFooterSums& sums);
    std::map<const TDBGridEh*, tFooterSums> footerSums_;
    // The grid's column of each field of a table, as ColumnByFieldName finds it: looked up again only
    // when a field or column comes, goes or takes another name.
    struct tFieldColumns {
        std::vector<QString> FieldNames;      // by field
        std::vector<const TColumnEh*> Shown;  // the grid's columns, in order
        std::vector<QString> ColumnNames;     // by column
        std::vector<TColumnEh*> Columns;      // by field: its column or null
    };
    const std::vector<TColumnEh*>& FieldColumns(const TDBGridEh* grid, const TJvMemoryData* data) const;
    // Two texts alike: a text sharing its characters with the one kept is the same text unread.
    static bool SameText(const QString& kept, const QString& text) {
        return (kept.constData() == text.constData() && kept.size() == text.size()) || kept == text;
    }
    mutable std::map<const TDBGridEh*, tFieldColumns> fieldColumns_;

    // The points of a chart read from a table's records in record order, with what they were read by.
    struct tChartPoints {
        const TJvMemoryData* Data = nullptr;
        int Tag = 0;  // the two fields of the points; 0: the axis captions are formulas
        bool Sorted = false, Statistics = false, Errors = false, Plotted = false;
        // The formulas, and the variables they were evaluated over.
        QString Base, FormulaX, FormulaY, ErrorX, ErrorY;
        bool SameSource(const tChartPoints& o) const;

        int Records = 0;  // records read
        std::vector<double, tRecordAllocator<double>> X, Y, EX, EY;
        std::vector<int, tRecordAllocator<int>> Rec;  // the record of each point
        // The points by ascending X, equal X in record order, when Sorted; else in record order.
        std::shared_ptr<tPointOrder> Order;
        // The series holds the points in Order when they are joined by a line, else as they were read.
        bool Connected = false;
        int Shown = -1;       // the points the series got
        uint64_t Clears = 0;  // the series' clears when it got them

        // Where point i stands in Order, or where it would go.
        size_t PlaceOf(int i) const;
        size_t InsertPlace(int i) const;
    };
    std::map<int, tChartPoints> chartPoints_;
    // A chart's series and cursor markers, found under their names when the chart is built and held
    // from then on: the after-post work reads them at every post, with no look-up, and a later name
    // of a part is no concern of theirs. A part gone is a programming fault (NoSuchControl).
    struct tHeldChart {
        QPointer<Tsp_XYLine> Line, Points;
        QPointer<Tsp_LineMarker> VMarker, HMarker, BMarker, EMarker;
    };
    std::vector<tHeldChart> heldCharts_;  // by chart
    const tHeldChart& HeldChart(int j) const;
    // The answer checks' frames, held as the charts' parts are, from their making on.
    std::vector<QPointer<TfrProcessCheck>> checkFrames_;
    // Pages and their places among the tabs, as TabVisible found them.
    mutable std::vector<std::pair<const TTabSheet*, int>> tabPlaces_;
    // The components FindComponentByName found, by name, held while they live under it.
    mutable std::map<QString, QPointer<QObject>> foundComponents_;
    // An answer check's formula with what it gave: the names it refers to and the values they read
    // then. A formula gives what it gave while every name it refers to reads the same number.
    struct tCheckAnswer {
        QString Func;
        QByteArray Formula;  // the single-byte text the evaluator reads
        std::vector<QByteArray> Names;
        std::vector<std::pair<bool, uint64_t>> Read;  // by name: a value found, and its bits
        QChar Separator;
        bool Made = false;  // Func, Formula and Names are set
        bool Done = false;  // Read, Separator, Error and Bits are of the last evaluation
        int Error = 0;
        uint64_t Bits = 0;  // of the value
    };
    std::vector<tCheckAnswer> checkAnswers_;  // by check
    int checkAnswersMade_ = 0;                // answers made for a formula so far
    // The names the open checks' formulas refer to, each once, with the checks (by place) and the count
    // of answers made they were gathered at.
    struct tCheckNames {
        std::vector<size_t> Checks;
        int Made = -1;
        std::vector<QByteArray> Names;
    };
    tCheckNames checkNames_;
    size_t checkListSize_ = 0;  // the entries the checks read last time
    // The checks not yet answered right, with their answers made for their formulas as they stand.
    std::vector<std::pair<TfrProcessCheck*, tCheckAnswer*>> OpenChecks();
    // Sets the expected value of each check as its formula gives it over the list's entries.
    void AnswerChecks(const std::vector<std::pair<TfrProcessCheck*, tCheckAnswer*>>& checks,
                      const tFormulaVariable* list);
    // The entries of the parameter lists, the statistics footers and the intermediate values
    // (BaseVariables) as the list reads them: their texts read again when they change, the row
    // functions' rows each read once per value.
    struct tBaseEntries {
        QString Source, Stat, Temp;  // the texts Entries were read from
        bool Read = false;
        std::vector<tFormulaVariable> Entries;  // of the texts, the row functions' rows not among them
    };
    // Brings Entries up to date: true when they were read again.
    bool ReadBaseEntries(tBaseEntries& base) const;
    tBaseEntries checkBase_;
    // A numeric field of the main table as its entry in the checks' list names it.
    struct tCheckField {
        QString Name;        // the field name the entry was made of
        bool Colon = false;  // the name holds ':' (no entry of the list)
        tFormulaVariable Entry{};
    };
    std::vector<tCheckField> checkFields_;  // by field
    // A footer's text as the checks last read it, with its entry and the number it gave.
    struct tCheckFooter {
        QString Text;
        bool Read = false, Has = false;
        bool Pieces = false;  // the text holds ';', which starts entries of its own
        int Field = -1, Footer = -1;
        tFormulaVariable Entry{};
        bool Named = false;  // the entry's name fits it
    };
    std::vector<tCheckFooter> checkFooters_;  // in the order the footers are visited
    // The table's writes since its footers and charts were last brought up to date: when that was one
    // record appended, edited or deleted and nothing else, they read just that record; records appended
    // and edited from some record on, those records. The writes noted since, and the table's count of
    // writes then: a write the window did not note (a writer that took the before-post handler off)
    // leaves the counts apart, and every record is read again.
    tRecordWrite write_;
    quint64 writesNoted_ = 0, writesAtUpdate_ = 0;
    void NoteWrite(tRecordWrite::tKind kind, int record);
    std::vector<tTempRow> tempRows_;  // what the row functions last wrote into vleTemp
    bool tempRowsShown_ = false;      // vleTemp holds exactly tempRows_, nothing changed it since
    struct tListText {
        QString Prefix, Text;
        bool Valid = false;
    };
    // The variable lists of vleSource and of vleTemp (while it holds other rows than tempRows_) until
    // they change.
    mutable tListText sourceText_, tempText_;
    std::map<QString, QString> fixedFooterTexts_;  // "<grid>:<field>:<footer>" -> TEXT footer value
    // What a table's computed columns are computed from, made once per table definition: the formulas
    // in the evaluator's text, the entries the record's numeric values fill (their numbers as their
    // texts would read), and the entries of the parameter lists and footers, read again only when
    // their text changes.
    struct tRowFormulas {
        QPointer<TJvMemoryData> Table;
        bool Valid = false;
        int Count = 0;  // the fields read
        bool Computed = false;
        struct tFormula {
            int Field = 0;
            bool Linearization = false;
            QByteArray Text;                 // of a formula column, or of the linearisation's function
            QPointer<TfrProcessCheck> Gate;  // the answer check that holds the column back, if any
            QString Function{};              // the linearisation's function Text holds
        };
        std::vector<tFormula> Formulas;
        struct tVariable {
            int Field = 0;
            tFormulaVariable Entry{};
            bool Named = true;  // false: the name is too long to take a value
            bool Read = true;   // a formula may read it
        };
        std::vector<tVariable> Row;
        bool ReadsKnown = false;  // Read holds for the formulas' texts
        tBaseEntries Base;
        std::vector<tFormulaVariable> List;  // the base entries, the record's, the end entry
    };
    void MakeRowFormulas(TJvMemoryData* DataSet, int count, tRowFormulas& plan);
    std::map<const TJvMemoryData*, tRowFormulas> rowFormulas_;
    bool loaded_ = false;
    bool recordChanging_ = false;
};

// Makes the experiment's processing window for the main window and loads it (the main window's
// factory of processing windows).
QWidget* NewProcessWindow(QWidget* owner, const tMyExperiment& experiment);

// A text into a field as the field's kind, whatever its read-only flag (computed and written columns
// are read-only to the user, not to the program); EConvertError for a text that is no number.
void StoreFieldText(TJvMemoryData* table, const TField* field, QStringView text);
// A number into a field as the field's kind, whatever its read-only flag: a whole-number field takes
// it rounded (nothing when it lies beyond the field's range), a text field its shortest text.
void StoreFieldNumber(TJvMemoryData* table, const TField* field, double value);
