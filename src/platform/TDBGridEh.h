#pragma once
// The data grid: a table view of a memory table through a data source, one column per field, footer
// rows of program-written texts under the records, and the cell, key and title events the windows
// bind. Edits go through the table (Edit, field value, Post on leaving the row), so the table's event
// order holds; nothing repaints while the table's controls are disabled.
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "GridEhView.h"
#include "PlotTypes.h"
#include "TColumnEh.h"
#include "TJvDataSource.h"
#include "TextRunCache.h"

class QTableView;
class QModelIndex;
class TCanvas;
class TField;
class TJvDataSource;
class GridEhModel;
class GridEhDelegate;
class GridEhFooter;
class GridEhScrollBar;

enum TGridOption { dgeEditing = 1, dgeRowSelect = 2, dgeAlwaysShowSelection = 4 };
enum TEditAction { geaCut = 1, geaCopy = 2, geaPaste = 4, geaDelete = 8, geaSelectAll = 16 };

struct TGridDrawState {
    bool Selected = false, Focused = false;
};

class TDBGridEh : public QWidget {
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget* parent);
    ~TDBGridEh() override;

    TJvDataSource* DataSource() const { return source_; }
    void SetDataSource(TJvDataSource* ds);

    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TColumnEh* Columns(int index) const;
    TColumnEh* ColumnByFieldName(const QString& name) const;  // nullptr when no column shows it
    void RebuildColumns();                                    // one column per field, field order
    // Puts column `from` at place `to`; the order stays while the table keeps the same fields.
    void MoveColumn(int from, int to);
    // Columns shown: visible columns whose field is visible.
    int VisibleColumnCount() const { return static_cast<int>(shown_.size()); }
    TColumnEh* VisibleColumn(int index) const;

    int FooterRowCount() const { return footer_rows_; }
    void SetFooterRowCount(int rows);
    int Options() const { return options_; }
    void SetOptions(int gridOptions);
    void SetEditActions(int actions) { edit_actions_ = actions; }
    bool ReadOnly() const { return read_only_; }
    void SetReadOnly(bool on);
    void SetAutoFitColWidths(bool on);
    // The columns of an auto-fitted grid made no narrower than their widest text: the title's and
    // that of the values the table holds now (of a very large table, those of evenly spread records). While
    // the view is narrower than their sum the columns keep those widths and the grid scrolls sideways.
    // Returns the width the view needs to show every column whole (its frame and vertical scroll bar
    // included).
    int FitColumnsToTexts();
    // The text a cell of that width shows: the whole text, or its start and "…" where the cell is
    // narrower than the text (never the text's end alone, nor a number cut in its middle).
    static QString ShownCellText(const QFontMetrics& metrics, const QString& text, int width);
    bool UseMultiTitle() const { return multi_title_; }
    void SetUseMultiTitle(bool on);

    TField* SelectedField() const;
    void SetSelectedField(TField* f);
    int SelectedIndex() const;
    bool EditorMode() const;
    void SetEditorMode(bool on);
    // The record whose cell the open editor edits, -1 without an editor or when the record is gone.
    int EditedRecord() const;

    // Cell text as drawn by default: background, text, focus frame.
    void DefaultDrawColumnCell(TCanvas& c, const QRect& r, int dataCol, TColumnEh* col, TGridDrawState s);
    QImage GrabBitmap(bool visibleAreaOnly = false);
    void Refresh();  // re-reads the table and the footers
    GridEhView* View() const { return view_; }
    // The rows the grid shows: the table's records and, while one is appended, the new one. The view
    // holds a window of them when they are many.
    int RowCount() const;
    // Records that come one after another while the grid shows (values measured into the table every
    // few tens of milliseconds) are shown together, never twice within kLeastShowInterval ms: the
    // current row, the rows scrolled into sight, the scroll bar and the footer's changed cells for all
    // that came since the last showing. A change that comes kShowInterval ms or more after the last
    // showing (the first after a quiet spell, or the next record measured) shows at once, in its own
    // pass, and so does every change a key, a click or the wheel makes (a person's input within the
    // last kShowInterval ms); one that comes sooner shows within kShowInterval ms of its coming, with a
    // later change that shows at once or when its wait runs out. A change that comes while a showing
    // waits, when the next one as far behind it as it came behind the last would come after the wait
    // runs out, shows what came at once, kLeastShowInterval ms or more after the last showing: records
    // that keep coming at a steady pace are shown in their own passes, not by the wait's timer between
    // two of them. A key pressed in the grid acts on what came, shown first.
    static constexpr int kShowInterval = 90;
    static constexpr int kLeastShowInterval = 50;
    // Whether the showing of records that came is still to come.
    bool ShowingDue() const { return rowSyncDue_; }
    // Row `row` (from 0) made the current one in the first column, as a click into it does.
    void ChooseRow(int row);
    bool Editable(const TColumnEh* column) const;
    // Writes a typed text into a cell through the table; false (with an error box) when refused. When
    // the table has gone on to another record since (the program moved it), the text is posted into
    // its own record and the table goes back to where the program left it.
    bool CommitEdit(int row, TColumnEh* column, const QString& text);

    std::function<void(TDBGridEh* Sender, QChar& Key)> OnKeyPress;  // Key = 0 swallows it
    std::function<void(TDBGridEh* Sender, int Key, TShiftState Shift)> OnKeyUp;
    std::function<void(TDBGridEh* Sender)> OnExit;
    std::function<void(TDBGridEh* Sender, int ACol, TColumnEh* Column)> OnTitleBtnClick;
    // Draws a cell within Rect, filling the whole of it with Canvas.Brush first; it may leave the
    // painter's pen, brush and font set, anything else of the painter as it found it.
    std::function<void(TDBGridEh* Sender, TCanvas& Canvas, const QRect& Rect, int DataCol, TColumnEh* Column,
                       TGridDrawState State)>
        OnDrawColumnCell;
    std::function<void(TDBGridEh* Sender, TCanvas& Canvas, const QRect& Rect, int DataCol, TColumnEh* Column,
                       int FooterRow)>
        OnDrawFooterCell;

    // The text the default drawing shows for the cell being drawn (set from the cell parameters).
    void SetCellText(const QString& text) { cell_text_ = text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Records `first` to `last` may hold other values, and records may have come or gone.
    void DataSetChanged(int first = 0, int last = INT_MAX);
    // The rows that records past those the model follows wait for, taken in: the model's rows and the
    // scroll bar brought up to the table (the rows that came paint with the showing).
    void TakeDueChanges();
    // The columns brought up to the table's fields and to which of them show; true when that laid
    // the grid anew (its rows read again).
    bool FollowColumns();
    void DataSetScrolled();
    void CurrentCellChanged(const QModelIndex& current, const QModelIndex& previous);
    // Whether the columns shown changed.
    bool UpdateShown();
    void SyncCurrentRow();
    // The current row followed once the event loop comes round: placing the view's current row
    // after rows came or went has the view's row header lay out every row again. The footer's
    // changed cells and the vertical scroll bar's look, due in the same pass, are settled in the same
    // step after it, where each would have waited for an event of its own.
    void SyncCurrentRowLater();
    // The step SyncCurrentRowLater queued: the current row, then the footer and the scroll bar.
    void RowSyncStep();
    // The step queued to run `wait` ms from now.
    void ScheduleRowSync(int wait);
    // The rows the model kept for records the table lost taken out of the view, the view's current
    // cell and selection leaving them as they would have when they went.
    void DropKeptRows();
    void ApplyOptions();
    // The columns' widths as the view's width and the texts' widths leave them.
    void FitColumns();
    void ShowError(const QString& text);
    // CommitEdit's post into a record other than the current one, the table's current record kept.
    void PostElsewhere(TJvMemoryData* t, int row, TField* f, const QString& text);
    bool HandleEditKey(QKeyEvent* e);

    QPointer<TJvDataSource> source_;
    std::vector<std::unique_ptr<TColumnEh>> columns_;
    std::vector<TColumnEh*> shown_;
    GridEhView* view_;
    GridEhModel* model_;
    GridEhDelegate* delegate_;
    GridEhFooter* footer_;
    int footer_rows_ = 0;
    int options_ = dgeEditing;
    int edit_actions_ = 0;
    bool read_only_ = false, auto_fit_ = false, multi_title_ = false;
    bool syncing_ = false, forwarding_ = false;
    bool rowSyncDue_ = false;
    // The timer of the queued step, when the last step ran, and the scroll bar whose look waits for it.
    QTimer rowSync_;
    quint64 rowSyncCall_ = 0;  // the posted call of the step due at once (older ones do nothing)
    QElapsedTimer lastRowSync_;
    QElapsedTimer lastCame_;  // since the last change that asked for a showing
    QPointer<GridEhScrollBar> heldBar_;
    // The footer's changed cells to be painted at the end of the current row's step.
    bool footerDue_ = false;
    // Changes of records past the rows the model follows, come while a showing is due and no person
    // acted: the model takes them with the showing, or before anything acts on or paints its rows.
    bool changesDue_ = false;
    int dueFirst_ = INT_MAX, dueLast_ = 0;
    // The first record that came since the showing became due (INT_MAX while none is due).
    int dueFrom_ = INT_MAX;
    // A text posted into a record other than the current one: the table's events of it are the grid's own.
    bool posting_ = false;
    QString cell_text_;
    // The cells' numbers, drawn from their characters' glyphs (no text is kept).
    TextRunCache cell_numbers_{1};
    // The least width of each shown column found by FitColumnsToTexts (none before).
    std::vector<int> least_widths_;
};
