/*
 * Shows one averaged quantity over time in one of two units and keeps that unit in step with the
 * sensor. A choice in cbMeasure goes out as a MEASURE command; the handler registered under that
 * name takes the answer, sets the box and the axis caption and asks for the ranges again. During a
 * run, blocks of channel 0 pass through the base's averager and each mean becomes a point on
 * Line0. Starting hides the markers and the add button, and stopping brings the button back.
 */
#include "TfmG947.h"

#include <QComboBox>
#include <QPushButton>

#include "ActionList.h"
#include "StringList.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tPlotStyle.h"
#include "tQuantityChoice.h"
#include "tStreamExport.h"

// The layout turns on marking, ranged and following but leaves averaged off, so the base's own run
// stays out of the way and this class has to begin the line and place the points itself.
TfmG947::TfmG947(QWidget* owner)
    : TfmStreamWindow(owner, {QStringLiteral("w, 1/с"), tStreamMarkers::tStyle::Relative, true, true, true}) {
    setObjectName(QStringLiteral("fmG947"));
    setWindowTitle(QStringLiteral("Датчик частоты вращения"));
    Line1 = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line1"), QColor(0, 255, 0));
    Markers.OnPlaced = [this] { Line1->Clear(); };
    cbMeasure = new QComboBox(cbMDI);
    cbMeasure->setObjectName(QStringLiteral("cbMeasure"));
    cbMeasure->addItems({QStringLiteral("Обороты в секунду"), QStringLiteral("Радианы в секунду")});
    cbMeasure->setCurrentIndex(0);
    cbType = new QComboBox(cbMDI);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->addItems({QStringLiteral("Посторно"), QStringLiteral("Повремянно")});
    cbType->setCurrentIndex(0);
    // The box is kept out of sight but must exist, because OnSetType sets its index and
    // cbTypeChange reads it.
    cbType->setFixedWidth(0);
    cbType->hide();
    InsertInBar(cbMeasure, 1);
    InsertInBar(cbType, 2);
    // The new unit is never shown over the values measured in the old one.
    quantitychoice::Connect(this, cbMeasure, [this] { cbMeasureChange(); });
    // activated is emitted only for a choice made by the user, so the index set in OnSetType sends
    // no TYPE command back to the sensor.
    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    alCalibrate = new TActionList(this);
    alCalibrate->setObjectName(QStringLiteral("alCalibrate"));
    acSetCorrector = alCalibrate->Add(QStringLiteral("acSetCorrector"), QStringLiteral("Параметры..."));

    // Periods are in microseconds: 20000 is 0.02 s, so an average of 10 samples spans 0.2 s.
    FFreq = 20000;
    FMinFreq = 20000;
    FMaxFreq = 1000000;
    SetYLimits(0, 100);
    AddCommandHandler(QStringLiteral("MEASURE"), &TfmG947::OnSetMeasure);
    AddCommandHandler(QStringLiteral("TYPE"), &TfmG947::OnSetType);
    LockWhileMeasuring({cbMeasure, cbType});
}

TfmG947::~TfmG947() = default;

void TfmG947::AskRanges() {
    for (const char* query : {"MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"})
        SendCommand(QString::fromLatin1(query), 39);
}

// N selects the first unit and R the second; another reply leaves the box as it was. The caption
// is then taken from the box and not from the reply, so it still matches the selected unit.
void TfmG947::OnSetMeasure(const QString&, const QString& reply, bool& handled) {
    if (reply == QLatin1String("N"))
        cbMeasure->setCurrentIndex(0);
    else if (reply == QLatin1String("R"))
        cbMeasure->setCurrentIndex(1);
    AskRanges();
    if (cbMeasure->currentIndex() == 0)
        Plot0->LeftAxis()->SetCaption(QStringLiteral("n, 1/с"));
    else if (cbMeasure->currentIndex() == 1)
        Plot0->LeftAxis()->SetCaption(QStringLiteral("w, рад/с"));
    handled = true;
}

void TfmG947::OnSetType(const QString&, const QString& reply, bool&) {
    if (reply == QLatin1String("S"))
        cbType->setCurrentIndex(0);
    else if (reply == QLatin1String("T"))
        cbType->setCurrentIndex(1);
    AskRanges();
}

// Asking for the unit brings the reply through OnSetMeasure, which aligns the box, the caption and
// the ranges with the sensor.
void TfmG947::Init() {
    TfmStreamWindow::Init();
    SendCommand(QStringLiteral("MEASURE=?"), 1);
}

// Only the value 1 selects radians; a missing or unreadable parameter counts as 0. The command is
// sent by a direct call, so it goes out even when the index does not change.
void TfmG947::InitExperiment(const tMySensor& sensor) {
    const int radians = StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("RadiansPerSecond")), 0);
    cbMeasure->setCurrentIndex(radians == 1 ? 1 : 0);
    cbMeasureChange();
    TfmStreamWindow::InitExperiment(sensor);
}

// Only sends the request. The caption and the ranges wait for the answer in OnSetMeasure.
void TfmG947::cbMeasureChange() {
    if (cbMeasure->currentIndex() == 0)
        SendCommand(QStringLiteral("MEASURE=N"), 1);
    else if (cbMeasure->currentIndex() == 1)
        SendCommand(QStringLiteral("MEASURE=R"), 1);
}

void TfmG947::cbTypeChange() {
    if (cbType->currentIndex() == 0)
        SendCommand(QStringLiteral("TYPE=S"), 1);
    else if (cbType->currentIndex() == 1)
        SendCommand(QStringLiteral("TYPE=T"), 1);
}

void TfmG947::OnMeasureStart() {
    TfmStreamWindow::OnMeasureStart();
    BeginMeasure();
    // The markers keep their samples for the next marking.
    LineMarker0->SetVisible(false);
    StaticMarker0->SetVisible(false);
    bb0->hide();
}

void TfmG947::OnMeasureStop() {
    TfmStreamWindow::OnMeasureStop();
    StaticMarker0->SetPosition(0);
    // Markers can be placed only while this button shows, so showing it also opens marking again
    // after the run.
    bb0->show();
    FormResize();
}

// With 10 samples per average at 0.02 s, the first mean lands at 0.1 s and the second at 0.3 s,
// the middles of their intervals.
void TfmG947::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0) return;
    AverageChannel0(values, channel, [this](double mean, int count, double period) {
        Line0->AddXY(NextTimeX(count, period), mean);
    });
    FollowNewest();
}

void TfmG947::ExportToList(QStringList* lines) {
    tStreamExport::AllPoints(this, QStringLiteral("t, с\t") + Markers.YCaption(), Line0, lines);
}

void TfmG947::bb0Click() {
    WriteMarkedPoint();
}

void TfmG947::DescribeState(QJsonObject& state) {
    state.insert(QStringLiteral("measure"), cbMeasure->currentText());
}
