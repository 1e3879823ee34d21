#pragma once
// The plot widget: four axes that always exist, the series and markers attached to it, zoom by a
// rubber band with the zoom shift keys held (OnAxisZoom fires per axis before it changes, and may
// veto), pan by dragging with the pan shift keys (or the middle button), a cached field image so that
// appended points paint only their new segments, and OnDrawEnd after every paint for the program's
// legend. Once points are appended to a series that others are drawn over, each series is drawn on a
// layer of its own: appended points go onto their series' layer, and the field is laid together again
// only where they changed, with the next paint. Points appended to the series drawn last go onto the
// cached image with the next paint too, every batch since the last one together.
//
// An axis whose range moves (a window keeping a rising value in view) while the field keeps its place
// changes only the field and that axis's side of it: those are drawn anew over the cached image, with
// the same drawing as a whole redraw, and only they are asked to be repainted.
//
// Repaints follow the screen: a change asks for one paint, at most one per screen frame, and only
// while some of the plot can be seen; a plot that is hidden, in a minimised window or covered by other
// windows draws nothing, and paints everything anew once it shows again. Plots whose frames come
// within a quarter of a frame of each other ask for their paints together, so that their window
// paints them in one pass and puts them on the screen once.
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "PlotTypes.h"
#include "TextRunCache.h"
#include "Tsp_Axis.h"

class QFontMetrics;
class QTimer;
class TCanvas;
class Tsp_XYDataSeries;
class Tsp_PlotMarker;

class Tsp_XYPlot : public QWidget {
    Q_OBJECT
public:
    enum TBorderStyle { bsNone, bsFlat, bsGutter };

    explicit Tsp_XYPlot(QWidget* parent);
    ~Tsp_XYPlot() override;

    Tsp_Axis* LeftAxis() const { return axes_[Tsp_Axis::akLeft]; }
    Tsp_Axis* BottomAxis() const { return axes_[Tsp_Axis::akBottom]; }
    Tsp_Axis* RightAxis() const { return axes_[Tsp_Axis::akRight]; }
    Tsp_Axis* TopAxis() const { return axes_[Tsp_Axis::akTop]; }
    Tsp_Axis* Axis(Tsp_Axis::TAxisKind kind) const { return axes_[kind]; }

    int SeriesCount() const { return static_cast<int>(series_.size()); }
    Tsp_XYDataSeries* Series(int index) const;  // the plot's series order
    int MarkerCount() const { return static_cast<int>(markers_.size()); }
    Tsp_PlotMarker* Marker(int index) const;

    TZoomPanDirection Zoom() const { return zoom_; }
    void SetZoom(TZoomPanDirection d) { zoom_ = d; }
    TZoomPanDirection Pan() const { return pan_; }
    void SetPan(TZoomPanDirection d) { pan_ = d; }
    void SetZoomShiftKeys(TShiftState keys) { zoom_keys_ = keys; }
    void SetPanShiftKeys(TShiftState keys) { pan_keys_ = keys; }
    Qt::CursorShape PanCursor() const { return pan_cursor_; }
    void SetPanCursor(Qt::CursorShape c) { pan_cursor_ = c; }
    bool IsPanning() const { return gesture_ == gsPan; }

    QRect FieldRect() const;  // the data area in widget pixels
    // The tick labels an axis shows and where they stand, in widget pixels, in the order of the ticks.
    // Where the ticks stand closer than their labels need, only every second (third, ...) tick is
    // labelled, so that no two labels overlap; an axis that shows no labels has none.
    struct TTickLabel {
        QString Text;
        QRect Rect;
    };
    QList<TTickLabel> TickLabels(const Tsp_Axis* axis) const;
    // Where an axis's caption stands, in widget pixels; empty when the axis shows none.
    QRect CaptionRect(const Tsp_Axis* axis) const;
    // The least size at which the left (right) axis's caption shows whole beside the field and the
    // field is at least two labels' lines high, and the bottom (top) axis's caption shows whole under
    // (over) it.
    QSize minimumSizeHint() const override;
    QColor FieldColor() const { return field_color_; }
    void SetFieldColor(const QColor& c);
    void SetBorderStyle(int style);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    void Invalidate();  // repaint with the next frame
    void Repaint();     // repaint now
    QImage GrabBitmap();
    void CopyToClipboard();  // as a bitmap
    // This plot takes the source's settings and event handlers (not its series, markers or name).
    void AssignSettings(const Tsp_XYPlot& source);

    // True when a visible series or marker is drawn against the axis (right and top axes show their
    // labels only then).
    bool AxisInUse(const Tsp_Axis* axis) const;
    // Active series drawn against the axis (for the auto limits).
    QList<Tsp_XYDataSeries*> SeriesOn(const Tsp_Axis* axis) const;

    std::function<void(Tsp_Axis* Sender, bool& CanZoom)> OnAxisZoom;
    std::function<void(Tsp_XYPlot* Sender)> OnDblClick;
    std::function<void(Tsp_XYPlot* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseUp;
    std::function<void(Tsp_XYPlot* Sender, TShiftState Shift, int X, int Y)> OnMouseMove;
    std::function<void(Tsp_XYPlot* Sender, TCanvas& Canvas)> OnDrawEnd;

    // Called by series and markers.
    void AttachSeries(Tsp_XYDataSeries* s);
    void DetachSeries(Tsp_XYDataSeries* s);
    void AttachMarker(Tsp_PlotMarker* m);
    void DetachMarker(Tsp_PlotMarker* m);
    void SeriesToFront(Tsp_XYDataSeries* s);
    // Points appended from index from on: paint their segments only.
    void SeriesAppended(Tsp_XYDataSeries* s, int from);
    // The axis's range changed, nothing else about it (called by the axis).
    void AxisMoved(const Tsp_Axis* axis);
    // True while some of the plot can be seen on the screen.
    bool IsShowing() const;
    // True when the plot shows as it stands: it has painted since it was shown, and no change waits
    // for a paint.
    bool Drawn() const;
    // The least time between two paints a plot asks for, in ms; 0 (the default) takes the screen's
    // frame.
    static int FrameInterval;
    // The least time between two paints while nobody acts on the program (0: the frame's alone): a
    // chart that measured values come into draws those of several together. What follows a person's
    // key, click or wheel paints at the frame.
    void SetPacedFrameMs(int ms) { paced_frame_ms_ = ms; }
    // Zooms to a pixel rectangle as the rubber band does (tests and gestures).
    void ZoomToRect(const QRect& pixels);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    enum Gesture { gsNone, gsZoom, gsPan };
    // Asks for a paint of the region (the whole plot when empty) with the next frame.
    void RequestPaint(const QRect& region = QRect());
    int FrameMs() const;
    // This plot's frame came: it asks for its paint, and the plots whose frames are about to come
    // with it.
    void FrameCame();
    // Asks for the paint of what waits to be painted, now.
    void PaintNow();
    // The plots that wait for their frames.
    static QList<QPointer<Tsp_XYPlot>>& WaitingPlots();
    void RenderCache();
    // Draws anew, over the cache, what a move of the axes in moved_axes_ changes: the field and those
    // axes' sides; false (nothing drawn) where the plot is to be drawn anew whole.
    bool RenderMoved();
    // The outline of the field, the axes and the plot's border.
    void DrawFrame(QPainter& p, const QRect& field) const;
    // The sides of the plot the axes in the mask stand on (1 << kind), each from edge to edge, the
    // field being field.
    QList<QRect> MovedSides(const QRect& field, int axes) const;
    // Draws the appends waiting on the layers and lays the changed part of the field together again.
    void DrawPendingAppends();
    // The points appended to the series drawn last, waiting to be drawn onto the cache with the next
    // paint: each series with the first of them.
    struct Appended {
        QPointer<Tsp_XYDataSeries> series;
        int from = 0;
    };
    QList<Appended> appended_;
    // Draws them onto the cache.
    void DrawAppendsOnCache();
    bool CanLayer() const;
    void DrawAxis(QPainter& p, const Tsp_Axis* axis, const QRect& field) const;
    // Draws an axis's caption standing in box, as draw draws it.
    void DrawCaption(QPainter& p, const Tsp_Axis* axis, const QRect& box, const QString& caption,
                     const std::function<void()>& draw) const;
    // An axis's caption as drawn last on the plot's background, and the pixels it gave there.
    struct KeptCaption {
        QString text;
        QRect box;
        QFont font;
        QRgb pen = 0, background = 0;
        QRect pixelsAt;
        std::vector<quint32> pixels;
    };
    mutable KeptCaption kept_captions_[4];
    // Where the axis's caption stands beside field, measured by fm.
    QRect CaptionBox(const Tsp_Axis* axis, const QRect& field, const QFontMetrics& fm) const;
    QList<TTickLabel> TickLabels(const Tsp_Axis* axis, const QRect& field) const;
    QList<TTickLabel> PlaceTickLabels(const Tsp_Axis* axis, const QRect& field, const Tsp_Axis::Map& map,
                                      const Tsp_Axis::TTicks& ticks) const;
    // The labels an axis showed last and what they were placed from (its ticks, its mapping onto the
    // field, its settings that move them); the font's changes clear them.
    struct TickLabelsMemo {
        bool valid = false;
        QRect field;
        double pixel0 = 0, value0 = 0, scale = 0;
        bool ticksLines = false, equalDivisions = false;
        QList<double> values;
        QStringList labels;
        QList<TTickLabel> placed;
    };
    mutable TickLabelsMemo tick_labels_[4];
    // The width of an axis's widest tick label (fm is the plot's font metrics), kept with the labels it
    // was measured for.
    int LabelsExtent(const Tsp_Axis* axis, const QFontMetrics& fm) const;
    struct LabelsExtentMemo {
        QStringList labels;
        int width = -1;
    };
    mutable LabelsExtentMemo labels_extent_[4];
    void DrawGrid(QPainter& p, const Tsp_Axis* axis, const QRect& field) const;
    void DrawMarkers(QPainter& p, const QRect& field, bool afterSeries) const;
    int AxisSpace(const Tsp_Axis* axis) const;
    // The width of a text in the plot's font (fm is the plot's font metrics).
    int TextWidth(const QFontMetrics& fm, const QString& text) const;
    // The labels and captions drawn and measured, laid out once: shaping a text costs more than
    // drawing it, and an axis shows the same few labels redraw after redraw.
    mutable TextRunCache labels_;
    // A grid line stroked once (lying, standing), with the pen it was stroked with and, when its pixels
    // are all opaque or clear, the span of each row from its first opaque pixel to its last.
    struct GridStrip {
        QImage image;
        QPen pen;
        struct Row {
            int y = 0, first = 0, last = 0;
        };
        std::vector<Row> rows;
        bool opaque = false;
    };
    mutable GridStrip grid_strips_[2];
    bool HasKeys(TShiftState held, TShiftState keys) const;
    bool AxisAllowed(TZoomPanDirection d, const Tsp_Axis* axis) const;

    Tsp_Axis* axes_[4];
    QList<QPointer<Tsp_XYDataSeries>> series_;
    QList<QPointer<Tsp_XYDataSeries>> draw_order_;
    QList<QPointer<Tsp_PlotMarker>> markers_;
    TZoomPanDirection zoom_ = zpdBoth, pan_ = zpdBoth;
    TShiftState zoom_keys_ = ssAlt, pan_keys_;
    Qt::CursorShape pan_cursor_ = Qt::PointingHandCursor;
    QColor field_color_ = Qt::white;
    int border_ = bsFlat;
    int tag_ = 0;
    QImage cache_;
    bool cache_valid_ = false;  // the cache shows the plot, save for the moved axes
    int moved_axes_ = 0;        // the axes (1 << kind) whose range moved since the cache was drawn
    QRect cache_field_;         // the field the cache was drawn with
    // The layers: the field with its grid and the markers drawn under the series, then one layer per
    // series drawn, in drawing order, each with the first point appended since it was drawn (-1: none).
    struct Layer {
        QPointer<Tsp_XYDataSeries> series;
        QImage image;
        int pending = -1;
    };
    bool want_layers_ = false;  // a covered series had points appended
    bool layered_ = false;      // the cache was laid together from layers
    QImage base_;
    QList<Layer> layers_;
    QRect layers_dirty_;  // where the cache waits for the layers
    QRect dirty_;                 // waiting for the next frame
    bool painted_since_shown_ = false;
    QElapsedTimer last_request_;  // since the last paint asked for
    int paced_frame_ms_ = 0;
    // The time between two paints now: the frame, or the paced one while nobody acts.
    int GapMs() const;
    QTimer* frame_timer_ = nullptr;
    mutable QRect field_;
    mutable bool field_valid_ = false;
    QRect ComputeFieldRect() const;
    Gesture gesture_ = gsNone;
    QPoint press_;
    struct PanStart {
        double min, max;
        Tsp_Axis::Map map;
    };
    PanStart pan_start_[4];
    QRect band_;
};
