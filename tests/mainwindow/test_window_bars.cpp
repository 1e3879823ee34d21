// Every measurement window the sensor table can open and every dialog of the program, at its form size
// and at the smallest size it lets itself be given: every caption (labels, check boxes, buttons, lists
// of named entries, status lines) shows whole inside the part of its widget the parents leave visible,
// no two tick labels of a plot's axis overlap, and every command of a window's tool bars is on a
// button that shows or in the tool bar's overflow menu; a window ticking and clearing the check boxes
// of its bar (one opens a panel) keeps covering the whole inside of its frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTabWidget>
#include <QMouseEvent>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTextItem>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "ActionList.h"
#include "CameraTestSupport.h"
#include "HubTestSupport.h"
#include "TGG3DControl.h"
#include "TGG3DHelp.h"
#include "TValueListEditor.h"
#include "TfmAbout.h"
#include "TfmAxisSetup.h"
#include "TfmCalibrate.h"
#include "TfmCancellableProgress.h"
#include "TfmCaptureFormat.h"
#include "TfmChartSetup.h"
#include "TfmChooseCoords.h"
#include "TfmChooseFunctions.h"
#include "TfmColumnSelect.h"
#include "TfmColumnSetup.h"
#include "TfmCommand.h"
#include "TfmCorrector.h"
#include "TfmFirmwareUpdate.h"
#include "TfmG577Process.h"
#include "TfmGain.h"
#include "TfmID.h"
#include "TfmImgProcess.h"
#include "TfmInfo.h"
#include "TfmL147_Params.h"
#include "TfmL149_Params.h"
#include "TfmLimits.h"
#include "TfmLinearization.h"
#include "TfmMultiChannel.h"
#include "TfmPreProcessSetup.h"
#include "TfmPreview.h"
#include "TfmProcessSetup.h"
#include "TfmProgress.h"
#include "TfmSensor.h"
#include "TfmSetFreq.h"
#include "TfmSetZero.h"
#include "TfmSettings.h"
#include "TfmTable.h"
#include "TfmTwoChannelParams.h"
#include "TfmV047_Choose.h"
#include "TfmV949_Params.h"
#include "TfmV999_Params.h"
#include "TfmVideoCompress.h"
#include "TfmVideoFileInfo.h"
#include "TfmVideoSelect.h"
#include "TfmVideoStep.h"
#include "TfmY747_Params.h"
#include "TfmY749_Params.h"
#include "TfrReport.h"
#include "GridEhFooter.h"
#include "TDBGridEh.h"
#include "TfrSettings.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"
#include "WholeCaptions.h"
#include "tMultiSensorInfo.h"
#include "tSensorWindowTable.h"

namespace {

// The part of w that its parents leave visible, in top's coordinates.
QRect ShownPart(const QWidget* w, const QWidget* top) {
    QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && r.isValid(); p = p->parentWidget()) {
        r &= QRect(p == top ? QPoint(0, 0) : p->mapTo(top, QPoint(0, 0)), p->size());
        if (p == top) break;
    }
    return r;
}

// Whether w stands in top itself, not in a window of its own inside it.
bool InWindow(const QWidget* w, const QWidget* top) {
    for (; w && w != top; w = w->parentWidget())
        if (w->isWindow()) return false;
    return w == top;
}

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
    const QFontMetrics fm = b->fontMetrics();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    const int flags = Qt::TextShowMnemonic;
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        const bool check = qobject_cast<const QCheckBox*>(b);
        const QRect contents =
            b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                       &opt, b);
        return fm.boundingRect(contents, Qt::AlignLeft | Qt::AlignVCenter | flags, b->text());
    }
    // A push or tool button centres its text and icon inside its contents.
    const QRect contents = qobject_cast<const QPushButton*>(b)
                               ? b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b)
                               : b->rect().adjusted(3, 3, -3, -3);
    QRect text = fm.boundingRect(QRect(), Qt::AlignCenter | flags, b->text());
    const auto* tool = qobject_cast<const QToolButton*>(b);
    const bool iconShown = !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly);
    if (!b->icon().isNull() && iconShown) text.setWidth(text.width() + b->iconSize().width() + 4);
    text.moveCenter(contents.center());
    return text;
}

// The buttons of top that stand over its other widgets: its own children that no layout places.
QList<QWidget*> OverlaidButtons(QWidget* top) {
    QList<QWidget*> over;
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisibleTo(top) && top->layout() && top->layout()->indexOf(b) < 0) over << b;
    return over;
}

// What captions of top (a window or a dialog) do not show whole, cut by their parents or lying under
// a button that stands over them.
QStringList CutCaptions(QWidget* top) {
    QStringList faults;
    const QList<QWidget*> over = OverlaidButtons(top);
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || w->maximumWidth() == 0 || !InWindow(w, top)) continue;
        // A table that shows a title row names its columns: titles that are only the columns'
        // numbers ("1", "2", …) are the view's defaults where no title was given.
        if (auto* table = qobject_cast<QTableView*>(w); table && table->horizontalHeader()->isVisibleTo(top)) {
            QAbstractItemModel* model = table->model();
            QStringList titles;
            bool numbers = model->columnCount() > 0;
            for (int c = 0; c < model->columnCount(); ++c) {
                titles << model->headerData(c, Qt::Horizontal).toString();
                numbers = numbers && titles.back() == QString::number(c + 1);
            }
            if (numbers)
                faults << QStringLiteral("%1: unnamed columns \"%2\"")
                              .arg(w->objectName(), titles.join(QStringLiteral(" / ")));
        }
        const QRect shown = ShownPart(w, top);
        const QPoint at = w->mapTo(top, QPoint(0, 0));
        // With ink, a line of text needs the height of its ink (the line's leading may be cut); a
        // table's row needs its whole height.
        auto check = [&](const QString& text, QRect needs, const QRect& room, bool ink = true) {
            if (text.trimmed().isEmpty()) return;
            const QRect inked = w->fontMetrics().tightBoundingRect(QString(text).remove(u'&'));
            if (ink && inked.height() < needs.height() && needs.height() < 2 * w->fontMetrics().lineSpacing()) {
                const int middle = needs.top() + needs.height() / 2;
                // a pixel each side for where the ink's centre is rounded to
                needs.setTop(middle - inked.height() / 2 + 1);
                needs.setHeight(std::max(1, inked.height() - 2));
            }
            needs.translate(at);
            const QRect visible = shown & room.translated(at);
            if (!visible.contains(needs)) faults << Describe(w, text, needs, visible);
            for (const QWidget* b : over)
                if (b != w && !b->isAncestorOf(w) && b->geometry().intersects(needs))
                    faults << Describe(w, text, needs, visible) + QStringLiteral(" under ") + b->objectName();
        };
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!l->pixmap().isNull() || l->text().isEmpty()) continue;
            QString text = l->text();
            if (l->textFormat() == Qt::RichText ||
                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                text = QTextDocumentFragment::fromHtml(text).toPlainText();
            // A key's "&" shows only where a buddy takes it; anywhere else it is a stray character.
            if (!l->buddy() && QString(text).remove(QStringLiteral("&&")).contains(QRegularExpression(QStringLiteral("&\\w"))))
                faults << Describe(l, text, QRect(), QRect()) + QStringLiteral(" shows its key's &");
            const int m = l->margin();
            const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
            const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0) |
                              (l->buddy() ? Qt::TextShowMnemonic : 0);
            check(text, l->fontMetrics().boundingRect(room, flags, text), room);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            check(b->text(), ButtonTextRect(b), b->rect());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.textAlignment = g->alignment();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
            check(g->title(),
                  g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g), g->rect());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable()) continue;
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = false;
            const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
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
            const QPoint viewport = view->viewport()->mapTo(w, QPoint(0, 0));
            const QRect room(viewport, view->viewport()->size());
            for (int r = 0; r < model->rowCount(); ++r)
                for (int col = 0; col < model->columnCount(); ++col) {
                    const QModelIndex index = model->index(r, col);
                    const QRect cell = view->visualRect(index).translated(viewport);
                    // A row without a scroll bar shows whole, as high as the view made it.
                    QRect needs(cell.topLeft(), QSize(view->sizeHintForIndex(index).width(), cell.height()));
                    if (scrolls) needs.moveTop(room.top());
                    // within its own cell, and the cell within the view
                    check(index.data().toString(), needs, scrolls ? room : room & cell.adjusted(0, 0, 1, 1),
                          scrolls);
                }
        }
    }
    return faults;
}

// Every text a widget paints and where it stands, recorded as the widget's own painting draws it onto
// this device (nothing reaches the screen).
class TextRecorder : public QPaintDevice {
public:
    struct Painted {
        QString text;
        QRectF rect;  // the text's advance and height, in the device's pixels
    };
    explicit TextRecorder(QSize size) : size_(size), engine_(this) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<Painted> texts;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmNumColors: return INT_MAX;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform) transform_ = state.transform();
        }
        // Nothing but the texts is recorded.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawEllipse(const QRect&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            const QRectF r(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            owner_->texts.push_back({item.text(), transform_.mapRect(r)});
        }
        Type type() const override { return User; }

    private:
        TextRecorder* owner_;
        QTransform transform_;
    };
    QSize size_;
    mutable Engine engine_;
};

// The texts a view's part paints inside each rectangle, in the order they stand, and where they stand.
struct ShownText {
    QString text;
    QRectF rect;
};
ShownText TextIn(const TextRecorder& rec, const QRect& cell) {
    std::vector<const TextRecorder::Painted*> in;
    for (const TextRecorder::Painted& p : rec.texts)
        if (cell.contains(p.rect.center().toPoint())) in.push_back(&p);
    std::sort(in.begin(), in.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
    ShownText shown;
    for (const auto* p : in) {
        shown.text += p->text;
        shown.rect |= p->rect;
    }
    return shown;
}

// Whether a shown text stands inside its cell (or column title), as far as its painting is not cut
// off there: a text wider than its cell is clipped, and a centred one loses both its ends.
bool StandsWithin(const ShownText& shown, const QRect& cell) {
    return shown.rect.left() >= cell.left() - 0.5 && shown.rect.right() <= cell.right() + 1.5;
}

// Whether a shown text is the whole value or its start followed by "…" (never its end, nor a part
// cut out of its middle).
bool WholeOrStart(QString shown, QString value) {
    shown.remove(u'\n');
    value.remove(u'\n');
    if (shown == value) return true;
    return shown.endsWith(u'…') && shown.size() >= 1 && value.startsWith(shown.chopped(1));
}

// What a grid paints wrongly: a cell or column title that shows neither its whole text nor its start
// and "…" (with whole, not its whole text), or whose text stands outside its cell.
QStringList CellFaults(TDBGridEh* grid, bool whole = false) {
    QStringList faults;
    // A cell's or footer's value shown whole (or its start and "…"), inside its cell.
    const auto CheckCell = [&](const QString& kind, int row, int column, const QString& value,
                               const ShownText& shown, const QRect& cell) {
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
    TextRecorder cells(port->size());
    port->render(&cells, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            const QRect cell = view->visualRect(index);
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
        const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c), header->height());
        if (!section.intersects(header->viewport()->rect())) continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        const ShownText shown = TextIn(titles, section);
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
    if (!footer || grid->FooterRowCount() == 0 || !footer->isVisibleTo(grid)) return faults;
    TextRecorder footers(footer->size());
    footer->render(&footers, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int row = 0; row < grid->FooterRowCount(); ++row)
        for (int c = 0; c < grid->VisibleColumnCount(); ++c) {
            TColumnEh* column = grid->VisibleColumn(c);
            const QRect cell = footer->CellRect(c, row);
            if (row >= column->FooterCount() || !cell.intersects(footer->rect())) continue;
            const QString value = column->Footers(row).Value;
            if (value.isEmpty()) continue;
            const ShownText shown = TextIn(footers, cell);
            CheckCell(QStringLiteral("footer"), row, c, value, shown, cell);
        }
    return faults;
}

// What a window's plots show wrongly: an axis caption outside the plot or the part of it its parents
// show, a field lower than two of its labels' lines, a button placed over the plot that stands over
// the window's control bar.
QStringList PlotFaults(QWidget* top) {
    QStringList faults;
    for (Tsp_XYPlot* plot : top->findChildren<Tsp_XYPlot*>()) {
        if (!plot->isVisibleTo(top) || !InWindow(plot, top) || plot->width() == 0 || plot->height() == 0)
            continue;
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
        plot->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        QList<Tsp_XYDataSeries*> named;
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
                const Tsp_Axis::Map mx = s->XAxis()->Mapping(field), my = s->YAxis()->Mapping(field);
                for (int i = 0; i < s->Count(); ++i) {
                    const QPointF at(mx(s->X(i)), my(s->Y(i)));
                    if (!field.contains(at.toPoint()) || !text.rect.contains(at)) continue;
                    faults << QStringLiteral("%1 legend \"%2\" covers \"%3\" at %4,%5")
                                  .arg(plot->objectName(), text.text, s->Legend())
                                  .arg(at.x())
                                  .arg(at.y());
                    break;
                }
            }
        }
        if (!plot->LeftAxis()->NoTicksLabel() && plot->FieldRect().height() < 2 * plot->fontMetrics().height())
            faults << QStringLiteral("%1 field %2 px high").arg(plot->objectName()).arg(plot->FieldRect().height());
    }
    if (auto* w = qobject_cast<TfmMDI*>(top))
        for (QWidget* b : OverlaidButtons(top))
            if (b->geometry().intersects(w->cbMDI->geometry()))
                faults << QStringLiteral("button %1 \"%2\" over the control bar")
                              .arg(b->objectName(), static_cast<QAbstractButton*>(b)->text());
    return faults;
}

// Closes the menus and boxes a click opens while a check runs, as a user dismisses them.
struct DismissPopups {
    DismissPopups() {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
        });
        timer.start(20);
    }
    QTimer timer;
};

// A run's curves on the window's plots, then a left and a right click on each plot, as a user places
// the moving and the static marker after a measurement.
void MeasureAndMark(TfmMeasureMDI* w) {
    DismissPopups dismiss;
    try {
        w->OnMeasureStart();
    } catch (const Exception&) {
    }
    for (Tsp_XYDataSeries* s : w->findChildren<Tsp_XYDataSeries*>()) {
        if (s->Count() > 0) continue;
        for (int i = 0; i < 400; ++i) s->AddXY(i * 0.015, 19.06 + 0.5 * std::sin(i / 40.0));
    }
    try {
        w->OnMeasureStop();
    } catch (const Exception&) {
    }
    QCoreApplication::processEvents();
    for (Tsp_XYPlot* plot : w->findChildren<Tsp_XYPlot*>()) {
        if (!plot->isVisibleTo(w)) continue;
        const QRect field = plot->FieldRect();
        for (const auto& [button, at] : {std::pair{Qt::LeftButton, 0.6}, std::pair{Qt::RightButton, 0.3}}) {
            const QPoint p(field.left() + int(field.width() * at), field.center().y());
            const QPointF global = plot->mapToGlobal(QPointF(p));
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, button, button, Qt::NoModifier);
            QCoreApplication::sendEvent(plot, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, button, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(plot, &release);
            QCoreApplication::processEvents();
        }
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Tick labels of one axis that overlap another of its labels.
QStringList OverlappingTicks(QWidget* top) {
    QStringList faults;
    for (Tsp_XYPlot* plot : top->findChildren<Tsp_XYPlot*>()) {
        if (!plot->isVisibleTo(top)) continue;
        for (Tsp_Axis* axis : {plot->LeftAxis(), plot->BottomAxis(), plot->RightAxis(), plot->TopAxis()}) {
            const QList<Tsp_XYPlot::TTickLabel> labels = plot->TickLabels(axis);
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

// Every caption of every page of the tab widgets, each page shown in turn.
QStringList CaptionFaults(QWidget* top) {
    QStringList faults = CutCaptions(top) + OverlappingTicks(top) + PlotFaults(top);
    // The tables' cells, column titles and footers as they are painted.
    for (TDBGridEh* grid : top->findChildren<TDBGridEh*>())
        if (grid->isVisibleTo(top) && InWindow(grid, top)) faults += CellFaults(grid);
    for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(top)) continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == was || !tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            faults += CutCaptions(top);
        }
        tabs->setCurrentIndex(was);
    }
    faults.removeDuplicates();
    return faults;
}

// What the tool bars of top show wrongly: a command (a button or a field) neither on its bar nor in the
// bar's "»" menu, or a button with neither caption nor picture.
QStringList ToolBarFaults(QWidget* top) {
    QStringList faults;
    for (QToolBar* bar : top->findChildren<QToolBar*>()) {
        if (!bar->isVisibleTo(top)) continue;
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        const QList<QAction*> overflow =
            more && more->isVisibleTo(top) && more->menu() ? more->menu()->actions() : QList<QAction*>();
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            QWidget* shown = bar->widgetForAction(a);
            const QString name = shown ? shown->objectName() : a->objectName();
            if (!(shown && shown->isVisibleTo(top)) && !overflow.contains(a))
                faults << QStringLiteral("unreachable: %1 \"%2\" on %3 (%4 px wide)")
                              .arg(name, a->text(), bar->objectName())
                              .arg(bar->width());
            if (auto* b = qobject_cast<QToolButton*>(shown); b && b->text().isEmpty() && b->icon().isNull())
                faults << QStringLiteral("blank: %1 \"%2\" on %3").arg(name, b->toolTip(), bar->objectName());
        }
    }
    return faults;
}

// What a bar shows wrongly: a button or list narrower than its caption needs (the text's width and the
// style's margins around it, as the control's size hint tells), or a command that cannot be reached.
QStringList BarFaults(TfmMDI* w) {
    QStringList faults;
    for (QWidget* c : w->cbMDI->findChildren<QWidget*>()) {
        // A control the window hides, or gives no width at all, is not on the bar.
        if (!c->isVisibleTo(w) || c->maximumWidth() == 0) continue;
        if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QComboBox*>(c)) continue;
        if (c->width() < c->sizeHint().width()) {
            const auto* b = qobject_cast<QAbstractButton*>(c);
            const auto* box = qobject_cast<QComboBox*>(c);
            faults << QStringLiteral("cut: %1 \"%2\" %3 < %4")
                          .arg(c->objectName(), b ? b->text() : box->currentText())
                          .arg(c->width())
                          .arg(c->sizeHint().width());
        }
    }
    return faults + ToolBarFaults(w);
}

// The program's font, as its entry sets it, for the time of a test.
struct ProgramFont {
    ProgramFont() { QApplication::setFont(QFont(QStringLiteral("Tahoma"))); }
    ~ProgramFont() { QApplication::setFont(was); }
    QFont was = QApplication::font();
};

// The windows whose captions come from their sensor, with that sensor as the demo's device file gives
// it: the hub window's channel list and readouts, the combined sensors' readouts, looked at once a
// measurement has shown the readings.
const std::map<QString, std::pair<QString, std::string>>& SensorOfWindow() {
    static const std::map<QString, std::pair<QString, std::string>> sensors = {
        {QStringLiteral("TfmMultiSensor"),
         {QStringLiteral("LD49"),
          "port = 0\nmodel = LD49\nchannels = 4\nch0.name = Освещенность\nch0.hw_name = G079\n"
          "ch0.range = 0:1000\nch0.caption = E\nch0.units = лк\nch1.name = Напряжение\nch1.hw_name = V673\n"
          "ch1.range = -15:15\nch1.caption = U\nch1.units = В\nch2.name = Давление\nch2.hw_name = D971\n"
          "ch2.range = 0:500\nch2.caption = P\nch2.units = кПа\nch3.name = Проводимость\n"
          "ch3.hw_name = U949\nch3.range = 0:2\nch3.caption = G\nch3.units = мСм/см\n"}},
        {QStringLiteral("TfmW747"), {QStringLiteral("W747"), "port = 0\nmodel = W747\n"}},
        {QStringLiteral("TfmW749"), {QStringLiteral("W749"), "port = 0\nmodel = W749\n"}},
    };
    return sensors;
}

// The window of a sensor behind a hub, opened as a ticked row opens it (the window asks the sensor
// about its channels).
TfmMeasureMDI* OpenOnSensor(HubFixture& f, const QString& code, const std::string& sensor) {
    f.main->Devices.clear();
    f.main->lvSensors->clear();
    sim::DeviceConfig hub = SimHub();
    hub.sensors = {HubSensor(sensor)};
    // The row ticked, so that a start measures on it.
    f.Connect({f.bench.Open(hub)}, {0});
    // The row as the sensor list shows the sensor: its code and its date (the fourth column).
    QTreeWidgetItem* row = f.main->lvSensors->topLevelItem(0);
    row->setText(1, code);
    row->setText(3, QStringLiteral("01.09.2024"));
    return f.main->CreateSensorWindow(row, code);
}

// Measures on the window's sensor until every channel's label shows its reading, then stops: the
// status bar keeps the last readings, as after any measurement.
void ShowReadings(HubFixture& f, TfmMultiChannel* w) {
    auto shown = [w] {
        return std::all_of(w->FChannels.begin(), w->FChannels.end(), [](const tMultiSensorInfo& c) {
            return !c.Label->isHidden() &&
                   c.Label->text().contains(QRegularExpression(QStringLiteral("=.*\\d")));
        });
    };
    f.main->alMain->updateAll();
    ASSERT_TRUE(f.main->alMain->Trigger(QStringLiteral("acMeasureStart")));
    // The packet timer runs until the readings show (a bound, not a measurement).
    for (int i = 0; i < 1000 && !shown(); ++i) {
        QCoreApplication::processEvents();
        f.main->tmStartTimeTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    f.main->alMain->updateAll();
    ASSERT_TRUE(f.main->alMain->Trigger(QStringLiteral("acMeasureStop")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown()) << "no readings";
}

// The smallest size the user can give a window by dragging its frame's edge.
void ShrinkToSmallest(TfmMDI* w) {
    QMdiSubWindow* sub = w->SubWindow();
    sub->resize(sub->minimumSizeHint().expandedTo(sub->minimumSize()));
    QCoreApplication::processEvents();
}

// What a window's frame shows wrongly: a part of the frame's inside that the window does not cover
// (there nothing paints it), or a frame smaller than the size it stood at before (was), which leaves a
// band of the area bare where the window stood.
QStringList FrameFaults(TfmMDI* w, const QString& where, QSize was) {
    QStringList faults;
    QMdiSubWindow* sub = w->SubWindow();
    if (!w->geometry().contains(sub->contentsRect()))
        faults << QStringLiteral("%1: the window covers %2,%3 %4x%5 of its frame's inside %6,%7 %8x%9")
                      .arg(where)
                      .arg(w->x())
                      .arg(w->y())
                      .arg(w->width())
                      .arg(w->height())
                      .arg(sub->contentsRect().x())
                      .arg(sub->contentsRect().y())
                      .arg(sub->contentsRect().width())
                      .arg(sub->contentsRect().height());
    if (sub->width() < was.width() || sub->height() < was.height())
        faults << QStringLiteral("%1: the frame shrank from %2x%3 to %4x%5")
                      .arg(where)
                      .arg(was.width())
                      .arg(was.height())
                      .arg(sub->width())
                      .arg(sub->height());
    return faults;
}

// The window at each size it stands at in a lesson (its smallest, its form size, the larger cell an
// arrangement of the windows gives it, maximised in the area), and at each every check box of its bar
// ticked and cleared again, as a click does (a box that opens a panel beside the plot among them): the
// window covers its frame's inside, and its frame keeps the size it stood at; at its form size what a
// ticked box shows has its captions whole.
QStringList PanelFaults(TfmMDI* w) {
    DismissPopups dismiss;
    QMdiSubWindow* sub = w->SubWindow();
    QList<QCheckBox*> boxes;
    for (QCheckBox* box : w->cbMDI->findChildren<QCheckBox*>())
        if (box->isVisibleTo(w) && box->isEnabled()) boxes << box;
    auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    const QSize form = w->FrameSizeFor(w->ClientSize());
    const std::vector<std::pair<QString, std::function<void()>>> places = {
        {QStringLiteral("maximised"), [sub] { sub->showMaximized(); }},
        {QStringLiteral("arranged"),
         [sub, form] {
             sub->showNormal();
             sub->resize(form.width() * 3 / 2, form.height() * 3 / 2);
         }},
        {QStringLiteral("form size"), [sub, form] { sub->resize(form); }},
        {QStringLiteral("smallest"),
         [sub] { sub->resize(sub->minimumSizeHint().expandedTo(sub->minimumSize())); }},
    };
    QStringList faults;
    for (const auto& [where, place] : places) {
        place();
        settle();
        QSize was = sub->size();
        faults += FrameFaults(w, where, was);
        for (QCheckBox* box : boxes)
            for (const char* click : {"ticked", "cleared"}) {
                box->click();
                settle();
                const QString what =
                    QStringLiteral("%1, \"%2\" %3").arg(where, box->text(), QLatin1String(click));
                faults += FrameFaults(w, what, was);
                // What the box shows (a panel beside the plot) shows its captions whole.
                if (where == QLatin1String("form size") && box->isChecked())
                    for (const QString& cut : CaptionFaults(w)) faults << what + QStringLiteral(": ") + cut;
                was = sub->size();
            }
    }
    sub->showNormal();
    settle();
    faults.removeDuplicates();
    return faults;
}

TEST_F(HubFixture, EveryWindowShowsItsWholeBarAndCaptionsAtItsFormAndSmallestSize) {
    ProgramFont font;
    // The main window fills the screen the test is given (1600 × 1000 or 1024 × 768 as the test is
    // registered); Qt's bare offscreen screen is smaller than any classroom's, and then 1400 × 1000.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    main->resize(screen.width() >= 1024 && screen.height() >= 768 ? screen : QSize(1400, 1000));
    main->show();
    main->tmStartup->SetEnabled(false);
    // Each window class once, as the table opens it.
    QStringList seen;
    int checked = 0;
    for (const tSensorWindowRow& row : tSensorWindowTable::Rows()) {
        const QString opened = row.ClassName;
        if (seen.contains(opened)) continue;
        seen << opened;
        SCOPED_TRACE(opened.toStdString());
        TfmMeasureMDI* w = nullptr;
        const auto sensor = SensorOfWindow().find(opened);
        const bool onSensor = sensor != SensorOfWindow().end();
        try {
            w = !onSensor ? row.Create(main.get())
                          : OpenOnSensor(*this, sensor->second.first, sensor->second.second);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
            continue;
        }
        w->FNotifyClose = false;
        // A row opens a window of the class it names.
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), opened);
        w->setWindowTitle(opened);
        // A window whose captions come from its sensor is looked at with its readings shown.
        if (auto* multi = qobject_cast<TfmMultiChannel*>(w); multi && onSensor) ShowReadings(*this, multi);
        // The layout requests that the first round of events posts, settled in a second.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The window stands at its form size.
        EXPECT_EQ(w->size(), w->ClientSize());
        const QStringList faults = BarFaults(w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
        const QStringList cut = CaptionFaults(w);
        EXPECT_TRUE(cut.isEmpty()) << "form size: " << cut.join(QStringLiteral("; ")).toStdString();
        // After a run, with the markers placed: the readouts and the buttons over the plot.
        // The temperature sensor names the value axis of its window.
        if (opened == QStringLiteral("TfmF727"))
            for (Tsp_XYPlot* plot : w->findChildren<Tsp_XYPlot*>())
                plot->LeftAxis()->SetCaption(QStringLiteral("Температура, °C"));
        MeasureAndMark(w);
        const QStringList marked = CaptionFaults(w);
        EXPECT_TRUE(marked.isEmpty()) << "form size, marked: " << marked.join(QStringLiteral("; ")).toStdString();
        ShrinkToSmallest(w);
        const QStringList smallest = CaptionFaults(w);
        EXPECT_TRUE(smallest.isEmpty()) << "smallest " << w->width() << "x" << w->height() << ": "
                                        << smallest.join(QStringLiteral("; ")).toStdString();
        const QStringList framed = PanelFaults(w);
        EXPECT_TRUE(framed.isEmpty()) << framed.join(QStringLiteral("; ")).toStdString();
        ++checked;
        delete w->SubWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(checked, 60);
    main->hide();
}

// The table of a window's values ("Таблица"): seventeen columns of times and forces as the
// two-channel force window lists them, with footers. At its opening size every value and footer shows
// whole; narrowed, each shows its text whole or its start and "…", never its end alone.
TEST_F(HubFixture, TheValueTableShowsEveryNumberWholeOrItsStartWithAnEllipsis) {
    ProgramFont font;
    QStringList lines;
    QStringList header{QStringLiteral("t, с")};
    for (int c = 1; c < 17; ++c) header << QStringLiteral("F%1, Н").arg(c);
    lines << header.join(u'\t');
    for (int r = 0; r < 30; ++r) {
        QStringList row{QString::number(5.265 + r * 0.015, 'f', 3)};
        for (int c = 1; c < 17; ++c) row << QString::number(-8.86 - c * 1.111 - r * 0.01, 'f', 2);
        lines << row.join(u'\t');
    }
    TfmTable table(lines);
    // Under the records, each column's mean and deviation, bold, as the digital windows' tables have them.
    QStringList footers{QStringLiteral("FooterRowCount=2")};
    for (int c = 0; c < 17; ++c)
        footers << QStringLiteral("Field%1_FooterCount=2").arg(c)
                << QStringLiteral("Field%1_Footer0_Type=AVG").arg(c)
                << QStringLiteral("Field%1_Footer0_DisplayFormat=0.00000").arg(c)
                << QStringLiteral("Field%1_Footer1_Type=ERR_SQR").arg(c)
                << QStringLiteral("Field%1_Footer1_DisplayFormat=0.00000").arg(c);
    TfmTable::SetupFooters(table.DBGridEh1, footers);
    TfmTable::UpdateFooters(table.DBGridEh1, table.mteData);
    table.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Every value whole at the opening size.
    QStringList faults = CellFaults(table.DBGridEh1, true);
    EXPECT_TRUE(faults.isEmpty()) << "opening size " << table.width() << ": "
                                  << faults.join(QStringLiteral("; ")).toStdString();
    for (const int wide : {358, 200}) {
        table.resize(wide, table.height());
        QCoreApplication::processEvents();
        faults = CellFaults(table.DBGridEh1);
        EXPECT_TRUE(faults.isEmpty()) << wide << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
    // A column made narrower than its values by hand shows their starts.
    QHeaderView* titles = table.DBGridEh1->View()->horizontalHeader();
    titles->resizeSection(1, 24);
    QCoreApplication::processEvents();
    faults = CellFaults(table.DBGridEh1);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    table.hide();
}

// "Таблица" of a window after a run, at the size it opens with: every cell and every column title shows
// the export's text whole, each column as wide as its own widest text needs (the force hub's sixteen
// channels beside their times, the accelerometer's long titles beside short times, and beside short
// values, whose columns together need less than the dialog's width).
TEST_F(HubFixture, TheWindowsTableShowsTheExportsTextsWholeAtItsOpeningSize) {
    ProgramFont font;
    // Ten seconds of the force hub's inputs unloaded (every force 0, narrower than the times), of the
    // accelerometer moving, and its first second lying still (gravity alone, "9.8" on every axis, beside
    // times such as "0.71").
    const struct {
        const char* windowClass;
        double value, swing;
        int points;
        double step;
    } cases[] = {
        {"TfmX744", 0, 0, 800, 0.0125}, {"TfmR747", 19.06, 0.5, 800, 0.0125}, {"TfmR747", 9.8, 0, 80, 0.01}};
    for (const auto& [windowClass, value, swing, points, step] : cases) {
        SCOPED_TRACE(testing::Message() << windowClass << " at " << value);
        const auto rows = tSensorWindowTable::Rows();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const tSensorWindowRow& r) {
            return r.ClassName == QLatin1String(windowClass);
        });
        ASSERT_NE(row, rows.end());
        TfmMeasureMDI* w = row->Create(main.get());
        w->FNotifyClose = false;
        try {
            w->OnMeasureStart();
        } catch (const Exception&) {
        }
        for (Tsp_XYDataSeries* s : w->findChildren<Tsp_XYDataSeries*>())
            for (int i = 0; i < points; ++i) s->AddXY(i * step, value + swing * std::sin(i / 40.0));
        try {
            w->OnMeasureStop();
        } catch (const Exception&) {
        }
        QStringList lines;
        ASSERT_TRUE(w->TableLines(lines));
        TfmTable table(lines);
        table.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QTableView* view = table.DBGridEh1->View();
        QStringList faults;
        QWidget* port = view->viewport();
        TextRecorder cells(port->size());
        port->render(&cells, QPoint(), QRegion(), QWidget::DrawChildren);
        int shown = 0;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QStringList texts = lines.value(r + 1).split(u'\t');
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QRect cell = view->visualRect(view->model()->index(r, c));
                if (!port->rect().contains(cell) || texts.value(c).isEmpty()) continue;
                ++shown;
                const ShownText text = TextIn(cells, cell);
                if (text.text != texts.value(c) || !StandsWithin(text, cell))
                    faults << QStringLiteral("cell %1,%2 \"%3\" shows \"%4\" at %5..%6 in %7..%8")
                                  .arg(r)
                                  .arg(c)
                                  .arg(texts.value(c), text.text)
                                  .arg(text.rect.left())
                                  .arg(text.rect.right())
                                  .arg(cell.left())
                                  .arg(cell.right());
            }
        }
        QHeaderView* header = view->horizontalHeader();
        TextRecorder titles(header->viewport()->size());
        header->viewport()->render(&titles, QPoint(), QRegion(), QWidget::DrawChildren);
        const QStringList names = lines.value(0).split(u'\t', Qt::SkipEmptyParts);
        ASSERT_EQ(header->count(), names.size());
        for (int c = 0; c < header->count(); ++c) {
            const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c),
                                header->height());
            // A table wider than the screen scrolls: its titles past the view's edge are not shown.
            if (!header->viewport()->rect().contains(section)) continue;
            // A title wider than its section is drawn centred and clipped at both ends.
            const ShownText text = TextIn(titles, section);
            if (text.text != names[c] || !StandsWithin(text, section))
                faults << QStringLiteral("title %1 \"%2\" shows \"%3\" at %4..%5 in %6..%7")
                              .arg(c)
                              .arg(names[c], text.text)
                              .arg(text.rect.left())
                              .arg(text.rect.right())
                              .arg(section.left())
                              .arg(section.right());
        }
        EXPECT_GT(shown, 3 * header->count());
        EXPECT_TRUE(faults.isEmpty())
            << table.width() << " wide: " << faults.join(QStringLiteral("; ")).toStdString();
        table.hide();
        delete w->SubWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The report editor at the width it opens with where no window manager maximises it (800 pixels), and
// at the least width of a 1024-pixel screen's maximised window: every command of its tool bars is on
// a bar that shows, fields included.
TEST_F(HubFixture, TheReportEditorsToolBarsReachEveryCommandAtItsOpeningWidth) {
    ProgramFont font;
    for (const int wide : {800, 1024}) {
        SCOPED_TRACE(wide);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new TfrReport(&window));
        window.resize(wide, 600);
        window.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QStringList faults = ToolBarFaults(&window) + CutCaptions(&window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    }
}

// The main window's status bar at the width of a 1024-pixel screen: the device panel names the many
// hubs of the full demo whole or by their start and "…", the whole list as its hint.
TEST_F(HubFixture, TheStatusBarsDevicePanelShowsItsStartAndAnEllipsis) {
    ProgramFont font;
    main->resize(1024, 700);
    main->show();
    main->tmStartup->SetEnabled(false);
    QCoreApplication::processEvents();
    const QString hubs = QStringLiteral("4097,4100,4098,4099,4101,4102");
    main->SetPanelText(2, hubs);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->PanelText(2), hubs);
    const QStringList cut = CutCaptions(main->stbMain);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    auto* panel = main->stbMain->findChild<QLabel*>(QStringLiteral("stbMainPanel2"));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(WholeOrStart(panel->text(), hubs)) << panel->text().toStdString();
    main->hide();
}

// The unfolded sensor list shows every column whole, the whole date of the last one included, without
// scrolling sideways.
TEST_F(HubFixture, TheSensorListShowsItsDatesWhole) {
    ProgramFont font;
    main->resize(1024, 700);
    main->show();
    main->tmStartup->SetEnabled(false);
    Connect({bench.Open(SimHub())}, {});
    for (int r = 0; r < main->lvSensors->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = main->lvSensors->topLevelItem(r);
        row->setText(1, QStringLiteral("F727"));
        row->setText(2, QStringLiteral("1.02"));
        row->setText(3, QStringLiteral("01.09.2024"));
    }
    if (main->RollOutCollapsed) main->Button1->click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QHeaderView* header = main->lvSensors->header();
    ASSERT_TRUE(main->lvSensors->isVisible());
    const QFontMetrics fm(main->lvSensors->font());
    // The date's column is as wide as the date and stands within the list's visible part.
    EXPECT_GE(header->sectionSize(3), fm.horizontalAdvance(QStringLiteral("01.09.2024")));
    EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), main->lvSensors->viewport()->width())
        << "list " << main->lvSensors->width() << ", panel " << main->lvSensors->parentWidget()->width()
        << ", header " << header->length() << ", scroll bar shown "
        << main->lvSensors->verticalScrollBar()->isVisible();
    main->hide();
}

struct DialogCase {
    const char* name;
    std::function<QDialog*(QWidget* owner)> make;
};

// Every dialog class, filled as the program fills it before showing it.
std::vector<DialogCase> Dialogs() {
    return {
        {"TGG3DControl", [](QWidget* o) { return new TGG3DControl(o); }},
        {"TGG3DHelp", [](QWidget* o) { return new TGG3DHelp(o); }},
        {"TfmAbout", [](QWidget* o) { return new TfmAbout(o); }},
        {"TfmAxisSetup", [](QWidget* o) { return new TfmAxisSetup(o); }},
        {"TfmCalibrate", [](QWidget* o) { return new TfmCalibrate(o, 'U'); }},
        {"TfmCancellableProgress", [](QWidget* o) { return new TfmCancellableProgress(o); }},
        {"TfmCaptureFormat",
         [](QWidget* o) {
             const std::vector<tCaptureFormat> formats = {{640, 480, 30}, {1280, 720, 15}};
             return new TfmCaptureFormat(o, QStringLiteral("Камера"), formats, formats[0]);
         }},
        {"TfmChartSetup", [](QWidget* o) { return new TfmChartSetup(o); }},
        {"TfmChooseCoords", [](QWidget* o) { return new TfmChooseCoords(o); }},
        {"TfmChooseFunctions", [](QWidget* o) { return new TfmChooseFunctions(o); }},
        {"TfmColumnSelect", [](QWidget* o) { return new TfmColumnSelect(o); }},
        {"TfmColumnSetup", [](QWidget* o) { return new TfmColumnSetup(o); }},
        {"TfmCommand", [](QWidget* o) { return new TfmCommand(o, nullptr); }},
        // The configurator with the settings a sensor with an amplifier answers.
        {"TfmCorrector",
         [](QWidget* o) {
             auto* d = new TfmCorrector(o);
             for (const char* key : {"ID", "GAIN_ST1", "GAIN_ST2", "OUT_OFFSET", "FILTER", "PRECISION"})
                 d->vleData->SetValue(QString::fromLatin1(key), QStringLiteral("1"));
             return d;
         }},
        {"TfmFirmwareUpdate", [](QWidget* o) { return new TfmFirmwareUpdate(o); }},
        {"TfmG577Process", [](QWidget* o) { return new TfmG577Process(o); }},
        {"TfmGain", [](QWidget* o) { return new TfmGain(o); }},
        {"TfmID", [](QWidget* o) { return new TfmID(o, nullptr); }},
        {"TfmImgProcess", [](QWidget* o) { return new TfmImgProcess(o); }},
        {"TfmInfo",
         [](QWidget* o) {
             auto* d = new TfmInfo(o);
             tDeviceInfo info;
             info.Name = QStringLiteral("LD47");
             info.Version = QStringLiteral("2.05");
             info.Date = QStringLiteral("12.03.2024");
             info.PortCount = 4;
             info.Serial = QStringLiteral("0000123456");
             d->AddDeviceTab(QStringLiteral("LD47"), info);
             return d;
         }},
        {"TfmL147_Params", [](QWidget* o) { return new TfmL147_Params(o); }},
        {"TfmL149_Params", [](QWidget* o) { return new TfmL149_Params(o); }},
        {"TfmLimits", [](QWidget* o) { return new TfmLimits(o); }},
        {"TfmLinearization", [](QWidget* o) { return new TfmLinearization(o); }},
        {"TfmPreProcessSetup", [](QWidget* o) { return new TfmPreProcessSetup(o); }},
        // The photo preview on the one simulated camera the test's program folder holds.
        {"TfmPreview", [](QWidget* o) { return new TfmPreview(o); }},
        {"TfmProcessSetup", [](QWidget* o) { return new TfmProcessSetup(o); }},
        {"TfmProgress", [](QWidget* o) { return new TfmProgress(o); }},
        {"TfmSensor", [](QWidget* o) { return new TfmSensor(o); }},
        {"TfmSetFreq", [](QWidget* o) { return new TfmSetFreq(o, 10000, 5000000, 1); }},
        {"TfmSetZero", [](QWidget* o) { return new TfmSetZero(o); }},
        {"TfmSettings",
         [](QWidget* o) {
             // A page of every kind of channel settings.
             auto* d = new TfmSettings(o);
             int channel = 0;
             for (const char* code : {"V679", "V673", "G079", "S047", "S072", "D971", "R617", "F547", "U949",
                                      "R773", "U970"}) {
                 tMultiSensorInfo record;
                 record.Name = QStringLiteral("Акселерометр");
                 record.HwName = QString::fromLatin1(code);
                 TfrSettings* frame = record.CreateSettingsFrame();
                 frame->SetChannel(record, record.HwName, channel++);
                 d->AddFrame(frame);
             }
             return d;
         }},
        {"TfmTable",
         [](QWidget*) { return new TfmTable({"t, с\tU, В", "1\t2", "2\t4"}); }},
        {"TfmV047_Choose", [](QWidget* o) { return new TfmV047_Choose(o); }},
        {"TfmV949_Params", [](QWidget* o) { return new TfmV949_Params(o); }},
        {"TfmV999_Params", [](QWidget* o) { return new TfmV999_Params(o); }},
        {"TfmVideoCompress", [](QWidget* o) { return new TfmVideoCompress(o); }},
        {"TfmVideoFileInfo",
         [](QWidget* o) {
             tAviFileInfo info;
             info.Width = 640;
             info.Height = 480;
             info.Scale = 1;
             info.Rate = 10;
             info.Length = 100;
             info.Streams = 1;
             return new TfmVideoFileInfo(o, info, QStringLiteral("запись.avi"));
         }},
        // The camera chooser, as the photo preview fills it with the cameras found.
        {"TfmVideoSelect",
         [](QWidget*) {
             auto* d = new TfmVideoSelect(nullptr);
             d->cbSource->addItems({QStringLiteral("Отсутствует"), QStringLiteral("USB Camera")});
             return d;
         }},
        {"TfmVideoStep", [](QWidget* o) { return new TfmVideoStep(o, 100, 25); }},
        {"TfmY747_Params", [](QWidget* o) { return new TfmY747_Params(o); }},
        {"TfmY749_Params", [](QWidget* o) { return new TfmY749_Params(o); }},
    };
}

TEST_F(HubFixture, EveryDialogShowsItsWholeCaptionsAtItsFormAndSmallestSize) {
    ProgramFont font;
    ASSERT_NO_FATAL_FAILURE(
        cameratest::InstallCameras(folder, "[camera]\nname = Камера\nid = cam-a\nformats = 640x480@25\n"));
    main->resize(1400, 1000);
    main->show();
    main->tmStartup->SetEnabled(false);
    const QFontMetrics title(QApplication::font());
    for (const DialogCase& c : Dialogs()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> d;
        try {
            d.reset(c.make(main.get()));
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
            continue;
        }
        EXPECT_EQ(QString::fromLatin1(d->metaObject()->className()), QString::fromLatin1(c.name));
        d->show();
        QCoreApplication::processEvents();
        // A window manager shows the whole title beside its buttons.
        EXPECT_GE(d->width(), title.horizontalAdvance(d->windowTitle()) + kTitleBarExtras)
            << d->windowTitle().toStdString();
        const QStringList cut = CaptionFaults(d.get());
        EXPECT_TRUE(cut.isEmpty()) << "form size " << d->width() << "x" << d->height() << ": "
                                   << cut.join(QStringLiteral("; ")).toStdString();
        d->resize(d->minimumSizeHint().expandedTo(d->minimumSize()));
        QCoreApplication::processEvents();
        const QStringList smallest = CaptionFaults(d.get());
        EXPECT_TRUE(smallest.isEmpty()) << "smallest " << d->width() << "x" << d->height() << ": "
                                        << smallest.join(QStringLiteral("; ")).toStdString();
        d->hide();
    }
    main->hide();
}

}  // namespace
