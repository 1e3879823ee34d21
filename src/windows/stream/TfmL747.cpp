/*
 * Plots the averages of channel 0 on a time axis built from block lengths, and sends the sensor
 * its zero, step and diameter commands. The drive bar owns the direction buttons and the step
 * timer, while its zero callback returns here to ToolButton1Click. The layout leaves the base's
 * averaged run off, so the start and stop handlers begin and end the line themselves.
 */
#include "TfmL747.h"

#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "StringTable.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tDriveBar.h"
#include "tStreamExport.h"
#include "tTypedCommandText.h"
#include "tTypedNumber.h"

TfmL747::TfmL747(QWidget* owner)
    : TfmStreamWindow(owner, {QStringLiteral("V, мл"), tStreamMarkers::tStyle::Sample, false}) {
    setObjectName(QStringLiteral("fmL747"));
    // The callback reads Drive when the button is clicked, after this assignment; while the bar is
    // being constructed Drive is still null. No mayStep is passed, so nothing refuses a direction
    // button.
    Drive = new tDriveBar(this, AddButtonBar(),
                          {QStringLiteral("0"), QStringLiteral("v"), QStringLiteral("^"),
                           QStringLiteral("DOWN"), QStringLiteral("UP"), 50},
                          [this] { ToolButton1Click(Drive->ToolButton1); });
    ToolButton4 = tBarControls::TextButton(Drive->ToolBar1, "ToolButton4", QStringLiteral("d"), false);
    connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(ToolButton4); });
    tmTest = new TTimer(this, 500, false);
    tmTest->setObjectName(QStringLiteral("tmTest"));

    FFreq = 35000;
    FMinFreq = 35000;
    FMaxFreq = 1000000;
    SetYLimits(0, 100);
}

TfmL747::~TfmL747() = default;

void TfmL747::OnMeasureStart() {
    TfmStreamWindow::OnMeasureStart();
    BeginMeasure();
    LineMarker0->SetVisible(false);
}

void TfmL747::OnMeasureStop() {
    StopLine();
    TfmStreamWindow::OnMeasureStop();
}

// An empty block must be turned away before the division by its size. A block of 20 samples gives
// dt = 0.005 s, so with 10 samples per average the first two points lie at 0 and 0.05 s. Each X
// builds on the previous point, so blocks of different sizes can follow one another.
void TfmL747::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values || values->empty()) return;
    // Every block stands for 0.1 s of measurement, whatever the sampling period.
    const double dt = 0.1 / double(values->size());
    AverageChannel0(values, channel, [this, dt](double mean, int count, double) {
        const int n = Line0->Count();
        Line0->AddXY(n == 0 ? 0 : Line0->X(n - 1) + count * dt, mean);
    });
    FollowNewest();
}

void TfmL747::ExportToList(QStringList* lines) {
    tStreamExport::AllPoints(this, QStringLiteral("t, с\tV, мл"), Line0, lines);
}

void TfmL747::ToolButton1Click(QObject*) {
    SendCommand(QStringLiteral("ZERO"), 0);
}

// The text starts at 10 and must pass both checks before anything is sent; a refusal at either one
// leaves the sensor's setting alone.
void TfmL747::ToolButton4Click(QObject*) {
    QString text = QStringLiteral("10");
    // A syringe of a school set, a millimetre to ten centimetres across.
    const tTypedNumber diameter{LoadStr(5416), 1, 100, 2};
    if (!diameter.Ask(LoadStr(20005), LoadStr(5417), text)) return;
    // The sensor parses the accepted text itself, as typed.
    if (!tTypedCommandText::Accept(text)) return;
    SendCommand(QStringLiteral("DIAMETER=") + text, 0);
}

void TfmL747::DescribeState(QJsonObject& state) {
    state.insert(QStringLiteral("down"), Drive->ToolButton2->isChecked());
    state.insert(QStringLiteral("up"), Drive->ToolButton3->isChecked());
    state.insert(QStringLiteral("moving"), Drive->tm->Enabled());
}
