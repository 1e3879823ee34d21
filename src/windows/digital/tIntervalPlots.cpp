/*
 * Lays out a raw state plot above a plot of one value per interval, with a readout label in the
 * control bar and a status bar below. The window feeds the lines; this class handles clicks on the
 * lower plot, moving its two markers and writing the readouts. Quantity, Range and NewestValue all
 * describe the lower plot, not the raw state.
 */
#include "tIntervalPlots.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "FormatFloat.h"
#include "TfmMeasureMDI.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tStreamMarkers.h"
#include "tDigitalForm.h"
#include "tReadoutLabel.h"
#include "tZoomHistory.h"

TfmMeasureMDI::tQuantityCaption tIntervalPlots::Quantity() const {
    return TfmMeasureMDI::QuantityOfAxis(Plot1->LeftAxis());
}

bool tIntervalPlots::Range(double* min, double* max) const {
    *min = Plot1->LeftAxis()->Min();
    *max = Plot1->LeftAxis()->Max();
    return true;
}

// Returns false on an empty line and leaves the output untouched.
bool tIntervalPlots::NewestValue(double* value) const {
    if (Line1->Count() == 0) return false;
    *value = Line1->Y(Line1->Count() - 1);
    return true;
}

tIntervalPlots::tIntervalPlots(TfmMeasureMDI* window, const QString& valueCaption) : Window(window) {
    auto* body = new QWidget(window);
    body->setObjectName(QStringLiteral("pnPlots"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    slV = new QSplitter(Qt::Vertical, body);
    slV->setObjectName(QStringLiteral("slV"));
    Plot0 = tDigitalForm::NewPlot(slV, QStringLiteral("Plot0"));
    Plot0->SetZoom(zpdHorizontal);
    Plot0->SetPan(zpdHorizontal);
    Plot0->LeftAxis()->SetMinMax(0, 1);
    Plot1 = tDigitalForm::NewPlot(slV, QStringLiteral("Plot1"));
    Plot1->LeftAxis()->SetCaption(valueCaption);
    Plot1->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    slV->addWidget(Plot0);
    slV->addWidget(Plot1);
    slV->setSizes({182, 283});
    layout->addWidget(slV, 1);
    stbData = new QStatusBar(body);
    stbData->setObjectName(QStringLiteral("stbData"));
    stbData->setSizeGripEnabled(false);
    layout->addWidget(stbData);
    tDigitalForm::SetBody(window, body);

    // The lines and markers are owned by the window, not by this object, which only keeps pointers
    // to them.
    Line0 = new Tsp_XYLine(window);
    Line0->setObjectName(QStringLiteral("Line0"));
    Line0->SetPlot(Plot0);
    Line1 = new Tsp_XYLine(window);
    Line1->setObjectName(QStringLiteral("Line1"));
    // The attributes are changed on a local copy, so they take effect only when SetPointAttr hands
    // them back.
    TPointAttr points = Line1->PointAttr();
    points.Kind = ptEllipse;
    points.Color = Qt::red;
    points.BorderColor = Qt::red;
    points.Visible = true;
    Line1->SetPointAttr(points);
    Line1->SetPlot(Plot1);
    LineMarker1 = tDigitalForm::NewMarker(window, Plot1, QStringLiteral("LineMarker1"), QColor(255, 255, 0));
    StaticMarker1 =
        tDigitalForm::NewMarker(window, Plot1, QStringLiteral("StaticMarker1"), QColor(0, 255, 0));

    auto* label = new tReadoutLabel(window->cbMDI);
    label->setObjectName(QStringLiteral("lbData"));
    label->setFont(window->font());
    lbData = label;
    tDigitalForm::AddToBar(window, lbData);

    // The handler captures this, so the object must live for as long as the plot can receive
    // clicks.
    Plot1->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int) {
        MouseUp(button, x);
    };
    tZoomHistory::Connect(window, Plot1);
    window->LockZoomWhileMeasuring({Plot1});
}

void tIntervalPlots::Clear() {
    Plot0->LeftAxis()->SetMinMax(0, 1);
    Line0->Clear();
    Line1->Clear();
    LineMarker1->SetVisible(false);
    StaticMarker1->SetVisible(false);
}

// Clicks are taken only while the window's acToolsFreq action is enabled and the lower line has
// points. The left button shows the value and time at the nearest point, the right one sets the
// reference for the interval.
void tIntervalPlots::MouseUp(TMouseButton button, int pixel) {
    if (!Window->acToolsFreq->isEnabled() || Line1->Count() == 0) return;
    Tsp_Axis* xAxis = Window->GetXAxis(Line1);
    Tsp_Axis* yAxis = Window->GetYAxis(Line1);
    if (!xAxis || !yAxis) return;
    const double x = xAxis->ValueFromPixel(pixel);
    int i = 0;
    double best = 0;
    // Finds the point nearest in time by squared distance. For times 1, 2 and 3 a click at 2.4
    // gives 1.96, 0.16 and 0.36, so index 1 wins; at 1.5 the first two tie and the strict
    // comparison keeps index 0.
    for (int k = 0; k < Line1->Count(); ++k) {
        const double d = (Line1->X(k) - x) * (Line1->X(k) - x);
        if (k == 0 || d < best) {
            best = d;
            i = k;
        }
    }
    const double xi = Line1->X(i), yi = Line1->Y(i);
    const QString xc = xAxis->ShownCaption(), yc = yAxis->ShownCaption();
    if (button == mbLeft) {
        LineMarker1->SetVisible(true);
        LineMarker1->SetPosition(xi);
        LineMarker1->SetTag(i);
        // Posted after the position and tag are set, so that the marker already names the new
        // point.
        Window->PostMarkerMoved(LineMarker1);
        const QString value = yc + QStringLiteral(" = ") + FormatFloat(Window->FFormatY, yi);
        lbData->setText(value + QStringLiteral("\r\n") +
                        tStreamMarkers::TimeLines(xc, Window->FFormatX, xi, StaticMarker1, &FormatFloat));
        lbData->show();
        // The status bar gets the value alone, while the label also carries the time lines.
        stbData->showMessage(value);
    } else if (button == mbRight) {
        StaticMarker1->SetPosition(xi);
        StaticMarker1->SetVisible(true);
        StaticMarker1->SetTag(i);
        // The reference text is made from both markers, so the moving one is shown even if it was
        // hidden. The status bar keeps its last message.
        LineMarker1->SetVisible(true);
        lbData->setText(tStreamMarkers::ReferenceText(xc, Window->FFormatX, LineMarker1, StaticMarker1, &FormatFloat));
        lbData->show();
        Window->PostMarkerMoved(StaticMarker1);
    }
}
