/*
 * Places a plot's marker lines from mouse clicks or from another marker, and writes what they mark
 * into a readout label and the window's status line. A click's pixel becomes an axis value, then
 * the nearest sample; the marker takes that sample's X as its position and its index as its Tag,
 * and the texts are built from there. Since the texts look at the markers' visibility, positions
 * and Tags, markers are changed first and texts written afterwards. The horizontal pair instead
 * stands at the clicked Y itself, tied to no sample.
 */
#include "tStreamMarkers.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStatusBar>
#include <cmath>

#include "FormatFloat.h"
#include "TfmDatMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"
#include "tNearestSample.h"
#include "tStreamExport.h"

tStreamMarkers::tStreamMarkers(TfmDatMeasureMDI* window, Tsp_XYPlot* plot, Tsp_XYDataSeries* line,
                               Tsp_LineMarker* moving, Tsp_LineMarker* fixed, QLabel* readout, tStyle style)
    : window_(window),
      plot_(plot),
      line_(line),
      moving_(moving),
      fixed_(fixed),
      readout_(readout),
      style_(style) {}

Tsp_LineMarker* tStreamMarkers::CreateMoving(QObject* owner, Tsp_XYPlot* plot, const QString& name) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(name);
    m->SetPen(QPen(QColor(255, 255, 0), 2));
    // Drawn after the series, the marker lies over the curve.
    m->SetWhenDraw(Tsp_PlotMarker::wdAfterSeries);
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

Tsp_LineMarker* tStreamMarkers::CreateStatic(QObject* owner, Tsp_XYPlot* plot, const QString& name) {
    return Create(owner, plot, name, QColor(0, 255, 0));
}

Tsp_LineMarker* tStreamMarkers::Create(QObject* owner, Tsp_XYPlot* plot, const QString& name,
                                       const QColor& colour, int width) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(name);
    m->SetPen(QPen(colour, width));
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

QString tStreamMarkers::XCaption() const {
    return plot_->BottomAxis()->Caption();
}

QString tStreamMarkers::YCaption() const {
    return plot_->LeftAxis()->Caption();
}

// The readouts and the status line are built with the shown captions, not with those of XCaption
// and YCaption.
QString tStreamMarkers::ShownXCaption() const {
    return plot_->BottomAxis()->ShownCaption();
}

QString tStreamMarkers::ShownYCaption() const {
    return plot_->LeftAxis()->ShownCaption();
}

QString tStreamMarkers::YReadoutFormat() const {
    return YFormat ? YFormat() : window_->FFormatY;
}

// Pads the number to the decimals of its column, so that the text keeps its decimals from sample
// to sample: "0.5" becomes "0.500" when another value of the column is written with three.
QString tStreamMarkers::ColumnText(const Tsp_XYDataSeries* line, bool x, const QString& format,
                                   double value) {
    return tStreamExport::WithDecimals(FormatFloat(format, value),
                                       tStreamExport::ColumnDecimals(line, x, format));
}

// With PartTable set and the moving marker visible, the decimals come from the samples an export
// of the marked part would write, otherwise from the whole line. The result therefore depends on
// where the markers stand at the time of the call.
QString tStreamMarkers::TableText(bool x, const QString& format, double value) const {
    if (!PartTable || !moving_ || !moving_->Visible()) return ColumnText(line_, x, format, value);
    return tStreamExport::WithDecimals(
        FormatFloat(format, value),
        tStreamExport::MarkedOrBoundedDecimals(window_, line_, moving_, fixed_, x, format));
}

tStreamMarkers::tNumberText tStreamMarkers::TableNumbers(bool x) const {
    return [this, x](const QString& format, double value) { return TableText(x, format, value); };
}

// The returned function keeps the bare line pointer, so the line must outlive it.
tStreamMarkers::tNumberText tStreamMarkers::Column(const Tsp_XYDataSeries* line, bool x) {
    return [line, x](const QString& format, double value) { return ColumnText(line, x, format, value); };
}

// The text brings its own line break and is empty without a visible static marker, so callers can
// append it unconditionally. A caption t and a difference written as 2.50 give a new line "dt =
// 2.50".
QString tStreamMarkers::DifferenceLine(const QString& caption, const QString& format, double difference,
                                       const Tsp_LineMarker* fixed, const tNumberText& number) {
    if (!fixed || !fixed->Visible()) return QString();
    return QStringLiteral("\r\nd") + caption + QStringLiteral(" = ") + number(format, difference);
}

QString tStreamMarkers::TimeLines(const QString& xCaption, const QString& xFormat, double x,
                                  const Tsp_LineMarker* fixed, const tNumberText& number) {
    // The null test is needed here as well: the static marker's position is read before
    // DifferenceLine gets to make its own test.
    return xCaption + QStringLiteral(" = ") + number(xFormat, x) +
           (fixed ? DifferenceLine(xCaption, xFormat, Interval(x, fixed->Position()), fixed, number)
                  : QString());
}

// Gives the distance between the markers while the static one is visible, else the moving marker's
// own position. The moving marker must not be null.
QString tStreamMarkers::ReferenceText(const QString& xCaption, const QString& xFormat,
                                      const Tsp_LineMarker* moving, const Tsp_LineMarker* fixed,
                                      const tNumberText& number) {
    if (fixed && fixed->Visible())
        return QStringLiteral(" d") + xCaption + QStringLiteral(" = ") +
               number(xFormat, Interval(moving->Position(), fixed->Position()));
    return u' ' + xCaption + QStringLiteral(" = ") + number(xFormat, moving->Position());
}

// ReadoutAt, when set, replaces the whole text. Otherwise the Y and X lines are followed by a
// third, the distance, only while the static marker is visible.
QString tStreamMarkers::ThreeLineReadout(int index) const {
    if (ReadoutAt) return ReadoutAt(index);
    return ShownYCaption() + QStringLiteral(" = ") + TableText(false, YReadoutFormat(), line_->Y(index)) +
           QStringLiteral("\r\n") +
           TimeLines(ShownXCaption(), window_->FFormatX, line_->X(index), fixed_, TableNumbers(true));
}

// The index must be a sample of the line, as both values are read before the style is looked at,
// even when ReadoutAt supplies the text in the end.
QString tStreamMarkers::MovingReadout(int index) const {
    const double x = line_->X(index), y = line_->Y(index);
    const QString yLine = QStringLiteral("\r\n ") + ShownYCaption() + QStringLiteral(" = ") +
                          TableText(false, YReadoutFormat(), y);
    switch (style_) {
        case tStyle::Sample:
            return u' ' + ShownXCaption() + QStringLiteral(" = ") + TableText(true, window_->FFormatX, x) +
                   yLine;
        case tStyle::Relative:
            // With the static marker at 4.5, a sample at 7 reads as a distance of 2.5; the Y line
            // below stays the sample's own value.
            if (fixed_ && fixed_->Visible())
                return QStringLiteral(" d") + ShownXCaption() + QStringLiteral(" = ") +
                       TableText(true, window_->FFormatX, Interval(x, fixed_->Position())) + yLine;
            return u' ' + ShownXCaption() + QStringLiteral(" = ") + TableText(true, window_->FFormatX, x) +
                   yLine;
        case tStyle::ThreeLine:
            break;
    }
    return ThreeLineReadout(index);
}

int tStreamMarkers::MarkedSample(const Tsp_XYDataSeries* line, const Tsp_LineMarker* marker) {
    // Its Tag's while that stands there (a run moves the Tag to the newest sample and leaves the
    // marker where it was), else the one nearest to it.
    const int i = marker->Tag();
    // Exact comparison works because placing a marker copies the sample's X into it. Where several
    // samples share that X, the Tag also keeps the one that was picked.
    if (i >= 0 && i < line->Count() && line->X(i) == marker->Position()) return i;
    return tNearestSample::Find(line, marker->Position());
}

// A marker already visible is not moved, and when no sample is found a hidden one is shown where
// it stands.
void tStreamMarkers::ShowOnSample(const Tsp_XYDataSeries* line, Tsp_LineMarker* marker) {
    // A hidden marker comes out on the sample nearest to where it stands, so that it marks, and its
    // readout gives, a sample the plot shows.
    if (!marker->Visible()) {
        const int i = tNearestSample::Find(line, marker->Position());
        if (i >= 0) {
            marker->SetPosition(line->X(i));
            marker->SetTag(i);
        }
    }
    marker->SetVisible(true);
}

QString tStreamMarkers::Readout() const {
    const int i = MarkedSample(line_, moving_);
    return i >= 0 ? MovingReadout(i) : QString();
}

QString tStreamMarkers::ReferenceReadout() const {
    return ReferenceText(ShownXCaption(), window_->FFormatX, moving_, fixed_, TableNumbers(true));
}

// The distance has no sign, so it is 2 for 3 and 5 whichever marker is further right.
double tStreamMarkers::Interval(double a, double b) {
    return std::fabs(a - b);
}

void tStreamMarkers::ShowStatus(double y) const {
    const QString caption = ShownYCaption();
    // The null test makes the first call build the start even for an empty caption, which would
    // equal the still empty statusCaption_.
    if (statusStart_.isNull() || caption != statusCaption_) {
        statusCaption_ = caption;
        statusStart_ = caption + QStringLiteral(" = ");
    }
    window_->stbData->ShowMessage(statusStart_ + TableText(false, YReadoutFormat(), y));
}

void tStreamMarkers::ShowReadout(const QString& text) const {
    readout_->setText(text);
    readout_->show();
}

// Positions are kept, so ShowOnSample can later bring the moving marker out near its old place.
// The horizontal pair is not touched.
void tStreamMarkers::Hide() {
    for (Tsp_LineMarker* m : {moving_, fixed_})
        if (m) {
            m->SetVisible(false);
            m->SetTag(0);
        }
}

// With a toggle given, both markers must be given too: HorizontalMouseUp uses them unchecked.
void tStreamMarkers::SetHorizontal(Tsp_LineMarker* hMoving, Tsp_LineMarker* hFixed, QAbstractButton* toggle) {
    hMoving_ = hMoving;
    hFixed_ = hFixed;
    hToggle_ = toggle;
}

void tStreamMarkers::MouseUp(TMouseButton button, int pixelX) {
    MouseUpAt(button, plot_->BottomAxis()->ValueFromPixel(pixelX));
}

void tStreamMarkers::MouseUp(TMouseButton button, int pixelX, int pixelY) {
    // While the toggle is checked only the click's height counts, otherwise only its horizontal
    // place.
    if (hToggle_ && hToggle_->isChecked())
        HorizontalMouseUp(button, plot_->LeftAxis()->ValueFromPixel(pixelY));
    else
        MouseUp(button, pixelX);
}

void tStreamMarkers::HorizontalMouseUp(TMouseButton button, double y) {
    const QString plain =
        u' ' + ShownYCaption() + QStringLiteral(" = ") + ColumnText(line_, false, YReadoutFormat(), y);
    auto difference = [this](double d) {
        return QStringLiteral(" d") + ShownYCaption() + QStringLiteral(" = ") +
               ColumnText(line_, false, YReadoutFormat(), d);
    };
    if (button == mbLeft) {
        hMoving_->SetPosition(y);
        hMoving_->SetVisible(true);
        // Unlike Interval this difference keeps its sign, moving minus static whichever was just
        // placed: moving at 2 and static at 5 give -3.
        readout_->setText(hFixed_->Visible() ? difference(y - hFixed_->Position()) : plain);
    } else if (button == mbRight) {
        hFixed_->SetPosition(y);
        hFixed_->SetVisible(true);
        readout_->setText(hMoving_->Visible() ? difference(hMoving_->Position() - y) : plain);
    }
    readout_->show();
    ShowStatus(y);
}

void tStreamMarkers::MouseUpAt(TMouseButton button, double x) {
    if (button != mbLeft && button != mbRight) return;
    if (style_ == tStyle::Sample && button != mbLeft) return;
    const int marked = moving_->Tag();
    // A right click left of the axis minimum takes the static marker away. The range check on the
    // Tag also ensures that the line has a sample to report. MarginAtSample reports the Tag's
    // sample, which can differ from the one under the marker after a run has moved the Tag on.
    if (MarginReset && fixed_ && button == mbRight && x < plot_->BottomAxis()->Min() && marked >= 0 &&
        marked < line_->Count()) {
        // Hidden before the readout is built, which would otherwise still give the distance.
        fixed_->SetVisible(false);
        fixed_->SetPosition(0);
        fixed_->SetTag(0);
        // Without the static marker the readout gives no distance.
        const int at = MarginAtSample ? marked : MarkedSample(line_, moving_);
        ShowReadout(MovingReadout(at));
        window_->PostMarkerMoved(fixed_);
        ShowStatus(line_->Y(at));
        if (OnPlaced) OnPlaced();
        return;
    }
    // A click on an empty plot marks nothing.
    const int i = tNearestSample::Find(line_, x);
    if (i < 0) return;
    if (button == mbLeft) {
        // Position, Tag and visibility come before the readout, because TableText may take its
        // decimals from the part these set.
        moving_->SetPosition(line_->X(i));
        moving_->SetTag(i);
        moving_->SetVisible(true);
        ShowReadout(MovingReadout(i));
        if (style_ != tStyle::Sample) window_->PostMarkerMoved(moving_);
        ShowStatus(line_->Y(i));
    } else if (fixed_) {
        fixed_->SetPosition(line_->X(i));
        fixed_->SetTag(i);
        fixed_->SetVisible(true);
        // The readout describes the moving marker, so that one has to be out on a sample first.
        ShowOnSample(line_, moving_);
        ShowReadout(Readout());
        window_->PostMarkerMoved(fixed_);
    }
    if (OnPlaced) OnPlaced();
}

// Follows another marker by position, not by index: the static marker goes to this line's sample
// nearest to it. Unlike a click, this posts no marker notice and does not call OnPlaced.
void tStreamMarkers::SyncStatic(Tsp_LineMarker* source) {
    if (!source || !fixed_) return;
    const int i = tNearestSample::Find(line_, source->Position());
    if (i < 0) return;
    fixed_->SetPosition(line_->X(i));
    fixed_->SetTag(i);
    fixed_->SetVisible(true);
    ShowOnSample(line_, moving_);
    ShowReadout(Readout());
}

// The same for the moving marker, which also updates the status line as a left click does. With no
// sample to go to, marker and texts stay as they are.
void tStreamMarkers::SyncLine(Tsp_LineMarker* source) {
    if (!source) return;
    const int i = tNearestSample::Find(line_, source->Position());
    if (i < 0) return;
    moving_->SetPosition(line_->X(i));
    moving_->SetTag(i);
    moving_->SetVisible(true);
    ShowReadout(MovingReadout(i));
    ShowStatus(line_->Y(i));
}
