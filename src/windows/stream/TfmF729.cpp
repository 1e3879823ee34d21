/*
 * Plots the averaged samples of channel 0 on Line0 and lets the user collect marked points from
 * them. AddValues carries the data: each mean is placed on the line, the view follows, and then
 * the automatic adding gets its turn. The constructor with a caption does all the set-up, and the
 * public one only supplies the temperature caption.
 */
#include "TfmF729.h"

#include <QPushButton>
#include <QToolButton>

#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tEntryModePlacer.h"

TfmF729::TfmF729(QWidget* owner) : TfmF729(owner, QStringLiteral("t, °C")) {}

TfmF729::TfmF729(QWidget* owner, const QString& yCaption)
    : TfmStreamWindow(owner, {yCaption, tStreamMarkers::tStyle::ThreeLine, true, true, true}) {
    setObjectName(QStringLiteral("fmF729"));
    Markers.MarginReset = true;
    // The window's table is its marked samples, or those between the markers (ExportMarked).
    Markers.PartTable = true;
    // The attributes are changed in a copy, so they take effect only once SetPointAttr hands them
    // back. The red ellipses are set up in full but stay invisible.
    TPointAttr points = Line0->PointAttr();
    points.Kind = ptEllipse;
    points.Width = points.Height = 7;
    points.Color = points.BorderColor = Qt::red;
    points.Visible = false;
    Line0->SetPointAttr(points);
    // The body's horizontal pair and its button, made here and kept hidden: the marked point takes
    // their values only where they show.
    hStaticMarker0 = tStreamMarkers::CreateStatic(this, Plot0, QStringLiteral("hStaticMarker0"));
    hLineMarker0 = tStreamMarkers::CreateStatic(this, Plot0, QStringLiteral("hLineMarker0"));
    // Both markers come from CreateStatic; turning them horizontal and tying them to the left axis
    // makes them mark Y values. Only the colour tells them apart, blue for the static one and
    // magenta for the line marker.
    for (auto [m, colour] :
         {std::pair{hStaticMarker0, QColor(Qt::blue)}, std::pair{hLineMarker0, QColor(Qt::magenta)}}) {
        m->SetOrientation(Tsp_LineMarker::moHorizontal);
        m->SetAxis(Tsp_Axis::akLeft);
        m->SetPen(QPen(colour, 1));
    }
    sbMarker = new QToolButton(cbMDI);
    sbMarker->setObjectName(QStringLiteral("sbMarker"));
    sbMarker->setCheckable(true);
    sbMarker->setToolTip(QStringLiteral("Фиксирует на экране вертикальные маркеры"));
    sbMarker->hide();
    FFreq = 35000;
    FMinFreq = 35000;
    FMaxFreq = 1000000;
    SetYLimits(0, 100);
}

TfmF729::~TfmF729() = default;

// The start runs from the base to the line and then the averaging; OnMeasureStop goes the other
// way and ends the line before the base.
void TfmF729::OnMeasureStart() {
    TfmStreamWindow::OnMeasureStart();
    StartLine(true);
    StartAverage();
}

void TfmF729::OnMeasureStop() {
    StopLine();
    TfmStreamWindow::OnMeasureStop();
}

// Blocks of other channels return at once, so they neither scroll the plot nor trigger the
// automatic adding.
void TfmF729::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0) return;
    AverageChannel0(values, channel, [this](double mean, int count, double period) {
        // Tag is passed along with the mean and its time and takes part in how the point is
        // placed.
        tEntryModePlacer::Place(Line0, mean, NextTimeX(count, period), Tag);
    });
    FollowNewest();
    // Comes after the averaging, so that it works on a line that already holds this block's
    // points.
    FAutoAdd.Write(this, bb0, LineMarker0, StaticMarker0, Line0);
}

void TfmF729::ExportToList(QStringList* lines) {
    ExportMarked(lines);
}

void TfmF729::AddToProcess() {
    AddMarkedPoint();
}
