#include "Tsp_XYPlot.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "PersonInput.h"
#include "TCanvas.h"
#include "Tsp_PlotMarker.h"
#include "Tsp_XYDataSeries.h"
#include "WideLineRaster.h"

namespace {
constexpr int kTick = 4;     // tick mark length
constexpr int kGap = 3;      // between tick, labels and caption
constexpr int kMinDrag = 3;  // a smaller rubber band is a click

// The outline drawRect(r) draws with a pen of one pixel in colour c; without scaling its four sides
// are filled as rectangles, which gives the same pixels at a fraction of a stroke's cost. A side that
// lies wholly outside clip (the painter's clip, when it has one) is passed over: it would set no pixel.
// Where the painter draws straight into an image (image, drawn on inside area, as
// WideLineRaster::ImageUnder tells), an opaque colour's standing sides are set straight into its
// pixels: filled through the painter, they cost a span per row.
void Outline(QPainter& p, const QRect& r, const QColor& c, const QRectF& clip, QImage* image,
             const QRect& area) {
    if (!p.transform().isIdentity() || r.width() < 1 || r.height() < 1) {
        p.setPen(c);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    const QRect sides[] = {QRect(r.left(), r.top(), r.width() + 1, 1),
                           QRect(r.left(), r.top() + r.height(), r.width() + 1, 1),
                           QRect(r.left(), r.top() + 1, 1, r.height() - 1),
                           QRect(r.left() + r.width(), r.top() + 1, 1, r.height() - 1)};
    for (const QRect& side : sides) {
        if (!clip.isNull() && !clip.intersects(QRectF(side).adjusted(-1, -1, 1, 1))) continue;
        if (!image || c.alpha() != 255 || side.width() != 1) {
            p.fillRect(side, c);
            continue;
        }
        // an opaque colour has the same bits premultiplied or not, and an image without alpha keeps
        // 0xff there
        const QRect set = side & area;
        const quint32 pixel = c.rgba();
        uchar* bits = image->bits() + set.left() * qsizetype(sizeof(quint32));
        const qsizetype stride = image->bytesPerLine();
        for (int y = set.top(); y <= set.bottom(); ++y)
            *reinterpret_cast<quint32*>(bits + qsizetype(y) * stride) = pixel;
    }
}

}  // namespace

int Tsp_XYPlot::FrameInterval = 0;

Tsp_XYPlot::Tsp_XYPlot(QWidget* parent) : QWidget(parent) {
    for (int k = 0; k < 4; ++k) axes_[k] = new Tsp_Axis(this, static_cast<Tsp_Axis::TAxisKind>(k));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    frame_timer_ = new QTimer(this);
    frame_timer_->setSingleShot(true);
    frame_timer_->setTimerType(Qt::PreciseTimer);
    connect(frame_timer_, &QTimer::timeout, this, [this] { FrameCame(); });
}

Tsp_XYPlot::~Tsp_XYPlot() {
    for (auto& s : series_)
        if (s) s->plot_ = nullptr;
    for (auto& m : markers_)
        if (m) m->plot_ = nullptr;
}

Tsp_XYDataSeries* Tsp_XYPlot::Series(int index) const {
    return index >= 0 && index < series_.size() ? series_[index].data() : nullptr;
}

Tsp_PlotMarker* Tsp_XYPlot::Marker(int index) const {
    return index >= 0 && index < markers_.size() ? markers_[index].data() : nullptr;
}

void Tsp_XYPlot::AttachSeries(Tsp_XYDataSeries* s) {
    series_.append(s);
    draw_order_.append(s);
    Invalidate();
}

void Tsp_XYPlot::DetachSeries(Tsp_XYDataSeries* s) {
    series_.removeAll(s);
    draw_order_.removeAll(s);
    Invalidate();
}

void Tsp_XYPlot::AttachMarker(Tsp_PlotMarker* m) {
    markers_.append(m);
    Invalidate();
}

void Tsp_XYPlot::DetachMarker(Tsp_PlotMarker* m) {
    markers_.removeAll(m);
    Invalidate();
}

void Tsp_XYPlot::SeriesToFront(Tsp_XYDataSeries* s) {
    draw_order_.removeAll(s);
    draw_order_.append(s);
    Invalidate();
}

QList<Tsp_XYDataSeries*> Tsp_XYPlot::SeriesOn(const Tsp_Axis* axis) const {
    QList<Tsp_XYDataSeries*> out;
    for (const auto& s : series_)
        if (s && s->Active() && (s->XAxis() == axis || s->YAxis() == axis)) out << s.data();
    return out;
}

bool Tsp_XYPlot::AxisInUse(const Tsp_Axis* axis) const {
    if (!SeriesOn(axis).isEmpty()) return true;
    for (const auto& m : markers_)
        if (m && m->Visible() && m->DrawnAgainst() == axis) return true;
    return false;
}

void Tsp_XYPlot::SetFieldColor(const QColor& c) {
    field_color_ = c;
    Invalidate();
}

void Tsp_XYPlot::SetBorderStyle(int style) {
    border_ = style;
    Invalidate();
}

void Tsp_XYPlot::Invalidate() {
    cache_valid_ = false;
    appended_.clear();
    moved_axes_ = 0;
    field_valid_ = false;
    RequestPaint(rect());
}

void Tsp_XYPlot::AxisMoved(const Tsp_Axis* axis) {
    // A cache laid together from layers, or one not drawn yet, is drawn anew whole.
    if (!cache_valid_ || layered_ || (want_layers_ && CanLayer()) ||
        cache_.size() != size() * devicePixelRatioF()) {
        Invalidate();
        return;
    }
    // New labels may be wider or narrower: the field then moves, and everything with it.
    field_valid_ = false;
    const QRect field = FieldRect();
    if (field != cache_field_) {
        Invalidate();
        return;
    }
    moved_axes_ |= 1 << axis->Kind();
    // What the program draws over the plot after each paint is drawn over the whole of it.
    QRect area = field.adjusted(-1, -1, 1, 1);
    for (const QRect& side : MovedSides(field, moved_axes_)) area |= side;
    RequestPaint(OnDrawEnd ? rect() : area);
}

QList<QRect> Tsp_XYPlot::MovedSides(const QRect& field, int axes) const {
    const QRect all = rect();
    QList<QRect> sides;
    if (axes & (1 << Tsp_Axis::akLeft)) sides << QRect(0, 0, field.left(), all.height());
    if (axes & (1 << Tsp_Axis::akRight))
        sides << QRect(field.right() + 1, 0, all.width() - field.right() - 1, all.height());
    if (axes & (1 << Tsp_Axis::akBottom))
        sides << QRect(0, field.bottom() + 1, all.width(), all.height() - field.bottom() - 1);
    if (axes & (1 << Tsp_Axis::akTop)) sides << QRect(0, 0, all.width(), field.top());
    for (QRect& side : sides) side &= all;
    return sides;
}

bool Tsp_XYPlot::IsShowing() const {
    // A minimised MDI window hides its contents; a window above this one (a maximised one) leaves it
    // no region to paint.
    return isVisible() && !visibleRegion().isEmpty();
}

int Tsp_XYPlot::FrameMs() const {
    if (FrameInterval > 0) return FrameInterval;
    const QScreen* s = screen();
    const qreal hz = s && s->refreshRate() > 1 ? s->refreshRate() : 60;
    return std::max(1, static_cast<int>(1000 / hz));
}

int Tsp_XYPlot::GapMs() const {
    const int frame = FrameMs();
    return paced_frame_ms_ > frame && !PersonInput::Within(paced_frame_ms_) ? paced_frame_ms_ : frame;
}

void Tsp_XYPlot::RequestPaint(const QRect& region) {
    dirty_ |= region;
    if (dirty_.isEmpty()) return;
    // A paint already asked for takes this region along; whether the plot can be seen is asked when
    // the frame comes (that costs more than most changes), save for a hidden plot (a flag).
    if (frame_timer_->isActive()) {
        // A person's action waits for a frame at most, not for the pace of what comes.
        if (paced_frame_ms_ > 0 && frame_timer_->remainingTime() > FrameMs() &&
            PersonInput::Within(paced_frame_ms_))
            frame_timer_->start(FrameMs());
        return;
    }
    if (!isVisible()) {
        cache_valid_ = false;
        dirty_ = QRect();
        return;
    }
    // One request a frame: what changes meanwhile joins the next one.
    const int gap = GapMs();
    const qint64 since = last_request_.isValid() ? last_request_.elapsed() : gap;
    if (since < gap) {
        frame_timer_->start(static_cast<int>(gap - since));
        if (!WaitingPlots().contains(this)) WaitingPlots().append(this);
        return;
    }
    PaintNow();
}

void Tsp_XYPlot::FrameCame() {
    // The plots whose frames come within a quarter of a frame are asked along: the window paints them
    // in one pass and puts them on the screen once, and their frames come together from then on.
    QList<QPointer<Tsp_XYPlot>>& waiting = WaitingPlots();
    QList<QPointer<Tsp_XYPlot>> due{this};
    for (const QPointer<Tsp_XYPlot>& plot : std::as_const(waiting))
        if (plot && plot != this && plot->frame_timer_->isActive() &&
            plot->frame_timer_->remainingTime() <= FrameMs() / 4) {
            plot->frame_timer_->stop();
            due.append(plot);
        }
    waiting.removeIf(
        [](const QPointer<Tsp_XYPlot>& plot) { return !plot || !plot->frame_timer_->isActive(); });
    for (const QPointer<Tsp_XYPlot>& plot : due)
        if (plot) plot->PaintNow();
}

QList<QPointer<Tsp_XYPlot>>& Tsp_XYPlot::WaitingPlots() {
    static QList<QPointer<Tsp_XYPlot>> plots;
    return plots;
}

void Tsp_XYPlot::PaintNow() {
    if (dirty_.isEmpty()) return;
    if (!isVisible()) {
        cache_valid_ = false;
        dirty_ = QRect();
        return;
    }
    // Unseen (hidden, or covered), the plot paints nothing: its cache is drawn anew in the paint that
    // shows it again.
    if (!IsShowing()) {
        cache_valid_ = false;
        dirty_ = QRect();
        return;
    }
    last_request_.start();
    update(dirty_);
    dirty_ = QRect();
}

void Tsp_XYPlot::Repaint() {
    cache_valid_ = false;
    field_valid_ = false;
    repaint();
}

QImage Tsp_XYPlot::GrabBitmap() {
    cache_valid_ = false;
    field_valid_ = false;
    return grab().toImage();
}

void Tsp_XYPlot::CopyToClipboard() {
    QApplication::clipboard()->setImage(GrabBitmap());
}

void Tsp_XYPlot::AssignSettings(const Tsp_XYPlot& s) {
    for (int k = 0; k < 4; ++k) axes_[k]->AssignSettings(*s.axes_[k]);
    zoom_ = s.zoom_;
    pan_ = s.pan_;
    zoom_keys_ = s.zoom_keys_;
    pan_keys_ = s.pan_keys_;
    pan_cursor_ = s.pan_cursor_;
    field_color_ = s.field_color_;
    border_ = s.border_;
    tag_ = s.tag_;
    setFont(s.font());
    setPalette(s.palette());
    setGeometry(s.geometry());
    setSizePolicy(s.sizePolicy());
    setMinimumSize(s.minimumSize());
    setMaximumSize(s.maximumSize());
    OnAxisZoom = s.OnAxisZoom;
    OnDblClick = s.OnDblClick;
    OnMouseUp = s.OnMouseUp;
    OnMouseMove = s.OnMouseMove;
    OnDrawEnd = s.OnDrawEnd;
    Invalidate();
}

int Tsp_XYPlot::TextWidth(const QFontMetrics& fm, const QString& text) const {
    // Shaping a label costs more than the rest of its drawing, and an axis shows the same few labels
    // redraw after redraw: the label cache gives the width, from the layout it then draws from.
    return labels_.Width(font(), fm, text);
}

int Tsp_XYPlot::LabelsExtent(const Tsp_Axis* axis, const QFontMetrics& fm) const {
    const QStringList labels = axis->Ticks().Labels;
    LabelsExtentMemo& memo = labels_extent_[axis->Kind()];
    if (memo.width >= 0 && memo.labels == labels) return memo.width;
    int w = 0;
    for (const QString& label : labels) w = std::max(w, TextWidth(fm, label));
    memo = {labels, w};
    return w;
}

int Tsp_XYPlot::AxisSpace(const Tsp_Axis* axis) const {
    const bool main = axis->Kind() == Tsp_Axis::akLeft || axis->Kind() == Tsp_Axis::akBottom;
    if (!main && !AxisInUse(axis)) return axis->Margin();
    const QFontMetrics fm = fontMetrics();
    int space = axis->TicksLines() ? kTick : 0;
    if (!axis->NoTicksLabel()) {
        if (axis->IsHorizontal()) {
            space += kGap + fm.height();
        } else {
            space += kGap + LabelsExtent(axis, fm);
        }
    }
    if (!axis->ShownCaption().isEmpty()) space += kGap + fm.height();
    return std::max(space + kGap, axis->Margin());
}

QRect Tsp_XYPlot::FieldRect() const {
    // kept until something that can move it changes (every change invalidates the plot)
    if (!field_valid_) {
        field_ = ComputeFieldRect();
        field_valid_ = true;
    }
    return field_;
}

QRect Tsp_XYPlot::CaptionRect(const Tsp_Axis* axis) const {
    const Tsp_Axis::TAxisKind kind = axis->Kind();
    const bool main = kind == Tsp_Axis::akLeft || kind == Tsp_Axis::akBottom;
    if (axis->ShownCaption().isEmpty() || (!main && !AxisInUse(axis))) return QRect();
    return CaptionBox(axis, FieldRect(), fontMetrics());
}

QRect Tsp_XYPlot::CaptionBox(const Tsp_Axis* axis, const QRect& field, const QFontMetrics& fm) const {
    const int tick = axis->TicksLines() ? kTick : 0;
    int labelsExtent = 0;  // the caption stands clear of every tick's label, as AxisSpace makes room
    if (!axis->NoTicksLabel()) labelsExtent = LabelsExtent(axis, fm);
    const int labels = axis->NoTicksLabel() ? 0 : (axis->IsHorizontal() ? fm.height() : labelsExtent) + kGap;
    const int cw = TextWidth(fm, axis->ShownCaption());
    switch (axis->Kind()) {
        case Tsp_Axis::akBottom:
            return QRect(field.center().x() - cw / 2, field.bottom() + 1 + tick + kGap + labels, cw, fm.height());
        case Tsp_Axis::akTop:
            return QRect(field.center().x() - cw / 2, field.top() - 1 - tick - kGap - labels - fm.height(), cw,
                         fm.height());
        case Tsp_Axis::akLeft:
            return QRect(field.left() - 1 - tick - kGap - labels - fm.height(), field.center().y() + cw / 2 - cw,
                         fm.height(), cw);
        case Tsp_Axis::akRight:
            return QRect(field.right() + 1 + tick + kGap + labels, field.center().y() + cw / 2 - cw, fm.height(),
                         cw);
    }
    return QRect();
}

QSize Tsp_XYPlot::minimumSizeHint() const {
    const QFontMetrics fm = fontMetrics();
    const int frame = border_ == bsNone ? 0 : (border_ == bsGutter ? 2 : 1);
    auto captionLength = [&](const Tsp_Axis* axis) {
        const bool main = axis == LeftAxis() || axis == BottomAxis();
        return axis->ShownCaption().isEmpty() || (!main && !AxisInUse(axis))
                   ? 0
                   : TextWidth(fm, axis->ShownCaption());
    };
    const int top = std::max(AxisSpace(TopAxis()), fm.height() / 2 + 2);
    const int bottom = std::max(AxisSpace(BottomAxis()), fm.height() / 2 + 2);
    // two labels' lines and the gap between them
    const int fieldHeight =
        std::max({2 * fm.height() + kGap, captionLength(LeftAxis()), captionLength(RightAxis())}) + 2;
    const int fieldWidth = std::max({captionLength(BottomAxis()), captionLength(TopAxis()), 2 * fm.height()}) + 2;
    return QSize(2 * frame + AxisSpace(LeftAxis()) + AxisSpace(RightAxis()) + fieldWidth,
                 2 * frame + top + bottom + fieldHeight)
        .expandedTo(QWidget::minimumSizeHint());
}

QRect Tsp_XYPlot::ComputeFieldRect() const {
    const QFontMetrics fm = fontMetrics();
    const int frame = border_ == bsNone ? 0 : (border_ == bsGutter ? 2 : 1);
    int left = AxisSpace(LeftAxis()), bottom = AxisSpace(BottomAxis());
    int right = AxisSpace(RightAxis()), top = AxisSpace(TopAxis());
    // room for the half labels that stick out at the ends of the axes
    top = std::max(top, fm.height() / 2 + 2);
    bottom = std::max(bottom, fm.height() / 2 + 2);
    if (!BottomAxis()->NoTicksLabel()) {
        const Tsp_Axis::TTicks ticks = BottomAxis()->Ticks();
        if (!ticks.Labels.isEmpty()) right = std::max(right, TextWidth(fm, ticks.Labels.last()) / 2 + 2);
    }
    QRect r(frame + left, frame + top, width() - 2 * frame - left - right,
            height() - 2 * frame - top - bottom);
    if (r.width() < 2) r.setWidth(2);
    if (r.height() < 2) r.setHeight(2);
    return r;
}

void Tsp_XYPlot::DrawGrid(QPainter& p, const Tsp_Axis* axis, const QRect& field) const {
    const TLineAttr g = axis->GridAttr();
    if (!g.Visible) return;
    const QPen pen(g.Color, std::max(1, g.Width), g.Style);
    const Tsp_Axis::Map map = axis->Mapping(field);
    const bool vertical = axis->IsHorizontal();  // a horizontal axis stands its grid lines upright
    QList<int> at;
    for (double v : axis->Ticks().Values) {
        const double px = std::round(map(v));
        if (vertical ? px <= field.left() || px >= field.right() : px <= field.top() || px >= field.bottom())
            continue;
        at << static_cast<int>(px);
    }
    const QLineF first =
        vertical ? QLineF(0, field.top(), 0, field.bottom()) : QLineF(field.left(), 0, field.right(), 0);
    // A dotted or dashed line is stroked dash by dash. The lines of one axis have one length and start
    // their dashes alike, so with an opaque pen of one pixel and no scaling the line is stroked once onto
    // a clear strip and the strip laid where each line goes: its pixels are those of each line stroked.
    const bool once = at.size() > 1 && g.Style != Qt::SolidLine && pen.width() == 1 &&
                      g.Color.alpha() == 255 && p.transform().isIdentity() &&
                      !p.testRenderHint(QPainter::Antialiasing);
    p.setPen(pen);  // left to what draws next, as the lines leave it
    if (!once) {
        for (int px : at) p.drawLine(first.translated(vertical ? QPointF(px, 0) : QPointF(0, px)));
        return;
    }
    constexpr int m = 2;  // room around the line: what the stroke reaches past its ends
    const QSize size =
        vertical ? QSize(1 + 2 * m, field.height() + 2 * m) : QSize(field.width() + 2 * m, 1 + 2 * m);
    // the strip's pixel (m, m) lies on the line's start
    const QPoint origin = vertical ? QPoint(-m, field.top() - m) : QPoint(field.left() - m, -m);
    GridStrip& strip = grid_strips_[vertical ? 1 : 0];
    if (strip.image.size() != size || strip.pen != pen) {
        // A field of the same size strokes the same strip: it is kept until the field or the pen changes.
        strip.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        strip.image.fill(Qt::transparent);
        strip.pen = pen;
        {
            QPainter sp(&strip.image);
            sp.setPen(pen);
            sp.drawLine(first.translated(-origin));
        }
        // Its pixels either opaque or clear, as a pen of one colour leaves them without antialiasing:
        // laid over an image, it sets the opaque ones and leaves the rest, so those are set straight
        // into the image's pixels, row by row from the first opaque one to the last.
        strip.rows.clear();
        strip.opaque = true;
        for (int y = 0; y < size.height() && strip.opaque; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(strip.image.constScanLine(y));
            int first = -1, last = -1;
            for (int x = 0; x < size.width(); ++x) {
                const int alpha = qAlpha(row[x]);
                if (alpha != 0 && alpha != 255) strip.opaque = false;
                if (alpha != 255) continue;
                if (first < 0) first = x;
                last = x;
            }
            if (first >= 0) strip.rows.push_back({y, first, last});
        }
    }
    QRect clip;
    QImage* image = strip.opaque ? WideLineRaster::ImageUnder(p, clip) : nullptr;
    if (!image) {
        for (int px : at) p.drawImage(origin + (vertical ? QPoint(px, 0) : QPoint(0, px)), strip.image);
        return;
    }
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const uchar* stripBits = strip.image.constBits();
    const qsizetype stripStride = strip.image.bytesPerLine();
    for (int px : at) {
        const QPoint o = origin + (vertical ? QPoint(px, 0) : QPoint(0, px));
        for (const GridStrip::Row& r : strip.rows) {
            const int y = o.y() + r.y;
            if (y < clip.top() || y > clip.bottom()) continue;
            const int x0 = std::max(o.x() + r.first, clip.left());
            const int x1 = std::min(o.x() + r.last, clip.right());
            // an opaque pixel is never 0 (its alpha is all ones), a clear one always is
            const auto* from = reinterpret_cast<const quint32*>(stripBits + qsizetype(r.y) * stripStride);
            auto* to = reinterpret_cast<quint32*>(bits + qsizetype(y) * stride);
            for (int x = x0; x <= x1; ++x) {
                const quint32 pixel = from[x - o.x()];
                to[x] = pixel != 0 ? pixel : to[x];
            }
        }
    }
}

QList<Tsp_XYPlot::TTickLabel> Tsp_XYPlot::TickLabels(const Tsp_Axis* axis) const {
    return TickLabels(axis, FieldRect());
}

QList<Tsp_XYPlot::TTickLabel> Tsp_XYPlot::TickLabels(const Tsp_Axis* axis, const QRect& field) const {
    QList<TTickLabel> labels;
    const Tsp_Axis::TAxisKind kind = axis->Kind();
    const bool main = kind == Tsp_Axis::akLeft || kind == Tsp_Axis::akBottom;
    if (axis->NoTicksLabel() || (!main && !AxisInUse(axis))) return labels;
    const Tsp_Axis::Map map = axis->Mapping(field);
    const Tsp_Axis::TTicks ticks = axis->Ticks();
    // A plot redrawn many times a second mostly places the same labels as the redraw before.
    TickLabelsMemo& memo = tick_labels_[kind];
    if (memo.valid && memo.field == field && memo.pixel0 == map.pixel0 && memo.value0 == map.value0 &&
        memo.scale == map.scale && memo.ticksLines == axis->TicksLines() &&
        memo.equalDivisions == axis->EqualDivisions() && memo.values == ticks.Values &&
        memo.labels == ticks.Labels)
        return memo.placed;
    labels = PlaceTickLabels(axis, field, map, ticks);
    memo = {true,
            field,
            map.pixel0,
            map.value0,
            map.scale,
            axis->TicksLines(),
            axis->EqualDivisions(),
            ticks.Values,
            ticks.Labels,
            labels};
    return labels;
}

QList<Tsp_XYPlot::TTickLabel> Tsp_XYPlot::PlaceTickLabels(const Tsp_Axis* axis, const QRect& field,
                                                          const Tsp_Axis::Map& map,
                                                          const Tsp_Axis::TTicks& ticks) const {
    QList<TTickLabel> labels;
    const Tsp_Axis::TAxisKind kind = axis->Kind();
    const QFontMetrics fm = fontMetrics();
    const int tick = axis->TicksLines() ? kTick : 0;
    QList<qint64> steps;  // each tick's number of steps from zero (its index with equal divisions)
    const double step = ticks.Values.size() > 1 ? ticks.Values[1] - ticks.Values[0] : 0;
    for (qsizetype i = 0; i < ticks.Values.size(); ++i) {
        const int px = static_cast<int>(std::lround(map(ticks.Values[i])));
        const QString& text = ticks.Labels[i];
        const int tw = TextWidth(fm, text);
        QRect r;
        switch (kind) {
            case Tsp_Axis::akLeft:
                r = QRect(field.left() - 1 - tick - kGap - tw, px - fm.height() / 2, tw, fm.height());
                break;
            case Tsp_Axis::akRight:
                r = QRect(field.right() + 1 + tick + kGap, px - fm.height() / 2, tw, fm.height());
                break;
            case Tsp_Axis::akBottom:
                r = QRect(px - tw / 2, field.bottom() + 1 + tick + kGap, tw, fm.height());
                break;
            case Tsp_Axis::akTop:
                r = QRect(px - tw / 2, field.top() - 1 - tick - kGap - fm.height(), tw, fm.height());
                break;
        }
        labels.append({text, r});
        steps.append(axis->EqualDivisions() || step <= 0 ? i : std::llround(ticks.Values[i] / step));
    }
    // Labels that would overlap: every k-th tick keeps its label, k as small as leaves a gap between
    // them; the ticks labelled are the multiples of k steps, so that zero keeps its label.
    const int gap = axis->IsHorizontal() ? fm.averageCharWidth() : 0;
    auto apart = [&](const QRect& a, const QRect& b) { return !a.adjusted(-gap, 0, gap, 0).intersects(b); };
    for (qint64 k = 1; k <= labels.size(); ++k) {
        QList<TTickLabel> kept;
        for (qsizetype i = 0; i < labels.size(); ++i)
            if (steps[i] % k == 0) kept.append(labels[i]);
        bool fits = true;
        for (qsizetype i = 1; i < kept.size() && fits; ++i) fits = apart(kept[i - 1].Rect, kept[i].Rect);
        if (fits) return kept;
    }
    return labels.mid(0, 1);
}

void Tsp_XYPlot::DrawAxis(QPainter& p, const Tsp_Axis* axis, const QRect& field) const {
    const Tsp_Axis::TAxisKind kind = axis->Kind();
    const bool main = kind == Tsp_Axis::akLeft || kind == Tsp_Axis::akBottom;
    // the right and top axes show labels and caption only while something is drawn against them
    if (!main && !AxisInUse(axis)) return;
    const QFontMetrics fm = fontMetrics();
    const Tsp_Axis::Map map = axis->Mapping(field);
    p.setPen(palette().color(QPalette::WindowText));
    const int tick = axis->TicksLines() ? kTick : 0;
    // Drawn through a clip (one side of the plot drawn anew), a tick mark or a label that lies wholly
    // outside it leaves no pixel there and is passed over; a glyph reaches at most a line's height
    // past its box, a tick mark of one pixel a pixel past its ends.
    const QRectF clip = p.hasClipping() ? p.clipBoundingRect() : QRectF();
    // the marks go to the painter together: each is stroked on its own, as drawLine strokes it
    QVarLengthArray<QLine, 32> marks;
    if (tick)
        for (double v : axis->Ticks().Values) {
            const int px = static_cast<int>(std::lround(map(v)));
            QLine mark;
            switch (kind) {
                case Tsp_Axis::akLeft:
                    mark = QLine(field.left() - tick - 1, px, field.left() - 1, px);
                    break;
                case Tsp_Axis::akRight:
                    mark = QLine(field.right() + 1, px, field.right() + 1 + tick, px);
                    break;
                case Tsp_Axis::akBottom:
                    mark = QLine(px, field.bottom() + 1, px, field.bottom() + 1 + tick);
                    break;
                case Tsp_Axis::akTop:
                    mark = QLine(px, field.top() - 1 - tick, px, field.top() - 1);
                    break;
            }
            if (clip.isNull() ||
                clip.intersects(QRectF(QRect(mark.p1(), mark.p2()).normalized()).adjusted(-1, -1, 1, 1)))
                marks.append(mark);
        }
    if (!marks.isEmpty()) p.drawLines(marks.constData(), int(marks.size()));
    const int reach = fm.height();
    const QList<TTickLabel> labels = TickLabels(axis, field);
    QList<TextRunCache::Placed> drawn;
    drawn.reserve(labels.size());
    for (const TTickLabel& label : labels)
        if (clip.isNull() || clip.intersects(QRectF(label.Rect.adjusted(-reach, -reach, reach, reach))))
            drawn.append({QPoint(label.Rect.left(), label.Rect.top() + fm.ascent()), label.Text});
    labels_.DrawAll(p, drawn, palette().color(QPalette::Window));
    if (axis->ShownCaption().isEmpty()) return;
    // Placed as CaptionRect tells; passed over, as a label is, where it lies wholly outside the clip.
    const QRect box = CaptionBox(axis, field, fm);
    if (!clip.isNull() && !clip.intersects(QRectF(box.adjusted(-reach, -reach, reach, reach)))) return;
    const QString caption = axis->ShownCaption();
    DrawCaption(p, axis, box, caption, [&] {
        if (axis->IsHorizontal()) {
            labels_.Draw(p, box.left(), box.top() + fm.ascent(), caption);
            return;
        }
        // A standing caption reads upwards from the box's bottom.
        p.save();
        p.translate(box.left() + fm.ascent(), box.bottom() + 1);
        p.rotate(-90);
        labels_.Draw(p, 0, 0, caption);
        p.restore();
    });
}

void Tsp_XYPlot::DrawCaption(QPainter& p, const Tsp_Axis* axis, const QRect& box, const QString& caption,
                             const std::function<void()>& draw) const {
    // Drawn straight into an image of 32-bit pixels without alpha, on the plot's background.
    QRect area;
    QImage* image = PlainPixels::ImageUnder(p, area);
    const QColor background = palette().color(QPalette::Window);
    if (!image || background.alpha() != 255) {
        draw();
        return;
    }
    const quint32 plain = background.rgb() | 0xff000000u;
    auto showsBackground = [&](const QRect& r) { return PlainPixels::Shows(*image, r, plain); };
    // The caption drawn on the plain background gives the same pixels each time it stands in the same
    // box, in the same font and colours: they are kept from its drawing and set again while every
    // pixel its glyphs may reach shows the background.
    KeptCaption& kept = kept_captions_[axis->Kind()];
    const QRgb pen = p.pen().color().rgba();
    if (!kept.pixels.empty() && kept.text == caption && kept.box == box && kept.pen == pen &&
        kept.background == plain && kept.font == p.font() && area.contains(kept.pixelsAt) &&
        showsBackground(kept.pixelsAt)) {
        PlainPixels::Put(*image, kept.pixelsAt, kept.pixels, kept.pixelsAt);
        return;
    }
    // Drawn where its box and three pixels round it show the background, its pixels are kept: those
    // it changed and two pixels more all round, where they lie inside that.
    const QRect around = box.adjusted(-3, -3, 3, 3);
    const bool plainAround = area.contains(around) && showsBackground(around);
    draw();
    kept.pixels.clear();
    if (!plainAround) return;
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image->constScanLine(y));
        for (int x = around.left(); x <= around.right(); ++x)
            if (row[x] != plain) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (left > right) return;
    const QRect keep = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-2, -2, 2, 2);
    if (!around.contains(keep)) return;
    kept.text = caption;
    kept.box = box;
    kept.pen = pen;
    kept.background = plain;
    kept.font = p.font();
    kept.pixelsAt = keep;
    kept.pixels = PlainPixels::Take(*image, keep);
}

void Tsp_XYPlot::DrawMarkers(QPainter& p, const QRect& field, bool afterSeries) const {
    for (const auto& m : markers_) {
        if (!m || !m->Visible()) continue;
        if ((m->WhenDraw() == Tsp_PlotMarker::wdAfterSeries) != afterSeries) continue;
        m->Draw(p, field);
    }
}

void Tsp_XYPlot::RenderCache() {
    // the series are drawn whole, with the points appended since the last paint
    appended_.clear();
    if (moved_axes_ != 0 && RenderMoved()) return;
    const qreal dpr = devicePixelRatioF();
    // The image is kept while the plot keeps its size: its memory is already touched. Every pixel of
    // it is opaque, so it is kept without an alpha channel: laid onto the window it is then copied row
    // by row, where an image with one is blended, and a large one in pieces on threads of their own.
    if (cache_.size() != size() * dpr || cache_.devicePixelRatio() != dpr) {
        cache_ = QImage(size() * dpr, QImage::Format_RGB32);
        cache_.setDevicePixelRatio(dpr);
    }
    cache_.fill(palette().color(QPalette::Window));
    QPainter p(&cache_);
    p.setFont(font());
    const QRect field = FieldRect();
    p.fillRect(field, field_color_);
    for (Tsp_Axis* a : axes_) DrawGrid(p, a, field);
    DrawMarkers(p, field, false);
    layered_ = want_layers_ && CanLayer();
    layers_dirty_ = QRect();
    if (layered_) {
        p.end();
        // kept from one redraw to the next like the cache: fresh memory costs a fault per page
        if (base_.size() != cache_.size() || base_.format() != cache_.format() ||
            base_.bytesPerLine() != cache_.bytesPerLine())
            base_ = QImage(cache_.size(), cache_.format());
        std::memcpy(base_.bits(), cache_.constBits(), size_t(cache_.sizeInBytes()));
        base_.setDevicePixelRatio(dpr);
        p.begin(&cache_);
        p.setFont(font());
        qsizetype k = 0;
        for (const auto& s : draw_order_) {
            if (!s || !s->Active() || s->Count() == 0) continue;
            if (k == layers_.size()) layers_.append(Layer{});
            Layer& layer = layers_[k++];
            layer.series = s;
            layer.pending = -1;
            if (layer.image.size() != cache_.size()) {
                layer.image = QImage(cache_.size(), QImage::Format_ARGB32_Premultiplied);
                layer.image.setDevicePixelRatio(dpr);
            }
            layer.image.fill(Qt::transparent);
            {
                QPainter lp(&layer.image);
                lp.setFont(font());
                s->Draw(lp, field);
            }
            p.drawImage(0, 0, layer.image);
        }
        layers_.resize(k);
    } else {
        base_ = QImage();
        layers_.clear();
        for (const auto& s : draw_order_)
            if (s) s->Draw(p, field);
    }
    DrawMarkers(p, field, true);
    DrawFrame(p, field);
    cache_valid_ = true;
    moved_axes_ = 0;
    cache_field_ = field;
}

void Tsp_XYPlot::DrawFrame(QPainter& p, const QRect& field) const {
    const QRectF clip = p.hasClipping() ? p.clipBoundingRect() : QRectF();
    QRect area;
    QImage* image = WideLineRaster::ImageUnder(p, area);
    Outline(p, field.adjusted(-1, -1, 0, 0), palette().color(QPalette::WindowText), clip, image, area);
    for (Tsp_Axis* a : axes_) DrawAxis(p, a, field);
    if (border_ == bsFlat) {
        Outline(p, rect().adjusted(0, 0, -1, -1), palette().color(QPalette::Mid), clip, image, area);
    } else if (border_ == bsGutter) {
        Outline(p, rect().adjusted(0, 0, -1, -1), palette().color(QPalette::Dark), clip, image, area);
        Outline(p, rect().adjusted(1, 1, -2, -2), palette().color(QPalette::Light), clip, image, area);
    }
}

bool Tsp_XYPlot::RenderMoved() {
    const qreal dpr = devicePixelRatioF();
    const QRect field = FieldRect();
    if (!cache_valid_ || layered_ || (want_layers_ && CanLayer()) || cache_.size() != size() * dpr ||
        cache_.devicePixelRatio() != dpr || field != cache_field_)
        return false;
    // A grid line of one pixel stays inside the field, but for its ends on the outline drawn over it.
    for (const Tsp_Axis* a : axes_)
        if (a->GridAttr().Visible && a->GridAttr().Width > 1) return false;
    // The field is drawn as a whole redraw draws it: what is drawn inside it is clipped to it.
    QPainter p(&cache_);
    p.setFont(font());
    p.setClipRect(field);
    p.fillRect(field, field_color_);
    for (Tsp_Axis* a : axes_) DrawGrid(p, a, field);
    DrawMarkers(p, field, false);
    for (const auto& s : draw_order_)
        if (s) s->Draw(p, field);
    DrawMarkers(p, field, true);
    // The sides of the moved axes, each as a whole redraw draws it (only the frame reaches them).
    for (const QRect& side : MovedSides(field, moved_axes_)) {
        p.setClipRect(side);
        p.fillRect(side, palette().color(QPalette::Window));
        DrawFrame(p, field);
    }
    cache_valid_ = true;
    moved_axes_ = 0;
    return true;
}

void Tsp_XYPlot::SeriesAppended(Tsp_XYDataSeries* s, int from) {
    const Tsp_Axis *xa = s->XAxis(), *ya = s->YAxis();
    const bool autoAxes = xa->AutoMin() || xa->AutoMax() || ya->AutoMin() || ya->AutoMax();
    bool markersOver = false;
    for (const auto& m : markers_)
        if (m && m->Visible() && m->WhenDraw() == Tsp_PlotMarker::wdAfterSeries) markersOver = true;
    bool seriesOver = false;
    for (qsizetype i = draw_order_.indexOf(s) + 1; i > 0 && i < draw_order_.size(); ++i)
        if (draw_order_[i] && draw_order_[i]->Active() && draw_order_[i]->Count() > 0) seriesOver = true;
    Layer* layer = nullptr;
    if (layered_)
        for (Layer& l : layers_)
            if (l.series == s) layer = &l;
    // New segments go onto the cache only where nothing is drawn over them, or onto the series' own
    // layer; a series under others gets layers with the next full redraw.
    if (seriesOver && !layered_ && !markersOver) want_layers_ = true;
    const bool direct = !layered_ && !seriesOver;
    // A batch of more points than the field has columns is reduced to its columns either way, as a
    // redraw reduces the line; the redraw then gives the very pixels of the whole line.
    const int n = s->Count();
    if (!cache_valid_ || autoAxes || markersOver || (!direct && !layer) ||
        cache_.size() != size() * devicePixelRatioF() || n - from > std::max(1, FieldRect().width())) {
        Invalidate();
        return;
    }
    // An axis moved: the paint asked for draws the whole field anew, these points with it.
    if (moved_axes_ != 0) return;
    // Whether the plot can be seen is asked once, by the paint these points ask for: an unseen plot
    // then forgets its cache, drawn anew whole once it shows.
    const QRect field = FieldRect();
    if (direct) {
        // Drawn onto the cache by the paint, together with the points that come meanwhile: an axis
        // that moves before it draws the whole field anew, and these points need not be drawn twice.
        // Together they are one batch, drawn whole anew where it outgrows the field's columns.
        Appended* waiting = nullptr;
        for (Appended& a : appended_)
            if (a.series == s) waiting = &a;
        if (!waiting) {
            appended_.append({s, from});
        } else if (from < waiting->from) {
            waiting->from = from;
        }
        const int batch = n - (waiting ? waiting->from : from);
        if (batch > std::max(1, field.width())) {
            Invalidate();
            return;
        }
    } else if (layer->pending < 0 || from < layer->pending) {
        layer->pending = from;
    }
    const Tsp_Axis::Map mx = xa->Mapping(field), my = ya->Mapping(field);
    // The appended points and the one before them as they were added, as DrawAppended joins them.
    double left = std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left;
    for (int i = std::max(0, from - 1); i < n; ++i) {
        const double x = mx(s->Points().X(i)), y = my(s->Points().Y(i));
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const QRectF dirty =
        left <= right ? QRectF(QPointF(left, top), QPointF(right + 0.001, bottom + 0.001)) : QRectF();
    const int pad = 16 + s->DrawReach();
    const QRect r = dirty.toAlignedRect().adjusted(-pad, -pad, pad, pad).intersected(field);
    if (!direct) layers_dirty_ |= r;
    if (!r.isEmpty()) RequestPaint(r);
}

bool Tsp_XYPlot::CanLayer() const {
    for (const auto& s : draw_order_)
        if (s && s->Active() && s->Count() > 0 && !s->DrawsOpaque()) return false;
    return true;
}

void Tsp_XYPlot::DrawPendingAppends() {
    if (!layered_ || layers_dirty_.isEmpty()) return;
    const QRect field = FieldRect();
    for (Layer& l : layers_) {
        if (l.pending < 0 || !l.series) continue;
        QPainter lp(&l.image);
        lp.setFont(font());
        l.series->DrawAppended(lp, field, l.pending);
        l.pending = -1;
    }
    // Opaque pixels replace what is under them and clear ones leave it: laid over each other in
    // drawing order, the layers give the pixels of the series drawn one over another.
    const QRect r = layers_dirty_;
    layers_dirty_ = QRect();
    const qreal dpr = cache_.devicePixelRatio();
    const QRectF source(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
    QPainter p(&cache_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(r), base_, source);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const Layer& l : layers_) p.drawImage(QRectF(r), l.image, source);
}

void Tsp_XYPlot::DrawAppendsOnCache() {
    if (appended_.isEmpty()) return;
    const QRect field = FieldRect();
    QPainter p(&cache_);
    // in drawing order, as a redraw draws them
    for (const auto& s : draw_order_)
        for (const Appended& a : std::as_const(appended_))
            if (s && a.series == s) s->DrawAppended(p, field, a.from);
    appended_.clear();
}

void Tsp_XYPlot::paintEvent(QPaintEvent* e) {
    if (!cache_valid_ || moved_axes_ != 0 || cache_.size() != size() * devicePixelRatioF()) {
        RenderCache();
    } else {
        DrawAppendsOnCache();
        DrawPendingAppends();
    }
    QPainter p(this);
    // Where the plot is partly covered (a button over it, another window) the region to paint is no
    // rectangle, and the raster engine lays an image through such a clip span by span, waking threads
    // to share the spans. Each rectangle of the region is copied on its own instead.
    for (const QRect& r : e->region()) {
        p.setClipRect(r);
        p.drawImage(0, 0, cache_);
    }
    p.setClipping(false);
    painted_since_shown_ = true;
    if (OnDrawEnd) {
        p.setFont(font());
        TCanvas canvas(p);
        canvas.Font = font();
        OnDrawEnd(this, canvas);
    }
    if (gesture_ == gsZoom && !band_.isEmpty()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(band_);
    }
}

void Tsp_XYPlot::showEvent(QShowEvent* e) {
    painted_since_shown_ = false;
    QWidget::showEvent(e);
}

bool Tsp_XYPlot::Drawn() const {
    return isVisible() && painted_since_shown_ && cache_valid_ && moved_axes_ == 0 && dirty_.isEmpty() &&
           !frame_timer_->isActive() && appended_.isEmpty() && layers_dirty_.isEmpty();
}

void Tsp_XYPlot::resizeEvent(QResizeEvent*) {
    cache_valid_ = false;
    field_valid_ = false;
}

void Tsp_XYPlot::changeEvent(QEvent* e) {
    // the font or what it is measured on may have changed
    labels_.Clear();
    for (KeptCaption& kept : kept_captions_) kept.pixels.clear();
    for (TickLabelsMemo& memo : tick_labels_) memo.valid = false;
    for (LabelsExtentMemo& memo : labels_extent_) memo.width = -1;
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange ||
        e->type() == QEvent::PaletteChange)
        Invalidate();
    if (e->type() == QEvent::LanguageChange) {
        // the axes' captions are shown in the new language: their room and their text
        updateGeometry();
        Invalidate();
    }
    QWidget::changeEvent(e);
}

bool Tsp_XYPlot::HasKeys(TShiftState held, TShiftState keys) const {
    return (held & keys) == keys;
}

bool Tsp_XYPlot::AxisAllowed(TZoomPanDirection d, const Tsp_Axis* axis) const {
    if (d == zpdBoth) return true;
    if (d == zpdHorizontal) return axis->IsHorizontal();
    if (d == zpdVertical) return !axis->IsHorizontal();
    return false;
}

void Tsp_XYPlot::mousePressEvent(QMouseEvent* e) {
    const TShiftState mods = e->modifiers();
    press_ = e->position().toPoint();
    band_ = QRect();
    if (e->button() == Qt::LeftButton && zoom_ != zpdNone && HasKeys(mods, zoom_keys_) &&
        (pan_keys_ == Qt::NoModifier || !HasKeys(mods, pan_keys_) || zoom_keys_ != Qt::NoModifier)) {
        gesture_ = gsZoom;
        return;
    }
    const bool panGesture = pan_keys_ != Qt::NoModifier
                                ? e->button() == Qt::LeftButton && HasKeys(mods, pan_keys_)
                                : e->button() == Qt::MiddleButton;
    if (pan_ != zpdNone && panGesture) {
        gesture_ = gsPan;
        setCursor(pan_cursor_);
        // the travel is measured on the axes as they were at the press: a moving field (wider
        // labels) must not add drift
        const QRect field = FieldRect();
        for (int k = 0; k < 4; ++k)
            pan_start_[k] = {axes_[k]->Min(), axes_[k]->Max(), axes_[k]->Mapping(field)};
    }
}

void Tsp_XYPlot::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (gesture_ == gsZoom) {
        band_ = QRect(press_, pos).normalized();
        update();
    } else if (gesture_ == gsPan) {
        // shift every allowed axis by the mouse's travel since the press
        for (int k = 0; k < 4; ++k) {
            Tsp_Axis* a = axes_[k];
            if (!AxisAllowed(pan_, a)) continue;
            const PanStart& s = pan_start_[k];
            const double from = a->IsHorizontal() ? press_.x() : press_.y();
            const double to = a->IsHorizontal() ? pos.x() : pos.y();
            const double dv = s.map.Value(from) - s.map.Value(to);
            a->SetAutoMin(false);
            a->SetAutoMax(false);
            a->SetMinMax(s.min + dv, s.max + dv);
        }
    }
    if (OnMouseMove) OnMouseMove(this, e->modifiers(), pos.x(), pos.y());
}

void Tsp_XYPlot::ZoomToRect(const QRect& r) {
    struct Change {
        Tsp_Axis* axis;
        double min, max;
    };
    QList<Change> changes;
    for (Tsp_Axis::TAxisKind k : {Tsp_Axis::akLeft, Tsp_Axis::akBottom, Tsp_Axis::akRight, Tsp_Axis::akTop}) {
        Tsp_Axis* a = axes_[k];
        if (!AxisAllowed(zoom_, a)) continue;
        // all ranges are taken before any axis changes: a changed axis can move the field
        if (a->IsHorizontal())
            changes.append({a, a->ValueFromPixel(r.left()), a->ValueFromPixel(r.right())});
        else
            changes.append({a, a->ValueFromPixel(r.bottom()), a->ValueFromPixel(r.top())});
    }
    for (const Change& c : changes) {
        bool canZoom = true;
        if (OnAxisZoom) OnAxisZoom(c.axis, canZoom);
        if (!canZoom) continue;
        // a zoomed axis shows the chosen range, not the data's extent
        c.axis->SetAutoMin(false);
        c.axis->SetAutoMax(false);
        c.axis->SetMinMax(c.min, c.max);
    }
}

void Tsp_XYPlot::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (gesture_ == gsZoom) {
        gesture_ = gsNone;
        const QRect r = QRect(press_, pos).normalized();
        band_ = QRect();
        const bool wide = r.width() >= kMinDrag, tall = r.height() >= kMinDrag;
        const bool enough = zoom_ == zpdHorizontal ? wide : zoom_ == zpdVertical ? tall : wide && tall;
        update();
        if (enough) {
            ZoomToRect(r);
            return;
        }
    } else if (gesture_ == gsPan) {
        gesture_ = gsNone;
        unsetCursor();
        return;
    }
    if (OnMouseUp) OnMouseUp(this, e->button(), e->modifiers(), pos.x(), pos.y());
}

void Tsp_XYPlot::mouseDoubleClickEvent(QMouseEvent*) {
    if (OnDblClick) OnDblClick(this);
}
