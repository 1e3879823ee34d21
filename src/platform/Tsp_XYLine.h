#pragma once
// A plotted curve: a line through the points and, when shown, a symbol at each point.
#include <QImage>
#include <QPen>
#include <QPolygonF>
#include <QRect>
#include <memory>

#include "Tsp_XYDataSeries.h"

class QRectF;
class SymbolStamp;
class WideLineRaster;

class Tsp_XYLine : public Tsp_XYDataSeries {
    Q_OBJECT
public:
    using Tsp_XYDataSeries::Tsp_XYDataSeries;

    TPointAttr PointAttr() const { return point_; }
    void SetPointAttr(const TPointAttr& a);

    void AssignSettings(const Tsp_XYLine& source);  // settings, events and plot; no points, no name

    void DrawLegendMarker(TCanvas& canvas, const QRect& cell) const override;
    void Draw(QPainter& painter, const QRect& field) const override;
    void DrawLastSegment(QPainter& painter, const QRect& field) const override;
    void DrawAppended(QPainter& painter, const QRect& field, int from) const override;
    bool DrawsOpaque() const override;
    int DrawReach() const override;

private:
    // Whether a polyline drawn with this pen by this painter may go in overlapping pieces.
    static bool DrawnInPieces(const QPainter& painter, const QPen& pen);
    static void DrawPieces(QPainter& painter, const QPolygonF& line);
    // Strokes the line's pixels with its pen, clipped to the field.
    void Stroke(QPainter& painter, const QRect& field, const QPolygonF& line) const;
    // A thin line of many corners (an X-Y line of dense data) costs the painter a stroke of every corner at
    // each redraw, though it mostly comes back unchanged (another series, a marker or the window asks
    // for the redraw). Drawn a second time with the same corners, pen and clip on an image of the
    // same size, its pixels are stroked once onto a clear image of that size and kept; from then on, as
    // long as nothing of these changes, they are laid onto the picture instead of the stroke. Opaque,
    // without antialiasing, the kept pixels laid over are the very pixels the stroke sets. False when
    // the line goes to the painter's stroke.
    bool LaidFromKept(QPainter& painter, const QRect& field, const QPolygonF& line, const QPen& pen) const;
    struct KeptStroke {
        QPolygonF line;
        QPen pen;
        QRect clip;  // in the image, the image's rectangle where the painter clips nothing
        bool clipped = false;
        QSize size;
        QImage::Format format = QImage::Format_Invalid;
        QImage pixels;  // the stroke on a clear image, made at the second drawing
        QRect box;      // where the kept pixels lie
    };
    mutable std::unique_ptr<KeptStroke> kept_;
    // Draws the symbols of the points [from, to) (in the store's order) that show: of the points that
    // fall on one pixel, the first alone.
    void DrawPoints(QPainter& painter, const QRect& field, int64_t from, int64_t to) const;
    // Draws a dashed polyline with the painter's pen, skipping what lies beyond bounds; with a raster,
    // its dashes go straight into the pixels.
    static void DrawDashes(QPainter& painter, const QPolygonF& line, const QRectF& bounds,
                           WideLineRaster* raster = nullptr);
    static constexpr double kDashRepeats = 10000;  // patterns on one segment the painter dashes
    // stored: the point's index in the store, -1 for the legend's sample.
    void DrawPoint(QPainter& painter, QPointF at, double x, double y, int64_t stored) const;
    // The pixel a point drawn at `at` is centred on.
    static QPoint Pixel(QPointF at);
    // A symbol of the kind in its box r, with the painter's pen and brush.
    static void DrawShape(QPainter& painter, TPointKind kind, const QRect& r);
    // The series' symbol (not a custom one) centred on pixel c, set through the stamp where there is one.
    void DrawSymbol(QPainter& painter, SymbolStamp* stamp, QPoint c) const;
    TPointAttr point_;
};
