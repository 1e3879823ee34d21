#include "Tsp_XYDataSeries.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "StringTable.h"
#include "Tsp_XYPlot.h"

struct Tsp_XYDataSeries::XYThinning {
    // what the thinning was made for
    QRect field;
    Tsp_Axis::Map mx{}, my{};
    int margin = 0;
    uint64_t edits = 0;
    // the corners so far, without the line's end, and the pass's state after the points seen
    int64_t seen = 0;
    QPolygonF line;
    std::vector<uint8_t> corners;
    int cols = 0;
    int outside = 0;
    bool pending = false, any = false;
    double pendingX = 0, pendingY = 0, lastX = 0, lastY = 0;
    int lastIx = -1, lastIy = -1;
    int minIx = INT_MAX, maxIx = INT_MIN, minIy = INT_MAX, maxIy = INT_MIN;

    bool MadeFor(const QRect& f, const Tsp_Axis::Map& x, const Tsp_Axis::Map& y, int m, uint64_t e) const {
        auto same = [](const Tsp_Axis::Map& a, const Tsp_Axis::Map& b) {
            return a.pixel0 == b.pixel0 && a.value0 == b.value0 && a.scale == b.scale;
        };
        return field == f && same(mx, x) && same(my, y) && margin == m && edits == e;
    }
};

struct Tsp_XYDataSeries::ColumnMemo {
    // what the columns were walked for
    int left = 0, width = 0;
    Tsp_Axis::Map mx{};
    int64_t from = -1;
    uint64_t edits = 0, clears = 0;
    bool walked = false;  // asked for twice: the columns are kept
    // the line's first point, then each column's corners, in data units
    double startX = 0, startY = 0;
    std::vector<QPointF> corners;
    struct Column {
        int first = 0, count = 0;   // its corners
        double yMin = 0, yMax = 0;  // their least and greatest Y
        bool finite = true;         // every corner a number
    };
    std::vector<Column> columns;
    // every kBlock columns kept, as one: beyond one side of the field, they are passed at once
    static constexpr size_t kBlock = 16;
    std::vector<Column> blocks;
    int next = 0;    // the next column to walk
    int64_t at = 0;  // its first point
};

struct Tsp_XYDataSeries::ColumnWalk {
    bool held = false;  // a state is held
    // the next column and its first point, the stretch state and the row of the corner added last
    int c = 0;
    int64_t i = 0;
    bool beyond = false;
    int stretch = 8;
    double lastY = 0;
    // the sink's state and the corners it held
    int outside = 0;
    bool pending = false;
    double heldX = 0, heldY = 0;
    qsizetype corners = 0;
};

qint64 Tsp_XYDataSeries::changes_ = 0;

Tsp_XYDataSeries::Tsp_XYDataSeries(QObject* owner) : QObject(owner) {
    ++changes_;
}

Tsp_XYDataSeries::~Tsp_XYDataSeries() {
    ++changes_;
    if (plot_) plot_->DetachSeries(this);
}

void Tsp_XYDataSeries::SetPlot(Tsp_XYPlot* plot) {
    if (plot == plot_) return;
    ++changes_;
    if (plot_) plot_->DetachSeries(this);
    plot_ = plot;
    if (plot_) plot_->AttachSeries(this);
}

void Tsp_XYDataSeries::SetXAxis(Tsp_Axis::TAxisKind bottomOrTop) {
    x_axis_ = bottomOrTop == Tsp_Axis::akTop ? Tsp_Axis::akTop : Tsp_Axis::akBottom;
    if (plot_) plot_->Invalidate();
}

void Tsp_XYDataSeries::SetYAxis(Tsp_Axis::TAxisKind leftOrRight) {
    y_axis_ = leftOrRight == Tsp_Axis::akRight ? Tsp_Axis::akRight : Tsp_Axis::akLeft;
    if (plot_) plot_->Invalidate();
}

Tsp_Axis* Tsp_XYDataSeries::XAxis() const {
    return plot_ ? plot_->Axis(x_axis_) : nullptr;
}
Tsp_Axis* Tsp_XYDataSeries::YAxis() const {
    return plot_ ? plot_->Axis(y_axis_) : nullptr;
}

void Tsp_XYDataSeries::SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    if (plot_) plot_->Invalidate();
}

void Tsp_XYDataSeries::SetLegend(const QString& text) {
    SetLegend(QList<LegendPart>{OwnText(text)});
}

void Tsp_XYDataSeries::SetWrittenLegend(const QString& text) {
    SetLegend(QList<LegendPart>{WrittenText(text)});
}

Tsp_XYDataSeries::LegendPart Tsp_XYDataSeries::CaptionOf(const Tsp_Axis* axis) {
    if (!axis) return {};
    return {axis->Caption(), !axis->CaptionAsWritten()};
}

void Tsp_XYDataSeries::SetLegend(const QList<LegendPart>& parts) {
    QList<LegendPart> kept;
    for (const LegendPart& part : parts)
        if (!part.Text.isEmpty()) kept << part;
    if (kept == legend_parts_) return;
    legend_parts_ = kept;
    legend_.clear();
    for (const LegendPart& part : kept) legend_ += part.Text;
    shown_valid_ = false;
    Changed();
}

QString Tsp_XYDataSeries::ShownLegend() const {
    const unsigned generation = StrGeneration();
    if (!shown_valid_ || generation != shown_generation_) {
        shown_legend_.clear();
        for (const LegendPart& part : legend_parts_)
            shown_legend_ += part.Own ? Tsp_Axis::ShownCaptionOf(part.Text) : part.Text;
        shown_generation_ = generation;
        shown_valid_ = true;
    }
    return shown_legend_;
}

void Tsp_XYDataSeries::SetLineAttr(const TLineAttr& a) {
    line_ = a;
    Changed();
}

double Tsp_XYDataSeries::X(int index) const {
    return index >= 0 && index < points_.Count() ? points_.X(Stored(index)) : 0.0;
}

double Tsp_XYDataSeries::Y(int index) const {
    return index >= 0 && index < points_.Count() ? points_.Y(Stored(index)) : 0.0;
}

void Tsp_XYDataSeries::AddXY(double x, double y) {
    points_.Append(x, y);
    if (lock_ == 0) Changed();
}

void Tsp_XYDataSeries::QuickAddXY(double x, double y) {
    points_.Append(x, y);
    if (lock_ > 0 || !plot_ || !active_) return;
    plot_->SeriesAppended(this, Count() - 1);
}

void Tsp_XYDataSeries::ReplaceXY(int index, double x, double y) {
    if (index < 0 || index >= points_.Count()) return;
    const int64_t stored = Stored(index);
    const Replaced old{stored, points_.X(stored), points_.Y(stored)};
    points_.Replace(stored, x, y);
    ++edits_;
    replaced_[edits_ % kKeptReplaced] = {edits_, old};
    Changed();
}

bool Tsp_XYDataSeries::ReplacedSince(uint64_t edits, std::vector<Replaced>& out) const {
    out.clear();
    if (edits > edits_ || edits_ - edits > kKeptReplaced) return false;
    for (uint64_t e = edits + 1; e <= edits_; ++e) {
        // (a deletion or an emptying leaves an older edit, or none, in its place)
        const KeptReplaced& kept = replaced_[e % kKeptReplaced];
        if (kept.Edit != e) return false;
        out.push_back(kept.Point);
    }
    return true;
}

void Tsp_XYDataSeries::DeletePoint(int index) {
    if (index < 0 || index >= points_.Count()) return;
    points_.Delete(Stored(index));
    ++edits_;
    Changed();
}

void Tsp_XYDataSeries::Clear() {
    points_.Clear();
    read_order_.reset();
    ++edits_;
    ++clears_;
    thinning_.reset();
    columns_.reset();
    Changed();
}

void Tsp_XYDataSeries::SetCapacity(int points) {
    points_.Reserve(points);
}

bool Tsp_XYDataSeries::GetXRange(double& min, double& max) const {
    return points_.XRange(min, max);
}

bool Tsp_XYDataSeries::GetYRange(double& min, double& max) const {
    return points_.YRange(0, points_.Count(), min, max);
}

void Tsp_XYDataSeries::SetLockInvalidate(bool lock) {
    if (lock) {
        if (lock_++ == 0) {
            lockedCount_ = Count();
            lockedChange_ = false;
        }
        return;
    }
    if (lock_ == 0 || --lock_ > 0 || !plot_) return;
    if (lockedChange_ || Count() < lockedCount_)
        plot_->Invalidate();
    else if (Count() > lockedCount_ && active_)
        plot_->SeriesAppended(this, lockedCount_);
}

void Tsp_XYDataSeries::BringToFront() {
    if (plot_) plot_->SeriesToFront(this);
}

void Tsp_XYDataSeries::Changed() {
    if (lock_ > 0)
        lockedChange_ = true;
    else if (plot_)
        plot_->Invalidate();
}

void Tsp_XYDataSeries::AssignSeriesSettings(const Tsp_XYDataSeries& s) {
    x_axis_ = s.x_axis_;
    y_axis_ = s.y_axis_;
    active_ = s.active_;
    legend_ = s.legend_;
    legend_parts_ = s.legend_parts_;
    shown_valid_ = false;
    tag_ = s.tag_;
    line_ = s.line_;
    OnDrawCustomPoint = s.OnDrawCustomPoint;
    OnCustomPointsPass = s.OnCustomPointsPass;
    CustomPointsReachOut = s.CustomPointsReachOut;
    SetPlot(s.plot_);
    Changed();
}

void Tsp_XYDataSeries::VisibleRange(int64_t& from, int64_t& to) const {
    const int64_t n = points_.Count();
    if (!points_.XGrows()) {
        from = 0;
        to = n;
        return;
    }
    double xmin, xmax;
    XAxis()->DrawRange(xmin, xmax);
    from = std::max<int64_t>(0, points_.LowerBoundX(xmin) - 1);
    to = std::min(n, points_.UpperBoundX(xmax) + 1);
}

namespace {
// Far-away pixels are pulled in so the raster engine never sees huge coordinates.
inline double Tame(double p) {
    return std::clamp(p, -1e6, 1e6);
}

// Collects the pixels of a polyline, dropping repeats and pulling far-away points in.
struct PolylineOut {
    QPolygonF& out;
    void Add(double px, double py) {
        if (!std::isfinite(px) || !std::isfinite(py)) return;
        const QPointF p(Tame(px), Tame(py));
        if (out.isEmpty() || out.constLast() != p) out.append(p);
    }
};

}  // namespace

// The corners of a time line as they are found, in order. A run of points beyond one side of the
// field (beyond the pen's reach) keeps only its first and last point: the segments between them lie
// beyond that side, and so does the one segment that replaces them, while the round joins at both
// ends stay where they were. The field shows the same pixels, and a line that has climbed far off the
// field costs two corners instead of all its points.
struct Tsp_XYDataSeries::CornerSink {
    QPolygonF& line;
    QRectF bounds;  // the field grown by the pen's reach
    int outside = 0;
    bool pending = false;
    double heldX = 0, heldY = 0;
    void Add(double px, double py) {
        if (!std::isfinite(px) || !std::isfinite(py)) return;
        const int code = (px < bounds.left() ? 1 : 0) | (px > bounds.right() ? 2 : 0) |
                         (py < bounds.top() ? 4 : 0) | (py > bounds.bottom() ? 8 : 0);
        if (code & outside) {
            outside &= code;
            pending = true;
            heldX = px;
            heldY = py;
            return;
        }
        Flush();
        outside = code;
        PolylineOut{line}.Add(px, py);
    }
    void Flush() {
        if (pending) PolylineOut{line}.Add(heldX, heldY);
        pending = false;
    }
};

// Each pixel column of a dense stretch of a solid line keeps its first point, its least and greatest Y
// in the order they come, and its last point: the line enters and leaves the column where it did, and its
// segments there cover the same span, so a column gives the pixels of all its points but for the
// odd fringe pixel where an inner point stood a fraction of a pixel aside. Columns of four points or
// fewer keep them all. The corners are bounded by the field's width, whatever the points behind it.
void Tsp_XYDataSeries::AddColumns(CornerSink& out, const QRect& field, int64_t from, int64_t to, bool dense,
                                  ColumnWalk* walk) const {
    // (a walk that goes on keeps the state it went on from until it reaches a later one)
    const bool resumed = walk && walk->held;
    if (walk && !resumed) walk->held = false;
    if (from >= to) return;
    const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
    double lastY = 0;  // the pixel row of the point added last
    auto addAt = [&](int64_t i, double y) {
        lastY = my(y);
        out.Add(mx(points_.X(i)), lastY);
    };
    auto add = [&](int64_t i) { addAt(i, points_.Y(i)); };
    // A dashed line's dashes are laid along its length, so a column walked up and down three times
    // costs three times the dashes over the same pixels; there the column goes once between its
    // extremes, the nearer one first.
    const bool dashed = line_.Style != Qt::SolidLine;
    const int width = std::max(1, field.width());
    if (!dense && to - from <= kSparse * int64_t(width)) {
        for (int64_t i = from; i < to; ++i) add(i);
        return;
    }
    const int64_t last = to - 1;
    int64_t i = from + 1;
    int first = 0;
    // Once a column lies beyond one side of the field, the columns after it are tried in growing
    // stretches: a stretch beyond the same side gives only its first and last point, as the sink
    // would keep of it, for the cost of one look at the summaries.
    bool beyond = false;
    int stretch = 8;
    if (resumed) {
        out.line.resize(walk->corners);
        out.outside = walk->outside;
        out.pending = walk->pending;
        out.heldX = walk->heldX;
        out.heldY = walk->heldY;
        lastY = walk->lastY;
        i = walk->i;
        first = walk->c;
        beyond = walk->beyond;
        stretch = walk->stretch;
    } else {
        // the points just outside the field keep the line's ends
        add(from);
        // The columns before the one the points start in hold none of them: the walk starts a column
        // before it (a column c takes the points up to field.left() + c + 0.5).
        const double start = i < last ? mx(points_.X(i)) - field.left() - 0.5 : 0;
        if (std::isfinite(start) && start > 1)
            first = int(std::min<double>(width - 1, std::floor(start) - 1));
    }
    // A column (or stretch) whose look-ups found its end before the last point holds the same points
    // however many come after it; so do the ones before it, until a look-up reaches the last point.
    bool settled = walk != nullptr;
    auto keep = [&](int next) {
        if (!settled) return;
        *walk = ColumnWalk{true,        next,        i,         beyond,    stretch,        lastY,
                           out.outside, out.pending, out.heldX, out.heldY, out.line.size()};
    };
    auto offRows = [&](double lo, double hi) {
        const double p = my(lo), q = my(hi);
        return std::max(p, q) < out.bounds.top() || std::min(p, q) > out.bounds.bottom();
    };
    auto offField = [&](int64_t a, int64_t b) {
        double lo, hi;
        return points_.YRange(a, b, lo, hi) && offRows(lo, hi);
    };
    for (int c = first; c < width && i < last; ++c) {
        // a stretch stops short of the last column, and is cut to what is left before it
        const int span = std::min(stretch, width - 2 - c);
        if (beyond && span >= 8) {
            const int64_t far = points_.UpperBoundX(mx.Value(field.left() + c + span + 0.5), i, last);
            settled = settled && far < last;
            if (far - i > 4 * span && offField(i, far)) {
                add(i);
                add(far - 1);
                i = far;
                c += span;
                stretch = span * 2;
                keep(c + 1);
                continue;
            }
            stretch = 8;
        }
        const double right = mx.Value(field.left() + c + 0.5);
        const int64_t end = c == width - 1 ? last : points_.UpperBoundX(right, i, last);
        settled = settled && end < last;
        if (end <= i) continue;
        // the column after next most likely ends as far on as this one does: its look-ups there
        // find their memory fetched meanwhile
        points_.Prefetch(end + 2 * (end - i));
        beyond = false;
        if (end - i <= 4) {
            for (int64_t k = i; k < end; ++k) add(k);
        } else {
            int64_t lo, hi;
            double yLo, yHi;
            ColumnExtremes(i, end, lo, hi, yLo, yHi);
            // In a long column an extreme's corner stands at the first point of the summary entry
            // that holds it, an entry of at most a 64th of the column's points: for points evenly
            // spread, less than a 64th of a pixel from its own X, finer than the raster engine
            // places a corner. Finding the point itself would read memory far apart, level by level.
            beyond = lo >= 0 && hi >= 0 && offRows(yLo, yHi);
            if (dashed) {
                if (lo >= 0 && hi >= 0) {
                    const bool loFirst = std::fabs(my(yLo) - lastY) <= std::fabs(my(yHi) - lastY);
                    addAt(loFirst ? lo : hi, loFirst ? yLo : yHi);
                    addAt(loFirst ? hi : lo, loFirst ? yHi : yLo);
                }
            } else {
                add(i);
                if (lo >= 0 && hi >= 0) {
                    addAt(std::min(lo, hi), lo < hi ? yLo : yHi);
                    addAt(std::max(lo, hi), lo < hi ? yHi : yLo);
                }
                add(end - 1);
            }
        }
        i = end;
        keep(c + 1);
    }
    add(last);
}

void Tsp_XYDataSeries::ColumnExtremes(int64_t i, int64_t end, int64_t& lo, int64_t& hi, double& yLo,
                                      double& yHi) const {
    lo = hi = -1;
    yLo = yHi = 0;
    if (end - i <= 64) {
        // a short column is cheaper to scan than to look up
        for (int64_t k = i; k < end; ++k) {
            const double y = points_.Y(k);
            if (std::isnan(y)) continue;
            if (lo < 0 || y < yLo) lo = k, yLo = y;
            if (hi < 0 || y > yHi) hi = k, yHi = y;
        }
    } else if (!points_.YExtremes(i, end, lo, hi, yLo, yHi, std::max<int64_t>(1, (end - i) / 64))) {
        lo = hi = -1;
    }
}

bool Tsp_XYDataSeries::AddKeptColumns(CornerSink& out, const QRect& field, int64_t from, int64_t to) const {
    // (the dense walk of a solid line: AddColumns's, but for its stretches beyond one side of the
    // field, which the mapping of the kept corners takes instead)
    const int width = std::max(1, field.width());
    if (line_.Style != Qt::SolidLine || to - from <= kSparse * int64_t(width) || from + 2 >= to) return false;
    const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
    if (!columns_ || columns_->left != field.left() || columns_->width != width ||
        columns_->mx.pixel0 != mx.pixel0 || columns_->mx.value0 != mx.value0 ||
        columns_->mx.scale != mx.scale || columns_->from != from || columns_->edits != edits_ ||
        columns_->clears != clears_ || columns_->at > to - 1) {
        // A mapping drawn once (an X axis that moves on at every redraw) is not worth keeping.
        columns_ = std::make_unique<ColumnMemo>();
        ColumnMemo& m = *columns_;
        m.left = field.left();
        m.width = width;
        m.mx = mx;
        m.from = from;
        m.edits = edits_;
        m.clears = clears_;
        return false;
    }
    ColumnMemo& m = *columns_;
    const int64_t last = to - 1;
    if (!m.walked) {
        m.walked = true;
        m.startX = points_.X(from);
        m.startY = points_.Y(from);
        // The columns before the one the points start in hold none of them: the walk starts a
        // column before it (a column c takes the points up to field.left() + c + 0.5).
        const double start = mx(points_.X(from + 1)) - field.left() - 0.5;
        m.next =
            std::isfinite(start) && start > 1 ? int(std::min<double>(width - 1, std::floor(start) - 1)) : 0;
        m.at = from + 1;
    }
    // The corners of column c, its points [i, end), as AddColumns takes them.
    std::vector<QPointF> corners;
    auto walk = [&](int64_t i, int64_t end, std::vector<QPointF>& to) {
        auto add = [&](int64_t k) { to.emplace_back(points_.X(k), points_.Y(k)); };
        if (end - i <= 4) {
            for (int64_t k = i; k < end; ++k) add(k);
            return;
        }
        int64_t lo, hi;
        double yLo, yHi;
        ColumnExtremes(i, end, lo, hi, yLo, yHi);
        add(i);
        if (lo >= 0 && hi >= 0) {
            to.emplace_back(points_.X(std::min(lo, hi)), lo < hi ? yLo : yHi);
            to.emplace_back(points_.X(std::max(lo, hi)), lo < hi ? yHi : yLo);
        }
        add(end - 1);
    };
    // The columns whose points are all in (a point after them lies beyond their right edge) are
    // walked once and kept.
    while (m.next < width - 1 && m.at < last) {
        const int c = m.next;
        const int64_t end = points_.UpperBoundX(mx.Value(field.left() + c + 0.5), m.at, last);
        if (end >= last) break;
        // as in AddColumns: the look-ups of the column after next find their memory fetched meanwhile
        points_.Prefetch(end + 2 * (end - m.at));
        ColumnMemo::Column column;
        column.first = int(m.corners.size());
        if (end > m.at) {
            walk(m.at, end, m.corners);
            column.count = int(m.corners.size()) - column.first;
            column.yMin = std::numeric_limits<double>::infinity();
            column.yMax = -column.yMin;
            for (int k = column.first; k < column.first + column.count; ++k) {
                const QPointF& p = m.corners[size_t(k)];
                if (!std::isfinite(p.x()) || !std::isfinite(p.y())) column.finite = false;
                column.yMin = std::min(column.yMin, p.y());
                column.yMax = std::max(column.yMax, p.y());
            }
            m.columns.push_back(column);
            if (m.columns.size() % ColumnMemo::kBlock == 0) {
                ColumnMemo::Column block = m.columns[m.columns.size() - ColumnMemo::kBlock];
                for (size_t k = m.columns.size() - ColumnMemo::kBlock + 1; k < m.columns.size(); ++k) {
                    const ColumnMemo::Column& c = m.columns[k];
                    block.count += c.count;
                    block.yMin = std::min(block.yMin, c.yMin);
                    block.yMax = std::max(block.yMax, c.yMax);
                    block.finite = block.finite && c.finite;
                }
                m.blocks.push_back(block);
            }
        }
        m.at = end;
        ++m.next;
    }
    // The kept corners mapped: a column wholly beyond one side of the field (beyond the pen's reach)
    // leaves the sink as its points one by one would, holding its last corner.
    out.Add(mx(m.startX), my(m.startY));
    const QRectF& bounds = out.bounds;
    auto passed = [&](const ColumnMemo::Column& column) {
        if (!column.finite || column.count < 2) return false;
        const double a = my(column.yMin), b = my(column.yMax);
        const int code = std::max(a, b) < bounds.top() ? 4 : std::min(a, b) > bounds.bottom() ? 8 : 0;
        if (code == 0) return false;
        const QPointF* p = m.corners.data() + column.first;
        const double x0 = mx(p[0].x()), x1 = mx(p[column.count - 1].x());
        if (x0 < bounds.left() || x1 > bounds.right()) return false;
        out.Add(x0, my(p[0].y()));
        out.outside = code;
        out.pending = true;
        out.heldX = x1;
        out.heldY = my(p[column.count - 1].y());
        return true;
    };
    for (size_t k = 0; k < m.columns.size();) {
        const size_t block = k / ColumnMemo::kBlock;
        if (k % ColumnMemo::kBlock == 0 && block < m.blocks.size() && passed(m.blocks[block])) {
            k += ColumnMemo::kBlock;
            continue;
        }
        const ColumnMemo::Column& column = m.columns[k++];
        if (passed(column)) continue;
        const QPointF* p = m.corners.data() + column.first;
        for (int c = 0; c < column.count; ++c) out.Add(mx(p[c].x()), my(p[c].y()));
    }
    // The columns whose points are not all in yet, as AddColumns walks them.
    int64_t i = m.at;
    for (int c = m.next; c < width && i < last; ++c) {
        const int64_t end =
            c == width - 1 ? last : points_.UpperBoundX(mx.Value(field.left() + c + 0.5), i, last);
        if (end <= i) continue;
        corners.clear();
        walk(i, end, corners);
        for (const QPointF& p : corners) out.Add(mx(p.x()), my(p.y()));
        i = end;
    }
    out.Add(mx(points_.X(last)), my(points_.Y(last)));
    return true;
}

QPolygonF Tsp_XYDataSeries::ReducedPolyline(const QRect& field) const {
    QPolygonF line;
    if (!plot_ || points_.Count() == 0) return line;
    const int64_t n = points_.Count();
    const int width = std::max(1, field.width());
    const int reach = std::max(1, line_.Width) + 2;
    CornerSink out{line, QRectF(field).adjusted(-reach, -reach, reach, reach)};

    if (points_.XGrows()) {
        int64_t from, to;
        VisibleRange(from, to);
        // The corners go into the buffer of the redraw before, which the painter has let go of by
        // now: its memory is already touched. At most four corners a column, and the ends.
        QPolygonF& corners = corners_;
        corners.clear();
        corners.reserve(qsizetype(std::clamp<int64_t>(to - from, 0, 4 * int64_t(width) + 8)));
        CornerSink sink{corners, out.bounds};
        // A line asked whether it passes through boxes keeps the corners of a new X mapping's walk
        // for them: a legend box asks right after the redraw.
        ColumnWalk walk;
        if (!AddKeptColumns(sink, field, from, to))
            AddColumns(sink, field, from, to, false, boxMemo_ ? &walk : nullptr);
        sink.Flush();
        if (walk.held) KeepForBoxes(field, from, corners, walk);
        return corners;
    }

    // A few steps back in X (a late sample): each run of growing X is decimated on its own, from its
    // summaries, while that costs less than visiting every point.
    std::vector<int64_t> steps;
    if (points_.XBackStepIndices(steps) && int64_t(steps.size() + 1) * 8 * width < n) {
        double xmin, xmax;
        XAxis()->DrawRange(xmin, xmax);
        const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
        steps.push_back(n);
        int64_t a = 0;
        for (int64_t b : steps) {
            // the run's own ends join it to its neighbours; what lies between them off the field
            // stays off the field
            out.Add(mx(points_.X(a)), my(points_.Y(a)));
            const int64_t from = std::max(a, points_.LowerBoundX(xmin, a, b) - 1);
            const int64_t to = std::min(b, points_.UpperBoundX(xmax, a, b) + 1);
            AddColumns(out, field, from, to);
            out.Add(mx(points_.X(b - 1)), my(points_.Y(b - 1)));
            a = b;
        }
        out.Flush();
        return line;
    }
    XYPolyline(line, field);
    return line;
}

QPolygonF Tsp_XYDataSeries::AppendedPolyline(const QRect& field, int from) const {
    QPolygonF line;
    const int64_t n = points_.Count();
    const int64_t first = std::max(0, from - 1);
    if (!plot_ || first >= n) return line;
    const int reach = std::max(1, line_.Width) + 2;
    CornerSink out{line, QRectF(field).adjusted(-reach, -reach, reach, reach)};
    if (points_.XGrows()) {
        int64_t visibleFrom, visibleTo;
        VisibleRange(visibleFrom, visibleTo);
        // The appended points are taken as a redraw takes them: column by column where the line
        // shown has more points than the field has columns.
        const bool dense = visibleTo - visibleFrom > kSparse * int64_t(std::max(1, field.width()));
        AddColumns(out, field, std::max(first, visibleFrom), std::min(n, visibleTo), dense);
    } else {
        const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
        for (int64_t i = first; i < n; ++i) out.Add(mx(points_.X(i)), my(points_.Y(i)));
    }
    out.Flush();
    return line;
}

// X goes back and forth: every point is visited once (a redraw for the same field and axes goes on
// from the first point the last one had not seen). Points in the pixel of the point before are
// merged; a run of points beyond one side of the field keeps only its first and last point (the line
// between them cannot cross the field); and once a cell of kCell x kCell pixels holds kCap corners,
// further points in it are dropped unless they widen the line's extent. A crowded cell is crossed by
// many segments either way; sparse cells, and so every lone extreme, keep all their points.
void Tsp_XYDataSeries::XYPolyline(QPolygonF& line, const QRect& field) const {
    const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
    const int margin = std::max(1, line_.Width) + 2;
    // pixels relative to the top left of the field with its margin
    const double x0 = field.left() - margin, y0 = field.top() - margin;
    const double w = field.width() + 2 * margin, h = field.height() + 2 * margin;
    if (!thinning_ || !thinning_->MadeFor(field, mx, my, margin, edits_) || thinning_->seen > points_.Count()) {
        thinning_ = std::make_unique<XYThinning>();
        XYThinning& t = *thinning_;
        t.field = field;
        t.mx = mx;
        t.my = my;
        t.margin = margin;
        t.edits = edits_;
        t.cols = int(w) / kCell + 1;
        t.corners.assign(size_t(t.cols) * size_t(int(h) / kCell + 1), 0);
    }
    XYThinning& t = *thinning_;
    PolylineOut out{t.line};
    points_.ForEachPoint(t.seen, [&](double x, double y) {
        const double px = mx(x) - x0, py = my(y) - y0;
        if (!std::isfinite(px) || !std::isfinite(py)) return;
        t.lastX = px;
        t.lastY = py;
        t.any = true;
        const int code = (px < 0 ? 1 : 0) | (px >= w ? 2 : 0) | (py < 0 ? 4 : 0) | (py >= h ? 8 : 0);
        if (code != 0) {
            if (t.outside & code) {
                t.outside &= code;
                t.pending = true;
                t.pendingX = px;
                t.pendingY = py;
                return;
            }
            if (t.pending) out.Add(t.pendingX + x0, t.pendingY + y0);
            t.pending = false;
            t.outside = code;
            out.Add(px + x0, py + y0);
            t.lastIx = -1;
            return;
        }
        if (t.pending) out.Add(t.pendingX + x0, t.pendingY + y0);
        t.pending = false;
        t.outside = 0;
        const int ix = int(px), iy = int(py);  // inside, so truncation is the pixel
        if (ix == t.lastIx && iy == t.lastIy) return;
        t.lastIx = ix;
        t.lastIy = iy;
        uint8_t& held = t.corners[size_t(iy / kCell) * t.cols + ix / kCell];
        if (held >= kCap) {
            if (ix >= t.minIx && ix <= t.maxIx && iy >= t.minIy && iy <= t.maxIy) return;
        } else {
            ++held;
        }
        t.minIx = std::min(t.minIx, ix);
        t.maxIx = std::max(t.maxIx, ix);
        t.minIy = std::min(t.minIy, iy);
        t.maxIy = std::max(t.maxIy, iy);
        out.Add(px + x0, py + y0);
    });
    t.seen = points_.Count();
    line = t.line;
    PolylineOut end{line};
    if (t.pending) end.Add(t.pendingX + x0, t.pendingY + y0);
    if (t.any) end.Add(t.lastX + x0, t.lastY + y0);  // the line ends where its data ends
}

void Tsp_XYDataSeries::DrawLastSegment(QPainter& painter, const QRect& field) const {
    Draw(painter, field);
}

void Tsp_XYDataSeries::DrawAppended(QPainter& painter, const QRect& field, int) const {
    Draw(painter, field);
}

bool Tsp_XYDataSeries::DrawsOpaque() const {
    return !DrawsCustomPoints() && (!line_.Visible || line_.Color.alpha() == 255);
}

struct Tsp_XYDataSeries::BoxMemo {
    QRect field;
    Tsp_Axis::Map mx, my;
    double xmin = 0, xmax = 0;
    int64_t count = 0;
    uint64_t edits = 0, clears = 0;
    int width = 0;
    Qt::PenStyle style = Qt::SolidLine;
    QPolygonF line;
    // a time line's first point drawn and where its walk goes on
    int64_t from = -1;
    ColumnWalk walk;
    // The box of each run of kRun corners and of the corner before them, so that a box far from a
    // run is passed without looking at its segments.
    static constexpr qsizetype kRun = 64;
    struct Run {
        double left, top, right, bottom;
    };
    std::vector<Run> runs;

    bool MadeLike(const BoxMemo& o) const {
        auto same = [](const Tsp_Axis::Map& a, const Tsp_Axis::Map& b) {
            return a.pixel0 == b.pixel0 && a.value0 == b.value0 && a.scale == b.scale;
        };
        return field == o.field && same(mx, o.mx) && same(my, o.my) && xmin == o.xmin && xmax == o.xmax &&
               edits == o.edits && clears == o.clears && width == o.width && style == o.style;
    }
    // The runs anew from the one that holds the corner at index changed on.
    void SumUp(qsizetype changed) {
        const qsizetype n = line.size();
        runs.resize(size_t(std::min(changed, n) / kRun));
        for (qsizetype k = qsizetype(runs.size()) * kRun; k < n; k += kRun) {
            const QPointF* p = line.constData();
            Run r{p[k].x(), p[k].y(), p[k].x(), p[k].y()};
            for (qsizetype i = std::max<qsizetype>(0, k - 1), end = std::min(n, k + kRun); i < end; ++i) {
                r.left = std::min(r.left, p[i].x());
                r.right = std::max(r.right, p[i].x());
                r.top = std::min(r.top, p[i].y());
                r.bottom = std::max(r.bottom, p[i].y());
            }
            runs.push_back(r);
        }
    }
    // Whether a run's corners, or its segments (as PassesThrough pads them), may meet the rectangle.
    bool RunMeets(size_t k, const QRectF& near) const {
        const Run& r = runs[k];
        return near.intersects(
            QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).adjusted(-0.5, -0.5, 0.5, 0.5));
    }
};

Tsp_XYDataSeries::BoxMemo Tsp_XYDataSeries::BoxKeys(const QRect& field) const {
    // (everything the reduction reads: the field, both mappings, the X range drawn, the points and the
    // pen's width and style)
    BoxMemo m;
    m.field = field;
    m.mx = XAxis()->Mapping(field);
    m.my = YAxis()->Mapping(field);
    XAxis()->DrawRange(m.xmin, m.xmax);
    m.count = points_.Count();
    m.edits = edits_;
    m.clears = clears_;
    m.width = line_.Width;
    m.style = line_.Style;
    return m;
}

void Tsp_XYDataSeries::KeepForBoxes(const QRect& field, int64_t from, const QPolygonF& line,
                                    const ColumnWalk& walk) const {
    auto m = std::make_unique<BoxMemo>(BoxKeys(field));
    m->line = line;
    m->from = from;
    m->walk = walk;
    m->SumUp(0);
    boxMemo_ = std::move(m);
}

const Tsp_XYDataSeries::BoxMemo& Tsp_XYDataSeries::ReducedForBoxes(const QRect& field) const {
    BoxMemo keys = BoxKeys(field);
    BoxMemo* m = boxMemo_.get();
    const int64_t n = points_.Count();
    const bool made = m && m->MadeLike(keys);
    if (made && m->count == n) return *m;
    if (!plot_ || n == 0 || !points_.XGrows()) {
        keys.line = ReducedPolyline(field);
        keys.SumUp(0);
        boxMemo_ = std::make_unique<BoxMemo>(std::move(keys));
        return *boxMemo_;
    }
    // A time line: the columns of a redraw of a new X mapping (those a redraw keeps give the same
    // corners within the field, where the boxes stand), walked on from where the appended points
    // leave them as they were.
    int64_t from, to;
    VisibleRange(from, to);
    if (!made || m->count > n || m->from != from || !m->walk.held) {
        keys.from = from;
        boxMemo_ = std::make_unique<BoxMemo>(std::move(keys));
        m = boxMemo_.get();
    }
    const qsizetype unchanged = m->walk.held ? m->walk.corners : 0;
    m->count = n;
    const int reach = std::max(1, line_.Width) + 2;
    CornerSink sink{m->line, QRectF(field).adjusted(-reach, -reach, reach, reach)};
    AddColumns(sink, field, from, to, false, &m->walk);
    sink.Flush();
    m->SumUp(unchanged);
    return *m;
}

bool Tsp_XYDataSeries::PassesThrough(const QRect& box) const {
    if (!plot_ || points_.Count() == 0 || box.isEmpty()) return false;
    const QRect field = plot_->FieldRect();
    const int reach = DrawReach();
    const QRectF near = QRectF(box).adjusted(-reach, -reach, reach, reach);
    const BoxMemo& m = ReducedForBoxes(field);
    const QPolygonF& line = m.line;
    const QLineF edges[] = {
        QLineF(near.topLeft(), near.topRight()), QLineF(near.topRight(), near.bottomRight()),
        QLineF(near.bottomRight(), near.bottomLeft()), QLineF(near.bottomLeft(), near.topLeft())};
    for (size_t k = 0; k < m.runs.size(); ++k) {
        if (!m.RunMeets(k, near)) continue;
        for (qsizetype i = qsizetype(k) * BoxMemo::kRun, end = std::min(line.size(), i + BoxMemo::kRun);
             i < end; ++i) {
            if (near.contains(line[i])) return true;
            if (i == 0) continue;
            const QLineF segment(line[i - 1], line[i]);
            if (!near.intersects(
                    QRectF(segment.p1(), segment.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5)))
                continue;
            for (const QLineF& edge : edges)
                if (segment.intersects(edge, nullptr) == QLineF::BoundedIntersection) return true;
        }
    }
    return false;
}

int64_t Tsp_XYDataSeries::DrawnWithin(const QRect& box) const {
    if (!plot_ || points_.Count() == 0 || box.isEmpty()) return 0;
    const int reach = DrawReach();
    const QRectF near = QRectF(box).adjusted(-reach, -reach, reach, reach);
    const BoxMemo& m = ReducedForBoxes(plot_->FieldRect());
    // (the rectangle's edges as QRectF::contains takes them: a corner on an edge is within; the box is
    // not empty, so neither is the rectangle)
    const double left = near.left(), right = near.left() + near.width();
    const double top = near.top(), bottom = near.top() + near.height();
    int64_t within = 0;
    for (size_t k = 0; k < m.runs.size(); ++k) {
        if (!m.RunMeets(k, near)) continue;
        const QPointF* p = m.line.constData() + qsizetype(k) * BoxMemo::kRun;
        const qsizetype count = std::min(BoxMemo::kRun, m.line.size() - qsizetype(k) * BoxMemo::kRun);
        for (qsizetype i = 0; i < count; ++i)
            within += !(p[i].x() < left || p[i].x() > right || p[i].y() < top || p[i].y() > bottom);
    }
    return within;
}

int Tsp_XYDataSeries::DrawReach() const {
    return std::max(1, line_.Width);
}
