/*
 * Adapts the accelerometer-gyroscope window to a view centred on the rates by changing, in the
 * constructor, what the base constructors have already built: axes, active lines and choosers,
 * plus an added zero marker. After that its one behaviour of its own is SetYLimits, which keeps
 * the stored rate limits and the axis of WLine0 in step with the limits it is given.
 */
#include "TfmR447.h"

#include <QAction>
#include <QComboBox>
#include <QToolButton>

#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

TfmR447::TfmR447(QWidget* owner) : TfmR773(owner) {
    setObjectName(QStringLiteral("fmR447"));
    PutRatesOnLeft();
    Tsp_Axis* left = Plot0->LeftAxis();
    Tsp_Axis* right = Plot0->RightAxis();
    left->SetCaption(QStringLiteral("w, рад/с"));
    left->SetTicksCount(11);
    left->SetMinMax(-35, 35);
    right->SetTicksCount(9);
    right->SetMinMax(-160, 160);
    HideAxisLabels(right);
    // Exactly one line stays active, whatever state the base class left the others in.
    for (Tsp_XYLine* line : MotionPlot.Lines()) line->SetActive(line == WLine2);
    // The ranges are still set from the sensor and the scenario, only not offered.
    cbAccRange->hide();
    cbGyroRange->hide();
    MotionPlot.acChooseCoords->setVisible(false);
    MotionPlot.tbToolsChooseCoords->hide();

    LZeroLine = new Tsp_LineMarker(this);
    LZeroLine->setObjectName(QStringLiteral("LZeroLine"));
    LZeroLine->SetOrientation(Tsp_LineMarker::moHorizontal);
    LZeroLine->SetAxis(Tsp_Axis::akLeft);
    LZeroLine->SetPen(QPen(QColor(128, 0, 128), 1, Qt::DotLine));
    LZeroLine->SetWhenDraw(Tsp_PlotMarker::wdBeforeSeries);
    LZeroLine->SetPosition(0);
    LZeroLine->SetPlot(Plot0);
}

TfmR447::~TfmR447() = default;

void TfmR447::SetYLimits(double min, double max) {
    // The scenario's limits replace the rate limits the sensor reported, also at every start.
    TfmDatMeasureMDI::SetYLimits(min, max);
    FGyroMin = min;
    FGyroMax = max;
    // The axis is set from the members after the base call.
    if (Tsp_Axis* a = GetYAxis(WLine0)) a->SetMinMax(FMinY, FMaxY);
}
