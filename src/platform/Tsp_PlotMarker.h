#pragma once
// A marker drawn on a plot, before or after the series. Markers move only by program code; a marker
// without a plot is never drawn but still holds its settings.
#include <QObject>
#include <QPen>
#include <QPointer>
#include <QRect>

class QPainter;
class Tsp_XYPlot;
class Tsp_Axis;

class Tsp_PlotMarker : public QObject {
    Q_OBJECT
public:
    enum TWhenDraw { wdBeforeSeries, wdAfterSeries };

    explicit Tsp_PlotMarker(QObject* owner);
    ~Tsp_PlotMarker() override;

    Tsp_XYPlot* Plot() const { return plot_; }
    void SetPlot(Tsp_XYPlot* plot);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    QPen Pen() const { return pen_; }
    void SetPen(const QPen& pen);
    TWhenDraw WhenDraw() const { return when_; }
    void SetWhenDraw(TWhenDraw w);

    // The axis the marker stands on, when it is drawn against one.
    virtual const Tsp_Axis* DrawnAgainst() const { return nullptr; }
    virtual void Draw(QPainter& painter, const QRect& field) const = 0;

protected:
    void Changed();  // repaint the plot when drawn
    void AssignMarkerSettings(const Tsp_PlotMarker& source);

private:
    friend class Tsp_XYPlot;  // forgets itself in its destructor
    QPointer<Tsp_XYPlot> plot_;
    bool visible_ = true;
    int tag_ = 0;
    QPen pen_{Qt::black};
    TWhenDraw when_ = wdAfterSeries;
};
