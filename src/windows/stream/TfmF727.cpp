/*
 * Plots temperature against time and sets the sensor's resolution. Blocks of channel 0 are
 * averaged, each mean becomes a point of Line0, and the export reads its points from that line.
 * The resolution goes out as a MODE command whose number is the index in cbMode, so the order of
 * the list is part of the protocol.
 */
#include "TfmF727.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tStreamExport.h"

TfmF727::TfmF727(QWidget* owner)
    : TfmStreamWindow(owner, {QStringLiteral("t, °C"), tStreamMarkers::tStyle::Sample, false}) {
    setObjectName(QStringLiteral("fmF727"));
    // The samples per point come from the settings or the experiment only.
    edAVG->setFixedWidth(0);
    cbMode = new QComboBox(cbMDI);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    cbMode->addItems({QStringLiteral("  9 Бит"), QStringLiteral("10 Бит"), QStringLiteral("11 Бит"),
                      QStringLiteral("12 Бит")});
    // Index 3 is the 12 bit entry and matches the "MODE=3" that Init sends; the two have to change
    // together.
    cbMode->setCurrentIndex(3);
    InsertInBar(cbMode, 1);
    connect(cbMode, &QComboBox::activated, this, [this] { cbModeChange(cbMode); });
    tmTest = new TTimer(this, 500, false);
    tmTest->setObjectName(QStringLiteral("tmTest"));
    connect(tmTest, &TTimer::OnTimer, this, [this] { tmTestTimer(); });

    FFreq = 35000;
    FMinFreq = 35000;
    FMaxFreq = 1000000;
    SetYLimits(0, 100);
    LockWhileMeasuring({cbMode});
}

TfmF727::~TfmF727() = default;

void TfmF727::Init() {
    TfmStreamWindow::Init();
    // The sensor starts where the list does.
    SendCommand(QStringLiteral("MODE=3"), 0);
}

void TfmF727::OnMeasureStart() {
    TfmStreamWindow::OnMeasureStart();
    BeginMeasure();
    LineMarker0->SetVisible(false);
}

void TfmF727::OnMeasureStop() {
    StopLine();
    TfmStreamWindow::OnMeasureStop();
}

// The callback receives a mean with the number of samples in it and their period, from which
// NextTimeX works out the point's time.
void TfmF727::AddValues(std::vector<double>* values, unsigned char channel, int) {
    AverageChannel0(values, channel, [this](double mean, int count, double period) {
        Line0->AddXY(NextTimeX(count, period), mean);
    });
    // Only channel 0 adds points, so a block of another channel does not move the view.
    if (channel == 0) FollowNewest();
}

void TfmF727::ExportToList(QStringList* lines) {
    tStreamExport::AllPoints(this, QStringLiteral("t, с\tt, °C"), Line0, lines);
}

// The inherited method builds the table and this one replaces only its header, the first line.
// When the base reports false, the lines are left as they are.
bool TfmF727::TableLines(QStringList& lines) {
    if (!TfmStreamWindow::TableLines(lines)) return false;
    lines[0] = QStringLiteral("t, с\t") + Plot0->LeftAxis()->Caption();
    return true;
}

// The index is sent as it stands: 9 bit is "MODE=0", 11 bit "MODE=2". A sender that is not a combo
// box sends nothing.
void TfmF727::cbModeChange(QObject* sender) {
    if (auto* box = qobject_cast<QComboBox*>(sender))
        SendCommand(QStringLiteral("MODE=") + QString::number(box->currentIndex()), 0);
}

void TfmF727::tmTestTimer() {
    SendCommand(QStringLiteral("MODE=3"), 0);
}

// Reports the entry's text as shown, not its index.
void TfmF727::DescribeState(QJsonObject& state) {
    state.insert(QStringLiteral("mode"), cbMode->currentText());
}
