/*
 * Turns blocks of 12-bit codes from two channels into sweeps on a fixed screen, and the dialog's
 * choices into sensor commands. Settings run from CurrentSetup through the period table's plan to
 * ApplyScopeSettings, which sends the commands and leaves the packet size, period and history in
 * fields shared with the base class. Incoming blocks pass through AddValues, which collects them
 * and draws once a sweep is assembled. The two zero-line conversions are inverses and have to
 * change together, as do the offset PlotValue adds and the one SampleValue takes off.
 */
#include "TfmL149.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

#include "DeviceTypes.h"
#include "FormatFloat.h"
#include "LogFile.h"
#include "TfmL149_Params.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"

TfmL149::TfmL149(QWidget* owner) : TfmTwoChannelSweep(owner) {
    setObjectName(QStringLiteral("fmL149"));
    FMinY = -0.5;
    FMaxY = 0.5;
    FScreenBottom = -0.5;
    FLevelName = QStringLiteral("Канал ");
    FLevelStatusName = QStringLiteral("Канал");
    FChannelName[0] = QStringLiteral("Канал1");
    FChannelName[1] = QStringLiteral("Канал2");
    CreateComponents();
    Screen.sbMarker->hide();
    FParams = new TfmL149_Params(this);
    ConfigureSweeps();
}

TfmL149::~TfmL149() = default;

void TfmL149::CreateComponents() {
    // The screen's 10 x 10 divisions.
    CreatePlot(tSweepScreen::plRoundLabels | tSweepScreen::plNoTickLabels | tSweepScreen::plEqualDivisions);
    Plot0->LeftAxis()->SetMinMax(-0.5, 0.5);
    CreateChannelLines();
    ZeroLine0->SetVisible(true);
    ZeroLine1->SetVisible(true);
    Screen.CreateReadout();
    Screen.CreateMarkerToggle();
    // The callback reads bb0 at the click, not when this line runs, so it can be handed over
    // before the button is there.
    Screen.CreateAddButton([this] { bb0Click(bb0); });
    CreateSettingsAction();
    Screen.HideLimitBars();
}

void TfmL149::ReleaseResources() {
    // The dialog goes before the base class releases its own resources; from here on Settings
    // returns null and ApplyScopeSettings returns at once.
    delete FParams.data();
    FParams = nullptr;
    TfmTwoChannelSweep::ReleaseResources();
}

TfmTwoChannelParams* TfmL149::Settings() const {
    return FParams.data();
}

int TfmL149::ExecSettings(QDialog* dialog) {
    return dialog->exec();
}

void TfmL149::ApplySettings() {
    ApplyScopeSettings();
}

// The index counts tenths down from the top of the screen: 0 gives 0.5, 5 gives 0 and 10 gives
// -0.5.
double TfmL149::ZeroLinePosition(int index) const {
    return (5 - index) * 0.1;
}

// Rounds to the nearest index, because a position need not be an exact tenth: 0.27 gives 5 - 2.7 =
// 2.3, so index 2.
int TfmL149::ZeroLineIndex(double position) const {
    return static_cast<int>(std::lround(5 - position * 10));
}

double TfmL149::PlotValue(int channel, double code) const {
    return code * (1.0 / 4095) - 0.5 + ZeroPosition(channel);
}

// The result stays normalised and is not a code: with the zero line at 0.2, a plotted 0.7 gives
// 0.5, not 4095.
double TfmL149::SampleValue(int channel, double y) const {
    return y - ZeroPosition(channel);
}

// ---- replies ----

void TfmL149::OnSetFreq(const QString& request, const QString& reply, bool& handled) {
    // The number is taken from the request, after its first five characters; the reply just
    // confirms it, by being empty or the connect text. Text that is no number becomes -1, and the
    // throw then leaves FFreq unchanged.
    const int n = StrToIntDef(request.mid(5).trimmed(), -1);
    if ((!reply.isEmpty() && reply.trimmed() != QStringLiteral("CONNECT: Ok.")) || n == -1)
        throw ReplyError("TfmL149::OnSetFreq", request, reply);
    FFreq = n;
    handled = true;
}

// ---- set-up ----

void TfmL149::Init() {
    // The window may be gone by the time a command returns, so the guard is tested before another
    // member is touched.
    QPointer<TfmL149> self(this);
    SendCommand(QStringLiteral("PACKET_SIZE=?"), CMD_REPLY_TEXT);
    if (!self) return;
    TfmTwoChannelSweep::Init();
    // Each step runs only if the one before it succeeded, so a failed query leaves the settings
    // unapplied.
    if (AskScopeSettings() && AskPacketSettings() && SendScopeDefaults()) ApplyScopeSettings();
}

// FParams has to exist here; ApplyScopeSettings tests it before it calls.
tScopeSetup TfmL149::CurrentSetup() const {
    tScopeSetup s;
    s.Mode = FParams->cbMode->currentIndex();
    s.TimePerCell = FParams->cbFreq->currentIndex();
    s.TimePerCellText = FParams->cbFreq->currentText();
    s.Channel0 = FParams->chChannel0->isChecked();
    s.Channel1 = FParams->chChannel1->isChecked();
    s.StartChannel = FParams->cbChStartup->currentIndex();
    s.SignalType = FParams->cbSignalType->currentIndex();
    s.StartPosition = FParams->cbStartupPos->currentIndex();
    s.StartLevel = FParams->cbStartupLevel->currentText();
    return s;
}

void TfmL149::ApplyScopeSettings() {
    if (!FParams) return;
    ShowChannels();
    tScopePlan plan;
    // A time base that cannot be read sends nothing, so the sensor keeps a whole set of settings.
    if (!tScopePeriodTable::Plan(CurrentSetup(), plan)) return;
    QPointer<TfmL149> self(this);
    for (int i = 0; i < plan.Commands.size() && self; ++i) {
        SendCommand(plan.Commands[i], CMD_REPLY_NONE);
        // The new packet size and period are taken over once the third command has gone out,
        // before the rest are sent. A packet of n samples spans n - 1 periods: 1001 samples at 100
        // µs end the axis at 1000 * 100 * 0.001 = 100 ms.
        if (i == 2 && self) {
            FPacketSize = static_cast<int>(plan.PacketSize);
            FFreq = plan.Period;
            Plot0->BottomAxis()->SetMinMax(0, (FPacketSize - 1.0) * FFreq * 0.001);
        }
    }
    if (!self) return;
    FHistorySize = plan.HistorySize;
    // Outside the first mode the dialog is given the plan's level, which may differ from the text
    // that was typed.
    if (FParams->cbMode->currentIndex() != 0) FParams->cbStartupLevel->setEditText(plan.StartLevel);
    ConfigureSweeps();
}

void TfmL149::InitExperiment(const tMySensor& sensor) {
    TfmTwoChannelSweep::InitExperiment(sensor);
    if (!FParams) return;
    ReadChannelParams(sensor.Params);
    ApplyScopeSettings();
    // Hidden again for the loaded experiment; OnMeasureStop brings it back.
    Screen.sbMarker->hide();
}

// ---- measuring ----

void TfmL149::LogAxis(const char* name) const {
    // The name tells the moments apart in the log: 0 and 1 stand around the base start, 2 and 3
    // around the screen reset.
    const Tsp_Axis* axis = GetYAxis(Line0);
    LogLine(QStringLiteral("AxisMin%1 : ").arg(QLatin1String(name)) +
            FormatFloat(QStringLiteral("0.00"), axis->Min()));
    LogLine(QStringLiteral("AxisMax%1 : ").arg(QLatin1String(name)) +
            FormatFloat(QStringLiteral("0.00"), axis->Max()));
}

void TfmL149::ResetScreenLimits() {
    LogAxis("2");
    GetYAxis(Line0)->SetMinMax(-0.5, 0.5);
    LogAxis("3");
}

void TfmL149::OnMeasureStart() {
    LogAxis("0");
    TfmTwoChannelSweep::OnMeasureStart();
    LogAxis("1");
}

void TfmL149::OnMeasureStop() {
    Screen.sbMarker->show();
    TfmTwoChannelSweep::OnMeasureStop();
}

void TfmL149::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel > 1 || !values) return;
    // Points on either line mean a sweep is already drawn, so in single mode later blocks are
    // dropped until the lines are empty again.
    const bool single = FParams && FParams->cbMode->currentIndex() == 2;
    // Single mode keeps the first sweep of a measurement.
    if (single && (Line0->Count() > 0 || Line1->Count() > 0)) return;
    // A block need not be a whole sweep, so it is stored first and drawing waits until Assemble
    // reports that there is something to show.
    AppendBlock(channel, *values, "TfmL149");
    if (FSweeps.Assemble(single)) DrawSweeps();
}

// ---- markers, adding, export ----

void TfmL149::Plot0MouseUp(TMouseButton button, int x, int y) {
    if (Line0->Count() == 0 && Line1->Count() == 0) return;
    TfmTwoChannelSweep::Plot0MouseUp(button, x, y);
}

void TfmL149::bb0Click(QObject* sender) {
    Screen.AddMarkedPoint(sender);
    Screen.AnnounceAddedPoint();
}

void TfmL149::ExportToList(QStringList* lines) {
    // The longer line sets the row count, so no sample is lost when the channels differ: 500 and 0
    // points give rows 0 to 499.
    std::vector<int> rows(static_cast<size_t>(std::max(Line0->Count(), Line1->Count())));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
    ExportRows(lines, QStringLiteral("t, мс\t") + FChannelName[0] + u'\t' + FChannelName[1], rows);
}
