/*
 * Inspects a laid-out Qt window for text a user cannot read in full and returns one line of words
 * per finding, so an empty list means nothing was found. Two techniques are used. CutCaptions
 * computes the rectangle a caption needs from font metrics and the style, and compares it with
 * what the parents leave visible. CellFaults and PlotFaults instead have the widget paint into a
 * TextRecorder and match the recorded texts against the model or the series. CaptionFaults joins
 * these results and also turns the tab pages, while ToolBarFaults works alone on actions and their
 * widgets.
 */
#include "WindowFaults.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "ActionList.h"
#include "GridEhFooter.h"
#include "TDBGridEh.h"
#include "TValueListEditor.h"
#include "TfmMDI.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

namespace {

// The part of w that its parents leave visible, in top's coordinates.
QRect ShownPart(const QWidget* w, const QWidget* top) {
    // top must be w itself or one of its ancestors, because mapTo only works up the parent chain.
    QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    // Each parent clips what is left so far, and the walk ends early once nothing remains. A label
    // 40 px wide at x 90 in a parent 100 px wide at x 0 keeps x 90 to 99, a width of 10.
    for (const QWidget* p = w->parentWidget(); p && r.isValid(); p = p->parentWidget()) {
        r &= QRect(p == top ? QPoint(0, 0) : p->mapTo(top, QPoint(0, 0)), p->size());
        if (p == top) break;
    }
    return r;
}

// Whether w stands in top itself, not in a window of its own inside it.
bool InWindow(const QWidget* w, const QWidget* top) {
    // The test against top comes before isWindow, so top being a window itself does not count
    // against w. Running out of parents leaves w null, and the answer is false.
    for (; w && w != top; w = w->parentWidget())
        if (w->isWindow()) return false;
    return w == top;
}

// Both rectangles have to be in the same coordinates for the line to make sense; CutCaptions
// passes top's. Two empty ones print as 0,0 0x0, which it uses for a fault that is not about size.
QString Describe(const QWidget* w, const QString& text, const QRect& needs, const QRect& shown) {
    return QStringLiteral("%1 %2 \"%3\" needs %4,%5 %6x%7, shows %8,%9 %10x%11")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text)
        .arg(needs.x())
        .arg(needs.y())
        .arg(needs.width())
        .arg(needs.height())
        .arg(shown.x())
        .arg(shown.y())
        .arg(shown.width())
        .arg(shown.height());
}

// The rectangle a button's text (and icon) takes inside the button, in the button's coordinates.
QRect ButtonTextRect(const QAbstractButton* b) {
    // The result is not clipped to the button: a caption too long for it gives a rectangle
    // reaching past its edges, which is what lets the caller notice the cut.
    const QFontMetrics fm = b->fontMetrics();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    // With this flag the "&" of a mnemonic is not measured as a character of its own.
    const int flags = Qt::TextShowMnemonic;
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        const bool check = qobject_cast<const QCheckBox*>(b);
        const QRect contents = b->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
        return fm.boundingRect(contents, Qt::AlignLeft | Qt::AlignVCenter | flags, b->text());
    }
    // A push or tool button centres its text and icon inside its contents.
    const QRect contents = qobject_cast<const QPushButton*>(b)
                               ? b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b)
                               : b->rect().adjusted(3, 3, -3, -3);
    // Only the size matters here, since the rectangle is moved to the centre of the contents
    // below.
    QRect text = fm.boundingRect(QRect(), Qt::AlignCenter | flags, b->text());
    const auto* tool = qobject_cast<const QToolButton*>(b);
    // A text-only tool button paints no icon even when one is set, so the icon must not widen the
    // need. Otherwise a 50 px text with a 16 px icon needs 50 + 16 + 4 = 70 px.
    const bool iconShown = !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly);
    if (!b->icon().isNull() && iconShown) text.setWidth(text.width() + b->iconSize().width() + 4);
    text.moveCenter(contents.center());
    return text;
}

// The buttons of top that stand over its other widgets: its own children that no layout places.
QList<QWidget*> OverlaidButtons(QWidget* top) {
    QList<QWidget*> over;
    // isVisibleTo asks whether b would show if top did, so top need not be on screen. Without a
    // layout on top there is nothing to tell placed buttons from overlaid ones, and the list stays
    // empty.
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisibleTo(top) && top->layout() && top->layout()->indexOf(b) < 0) over << b;
    return over;
}

}  // namespace

// Goes through the descendants of top, works out by kind of widget where its text would stand
// uncut, and hands that to the check lambda. Widgets of other kinds pass without a finding, apart
// from the test of table titles.
QStringList CutCaptions(QWidget* top) {
    QStringList faults;
    const QList<QWidget*> over = OverlaidButtons(top);
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // findChildren also reaches into dialogs parented to top, which InWindow drops. A maximum
        // width of 0 marks a widget squeezed away, whose text is not expected to show.
        if (!w->isVisibleTo(top) || w->maximumWidth() == 0 || !InWindow(w, top)) continue;
        // A table that shows a title row names its columns: titles that are only the columns'
        // numbers ("1", "2", …) are the view's defaults where no title was given.
        if (auto* table = qobject_cast<QTableView*>(w);
            table && table->horizontalHeader()->isVisibleTo(top)) {
            QAbstractItemModel* model = table->model();
            QStringList titles;
            // Starting from the column count keeps a model without columns from being reported.
            // Titles "1", "2", "3" are a fault, but "1", "Name", "3" are not, as one real title
            // clears the flag.
            bool numbers = model->columnCount() > 0;
            for (int c = 0; c < model->columnCount(); ++c) {
                titles << model->headerData(c, Qt::Horizontal).toString();
                numbers = numbers && titles.back() == QString::number(c + 1);
            }
            if (numbers)
                faults << QStringLiteral("%1: unnamed columns \"%2\"")
                              .arg(w->objectName(), titles.join(QStringLiteral(" / ")));
        }
        // shown is in top's coordinates, while the branches below work in w's own; at is the
        // offset check uses to bring the two together.
        const QRect shown = ShownPart(w, top);
        const QPoint at = w->mapTo(top, QPoint(0, 0));
        // With ink, a line of text needs the height of its ink (the line's leading may be cut); a
        // table's row needs its whole height.
        auto check = [&](const QString& text, QRect needs, const QRect& room, bool ink = true) {
            if (text.trimmed().isEmpty()) return;
            // The "&" is taken out so that a mnemonic mark does not add to the ink's height.
            const QRect inked = w->fontMetrics().tightBoundingRect(QString(text).remove(u'&'));
            // Only a single line is reduced to its ink. From two line spacings up the text is
            // taken as several lines and keeps its full height.
            if (ink && inked.height() < needs.height() &&
                needs.height() < 2 * w->fontMetrics().lineSpacing()) {
                // With needs at top 10 and 16 high and ink 9 high, the middle is 18, the new top
                // 18 - 4 + 1 = 15 and the new height 7.
                const int middle = needs.top() + needs.height() / 2;
                // a pixel each side for where the ink's centre is rounded to
                needs.setTop(middle - inked.height() / 2 + 1);
                // setTop keeps the bottom edge and so changes the height, which is why the height
                // is set after it. The minimum of 1 keeps very flat ink, such as a dash, from
                // giving an empty rectangle.
                needs.setHeight(std::max(1, inked.height() - 2));
            }
            needs.translate(at);
            // If the widget is cut away entirely this is a null rectangle, which contains nothing,
            // so the text is reported.
            const QRect visible = shown & room.translated(at);
            if (!visible.contains(needs)) faults << Describe(w, text, needs, visible);
            // The overlaid buttons are direct children of top, so their geometry is already in
            // top's coordinates, like needs by now. A button does not count as covering itself or
            // a widget inside it.
            for (const QWidget* b : over)
                if (b != w && !b->isAncestorOf(w) && b->geometry().intersects(needs))
                    faults << Describe(w, text, needs, visible) + QStringLiteral(" under ") + b->objectName();
        };
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label showing a picture, or nothing, has no caption to measure.
            if (!l->pixmap().isNull() || l->text().isEmpty()) continue;
            QString text = l->text();
            // Markup must not be measured as if its tags were visible, so rich text is reduced to
            // its plain words first, measured in the label's own font.
            if (l->textFormat() == Qt::RichText ||
                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                text = QTextDocumentFragment::fromHtml(text).toPlainText();
            // A key's "&" shows only where a buddy takes it; anywhere else it is a stray character.
            if (!l->buddy() && QString(text)
                                   .remove(QStringLiteral("&&"))
                                   .contains(QRegularExpression(QStringLiteral("&\\w"))))
                faults << Describe(l, text, QRect(), QRect()) + QStringLiteral(" shows its key's &");
            const int m = l->margin();
            const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
            // Word wrap makes a long text grow downwards instead of sideways, so it is the height
            // that then fails to fit. Without a buddy the "&" is measured as the visible character
            // it is.
            const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0) |
                              (l->buddy() ? Qt::TextShowMnemonic : 0);
            check(text, l->fontMetrics().boundingRect(room, flags, text), room);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // The style's contents rectangle only places the text; it may use the button's whole
            // area before it counts as cut.
            check(b->text(), ButtonTextRect(b), b->rect());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.textAlignment = g->alignment();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            // The style needs to know of the check box to place the title beside it.
            if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
            check(g->title(),
                  g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g),
                  g->rect());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // An editable box shows its text in a line edit, which the label rectangle below does
            // not describe.
            if (c->isEditable()) continue;
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = false;
            const QRect field =
                c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
            // Only the current entry is measured, not the others in the drop-down list. The
            // rectangle starts at the field's left edge; the second move then replaces the top so
            // that it is centred vertically.
            QRect needs = c->fontMetrics().boundingRect(c->currentText());
            needs.moveTopLeft(field.topLeft());
            needs.moveTop(field.center().y() - needs.height() / 2);
            check(c->currentText(), needs, field);
        } else if (qobject_cast<QListWidget*>(w) || qobject_cast<TValueListEditor*>(w)) {
            // A list of named entries shows every entry's whole width; a list without a scroll bar every
            // entry without scrolling.
            auto* view = static_cast<QAbstractItemView*>(w);
            const bool scrolls = view->verticalScrollBar()->isVisibleTo(top);
            QAbstractItemModel* model = view->model();
            // visualRect answers in the viewport's coordinates, whereas check expects those of w,
            // so cells are shifted by the viewport's position inside the view.
            const QPoint viewport = view->viewport()->mapTo(w, QPoint(0, 0));
            const QRect room(viewport, view->viewport()->size());
            for (int r = 0; r < model->rowCount(); ++r)
                for (int col = 0; col < model->columnCount(); ++col) {
                    const QModelIndex index = model->index(r, col);
                    const QRect cell = view->visualRect(index).translated(viewport);
                    // A row without a scroll bar shows whole, as high as the view made it.
                    QRect needs(cell.topLeft(), QSize(view->sizeHintForIndex(index).width(), cell.height()));
                    // With a scroll bar a row may lie out of sight without fault. Moving it to the
                    // top of the viewport leaves its width as the thing judged.
                    if (scrolls) needs.moveTop(room.top());
                    // within its own cell, and the cell within the view
                    check(index.data().toString(), needs, scrolls ? room : room & cell.adjusted(0, 0, 1, 1),
                          scrolls);
                }
        }
    }
    return faults;
}

// A text belongs to the cell that holds its centre, so one that overhangs its cell is still
// assigned there and StandsWithin can report the overhang. If nothing was painted, the text is
// empty and the rectangle null.
ShownText TextIn(const TextRecorder& rec, const QRect& cell) {
    std::vector<const TextRecorder::Painted*> in;
    for (const TextRecorder::Painted& p : rec.texts)
        if (cell.contains(p.rect.center().toPoint())) in.push_back(&p);
    // Painting order need not be reading order. Runs "cd" at x 30 and "ab" at x 10 are joined as
    // "abcd".
    std::sort(in.begin(), in.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
    ShownText shown;
    for (const auto* p : in) {
        shown.text += p->text;
        shown.rect |= p->rect;
    }
    return shown;
}

QStringList CellFaults(TDBGridEh* grid, bool whole) {
    QStringList faults;
    // A cell's or footer's value shown whole (or its start and "…"), inside its cell.
    const auto CheckCell = [&](const QString& kind, int row, int column, const QString& value,
                               const ShownText& shown, const QRect& cell) {
        // Without whole, "Cust…" passes for "Customer"; with it, only the full value does. A cell
        // that has a value but painted nothing fails either way.
        const bool right = whole ? shown.text == value : WholeOrStart(shown.text, value);
        if (!right || !StandsWithin(shown, cell))
            faults << QStringLiteral("%1 %2,%3 \"%4\" shows \"%5\" at %6..%7 in %8..%9")
                          .arg(kind)
                          .arg(row)
                          .arg(column)
                          .arg(value, shown.text)
                          .arg(shown.rect.left())
                          .arg(shown.rect.right())
                          .arg(cell.left())
                          .arg(cell.right());
    };
    QTableView* view = grid->View();
    QAbstractItemModel* model = view->model();
    QWidget* port = view->viewport();
    // The recorder has the viewport's size and the viewport is painted at its origin, so recorded
    // positions can be compared with visualRect directly.
    TextRecorder cells(port->size());
    port->render(&cells, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            const QRect cell = view->visualRect(index);
            // Cells scrolled out of view are not judged. One partly in view is held against its
            // whole rectangle, since the recorder stores texts without applying the painter's
            // clip.
            if (!cell.intersects(port->rect())) continue;
            const QString value = index.data().toString();
            const ShownText shown = TextIn(cells, cell);
            if (value.isEmpty()) continue;
            CheckCell(QStringLiteral("cell"), r, c, value, shown, cell);
        }
    QHeaderView* header = view->horizontalHeader();
    TextRecorder titles(header->viewport()->size());
    header->viewport()->render(&titles, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int c = 0; c < header->count(); ++c) {
        // The position, size and title are all looked up by the same logical index, so they stay
        // together even if the user has moved columns.
        const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c), header->height());
        if (!section.intersects(header->viewport()->rect())) continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        const ShownText shown = TextIn(titles, section);
        // A title broken over lines is painted as separate texts without the line break, so breaks
        // are ignored on both sides.
        const bool right = whole ? QString(shown.text).remove(u'\n') == QString(title).remove(u'\n')
                                 : WholeOrStart(shown.text, title);
        if (!title.isEmpty() && (!right || !StandsWithin(shown, section)))
            faults << QStringLiteral("title %1 \"%2\" shows \"%3\" at %4..%5 in %6..%7")
                          .arg(c)
                          .arg(title, shown.text)
                          .arg(shown.rect.left())
                          .arg(shown.rect.right())
                          .arg(section.left())
                          .arg(section.right());
    }
    // The footer rows under the records: each footer whole or its start and "…", inside its cell.
    auto* footer = grid->findChild<GridEhFooter*>();
    // Without visible footer rows the checks end here, with the findings on cells and titles kept.
    if (!footer || grid->FooterRowCount() == 0 || !footer->isVisibleTo(grid)) return faults;
    TextRecorder footers(footer->size());
    footer->render(&footers, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int row = 0; row < grid->FooterRowCount(); ++row)
        for (int c = 0; c < grid->VisibleColumnCount(); ++c) {
            TColumnEh* column = grid->VisibleColumn(c);
            const QRect cell = footer->CellRect(c, row);
            // A column can have fewer footers than the grid has footer rows, so this test must
            // come before Footers(row) is read. With two rows and a column of one footer, row 1 is
            // skipped for that column.
            if (row >= column->FooterCount() || !cell.intersects(footer->rect())) continue;
            const QString value = column->Footers(row).Value;
            if (value.isEmpty()) continue;
            const ShownText shown = TextIn(footers, cell);
            CheckCell(QStringLiteral("footer"), row, c, value, shown, cell);
        }
    return faults;
}

namespace {

// What a window's plots show wrongly: an axis caption outside the plot or the part of it its parents
// show, a field lower than two of its labels' lines, a button placed over the plot that stands over
// the window's control bar.
QStringList PlotFaults(QWidget* top) {
    QStringList faults;
    for (Tsp_XYPlot* plot : top->findChildren<Tsp_XYPlot*>()) {
        if (!plot->isVisibleTo(top) || !InWindow(plot, top) || plot->width() == 0 || plot->height() == 0)
            continue;
        // Shifted back into the plot's own coordinates, in which CaptionRect is compared. For a
        // plot standing at 20,30 in top, a visible part starting at 20,30 becomes one starting at
        // 0,0.
        const QRect shown = ShownPart(plot, top).translated(-plot->mapTo(top, QPoint(0, 0)));
        for (Tsp_Axis* axis : {plot->LeftAxis(), plot->BottomAxis(), plot->RightAxis(), plot->TopAxis()}) {
            const QRect caption = plot->CaptionRect(axis);
            if (!caption.isEmpty() && !shown.contains(caption))
                faults << QStringLiteral("%1 axis %2 caption \"%3\" needs %4,%5 %6x%7, shows %8,%9 %10x%11")
                              .arg(plot->objectName())
                              .arg(int(axis->Kind()))
                              .arg(axis->Caption())
                              .arg(caption.x())
                              .arg(caption.y())
                              .arg(caption.width())
                              .arg(caption.height())
                              .arg(shown.x())
                              .arg(shown.y())
                              .arg(shown.width())
                              .arg(shown.height());
        }
        // The legend's rows stand where no point of the curves they name is drawn.
        TextRecorder painted(plot->size());
        // Legends are found through painting: a recorded text counts as one if it has at least two
        // characters and occurs in the legend of a series collected below.
        plot->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        QList<Tsp_XYDataSeries*> named;
        // Inactive or empty series put no points on the field, so a legend cannot cover any of
        // theirs.
        for (int i = 0; i < plot->SeriesCount(); ++i)
            if (Tsp_XYDataSeries* s = plot->Series(i); s && s->Active() && s->Count() > 0 && s->XAxis())
                named << s;
        const QRect field = plot->FieldRect();
        for (const TextRecorder::Painted& text : painted.texts) {
            if (!std::any_of(named.begin(), named.end(), [&](auto* s) {
                    // a legend's text, or a run of it drawn in a font of its own
                    return text.text.trimmed().size() >= 2 && s->Legend().contains(text.text.trimmed());
                }))
                continue;
            for (Tsp_XYDataSeries* s : named) {
                // The maps turn a series' values into pixels of the field, the same coordinates as
                // the recorded texts.
                const Tsp_Axis::Map mx = s->XAxis()->Mapping(field), my = s->YAxis()->Mapping(field);
                for (int i = 0; i < s->Count(); ++i) {
                    const QPointF at(mx(s->X(i)), my(s->Y(i)));
                    // Points outside the field are passed over. Only the data points count here,
                    // not the lines between them.
                    if (!field.contains(at.toPoint()) || !text.rect.contains(at)) continue;
                    faults << QStringLiteral("%1 legend \"%2\" covers \"%3\" at %4,%5")
                                  .arg(plot->objectName(), text.text, s->Legend())
                                  .arg(at.x())
                                  .arg(at.y());
                    // The first covered point is enough, so a text gives at most one finding per
                    // series.
                    break;
                }
            }
        }
        // The height limit applies only where the left axis shows tick labels. At a font height of
        // 14, a field of 27 px is reported and one of 28 px is not.
        if (!plot->LeftAxis()->NoTicksLabel() &&
            plot->FieldRect().height() < 2 * plot->fontMetrics().height())
            faults << QStringLiteral("%1 field %2 px high")
                          .arg(plot->objectName())
                          .arg(plot->FieldRect().height());
    }
    // Comparing the geometries directly is right only while cbMDI is a direct child of the window,
    // as the overlaid buttons are.
    if (auto* w = qobject_cast<TfmMDI*>(top))
        for (QWidget* b : OverlaidButtons(top))
            if (b->geometry().intersects(w->cbMDI->geometry()))
                faults << QStringLiteral("button %1 \"%2\" over the control bar")
                              .arg(b->objectName(), static_cast<QAbstractButton*>(b)->text());
    return faults;
}

// Tick labels of one axis that overlap another of its labels.
QStringList OverlappingTicks(QWidget* top) {
    QStringList faults;
    for (Tsp_XYPlot* plot : top->findChildren<Tsp_XYPlot*>()) {
        if (!plot->isVisibleTo(top)) continue;
        for (Tsp_Axis* axis : {plot->LeftAxis(), plot->BottomAxis(), plot->RightAxis(), plot->TopAxis()}) {
            const QList<Tsp_XYPlot::TTickLabel> labels = plot->TickLabels(axis);
            // Each label is compared with the one before it, so this relies on TickLabels giving
            // them in order along the axis. An empty or single-entry list never enters the loop.
            for (qsizetype i = 1; i < labels.size(); ++i)
                if (labels[i].Rect.intersects(labels[i - 1].Rect))
                    faults << QStringLiteral("%1 axis %2: \"%3\" overlaps \"%4\"")
                                  .arg(plot->objectName())
                                  .arg(int(axis->Kind()))
                                  .arg(labels[i].Text, labels[i - 1].Text);
        }
    }
    return faults;
}

}  // namespace

QStringList CaptionFaults(QWidget* top) {
    // This first pass sees the tab pages as they stand; the loop further down turns to the others.
    QStringList faults = CutCaptions(top) + OverlappingTicks(top) + PlotFaults(top);
    // The tables' cells, column titles and footers as they are painted.
    for (TDBGridEh* grid : top->findChildren<TDBGridEh*>())
        if (grid->isVisibleTo(top) && InWindow(grid, top)) faults += CellFaults(grid);
    for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(top)) continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The current page was covered by the first pass, and hidden tabs cannot be reached by
            // the user.
            if (i == was || !tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            // Pending layout and resize events have to run before the new page is measured, or its
            // widgets could still have their old sizes.
            QCoreApplication::processEvents();
            faults += CutCaptions(top);
        }
        // Puts back the page the window had, so that the check leaves the selection as it found
        // it.
        tabs->setCurrentIndex(was);
    }
    // Each turn of a page runs CutCaptions over all of top again, so a fault outside the pages
    // comes up once per turn and is reduced to one here.
    faults.removeDuplicates();
    return faults;
}

QStringList ToolBarFaults(QWidget* top) {
    QStringList faults;
    for (QToolBar* bar : top->findChildren<QToolBar*>()) {
        if (!bar->isVisibleTo(top)) continue;
        // The name is the one Qt gives the button that opens the commands a bar has no room for.
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        // When that button is hidden or has no menu nothing counts as overflow, so a command must
        // then be visible on the bar itself.
        const QList<QAction*> overflow =
            more && more->isVisibleTo(top) && more->menu() ? more->menu()->actions() : QList<QAction*>();
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            QWidget* shown = bar->widgetForAction(a);
            const QString name = shown ? shown->objectName() : a->objectName();
            // Either place is enough: a widget visible on the bar, or the action listed in the
            // overflow menu. An action without a widget can only pass through the menu.
            if (!(shown && shown->isVisibleTo(top)) && !overflow.contains(a))
                faults << QStringLiteral("unreachable: %1 \"%2\" on %3 (%4 px wide)")
                              .arg(name, a->text(), bar->objectName())
                              .arg(bar->width());
            // The cast gives null for a missing widget as well as for fields such as combo boxes,
            // so only tool buttons are tested for being blank, including those moved to the
            // overflow menu.
            if (auto* b = qobject_cast<QToolButton*>(shown); b && b->text().isEmpty() && b->icon().isNull())
                faults << QStringLiteral("blank: %1 \"%2\" on %3").arg(name, b->toolTip(), bar->objectName());
        }
    }
    return faults;
}
