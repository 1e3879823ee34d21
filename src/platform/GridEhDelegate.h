#pragma once
// Draws the grid's cells through the columns' cell parameters and the grid's draw event, and makes
// the in-place editor (refused when the cell parameters say read-only). A cell's drawing fills the
// whole cell with its background first (the draw event's handlers too): the view's style leaves out
// the panel the table view draws under each cell, which the delegate draws where a cell has no
// background of its own that covers it.
#include <QBrush>
#include <QPen>
#include <QPointer>
#include <QStyledItemDelegate>

class TDBGridEh;

class GridEhDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridEhDelegate(TDBGridEh* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    QWidget* Editor() const { return editor_; }
    // The bookmark of the record whose cell the open editor edits (0 without one).
    qint64 EditedMark() const { return editor_ ? editMark_ : 0; }
    // Commits and closes the open editor.
    void EndEdit();
    // The brush a cell's background fills with and the pen its text is drawn with (black for no
    // colour, as the painter takes a colour), kept from cell to cell while their colours stay the
    // same: the cells of a paint share them, and a painter given the pen it holds has nothing to set.
    const QBrush& CellBrush(const QColor& color) const;
    const QPen& TextPen(const QColor& color) const;
    // Whether each cell drawn covers the whole of itself, what lies under it included: the view's
    // style leaves the panel under the cells to the delegate, which draws it, on the viewport's
    // background where the viewport leaves that to the view, under a cell that does not cover itself.
    bool CoversCells() const;

private:
    // What lies under a cell (the viewport's background where the viewport leaves it to the view, the
    // panel the table view draws), where the cell's drawing does not cover it.
    void DrawPanel(QPainter* painter, const QStyleOptionViewItem& option) const;

    TDBGridEh* grid_;
    mutable QBrush brush_;
    mutable QPen pen_;
    mutable QPointer<QWidget> editor_;
    mutable qint64 editMark_ = 0;
};
