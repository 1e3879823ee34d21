#pragma once
// The grid's table view. A change of some records paints again only their rows where they show, and
// rows that come or go at the end paint only from where they start down, where the table view paints
// the whole of its rows for either. Over a table larger than the model's window, the view keeps its
// vertical scroll bar, where it looks, its current cell and its keys over the whole table: the scroll
// bar counts records, the window moves where the view looks, and the current cell outside the window
// comes back with it. The grid lines are filled where the table view would stroke them: the same
// pixels, without stroking each line through the clip of the rows painted.
#include <QTableView>

class GridEhModel;
class QPainter;

class GridEhView : public QTableView {
public:
    explicit GridEhView(QWidget* parent);

    void setModel(QAbstractItemModel* model) override;
    // The rows from `first` on to `last` painted again where they show (nothing when none shows); the
    // rows past the last one are the empty space under the records.
    void UpdateRows(int first, int last);
    // While held, rows that come at the end paint only when the hold ends (with the grid's showing of
    // what came), not as they are laid out.
    void HoldRowsAtEnd(bool on);
    // The record of the current cell, outside the window too; -1 when none.
    int CurrentRecord() const;
    // The first record shown.
    int TopRecord() const;
    // The scroll bar brought up to the table's records and where the view looks.
    void PlaceBar();
    // Whether the current cell being set is the one the window took back, not a move to another row.
    bool TakingBack() const { return takingBack_; }
    // During a paint of the rows, the grid lines of the region painted filled once, with the painter
    // the cells are drawn with (each cell draws within itself, the lines lie between the cells), and the
    // viewport's background where no cell stands; nothing outside a paint, or once they are filled.
    void FillDueLines(QPainter& painter);

    void reset() override;
    void doItemsLayout() override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    GridEhModel* Rows() const;
    // The grid lines over the painted region, left to right, as the table view strokes them rect by
    // rect of it; with a painter of their own where none is given.
    void FillGridLines(const QRegion& region, QPainter* given = nullptr);
    // The table view's pen none where the view fills the lines itself (left to right).
    void FillLinesWherePlain();
    // The same, the rows having been painted where the row header's offset `shown` put them.
    void PlaceBar(int shown);
    // The vertical bar's value heard by the view itself where the style has no bar flash when it
    // moves; by the scroll area otherwise.
    void FollowBarValue();
    bool Windowed() const;
    // The part of the viewport the columns cover (from the left; the whole right to left).
    QRect ColumnsArea() const;
    // The rows moved by `dy` on the viewport, the columns' part of it.
    void ScrollRows(int dy);
    void WindowToBeLaid();
    void WindowLaid();
    // Rows start..end came or are about to go: they count from changedFrom_ when they stand at the end.
    void NoteRowsChanged(const QModelIndex& parent, int start, int end);
    // After rows came or went at the end only: the scroll bar set for them as the table view's
    // geometry update would set it, where that is all the update would change; false otherwise.
    bool RangeForRowsAtEnd();

    // Where the next layout of the rows paints from: the first row that came or went at the end since
    // the last layout (-1: none), or everything when rows came or went elsewhere.
    int changedFrom_ = -1;
    bool changedElsewhere_ = false;
    // Rows that came at the end while held: the first of them (-1: none).
    bool holding_ = false;
    int heldFrom_ = -1;
    // The record of the current cell while the window does not hold it, -1 when none: by its
    // bookmark, so that it is the same record after records before it went, and none once it is gone
    // (deleted, or the table cleared or loaded anew).
    int HeldRecord() const;

    // Over a window: the first record shown, and the current cell while the window does not hold it.
    int top_ = 0;
    qint64 heldMark_ = 0;
    int heldColumn_ = 0;
    // The scroll bar set by the view itself: no scroll follows.
    bool adjusting_ = false;
    bool takingBack_ = false;
    // The view hears the vertical bar's value itself (through barValue_).
    bool barHeard_ = false;
    QMetaObject::Connection barValue_;
    // The grid lines' colour and what it was asked for.
    struct LineColorKey {
        const QStyle* style = nullptr;
        qint64 palette = 0;
        bool active = false, enabled = false;
        bool operator==(const LineColorKey&) const = default;
    };
    LineColorKey lineColorKey_;
    QColor lineColor_;
    // The region whose grid lines are still to be filled during a paint of the rows.
    const QRegion* linesDue_ = nullptr;
    // The viewport's background still to be filled during a paint of the rows, where no cell stands.
    QRegion bareDue_;
};
