/*
 * Keeps a marker registered with at most one plot and asks that plot to repaint. SetPlot leaves
 * the old plot before joining the new one, and the destructor leaves too. The QPointer turns null
 * once the plot is destroyed.
 */
#include "Tsp_PlotMarker.h"

#include "Tsp_XYPlot.h"

Tsp_PlotMarker::Tsp_PlotMarker(QObject* owner) : QObject(owner) {}

Tsp_PlotMarker::~Tsp_PlotMarker() {
    if (plot_) plot_->DetachMarker(this);
}

void Tsp_PlotMarker::SetPlot(Tsp_XYPlot* plot) {
    if (plot == plot_) return;
    if (plot_) plot_->DetachMarker(this);
    plot_ = plot;
    if (plot_) plot_->AttachMarker(this);
}

void Tsp_PlotMarker::SetVisible(bool on) {
    if (on == visible_) return;
    visible_ = on;
    // Changed would skip a marker just hidden and leave it on screen.
    if (plot_) plot_->Invalidate();
}

void Tsp_PlotMarker::SetPen(const QPen& pen) {
    pen_ = pen;
    Changed();
}

void Tsp_PlotMarker::SetWhenDraw(TWhenDraw w) {
    when_ = w;
    Changed();
}

void Tsp_PlotMarker::Changed() {
    if (plot_ && visible_) plot_->Invalidate();
}

void Tsp_PlotMarker::AssignMarkerSettings(const Tsp_PlotMarker& s) {
    visible_ = s.visible_;
    tag_ = s.tag_;
    pen_ = s.pen_;
    when_ = s.when_;
    SetPlot(s.plot_);
    if (plot_) plot_->Invalidate();
}
