#pragma once
// A series of (x, y) points drawn on a plot against one of its X axes (bottom or top) and one of its Y
// axes (left or right). Without a plot it is a plain point store. Points stay in insertion order;
// reading outside the points gives 0. Where X grows, a redraw draws at most four corners per pixel
// column, found from the store's summaries.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "PlotTypes.h"
#include "PointStore.h"
#include "Tsp_Axis.h"

class QPainter;
class TCanvas;
class Tsp_XYPlot;

// A point a series hands to its custom points' drawing: its pixel, its values and its place among the
// points as added (-1 for the legend's sample); again: a point was handed on this pixel before in the
// pass (only to a drawing that reaches beyond its pixels, CustomPointsReachOut).
struct tCustomPoint {
    QPoint pixel;
    double x, y;
    int64_t stored;
    bool again = false;
};

class Tsp_XYDataSeries : public QObject {
    Q_OBJECT
public:
    explicit Tsp_XYDataSeries(QObject* owner);
    ~Tsp_XYDataSeries() override;

    // How many series have been made, destroyed or put on another plot in the program's life: a list
    // of series kept elsewhere is looked for again once this has grown.
    static qint64 Changes() { return changes_; }

    Tsp_XYPlot* Plot() const { return plot_; }
    void SetPlot(Tsp_XYPlot* plot);  // nullptr = detached
    void SetXAxis(Tsp_Axis::TAxisKind bottomOrTop);
    void SetYAxis(Tsp_Axis::TAxisKind leftOrRight);
    Tsp_Axis::TAxisKind XAxisKind() const { return x_axis_; }
    Tsp_Axis::TAxisKind YAxisKind() const { return y_axis_; }
    Tsp_Axis* XAxis() const;  // nullptr without a plot
    Tsp_Axis* YAxis() const;

    bool Active() const { return active_; }  // inactive: not drawn, not in the legend, keeps points
    void SetActive(bool on);
    // The legend as the program and the settings give it: exports, the clipboard, reports and state
    // files carry this text whatever the interface language.
    QString Legend() const { return legend_; }
    // The program's own legend, as the sources write it.
    void SetLegend(const QString& text);
    // A legend a scenario, a device or a person wrote (their names, units and symbols): shown as
    // written in every language.
    void SetWrittenLegend(const QString& text);
    // A part of a legend put together from several: the program's own words, shown in the active
    // language where the string table has them, or a text written into them (a number, a name a
    // person typed, a written caption), shown as it is.
    struct LegendPart {
        QString Text;
        bool Own = true;
        bool operator==(const LegendPart&) const = default;
    };
    static LegendPart OwnText(const QString& text) { return {text, true}; }
    static LegendPart WrittenText(const QString& text) { return {text, false}; }
    // An axis's caption as a part: the program's own or written, as the axis holds it.
    static LegendPart CaptionOf(const Tsp_Axis* axis);
    // A legend of parts: Legend() is their texts one after another.
    void SetLegend(const QList<LegendPart>& parts);
    // The legend a person reads in the plot's legend box and in the lists that name the lines: its
    // own parts in the active language, the written ones as they are.
    QString ShownLegend() const;
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    TLineAttr LineAttr() const { return line_; }
    void SetLineAttr(const TLineAttr& a);

    int Count() const { return static_cast<int>(points_.Count()); }
    // Where the points are read in an order of their own: how many of the first points of the store it
    // covers, and the store's index of the point read at an index below that; points added beyond it
    // are read after them, as added. The store keeps, and draws, the points in the order they were
    // added. Set with the points it describes; emptying the series drops it.
    struct ReadOrder {
        virtual ~ReadOrder() = default;
        virtual int64_t Count() const = 0;
        virtual int64_t Stored(int64_t index) const = 0;
    };
    void SetReadOrder(std::shared_ptr<const ReadOrder> order) { read_order_ = std::move(order); }
    // How many times the points were emptied (Clear): a reader that went through the first n points
    // goes on from n while this stays the same.
    uint64_t Clears() const { return clears_; }
    // How many times points were replaced or deleted, or all of them emptied.
    uint64_t Edits() const { return edits_; }
    // A point replaced: its place in the store and what it held before.
    struct Replaced {
        int64_t Stored;
        double OldX, OldY;
    };
    // The points replaced by the edits after the first `edits` (Edits() as a reader saw it), the
    // earliest first, where every one of those edits replaced a point and they are the last
    // kKeptReplaced edits or fewer; false otherwise (a point deleted, the points emptied, or too many
    // edits since).
    bool ReplacedSince(uint64_t edits, std::vector<Replaced>& out) const;
    static constexpr uint64_t kKeptReplaced = 16;
    // The store's index of a point as read (Points() holds it there).
    int64_t Stored(int index) const {
        return read_order_ && index < read_order_->Count() ? read_order_->Stored(index) : index;
    }
    double X(int index) const;
    double Y(int index) const;
    void AddXY(double x, double y);
    void QuickAddXY(double x, double y);  // draws only the new segment
    void ReplaceXY(int index, double x, double y);
    void DeletePoint(int index);
    void Clear();
    void SetCapacity(int points);
    bool GetXRange(double& min, double& max) const;  // false when empty
    bool GetYRange(double& min, double& max) const;
    bool XGrows() const { return points_.XGrows(); }

    // Unlocking repaints once, and only what changed: the points appended meanwhile are drawn on what
    // the plot shows; any other change redraws the plot.
    void SetLockInvalidate(bool lock);
    bool LockInvalidate() const { return lock_ > 0; }
    void BringToFront();  // drawn over the other series; the series list keeps its order

    virtual void DrawLegendMarker(TCanvas& canvas, const QRect& cell) const = 0;
    // Draws the series into the plot field (called by the plot).
    virtual void Draw(QPainter& painter, const QRect& field) const = 0;
    // Draws the segment that ends at the last point (QuickAddXY).
    virtual void DrawLastSegment(QPainter& painter, const QRect& field) const;
    // Draws the points from index from on, joined to the point before them (points appended).
    virtual void DrawAppended(QPainter& painter, const QRect& field, int from) const;
    // True when every pixel the series draws is covered wholly by an opaque colour, so that drawing it
    // onto a clear layer and laying that layer over the field gives the pixels of drawing it there.
    virtual bool DrawsOpaque() const;
    // How far the series' drawing reaches beyond its points, in pixels.
    virtual int DrawReach() const;
    // Whether the series' points, or the lines joining them, pass through a rectangle of the plot's
    // widget pixels (as drawn into the plot's field now).
    bool PassesThrough(const QRect& box) const;
    // How many of the points a redraw takes (the corners it thins the series to) lie within a rectangle
    // of the plot's widget pixels or the series' reach of it: how much of the series a box there covers.
    int64_t DrawnWithin(const QRect& box) const;

    // Replaces the point symbol of a custom-point series; pen and brush come preset from the point
    // attributes. stored: the point's place among the points as added (Points()), -1 for the legend's
    // sample.
    std::function<void(Tsp_XYDataSeries* Sender, TCanvas& Canvas, QPoint pixel, double x, double y,
                       int64_t stored)>
        OnDrawCustomPoint;
    // The custom points of one drawing pass, in place of OnDrawCustomPoint where set: called once with
    // the canvas of a pass (its Pen and Brush preset from the point attributes, its stamp set where the
    // symbols go straight into pixels), it gives the drawing of the pass's points, handed to it in
    // blocks in the order they are drawn, which draws with the canvas's pen and brush and leaves the
    // painter's and the canvas's as they stand. What the points of a pass share is looked up once, and
    // the drawing called once a block, not for each of a million points.
    using tCustomPointDraw = std::function<void(const tCustomPoint* points, int count)>;
    std::function<tCustomPointDraw(Tsp_XYDataSeries* Sender, TCanvas& Canvas)> OnCustomPointsPass;
    // Whether the custom points of a pass draw beyond their symbols (error bars): a pass then hands its
    // drawing the points on a pixel drawn before as well, marked again, for it to draw those that reach
    // further than the ones drawn there, and calls it once with no points (null) when the pass is over;
    // otherwise a pass leaves them out.
    bool CustomPointsReachOut = false;
    // Set by the drawing of such a pass by the time it is first handed points, and cleared when the
    // pass is over: a kind for each point by its place in the store (count of them; below kinds, or
    // negative for none), the same for points drawn alike. Of the points of one kind on one pixel the
    // pass hands the drawing the first alone.
    struct tPointKinds {
        const int* kind = nullptr;
        int64_t count = 0;
        int kinds = 0;
    };
    mutable tPointKinds CustomPointKinds;
    // Whether a handler draws the custom points.
    bool DrawsCustomPoints() const { return OnDrawCustomPoint || OnCustomPointsPass; }

    const PointStore& Points() const { return points_; }

protected:
    // The visible points as pixels: at most four corners per pixel column for each run of growing X;
    // lines whose X goes back and forth often are thinned per pixel cell.
    QPolygonF ReducedPolyline(const QRect& field) const;
    // The points from index from on, joined to the point before them, as pixels: where X grows, column
    // by column as the redraw takes them (at most four corners per pixel column), else every point; runs
    // beyond one side of the field keep their ends only, as in the redraw.
    QPolygonF AppendedPolyline(const QRect& field, int from) const;
    // Index range [from, to) that can show inside the X range (with one point each side).
    void VisibleRange(int64_t& from, int64_t& to) const;
    void AssignSeriesSettings(const Tsp_XYDataSeries& source);
    void Changed();  // repaint unless locked

private:
    static qint64 changes_;
    // Adds the corners of the points [from, to), where X grows, column by column.
    struct CornerSink;
    // With dense, the points go column by column however few they are (a stretch of a line that
    // has more points than the field has columns).
    // A walk given a ColumnWalk holding a state goes on from it, with the sink's polyline cut back to the
    // corners made by then. The walk leaves in it its state after the last column (or stretch) that
    // points appended later cannot change: the state it went on from where it settled no later one,
    // none where a fresh walk settled none.
    struct ColumnWalk;
    void AddColumns(CornerSink& out, const QRect& field, int64_t from, int64_t to, bool dense = false,
                    ColumnWalk* walk = nullptr) const;
    // Up to this many points per pixel column on average, every point is a corner.
    static constexpr int kSparse = 1;
    // A solid line's columns as AddColumns takes them where the line is dense, each column's corners
    // kept in data units once its points are all in: they hang on the X mapping alone. A redraw for
    // the same X mapping and first point (the Y axis moved, points were appended) maps the kept
    // corners anew, passing a column (or sixteen) beyond one side of the field at once, and walks
    // only the columns after them. False, with nothing added, where the columns are not kept for
    // these points (the first redraw of a new X mapping, which AddColumns takes).
    struct ColumnMemo;
    mutable std::unique_ptr<ColumnMemo> columns_;
    mutable QPolygonF corners_;  // the buffer of the last redraw's corners
    bool AddKeptColumns(CornerSink& out, const QRect& field, int64_t from, int64_t to) const;
    // The points of [i, end) with the least and the greatest Y (lo, hi; -1 where every Y is NaN), as a
    // column's walk takes them: a long column from the summaries, to a 64th of its points.
    void ColumnExtremes(int64_t i, int64_t end, int64_t& lo, int64_t& hi, double& yLo, double& yHi) const;
    void XYPolyline(QPolygonF& line, const QRect& field) const;
    // The reduced polyline PassesThrough and DrawnWithin read, kept with what it was made from: a
    // legend box asks for it once for every corner it tries, at every paint. A time line's columns are
    // walked as a redraw of a new X mapping walks them, and once points are appended the walk goes on
    // from the last column they cannot change, so a paint of appended points costs what they add.
    struct BoxMemo;
    mutable std::unique_ptr<BoxMemo> boxMemo_;
    const BoxMemo& ReducedForBoxes(const QRect& field) const;
    // A memo without corners for the field, the axes and the points as they stand.
    BoxMemo BoxKeys(const QRect& field) const;
    // Keeps a time line's corners and its walk as a redraw made them, for the boxes.
    void KeepForBoxes(const QRect& field, int64_t from, const QPolygonF& line, const ColumnWalk& walk) const;
    // The thinning of an X-Y line as far as it got: a redraw with the same field and axes goes on from
    // the first point it has not seen, so new points cost what they add, and no points nothing.
    struct XYThinning;
    mutable std::unique_ptr<XYThinning> thinning_;
    uint64_t edits_ = 0;  // changes to the points other than appends
    // The last replacements, that of edit e at e % kKeptReplaced with e.
    struct KeptReplaced {
        uint64_t Edit = 0;
        Replaced Point{};
    };
    std::array<KeptReplaced, kKeptReplaced> replaced_{};
    uint64_t clears_ = 0;
    static constexpr int kCell = 4, kCap = 2;  // corners kept per cell of kCell x kCell pixels
    friend class Tsp_XYPlot;                   // forgets itself in its destructor
    QPointer<Tsp_XYPlot> plot_;
    Tsp_Axis::TAxisKind x_axis_ = Tsp_Axis::akBottom;
    Tsp_Axis::TAxisKind y_axis_ = Tsp_Axis::akLeft;
    bool active_ = true;
    QString legend_;
    QList<LegendPart> legend_parts_;
    // The shown legend worked out last, and the string table's generation it was worked out from.
    mutable QString shown_legend_;
    mutable unsigned shown_generation_ = 0;
    mutable bool shown_valid_ = false;
    int tag_ = 0;
    TLineAttr line_;
    int lock_ = 0;
    int lockedCount_ = 0;        // the point count when the lock began
    bool lockedChange_ = false;  // something other than appended points changed under the lock
    std::shared_ptr<const ReadOrder> read_order_;
    PointStore points_;
};
