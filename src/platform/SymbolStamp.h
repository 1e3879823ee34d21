#pragma once
// Point symbols and level or upright lines of one pixel set straight into the pixels of the image a
// painter draws on, each pixel as the painter sets it. A symbol's drawing is made once per shape and
// size, in a small image of its own, and its pixels copied to every point: for a cloud of half a
// million points this costs a small part of what drawing each through the painter does. Without
// antialiasing, a shape of whole pixels with an opaque solid pen and brush sets the same pixels
// wherever it stands, so the copy is the drawing.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

class SymbolStamp {
public:
    // A stamp for what the painter draws with its pen and brush, when the painter draws straight into
    // an image of 32-bit pixels (WideLineRaster::ImageUnder), its pen is opaque and solid or none, and
    // its brush opaque and solid or none; none otherwise.
    static std::optional<SymbolStamp> For(QPainter& painter);
    ~SymbolStamp();
    SymbolStamp(const SymbolStamp&) = default;
    SymbolStamp& operator=(const SymbolStamp&) = default;

    // Sets the pixels draw(painter, box) sets with the painter's pen and brush. `shape` names what
    // draw draws for a box (the same shape and box size, the same drawing moved), and the drawing stays
    // within a few pixels of its box. A symbol that reaches the clip's edge is drawn by the painter.
    // A series' own symbols are named by their TPointKind; a custom point's handler names its own
    // from kHandlerShapes on.
    static constexpr int kHandlerShapes = 64;
    using tDraw = std::function<void(QPainter& painter, const QRect& box)>;
    template <class Draw>
    void Symbol(int shape, const QRect& box, Draw&& draw) {
        if (shape != shape_ || box.size() != size_) Make(shape, box.size(), draw);
        const QRect reach = box.adjusted(-kMargin, -kMargin, kMargin, kMargin);
        // (the clip holds the reach: compared here, a call less for each of a million symbols)
        const bool inside = reach.left() >= clip_.left() && reach.right() <= clip_.right() &&
                            reach.top() >= clip_.top() && reach.bottom() <= clip_.bottom();
        if (!usable_ || !inside) {
            if (ops_ && usable_) {
                // The painter's pixels of a symbol at the clip's edge, taken for the gathering.
                const QRect within = reach & clip_;
                if (within.isEmpty()) return;  // (the painter sets none)
                ClearForEdge(within);
                draw(*painter_, box);
                if (TakeEdge(within)) return;
            }
            if (ops_) Finish();
            draw(*painter_, box);
            return;
        }
        if (ops_)
            ops_->push_back({kSymbolOp, quint16(reach.x() - clip_.x()), quint16(reach.y() - clip_.y()), 0});
        else
            Set(reach.topLeft());
    }
    // A line of the painter's pen from a to b, ends included, as the painter's drawLine sets it for a
    // pen one pixel wide; a line neither level nor upright, or of another pen, is drawn by the painter.
    Q_ALWAYS_INLINE void Line(QPoint a, QPoint b) {
        // (inline: a call less for each of a million bars)
        if (!thin_pen_ || (a.x() != b.x() && a.y() != b.y())) return PaintLine(a, b);
        if (a.y() == b.y()) {
            const int y = a.y();
            if (y < clip_.top() || y > clip_.bottom()) return;
            const int from = std::max(std::min(a.x(), b.x()), clip_.left());
            const int to = std::min(std::max(a.x(), b.x()), clip_.right());
            if (from > to) return;
            if (ops_)
                ops_->push_back(
                    {kLevelOp, quint16(y - clip_.y()), quint16(from - clip_.x()), quint16(to - clip_.x())});
            else
                SetLevel(y, from, to);
        } else {
            const int x = a.x();
            if (x < clip_.left() || x > clip_.right()) return;
            const int from = std::max(std::min(a.y(), b.y()), clip_.top());
            const int to = std::min(std::max(a.y(), b.y()), clip_.bottom());
            if (from > to) return;
            if (ops_)
                ops_->push_back(
                    {kUprightOp, quint16(x - clip_.x()), quint16(from - clip_.y()), quint16(to - clip_.y())});
            else
                SetUpright(x, from, to);
        }
    }

    // The symbols and lines that follow are gathered and set together at Finish, each pixel once: every
    // pixel they set is opaque, so a pixel's colour is that of the last drawing that sets it, and they
    // are set last first, a pixel set no more. Only for a drawing that sets all its pixels through the
    // stamp: the image is not changed before Finish. What the stamp cannot gather (a second symbol, a
    // line or symbol only the painter draws) sets what was gathered and is drawn as it comes, as all
    // that follows it.
    void Gather();
    void Finish();

private:
    static constexpr int kMargin = 3;  // pixels round a box that its drawing may reach
    // What a gathering holds, in the clip's pixels from its top left: a symbol's drawing by the top
    // left of its reach, a level or an upright line by its row or column and its ends, a symbol at the
    // clip's edge by the painter's pixels taken for it (kept aside).
    enum : quint16 { kSymbolOp, kLevelOp, kUprightOp, kEdgeOp };
    struct tOp {
        quint16 kind, a, b, c;
    };
    static constexpr int kGatheredSide = 65536;  // a clip's side up to which its pixels fit an op
    struct tGathering;
    static tGathering& Gathering();
    SymbolStamp() = default;
    void Make(int shape, QSize size, const tDraw& draw);
    void Set(QPoint topLeft);
    void ClearForEdge(const QRect& inside);
    void PaintLine(QPoint a, QPoint b);  // by the painter, what was gathered set first
    // A level or an upright line of the pen, from and to within the clip.
    void SetLevel(int y, int from, int to);
    void SetUpright(int x, int from, int to);
    bool TakeEdge(const QRect& inside);
    std::vector<tOp>* ops_ = nullptr;  // while gathering
    bool gathered_ = false;            // in this pass, once
    QPainter* painter_ = nullptr;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    QRect clip_;  // in the image's pixels, inside the image
    quint32 pen_ = 0;
    bool thin_pen_ = false;  // a solid pen one pixel wide or less
    // The drawing made: its shape and box size, and its pixels as runs along its rows from the top left
    // of its box widened by the margin.
    int shape_ = -1;
    QSize size_;
    bool usable_ = false;
    struct tRun {
        int dy, dx, count;
        size_t first;  // of its colours
    };
    std::vector<tRun> runs_;
    std::vector<quint32> colours_;
    QImage scratch_;
};
