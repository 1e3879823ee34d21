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
        if (!usable_ || !clip_.contains(reach)) {
            draw(*painter_, box);
            return;
        }
        Set(reach.topLeft());
    }
    // A line of the painter's pen from a to b, ends included, as the painter's drawLine sets it for a
    // pen one pixel wide; a line neither level nor upright, or of another pen, is drawn by the painter.
    void Line(QPoint a, QPoint b);

private:
    static constexpr int kMargin = 3;  // pixels round a box that its drawing may reach
    SymbolStamp() = default;
    void Make(int shape, QSize size, const tDraw& draw);
    void Set(QPoint topLeft);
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
