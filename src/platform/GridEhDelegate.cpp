#include "GridEhDelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

#include "GridEhModel.h"
#include "TCanvas.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"

namespace {

// The style the grid's view draws with: the application's kind of style, less the panel the table view
// draws under each cell before the cell itself, which the delegate draws (GridEhDelegate::paint) only
// where the cell's own drawing does not fill the whole cell.
class CellPanelStyle final : public QProxyStyle {
public:
    static CellPanelStyle* Shared() {
        static QPointer<CellPanelStyle> shared;
        if (!shared) {
            shared = new CellPanelStyle;
            shared->setParent(qApp);
        }
        return shared;
    }

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        if (pe != PE_PanelItemViewRow) QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
};

}  // namespace

GridEhDelegate::GridEhDelegate(TDBGridEh* grid) : QStyledItemDelegate(grid), grid_(grid) {
    // A cell drawn fills the whole of itself first: the panel under it would not show.
    grid_->View()->setStyle(CellPanelStyle::Shared());
}

bool GridEhDelegate::CoversCells() const {
    return grid_->View()->style() == CellPanelStyle::Shared();
}

void GridEhDelegate::DrawPanel(QPainter* painter, const QStyleOptionViewItem& option) const {
    // (a view given another style has drawn the panel on the viewport's background)
    if (!CoversCells()) return;
    const QWidget* port = grid_->View()->viewport();
    if (port->testAttribute(Qt::WA_OpaquePaintEvent))
        painter->fillRect(option.rect, port->palette().brush(port->backgroundRole()));
    CellPanelStyle::Shared()->baseStyle()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, painter,
                                                         grid_->View());
}

void GridEhDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    grid_->View()->FillDueLines(*painter);
    TColumnEh* column = grid_->VisibleColumn(index.column());
    TJvMemoryData* table = grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    if (!column || !table) {
        DrawPanel(painter, option);
        return;
    }
    TGridDrawState state;
    state.Selected = option.state & QStyle::State_Selected;
    state.Focused = (option.state & QStyle::State_HasFocus) != 0;
    // the fields read the drawn row while the cell is drawn
    table->SetDrawingRecord(static_cast<const GridEhModel*>(index.model())->RecordOf(index.row()));
    // The painter is not saved and restored around the cell: a cell sets the pen and font it draws
    // with, fills with a brush of its own, and leaves the rest of the painter as it found it; the
    // table view sets what it draws with itself.
    static const QColor white(Qt::white), black(Qt::black);
    TColCellParamsEh params{option.font, state.Selected ? option.palette.color(QPalette::Highlight) : white,
                            index.data(Qt::DisplayRole).toString(), !grid_->Editable(column)};
    bool filling = false;
    try {
        if (column->OnGetCellParams) column->OnGetCellParams(column, false, params);
        // The cell's drawing fills it with its background first; one that lets what lies under it show
        // has the panel under it.
        if (params.Background.alpha() != 255) DrawPanel(painter, option);
        filling = true;
        TCanvas canvas(*painter);
        canvas.Font = params.Font;
        canvas.Brush = CellBrush(params.Background);
        canvas.FontColor = state.Selected ? option.palette.color(QPalette::HighlightedText) : black;
        canvas.Pen = TextPen(canvas.FontColor);
        grid_->SetCellText(params.Text);
        if (grid_->OnDrawColumnCell)
            grid_->OnDrawColumnCell(grid_, canvas, option.rect, index.column(), column, state);
        else
            grid_->DefaultDrawColumnCell(canvas, option.rect, index.column(), column, state);
    } catch (...) {
        // a failing handler must not leave the drawing record set
        if (!filling) DrawPanel(painter, option);
    }
    table->SetDrawingRecord(-1);
}

const QBrush& GridEhDelegate::CellBrush(const QColor& color) const {
    if (brush_.style() != Qt::SolidPattern || brush_.color() != color) brush_ = QBrush(color);
    return brush_;
}

const QPen& GridEhDelegate::TextPen(const QColor& given) const {
    const QColor color = given.isValid() ? given : QColor(Qt::black);
    if (pen_.color() != color) pen_ = QPen(color);
    return pen_;
}

QWidget* GridEhDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    TColumnEh* column = grid_->VisibleColumn(index.column());
    if (!column) return nullptr;
    const TJvMemoryData* table = grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    TColCellParamsEh params;
    params.Font = option.font;
    params.Text = index.data(Qt::EditRole).toString();
    params.ReadOnly = !grid_->Editable(column);
    if (column->OnGetCellParams) column->OnGetCellParams(column, true, params);
    if (params.ReadOnly) return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(params.Font);
    editor->installEventFilter(grid_);
    editor_ = editor;
    // The record is known by its bookmark: rows may come or go before the text is handed over.
    editMark_ =
        table ? table->BookmarkOf(static_cast<const GridEhModel*>(index.model())->RecordOf(index.row())) : 0;
    return editor;
}

void GridEhDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == editor_) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridEhDelegate::EndEdit() {
    if (!editor_) return;
    QWidget* e = editor_;
    emit commitData(e);
    emit closeEditor(e, QAbstractItemDelegate::NoHint);
}
