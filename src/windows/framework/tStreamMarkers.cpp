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

double tStreamMarkers::StaticPosition() const {
    return fixed_ ? fixed_->Position() : 0;
}

QString tStreamMarkers::ThreeLineReadout(int index) const {
    const double x = line_->X(index);
    return YCaption() + QStringLiteral(" = ") + FormatFloat(window_->FFormatY, line_->Y(index)) +
           QStringLiteral("\r\n") + XCaption() + QStringLiteral(" = ") + FormatFloat(window_->FFormatX, x) +
           QStringLiteral("\r\nd") + XCaption() + QStringLiteral(" = ") +
           FormatFloat(window_->FFormatX, Interval(x, StaticPosition()));
}

QString tStreamMarkers::MovingReadout(int index) const {
    const double x = line_->X(index), y = line_->Y(index);
    switch (style_) {
        case tStyle::Sample:
            return u' ' + XCaption() + QStringLiteral(" = ") + FormatFloat(window_->FFormatX, x) +
                   QStringLiteral("\r\n ") + YCaption() + QStringLiteral(" = ") +
                   FormatFloat(window_->FFormatY, y);
        case tStyle::Relative:
            return u' ' + XCaption() + QStringLiteral(" = ") +
                   FormatFloat(window_->FFormatX, Interval(x, StaticPosition())) + QStringLiteral("\r\n ") +
                   YCaption() + QStringLiteral(" = ") + FormatFloat(window_->FFormatY, y);
        case tStyle::ThreeLine:
            break;
    }
    return ThreeLineReadout(index);
}

QString tStreamMarkers::ReferenceReadout() const {
    return u' ' + XCaption() + QStringLiteral(" = ") +
           FormatFloat(window_->FFormatX, Interval(moving_->Position(), StaticPosition()));
}

double tStreamMarkers::Interval(double a, double b) {
    return std::fabs(a - b);
}

void tStreamMarkers::ShowStatus(double y) const {
    const QString caption = YCaption();
    if (statusStart_.isNull() || caption != statusCaption_) {
        statusCaption_ = caption;
        statusStart_ = caption + QStringLiteral(" = ");
    }
    window_->stbData->ShowMessage(statusStart_ + FormatFloat(window_->FFormatY, y));
}

void tStreamMarkers::ShowReadout(const QString& text) const {
    readout_->setText(text);
    readout_->show();
}

void tStreamMarkers::Hide() {
    for (Tsp_LineMarker* m : {moving_, fixed_})
        if (m) {
            m->SetVisible(false);
            m->SetTag(0);
        }
}

void tStreamMarkers::SetHorizontal(Tsp_LineMarker* hMoving, Tsp_LineMarker* hFixed, QAbstractButton* toggle) {
    hMoving_ = hMoving;
    hFixed_ = hFixed;
    hToggle_ = toggle;
}

void tStreamMarkers::MouseUp(TMouseButton button, int pixelX) {
    MouseUpAt(button, plot_->BottomAxis()->ValueFromPixel(pixelX));
}

void tStreamMarkers::MouseUp(TMouseButton button, int pixelX, int pixelY) {
    if (hToggle_ && hToggle_->isChecked())
        HorizontalMouseUp(button, plot_->LeftAxis()->ValueFromPixel(pixelY));
    else
        MouseUp(button, pixelX);
}

void tStreamMarkers::HorizontalMouseUp(TMouseButton button, double y) {
    const QString plain = u' ' + YCaption() + QStringLiteral(" = ") + FormatFloat(window_->FFormatY, y);
    auto difference = [this](double d) {
        return QStringLiteral(" d") + YCaption() + QStringLiteral(" = ") + FormatFloat(window_->FFormatY, d);
    };
    if (button == mbLeft) {
        hMoving_->SetPosition(y);
        hMoving_->SetVisible(true);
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
    if (MarginReset && fixed_ && button == mbRight && x < plot_->BottomAxis()->Min() && marked >= 0 &&
        marked < line_->Count()) {
        fixed_->SetVisible(false);
        fixed_->SetPosition(0);
        fixed_->SetTag(0);
        const double y = line_->Y(marked);
        const double at = MarginAtSample ? line_->X(marked) : moving_->Position();
        ShowReadout(YCaption() + QStringLiteral(" = ") + FormatFloat(window_->FFormatY, y) +
                    QStringLiteral("\r\n") + XCaption() + QStringLiteral(" = ") +
                    FormatFloat(window_->FFormatX, at) + QStringLiteral("\r\nd") + XCaption() +
                    QStringLiteral(" = ") + FormatFloat(window_->FFormatX, Interval(at, fixed_->Position())));
        window_->PostMarkerMoved(fixed_);
        ShowStatus(y);
        if (OnPlaced) OnPlaced();
        return;
    }
    // A click on an empty plot marks nothing.
    const int i = tNearestSample::Find(line_, x);
    if (i < 0) return;
    if (button == mbLeft) {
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
        moving_->SetVisible(true);
        ShowReadout(ReferenceReadout());
        window_->PostMarkerMoved(fixed_);
    }
    if (OnPlaced) OnPlaced();
}

void tStreamMarkers::SyncStatic(Tsp_LineMarker* source) {
    if (!source || !fixed_) return;
    const int i = tNearestSample::Find(line_, source->Position());
    if (i < 0) return;
    fixed_->SetPosition(line_->X(i));
    fixed_->SetTag(i);
    fixed_->SetVisible(true);
    moving_->SetVisible(true);
    ShowReadout(ReferenceReadout());
}

void tStreamMarkers::SyncLine(Tsp_LineMarker* source) {
    if (!source) return;
    const int i = tNearestSample::Find(line_, source->Position());
    if (i < 0) return;
    moving_->SetPosition(line_->X(i));
    moving_->SetTag(i);
    moving_->SetVisible(true);
    ShowReadout(ThreeLineReadout(i));
    ShowStatus(line_->Y(i));
}
