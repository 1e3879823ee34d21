#pragma once
// Draws the grid's cells through the columns' cell parameters and the grid's draw event, and makes
// the in-place editor (refused when the cell parameters say read-only).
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
    // Commits and closes the open editor.
    void EndEdit();

private:
    TDBGridEh* grid_;
    mutable QPointer<QWidget> editor_;
};
