/*
 * Runs a two-channel oscilloscope window, from the questions to the sensor to the drawn sweeps,
 * the exported rows and the marker readouts. Blocks of samples go through AppendBlock into
 * FSweeps, and DrawSweeps copies the sweeps from there into Line0 and Line1. The Active flags of
 * the two lines are the shared record of which channels are measured: ShowChannels sets them from
 * the dialog, and the buffers, the drawing, the export and the readouts go by them. ShowChannels
 * therefore has to run before ConfigureSweeps, and CreatePlot before CreateChannelLines.
 */
#include "TfmTwoChannelSweep.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "DeviceTypes.h"
#include "FormatFloat.h"
#include "LogFile.h"
#include "StringList.h"
#include "TfmTwoChannelParams.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tNearestSample.h"
#include "tPlotStyle.h"
#include "tScriptedDialog.h"
#include "tStreamMarkers.h"

namespace {

// Reads the attributes, changes one and writes them back, so colour and style stay. A line that is
// not drawn is still filled with samples; leaving a channel out altogether is the work of its
// Active flag.
void SetLineDrawn(Tsp_XYLine* line, bool drawn) {
    TLineAttr attr = line->LineAttr();
    attr.Visible = drawn;
    line->SetLineAttr(attr);
}

}  // namespace

TfmTwoChannelSweep::TfmTwoChannelSweep(QWidget* owner) : TfmDatMeasureMDI(owner) {
    using W = TfmTwoChannelSweep;
    AddRequestHandler(QStringLiteral("MIN_VALUE0=?"), &W::OnGetMinValue0);
    AddRequestHandler(QStringLiteral("MAX_VALUE0=?"), &W::OnGetMaxValue0);
    AddRequestHandler(QStringLiteral("MIN_VALUE1=?"), &W::OnGetMinValue1);
    AddRequestHandler(QStringLiteral("MAX_VALUE1=?"), &W::OnGetMaxValue1);
    AddRequestHandler(QStringLiteral("FREQ=?"), &W::OnGetFreq);
}

TfmTwoChannelSweep::~TfmTwoChannelSweep() {
    FSweeps.Clear();
}

void TfmTwoChannelSweep::CreateChannelLines() {
    // A zero line has the colour of its channel's curve, red for the first and dark blue for the
    // second, which is how the two are told apart on the screen.
    ZeroLine0 = Screen.CreateMarker("ZeroLine0", Qt::red, true, true);
    ZeroLine1 = Screen.CreateMarker("ZeroLine1", QColor(0, 0, 128), true, true);
    Line0 = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line0"), Qt::red);
    Line1 = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line1"), QColor(0, 0, 128));
    Screen.CreateSweepMarkers();
}

void TfmTwoChannelSweep::CreatePlot(int look) {
    Screen.CreatePlot(look, [this](TMouseButton button, int x, int y) { Plot0MouseUp(button, x, y); });
}

void TfmTwoChannelSweep::CreateSettingsAction() {
    acToolsDumbProperties =
        AddToolAction("acToolsDumbProperties", QStringLiteral("&Настройка..."),
                      QStringLiteral("Настройка параметров осциллографа"), "tbToolsDumbProperties",
                      [this] { acToolsDumbPropertiesExecute(); });
}

Tsp_XYLine* TfmTwoChannelSweep::ChannelLine(int channel) const {
    // Any number but 0 means the second channel.
    return channel == 0 ? Line0 : Line1;
}

double TfmTwoChannelSweep::ZeroPosition(int channel) const {
    return (channel == 0 ? ZeroLine0 : ZeroLine1)->Position();
}

int TfmTwoChannelSweep::ParamInt(const QStringList& params, const char* key, int def) {
    // def also takes the place of a text that is no integer, so a damaged value acts like the
    // default.
    return StrToIntDef(strlist::Value(params, QString::fromLatin1(key)), def);
}

// ---- replies ----

void TfmTwoChannelSweep::KeepScreen(bool& handled) {
    // The channels' own ranges do not change the screen: the reply's text is not looked at, the
    // lower edge goes back to FScreenBottom, and handled is set so that the reply counts as dealt
    // with.
    FMinY = FScreenBottom;
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmTwoChannelSweep::OnGetMinValue0(const QString&, const QString&, bool& handled) {
    KeepScreen(handled);
}
void TfmTwoChannelSweep::OnGetMaxValue0(const QString&, const QString&, bool& handled) {
    KeepScreen(handled);
}
void TfmTwoChannelSweep::OnGetMinValue1(const QString&, const QString&, bool& handled) {
    KeepScreen(handled);
}
void TfmTwoChannelSweep::OnGetMaxValue1(const QString&, const QString&, bool& handled) {
    KeepScreen(handled);
}

void TfmTwoChannelSweep::OnGetFreq(const QString& request, const QString& reply, bool& handled) {
    // The base takes the reply first; the time axis is then worked out from FFreq as it stands
    // afterwards.
    TfmDatMeasureMDI::OnGetFreq(request, reply, handled);
    UpdateTimeAxis();
}

void TfmTwoChannelSweep::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    Screen.ShowXLimits();
}

// Limits that arrive this way do not move the vertical axis. ResetScreenLimits sets it straight
// from FMinY and FMaxY.
void TfmTwoChannelSweep::SetYLimits(double, double) {}

// ---- set-up ----

void TfmTwoChannelSweep::UpdateTimeAxis() {
    FMinX = 0;
    // N samples span N - 1 intervals. FFreq is used as a period in microseconds and 0.001 makes
    // milliseconds of it: 101 samples at 100 give (101 - 1) * 100 * 0.001 = 10 ms.
    FMaxX = (FPacketSize - 1.0) * FFreq * 0.001;
    GetXAxis(Line0)->SetMinMax(FMinX, FMaxX);
}

bool TfmTwoChannelSweep::AskScopeSettings() {
    // The packet size is not among these questions, although the time axis depends on it;
    // AskPacketSettings asks for it. The answer to FREQ=? runs OnGetFreq and so recalculates the
    // axis.
    return SendInOrder({{"MIN_VALUE0=?", CMD_REPLY_TEXT},
                        {"MAX_VALUE0=?", CMD_REPLY_TEXT},
                        {"MIN_VALUE1=?", CMD_REPLY_TEXT},
                        {"MAX_VALUE1=?", CMD_REPLY_TEXT},
                        {"HISTORY_SIZE=?", CMD_REPLY_TEXT},
                        {"START_CHANNEL=?", CMD_REPLY_BYTE},
                        {"START_LEVEL=?", CMD_REPLY_TEXT},
                        {"DIRECTION=?", CMD_REPLY_BYTE},
                        {"MIN_FREQ=?", CMD_REPLY_TEXT},
                        {"MAX_FREQ=?", CMD_REPLY_TEXT},
                        {"FREQ=?", CMD_REPLY_TEXT}});
}

bool TfmTwoChannelSweep::AskPacketSettings() {
    return SendInOrder({{"PACKET_SIZE=?", CMD_REPLY_TEXT},
                        {"HISTORY_SIZE=?", CMD_REPLY_TEXT},
                        {"START_CHANNEL=?", CMD_REPLY_BYTE},
                        {"START_LEVEL=?", CMD_REPLY_TEXT},
                        {"CHANNELS=?", CMD_REPLY_BYTE}});
}

bool TfmTwoChannelSweep::SendScopeDefaults() {
    return SendInOrder({{"CHANNELS=3", CMD_REPLY_NONE},
                        {"PACKET_SIZE=101", CMD_REPLY_NONE},
                        {"START_CHANNEL=N", CMD_REPLY_NONE},
                        {"HISTORY_SIZE=0", CMD_REPLY_NONE}});
}

void TfmTwoChannelSweep::ShowChannels() {
    // Settings() must already have a dialog to give; the result is used without a test.
    const TfmTwoChannelParams& p = *Settings();
    ZeroLine0->SetPosition(ZeroLinePosition(p.cbZeroPosition0->currentIndex()));
    ZeroLine1->SetPosition(ZeroLinePosition(p.cbZeroPosition1->currentIndex()));
    SetLineDrawn(Line0, p.chDrawSignal0->isChecked());
    SetLineDrawn(Line1, p.chDrawSignal1->isChecked());
    // The Active flags are set before the zero lines are shown, since the visibility below reads
    // them. A zero line appears if its box is checked and its channel is measured.
    Line0->SetActive(p.chChannel0->isChecked());
    Line1->SetActive(p.chChannel1->isChecked());
    ZeroLine0->SetVisible(p.chDrawZeroLine0->isChecked() && Line0->Active());
    ZeroLine1->SetVisible(p.chDrawZeroLine1->isChecked() && Line1->Active());
}

void TfmTwoChannelSweep::ReadChannelParams(const QStringList& params) {
    // Fills the dialog's controls and nothing else; the plot follows once ShowChannels is called.
    TfmTwoChannelParams& p = *Settings();
    p.cbMode->setCurrentIndex(ParamInt(params, "Mode", 0));
    // A time per division that names no item keeps the current one: without it nothing could be sent.
    const int cell = ParamInt(params, "TimePerCell", 0);
    if (cell >= 0 && cell < p.cbFreq->count()) p.cbFreq->setCurrentIndex(cell);
    // In this list and the others set without a range test, an index beyond the items leaves the
    // list with no choice.
    p.cbChStartup->setCurrentIndex(ParamInt(params, "StartChannel", 0));
    // A missing entry leaves the level as it is, while an entry with an empty value clears it;
    // asking for the name first keeps the two cases apart.
    if (strlist::IndexOfName(params, QStringLiteral("StartLevel")) >= 0)
        p.cbStartupLevel->setEditText(strlist::Value(params, QStringLiteral("StartLevel")));
    p.cbSignalType->setCurrentIndex(ParamInt(params, "StartDrection", 0));
    p.cbStartupPos->setCurrentIndex(ParamInt(params, "StartPosition", 0));
    // Anything but 0 switches a box on, and so does a missing entry, because the default is 1.
    p.chChannel0->setChecked(ParamInt(params, "Channel0", 1) != 0);
    p.chChannel1->setChecked(ParamInt(params, "Channel1", 1) != 0);
    // The default index 5 is the item "0", a zero line in the middle of the screen.
    p.cbZeroPosition0->setCurrentIndex(ParamInt(params, "ZeroPosition0", 5));
    p.cbZeroPosition1->setCurrentIndex(ParamInt(params, "ZeroPosition1", 5));
    p.chDrawZeroLine0->setChecked(ParamInt(params, "DrawZero0", 1) != 0);
    p.chDrawZeroLine1->setChecked(ParamInt(params, "DrawZero1", 1) != 0);
    p.chDrawSignal0->setChecked(ParamInt(params, "DrawChannel0", 1) != 0);
    p.chDrawSignal1->setChecked(ParamInt(params, "DrawChannel1", 1) != 0);
}

int TfmTwoChannelSweep::ExecSettings(QDialog* dialog) {
    return tScriptedDialog::Exec(dialog);
}

void TfmTwoChannelSweep::acToolsDumbPropertiesExecute() {
    TfmTwoChannelParams* settings = Settings();
    if (!settings) return;
    TfmTwoChannelParams& p = *settings;
    // The channel controls are filled from the plot at each opening, so a cancelled dialog needs
    // no restoring for them: the next opening overwrites what was changed.
    p.chDrawZeroLine0->setChecked(ZeroLine0->Visible());
    p.chDrawZeroLine1->setChecked(ZeroLine1->Visible());
    p.cbZeroPosition0->setCurrentIndex(ZeroLineIndex(ZeroLine0->Position()));
    p.cbZeroPosition1->setCurrentIndex(ZeroLineIndex(ZeroLine1->Position()));
    p.chDrawSignal0->setChecked(Line0->LineAttr().Visible);
    p.chDrawSignal1->setChecked(Line1->LineAttr().Visible);
    p.chChannel0->setChecked(Line0->Active());
    p.chChannel1->setChecked(Line1->Active());
    const QList<QComboBox*> kept = p.KeptLists();
    // The lists from KeptLists have their indexes noted before the dialog opens, in the same order
    // in which they are put back. The level is noted as text, as its box has no items.
    QList<int> indexes;
    for (QComboBox* list : kept) indexes << list->currentIndex();
    const QString level = p.cbStartupLevel->currentText();
    if (ExecSettings(&p) == QDialog::Accepted) {
        ApplySettings();
        return;
    }
    // Reached when the dialog was not accepted; ApplySettings has not run, so putting the controls
    // back is enough.
    for (int i = 0; i < kept.size(); ++i) kept[i]->setCurrentIndex(indexes[i]);
    p.cbStartupLevel->setEditText(level);
}

// ---- measuring ----

void TfmTwoChannelSweep::ConfigureSweeps() {
    // Raised to at least 1 before the cast, because a negative int such as -1 would turn into an
    // enormous size_t.
    const size_t packet = static_cast<size_t>(std::max(FPacketSize, 1));
    // The buffers are told which channels to expect, so a change of the Active flags calls for
    // configuring them again.
    FSweeps.Configure(packet, Line0->Active(), Line1->Active(), tSweepBuffers::BoundFor(packet, FFreq));
}

void TfmTwoChannelSweep::ResetScreenLimits() {
    // Goes straight to the axis, since SetYLimits of this class does nothing. At the start of a
    // run this also puts the full height back after a zoom.
    GetYAxis(Line0)->SetMinMax(FMinY, FMaxY);
}

void TfmTwoChannelSweep::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    Screen.Start();
    Line1->Clear();
    // Samples left from an earlier run must not become the beginning of the first new sweep.
    FSweeps.Clear();
    UpdateTimeAxis();
    ResetScreenLimits();
}

void TfmTwoChannelSweep::OnMeasureStop() {
    // The trigger point lies FHistorySize samples into the sweep. The static marker is shown
    // there, so the first left click after a run already reads its time from the trigger.
    Screen.MarkTrigger(FHistorySize);
    StaticMarker0->SetVisible(true);
    FSweeps.Clear();
    ShowAddButtons();
    FormResize();
    TfmDatMeasureMDI::OnMeasureStop();
}

void TfmTwoChannelSweep::ShowAddButtons() {
    bb0->show();
}

void TfmTwoChannelSweep::FormResize() {
    Screen.PlaceAddButton();
}

void TfmTwoChannelSweep::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}

void TfmTwoChannelSweep::AppendBlock(int channel, const std::vector<double>& values, const char* who) {
    // A channel that runs ahead of the other is held to the bound given in ConfigureSweeps. Append
    // returns how many samples that cost, and a loss is written to the log with the caller's name.
    const size_t dropped = FSweeps.Append(channel, values.data(), values.size());
    if (dropped)
        LogLine(QStringLiteral("%1: channel %2 waits for the other; %3 oldest samples dropped")
                    .arg(QLatin1String(who))
                    .arg(channel)
                    .arg(dropped));
}

void TfmTwoChannelSweep::DrawSweeps() {
    const double step = FFreq * 0.001;
    for (int c = 0; c < 2; ++c) {
        Tsp_XYLine* line = ChannelLine(c);
        // The line of a channel that is not measured is left untouched, with whatever it held
        // before.
        if (!line->Active()) continue;
        const std::vector<double>& sweep = FSweeps.Sweep(c);
        // The lock keeps the plot from reacting to the points one by one while the line is
        // refilled. Nothing may leave the loop body between the lock and the unlock, or the line
        // would stay locked.
        line->SetLockInvalidate(true);
        line->Clear();
        line->SetCapacity(static_cast<int>(sweep.size()));
        // The time comes from the sample's place in the sweep: with FFreq 100 the step is 0.1 ms
        // and sample 25 stands at 2.5 ms. Both channels use the same step, so equal indexes mean
        // equal times.
        for (size_t k = 0; k < sweep.size(); ++k)
            line->AddXY(static_cast<double>(k) * step, PlotValue(c, sweep[k]));
        line->SetLockInvalidate(false);
    }
}

void TfmTwoChannelSweep::ExportRows(QStringList* lines, const QString& header, const std::vector<int>& rows) {
    lines->append(header);
    const bool a0 = Line0->Active(), a1 = Line1->Active();
    const int count = std::max(Line0->Count(), Line1->Count());
    // Times are exported relative to the trigger: with a history of 20 samples and FFreq 100 this
    // is 2.0 ms, so sample 0 gets -2 and sample 20 gets 0.
    const double history = FHistorySize * FFreq * 0.001;
    // The first measured channel supplies the time column; where that line is shorter than the
    // other, the column stays empty.
    Tsp_XYLine* timeLine = a0 ? Line0 : Line1;
    for (int i : rows) {
        if (i < 0 || i >= count) continue;
        QString row;
        if (i < timeLine->Count()) row = FormatFloat(FFormatX, timeLine->X(i) - history);
        // The tabs are written even when a value is absent, so the columns keep their places: with
        // the second channel alone, a row is the time, two tabs and the value.
        row += u'\t';
        if (a0 && i < Line0->Count()) row += FormatFloat(FFormatY, SampleValue(0, Line0->Y(i)));
        row += u'\t';
        if (a1 && i < Line1->Count()) row += FormatFloat(FFormatY, SampleValue(1, Line1->Y(i)));
        lines->append(row);
    }
}

// ---- markers ----

double TfmTwoChannelSweep::LevelValue(double y) const {
    // The level is read in the plot's own units here. Both level markers pass through this before
    // they are subtracted, so another scale has to be applied in this method.
    return y;
}

void TfmTwoChannelSweep::Plot0MouseUp(TMouseButton button, int x, int y) {
    const double xv = GetXAxis(Line0)->ValueFromPixel(x);
    const double yv = GetYAxis(Line0)->ValueFromPixel(y);
    // The readouts quote the level's and the channels' names in the active language (the exports keep
    // them as the sources write them).
    const QString levelName = Tsp_Axis::ShownCaptionOf(FLevelName);
    // A pressed toggle means the horizontal level markers; otherwise the click places the vertical
    // time markers further down.
    if (Screen.sbMarker->isChecked()) {
        const QString status = Tsp_Axis::ShownCaptionOf(FLevelStatusName) + QStringLiteral(" = ");
        // Other buttons move no marker: the level under the pointer goes to the status bar and the
        // text of lbData stays as it was.
        if (button != mbLeft && button != mbRight) {
            lbData->show();
            stbData->showMessage(status + FormatFloat(FFormatY, yv));
            return;
        }
        Tsp_LineMarker* clicked = button == mbLeft ? Screen.hLineMarker0 : Screen.hStaticMarker0;
        Tsp_LineMarker* other = button == mbLeft ? Screen.hStaticMarker0 : Screen.hLineMarker0;
        clicked->SetPosition(yv);
        clicked->SetVisible(true);
        // Both levels are read after the clicked marker has moved, so the difference is moving
        // minus reference whichever button was used: 3 and 1 give 2. While the other marker is
        // hidden, the clicked level is shown by itself.
        const double moving = LevelValue(Screen.hLineMarker0->Position());
        const double reference = LevelValue(Screen.hStaticMarker0->Position());
        const double own = button == mbLeft ? moving : reference;
        lbData->setText(other->Visible()
                            ? QStringLiteral(" d") + levelName + QStringLiteral(" = ") +
                                  FormatFloat(FFormatY, moving - reference)
                            : u' ' + levelName + QStringLiteral(" = ") + FormatFloat(FFormatY, own));
        lbData->show();
        stbData->showMessage(status + FormatFloat(FFormatY, own));
        return;
    }
    // One measured line is enough to find the sample; the index is then used for both channels,
    // which share their time step.
    Tsp_XYLine* reference = Line0->Active() ? Line0 : Line1;
    // A click on an empty screen has no sample to mark.
    if (reference->Count() == 0) return;
    const int i = tNearestSample::Find(reference, xv);
    // The marker snaps to the time of the nearest sample, not to the pixel clicked, and its tag
    // keeps the index of that sample.
    const double px = reference->X(i);
    const QString timeCaption = Tsp_Axis::ShownCaptionOf(QStringLiteral("t, мс"));
    if (button == mbLeft) {
        LineMarker0->SetPosition(px);
        LineMarker0->SetVisible(true);
        LineMarker0->SetTag(i);
        // The marker's time, or the time from the static marker ("dt") while that marker stands.
        QString text =
            tStreamMarkers::ReferenceText(timeCaption, FFormatX, LineMarker0, StaticMarker0, &FormatFloat);
        QString status;
        for (int c = 0; c < 2; ++c) {
            if (!ChannelLine(c)->Active()) continue;
            Tsp_XYLine* line = ChannelLine(c);
            // A line too short to have this sample is shown as 0, not left out of the readout.
            const double value = i < line->Count() ? SampleValue(c, line->Y(i)) : 0.0;
            const QString u = Tsp_Axis::ShownCaptionOf(FChannelName[c]) + QStringLiteral(" = ") +
                              FormatFloat(FFormatY, value);
            text += QStringLiteral("\r\n") + u;
            // The second channel's text begins with a tab even when the first is off. lbData gets
            // one line per channel, the status bar a single line.
            status += c == 0 ? u : u'\t' + u;
        }
        lbData->setText(text);
        lbData->show();
        stbData->showMessage(status);
    } else if (button == mbRight) {
        StaticMarker0->SetPosition(px);
        StaticMarker0->SetVisible(true);
        StaticMarker0->SetTag(i);
        // The moving marker is shown as well, where it last stood, so that the readout has two
        // markers to compare. The status bar keeps its text on a right click.
        LineMarker0->SetVisible(true);
        lbData->setText(
            tStreamMarkers::ReferenceText(timeCaption, FFormatX, LineMarker0, StaticMarker0, &FormatFloat));
        lbData->show();
    }
}
