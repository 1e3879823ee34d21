/*
 * Adds a second view to the two-channel oscilloscope, in which averaged levels are plotted over
 * seconds instead of sweeps over milliseconds. The level toggle is the shared state: axis limits,
 * incoming values and the start of a measurement each test it and, in the oscilloscope view, keep
 * to the base class's behaviour. A click first sends the new mode to the sensor, then rebuilds the
 * axes and empties the lines. The averager is restarted with each measurement, before its values
 * arrive.
 */
#include "TfmL199.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include "DeviceTypes.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tEntryModePlacer.h"

TfmL199::TfmL199(QWidget* owner) : TfmL149(owner) {
    setObjectName(QStringLiteral("fmL199"));
    Screen.CreateLevelToggle();
    LockWhileMeasuring({Screen.sbLevel});
    connect(Screen.sbLevel, &QToolButton::clicked, this, [this] { sbLevelClick(); });
    AddCommandHandler(QStringLiteral("LEVEL"), &TfmL199::OnSetLevel);
    ApplyViewCaptions();
}

TfmL199::~TfmL199() = default;

void TfmL199::OnSetLevel(const QString&, const QString& reply, bool& handled) {
    // The button's state only: the view follows a click.
    Screen.TakeLevelReply(reply, handled);
}

void TfmL199::SetYLimits(double min, double max) {
    // In the oscilloscope view the limits are ignored, so the screen stays at -0.5 .. 0.5.
    if (!Screen.LevelView()) return;
    FMinY = min;
    FMaxY = max;
    GetYAxis(Line0)->SetMinMax(FMinY, FMaxY);
}

void TfmL199::Init() {
    QPointer<TfmL199> self(this);
    TfmL149::Init();
    // The sensor's own caption and units do not name the screen of either view.
    if (self) ApplyViewCaptions();
}

void TfmL199::ApplyViewCaptions() {
    const bool level = Screen.LevelView();
    Plot0->BottomAxis()->SetCaption(level ? QStringLiteral("t, с") : QStringLiteral("t, мс"));
    Plot0->LeftAxis()->SetCaption(level ? QStringLiteral("д Б") : QStringLiteral("Значение"));
    Plot0->BottomAxis()->SetNoTicksLabel(!level);
    Plot0->LeftAxis()->SetNoTicksLabel(!level);
    // The oscilloscope's screen keeps its 10 x 10 divisions; levels over time get round steps.
    Plot0->BottomAxis()->SetEqualDivisions(!level);
    Plot0->LeftAxis()->SetEqualDivisions(!level);
}

void TfmL199::ApplyView() {
    const bool level = Screen.LevelView();
    ApplyViewCaptions();
    if (level) {
        FMinX = 0;
        FMaxX = 20;
        FMinY = 20;
        FMaxY = 110;
        ZeroLine0->SetVisible(false);
        ZeroLine1->SetVisible(false);
    } else {
        FMinX = 0;
        // Whole milliseconds from a period in microseconds: 1001 samples at 100 give 100100 / 1000
        // = 100, the fraction being cut off.
        FMaxX = static_cast<int>(FPacketSize * static_cast<unsigned>(FFreq)) / 1000;
        FMinY = -0.5;
        FMaxY = 0.5;
        ZeroLine0->SetVisible(true);
        ZeroLine1->SetVisible(true);
        // The scope settings are sent again on the way back from the level mode.
        ApplyScopeSettings();
    }
    tbXAxis->setVisible(level);
    tbYAxis->setVisible(level);
    acToolsDumbProperties->setVisible(!level);
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

void TfmL199::sbLevelClick() {
    // If the mode could not be sent, the view and its points stay as they are.
    if (!Screen.SendLevelView()) return;
    ApplyView();
    // Points of the old view have other units on both axes, so they cannot stay on the new ones.
    Line0->Clear();
    Line1->Clear();
    Screen.ClearReadouts();
}

void TfmL199::OnMeasureStart() {
    // The limits are held across the base start and put back, so whatever it does to them, the
    // range chosen before the measurement survives.
    const double minX = FMinX, maxX = FMaxX, minY = FMinY, maxY = FMaxY;
    TfmL149::OnMeasureStart();
    FMinX = minX;
    FMaxX = maxX;
    FMinY = minY;
    FMaxY = maxY;
    if (Screen.LevelView()) {
        Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
        Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    }
    Line0->Clear();
    Line1->Clear();
    levels_.Start(AverageCount());
}

void TfmL199::AddValues(std::vector<double>* values, unsigned char channel, int zero) {
    if (!Screen.LevelView()) {
        TfmL149::AddValues(values, channel, zero);
        return;
    }
    if (channel > 1 || !values) return;
    Tsp_XYLine* line = channel == 0 ? Line0 : Line1;
    const double period = tStreamAverager::PeriodSeconds(FFreq);
    // The callback runs for each finished mean. It reads the line's count at that moment, so
    // several means from one block each get their own time, following the points already placed.
    levels_.Add(channel, *values, AverageCount(), [this, line, period](double mean, int count, std::size_t) {
        tEntryModePlacer::Place(line, mean, tStreamAverager::TimeX(line->Count(), count, period), Tag);
    });
    // A block may finish no mean and leave the line empty, and then there is no last point for the
    // axes to follow.
    if (line->Count() > 0) {
        AdjustXAxis(line, line->X(line->Count() - 1));
        AdjustYAxis(line, line->Y(line->Count() - 1));
    }
}
