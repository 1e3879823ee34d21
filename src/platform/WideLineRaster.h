#pragma once
// Opaque lines wider than a pixel, with round ends and joins, set straight into the pixels of the
// image a painter draws on. A pixel belongs to the line when its centre lies within half the pen's
// width of one of the line's segments, so a polyline is the union of its segments and may be given
// in any pieces. The paint engine strokes the same line as an outline whose round ends and joins it
// flattens into short edges: a pixel at the rim of an end or a join may differ from its drawing (about
// one pixel in a hundred of a long line, three in a hundred of short dots); every other pixel is the
// one it sets. Where a line is made of
// thousands of short, tall strokes (a dense time line, its dots), this costs a small part of what the
// engine's stroking does.
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QtGlobal>
#include <optional>

class QImage;
class QPainter;
class QPen;
class QRegion;

class WideLineRaster {
public:
    // A raster for what the painter draws with the pen, when the painter draws straight into an
    // image of 32-bit pixels (no scaling or other transform, no antialiasing, full opacity, source-over
    // or source, a clip of one rectangle at most) and the pen is opaque and at least 2 px wide with
    // round ends and joins; none otherwise. Only the pen's colour and width are used: dashes are the
    // caller's to walk.
    static std::optional<WideLineRaster> For(QPainter& painter, const QPen& pen);
    // The image of 32-bit pixels a painter draws straight into (no scaling or other transform, no
    // antialiasing, full opacity, source-over or source, a clip of one rectangle at most), with the
    // rectangle of it the painter may draw on (clip); none otherwise. An opaque pixel set there is
    // what the painter would set.
    static QImage* ImageUnder(QPainter& painter, QRect& clip);
    // As ImageUnder, for a painter on a widget too (the image its window is painted in) and a device
    // transform that moves by whole pixels: offset, the painter's origin in the image. The painter may
    // draw on the pixels of clip (in the image) that lie in region, a widget's paint region (of
    // several rectangles perhaps), or anywhere where region is empty.
    static QImage* ImageBehind(QPainter& painter, QPoint& offset, QRect& clip, QRegion& region);

    // The segment from a to b with its round ends. As the painter's stroke of a path of no length, a
    // segment of no length sets nothing (in a polyline, the segments beside it set its ends); nor does
    // one with an end that is not finite.
    void Segment(QPointF a, QPointF b);
    // Every segment between consecutive points.
    void Polyline(const QPointF* points, qsizetype count);

private:
    WideLineRaster() = default;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    QRect clip_;  // in the image's pixels, inside the image
    quint32 colour_ = 0;
    double radius_ = 1, radius2_ = 1;
};
