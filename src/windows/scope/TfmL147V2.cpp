/*
 * Shows a sensor's data in one of two views: a level curve growing over seconds, or the latest
 * complete packet over milliseconds. Screen.LevelView() tells which one holds, and the axes, the
 * limits and AddValues depend on it. Replies reach the handlers registered in the constructor,
 * which keep the limits and packet size and fill FParams, the dialog whose settings are sent back.
 * Packets can be cut only once FPacketPoints is at least 1, so Init asks for the size first.
 * FSamples carries codes from one AddValues call to the next and is emptied on start, stop and a
 * change of view.
 */
#include "TfmL147V2.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <climits>
#include <cmath>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LogFile.h"
#include "TfmL147_Params.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tScriptedDialog.h"
#include "tPlotStyle.h"

namespace {

// A whole number of the text, or def.
int WholeOr(const QString& text, int def) {
    bool ok = false;
    // An empty text, "1.5" or a number too large for an int gives def.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

}  // namespace

TfmL147V2::TfmL147V2(QWidget* owner) : TfmDatMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmL147V2"));
    // Set before CreateComponents, which puts these limits on the left axis.
    FMinY = -0.5;
    FMaxY = 0.5;
    CreateComponents();
    FParams = new TfmL147_Params(this);
    using W = TfmL147V2;
    AddRequestHandler(QStringLiteral("DIRECTION=?"), &W::OnGetDirection);
    AddRequestHandler(QStringLiteral("PACKET_SIZE=?"), &W::OnGetPacketSize);
    AddRequestHandler(QStringLiteral("HISTORY_SIZE=?"), &W::OnGetHistorySize);
    AddRequestHandler(QStringLiteral("START_LEVEL=?"), &W::OnGetStartLevel);
    AddRequestHandler(QStringLiteral("START_CHANNEL=?"), &W::OnGetStartChannel);
    AddCommandHandler(QStringLiteral("LEVEL"), &W::OnSetLevel);
    // The button exists only after CreateComponents, so this cannot move above it.
    LockWhileMeasuring({Screen.sbLevel});
}

TfmL147V2::~TfmL147V2() {
    FSamples.clear();
}

void TfmL147V2::CreateComponents() {
    Screen.CreatePlot(tSweepScreen::plRoundLabels);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("Значение"));
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, мс"));
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    ZeroLine0 = Screen.CreateMarker("ZeroLine0", Qt::gray, true, true);
    ZeroLine0->SetPosition(0);
    ZeroLine0->SetVisible(true);
    Line0 = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line0"), Qt::red);
    // Each sample of a packet shows as a point.
    TPointAttr points = Line0->PointAttr();
    points.Visible = true;
    Line0->SetPointAttr(points);
    Screen.CreateSweepMarkers();

    Screen.CreateReadout();
    Screen.CreateLevelToggle();
    connect(Screen.sbLevel, &QToolButton::clicked, this, [this] { sbLevelClick(); });
    Screen.CreateMarkerToggle();
    Screen.CreateAddButton([this] { bb0Click(bb0); });

    acToolsProperties = AddToolAction("acToolsProperties", QStringLiteral("&Настройки..."),
                                      QStringLiteral("Настроить параметры датчика"), "tbToolsProperties",
                                      [this] { acToolsPropertiesExecute(); });
    // A period chosen in the common dialog also moves the packet's time axis.
    alTools->SetExecute(acToolsFreq, [this](QAction*) {
        // The common dialog goes first, since the time axis is computed from FFreq. The level view
        // has its own axis in seconds and is left alone.
        acToolsFreqExecute();
        if (!Screen.LevelView()) UpdateTimeAxis();
    });
    Screen.HideLimitBars();
}

void TfmL147V2::ReleaseResources() {
    // The dialog goes before the base class releases its part. With the pointer null,
    // acToolsPropertiesExecute returns at once.
    delete FParams.data();
    FParams = nullptr;
    TfmDatMeasureMDI::ReleaseResources();
}

// ---- replies ----

void TfmL147V2::OnGetDirection(const QString&, const QString& reply, bool& handled) {
    FParams->cbDirection->setCurrentIndex(tSweepScreen::DirectionIndex(reply));
    handled = true;
}

void TfmL147V2::OnGetPacketSize(const QString& request, const QString& reply, bool& handled) {
    // A size that is no whole number of at least 1 keeps the last one: the packets could not be cut.
    const int size = WholeOr(TrimReply(reply), 0);
    if (size < 1) throw ReplyError("TfmL147V2::OnGetPacketSize", request, reply);
    // The dialog holds the size less one: a reply of 101 shows 100 while FPacketPoints is 101.
    // TakePacketText and the PACKET_SIZE command add the one again.
    FParams->lbePacketSize->setText(QString::number(size - 1));
    FPacketPoints = size;
    if (!Screen.LevelView()) UpdateTimeAxis();
    handled = true;
}

void TfmL147V2::OnGetHistorySize(const QString&, const QString& reply, bool& handled) {
    FParams->lbeHistory->setText(TrimReply(reply));
    handled = true;
}

void TfmL147V2::OnGetStartLevel(const QString&, const QString& reply, bool& handled) {
    // Codes 0 to 4095 stand for levels from -0.5 to 0.5. A reply that is no whole number counts as
    // 2048, which shows as 0.0001, next to the middle.
    const int code = WholeOr(TrimReply(reply), 2048);
    FParams->lbeStartLevel->setText(FormatFloat(QStringLiteral("0.0000"), code * (1.0 / 4095) - 0.5));
    handled = true;
}

void TfmL147V2::OnGetStartChannel(const QString&, const QString& reply, bool&) {
    // Only a reply starting with N selects the first mode; anything else, an empty reply included,
    // selects the second. The settings command uses the same pairing.
    FParams->cbMode->setCurrentIndex(!reply.isEmpty() && reply.at(0) == u'N' ? 0 : 1);
    FParams->cbModeChange();
}

void TfmL147V2::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    // The limit is kept in both views, but only the level view shows it at once. Otherwise it
    // reaches the axis through ApplyView or OnMeasureStart.
    FMinY = StrToFloatAnySep(TrimReply(reply));
    if (Screen.LevelView()) SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmL147V2::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    FMaxY = StrToFloatAnySep(TrimReply(reply));
    if (Screen.LevelView()) SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmL147V2::OnSetLevel(const QString&, const QString& reply, bool& handled) {
    if (Screen.TakeLevelReply(reply, handled)) ApplyView();
}

// Ignored in the packet view, where the range follows from the packet size. UpdateTimeAxis and
// ApplyView therefore set the plot's axis directly instead of calling this.
void TfmL147V2::SetXLimits(double min, double max) {
    if (!Screen.LevelView()) return;
    TfmDatMeasureMDI::SetXLimits(min, max);
    Screen.ShowXLimits();
}

void TfmL147V2::SetYLimits(double min, double max) {
    if (!Screen.LevelView()) return;
    TfmDatMeasureMDI::SetYLimits(min, max);
    Screen.ShowYLimits();
}

// ---- views and commands ----

void TfmL147V2::UpdateTimeAxis() {
    if (FPacketPoints < 1) return;
    FMinX = 0;
    // The first point lies at 0, so n points span n - 1 steps. With 101 points and FFreq 10 the
    // axis ends at 100 * 10 * 0.001 = 1 ms.
    FMaxX = (FPacketPoints - 1) * FFreq * 0.001;
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
}

void TfmL147V2::ApplyView() {
    // The window may be gone when SendCommand returns, so self is checked before members are used
    // again.
    QPointer<TfmL147V2> self(this);
    const bool level = Screen.LevelView();
    if (level) {
        Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
        Plot0->LeftAxis()->SetCaption(QStringLiteral("д Б"));
        FMinX = 0;
        FMaxX = 20;
    } else {
        Plot0->BottomAxis()->SetCaption(QStringLiteral("t, мс"));
        Plot0->LeftAxis()->SetCaption(QStringLiteral("Значение"));
        FMinX = 0;
        // Without a known packet size the old right end stays.
        if (FPacketPoints >= 1) FMaxX = (FPacketPoints - 1) * FFreq * 0.001;
    }
    // Both limits are requested before the axes are set at the end, so replies that have arrived
    // by then are already in FMinY and FMaxY.
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
    if (!self) return;
    tbXAxis->setVisible(level);
    tbYAxis->setVisible(level);
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

void TfmL147V2::Init() {
    // If this request fails, neither the base class's start nor the other requests are run.
    if (!SendInOrder({{"PACKET_SIZE=?", CMD_REPLY_TEXT}})) return;
    TfmDatMeasureMDI::Init();
    SendInOrder({{"PACKET_SIZE=?", CMD_REPLY_TEXT},
                 {"HISTORY_SIZE=?", CMD_REPLY_TEXT},
                 {"START_LEVEL=?", CMD_REPLY_TEXT},
                 {"DIRECTION=?", CMD_REPLY_BYTE},
                 {"LEVEL=?", CMD_REPLY_BYTE},
                 {"START_CHANNEL=?", CMD_REPLY_BYTE}});
}

void TfmL147V2::sbLevelClick() {
    QPointer<TfmL147V2> self(this);
    if (!Screen.SendLevelView()) return;
    ApplyView();
    if (!self) return;
    // The old points belong to the other view's time unit and the collected codes to a packet of
    // the old view, so neither may run on into the new one. If the view was not switched, the
    // return above keeps them.
    Line0->Clear();
    FSamples.clear();
    Screen.ClearReadouts();
}

// Turns a level into a code, the reverse of OnGetStartLevel, cutting off the fraction: 0.25 gives
// 0.75 * 4095 = 3071.25, so 3071. For a level out of range, clamped is set and shown holds the
// nearest limit for the dialog.
int TfmL147V2::StartLevelCode(double level, bool& clamped, double& shown) {
    const double x = (level + 0.5) * 4095;
    clamped = true;
    if (x > 4095) {
        shown = 0.5;
        return 4095;
    }
    // The bound is in codes, not levels. A level of -0.5001 gives x = -0.4095, which is cut to
    // code 0 without being reported as clamped.
    if (x < -0.5) {
        shown = -0.5;
        return 0;
    }
    clamped = false;
    shown = level;
    return static_cast<int>(std::trunc(x));
}

void TfmL147V2::TakePacketText(const QString& text) {
    bool ok = false;
    const int points = text.trimmed().toInt(&ok);
    // The text is the size less one, so "100" makes 101 points. INT_MAX is excluded because adding
    // one would overflow; any other unusable text keeps the last size.
    if (ok && points >= 0 && points < INT_MAX) FPacketPoints = points + 1;
}

void TfmL147V2::acToolsPropertiesExecute() {
    if (!FParams) return;
    TfmL147_Params& p = *FParams;
    // A cancelled dialog keeps the mode as the user left it.
    if (tScriptedDialog::ExecKeeping(&p, {p.lbePacketSize, p.lbeHistory, p.lbeStartLevel, p.cbDirection}) !=
        QDialog::Accepted)
        return;
    // The level is read before anything goes out, so a level that is no number leaves the sensor
    // as it was rather than half set.
    const double v = StrToFloatAnySep(p.lbeStartLevel->text());
    bool clamped = false;
    double shown = v;
    const int code = StartLevelCode(v, clamped, shown);
    // The box then shows the level really sent: 0.7 becomes 0.5.
    if (clamped) p.lbeStartLevel->setText(FormatFloat(QStringLiteral("0.0###"), shown));

    QPointer<TfmL147V2> self(this);
    auto send = [&](const QString& command, int length) {
        if (self) SendCommand(command, length);
    };
    // The box holds one less than the size, so 100 goes out as 101. A text that is no whole number
    // is sent as 101 too.
    send(QStringLiteral("PACKET_SIZE=%1").arg(WholeOr(p.lbePacketSize->text(), 100) + 1), CMD_REPLY_NONE);
    send(QStringLiteral("HISTORY_SIZE=%1").arg(WholeOr(p.lbeHistory->text(), 0)), CMD_REPLY_NONE);
    send(QStringLiteral("START_LEVEL=%1").arg(code), CMD_REPLY_NONE);
    send(
        p.cbMode->currentIndex() == 0 ? QStringLiteral("START_CHANNEL=N") : QStringLiteral("START_CHANNEL=0"),
        CMD_REPLY_NONE);
    send(p.cbDirection->currentIndex() == 0 ? QStringLiteral("DIRECTION=U") : QStringLiteral("DIRECTION=D"),
         CMD_REPLY_NONE);
    send(QStringLiteral("MIN_FREQ=?"), CMD_REPLY_TEXT);
    send(QStringLiteral("MAX_FREQ=?"), CMD_REPLY_TEXT);
    if (!self) return;
    // The size command expects no reply, so OnGetPacketSize does not run for it and the new size
    // is taken from the box.
    TakePacketText(p.lbePacketSize->text());
    if (!Screen.LevelView()) UpdateTimeAxis();
}

// ---- measuring ----

void TfmL147V2::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    Screen.Start();
    // Codes left from before would shift the start of every packet in the new run.
    FSamples.clear();
    GetYAxis(Line0)->SetMinMax(FMinY, FMaxY);
    GetXAxis(Line0)->SetMinMax(FMinX, FMaxX);
}

void TfmL147V2::OnMeasureStop() {
    Screen.MarkTrigger(0);
    // A packet still incomplete at the stop is dropped, not drawn.
    FSamples.clear();
    Screen.ShowAddButton();
    TfmDatMeasureMDI::OnMeasureStop();
}

void TfmL147V2::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    Screen.PlaceAddButton();
}

void TfmL147V2::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    if (Screen.LevelView()) {
        // Here the step is in seconds, so FFreq 1000 gives 0.001 s. Each point's time comes from
        // the number of points already drawn, so the curve goes on without a gap across calls.
        const double step = FFreq * 0.001 * 0.001;
        for (double v : *values) Line0->AddXY(Line0->Count() * step, v);
        if (Line0->Count() > 0) AdjustXAxis(Line0, Line0->X(Line0->Count() - 1));
    } else if (FPacketPoints < 1) {
        // Without a packet size nothing can be cut; the codes are not kept.
        if (!FToldNoPacketSize) {
            // Values arrive again and again, and the flag keeps the log and the status bar from
            // repeating the message each time.
            FToldNoPacketSize = true;
            const QString text = QStringLiteral("Размер пакета неизвестен: пакеты не отображаются.");
            LogLine(QStringLiteral("TfmL147V2: ") + text);
            stbData->showMessage(text);
        }
    } else {
        // A call need not end on a packet boundary. With n = 101 and 250 codes collected there are
        // 2 packets: codes 101 to 201 are drawn, 202 are erased, and 48 wait for the next call.
        FSamples.insert(FSamples.end(), values->begin(), values->end());
        const size_t n = static_cast<size_t>(FPacketPoints);
        const size_t packets = FSamples.size() / n;
        if (packets > 0) {
            // Every complete packet is drawn in turn; only the last stays, so it alone is drawn.
            const size_t first = (packets - 1) * n;
            const double step = FFreq * 0.001;
            // Holds back repainting, so the cleared line and the half-filled packet do not show.
            Line0->SetLockInvalidate(true);
            Line0->Clear();
            Line0->SetCapacity(static_cast<int>(n));
            for (size_t k = 0; k < n; ++k)
                Line0->AddXY(static_cast<double>(k) * step, FSamples[first + k] * (1.0 / 4095) - 0.5);
            Line0->SetLockInvalidate(false);
            FSamples.erase(FSamples.begin(), FSamples.begin() + static_cast<std::ptrdiff_t>(packets * n));
        }
    }
    // The Y axis is adjusted by the last point only, and this also runs when the call completed no
    // packet.
    if (Line0->Count() > 0) AdjustYAxis(Line0, Line0->Y(Line0->Count() - 1));
}

// ---- markers, adding, export ----

void TfmL147V2::bb0Click(QObject* sender) {
    AddPointToTable(sender, LineMarker0, StaticMarker0, Line0, true, nullptr, nullptr);
    Screen.AnnounceAddedPoint();
}

// Exports the points the line holds now: the last drawn packet in the packet view, the whole curve
// in the level view. The heading takes the X axis caption, so the time unit matches the view.
void TfmL147V2::ExportToList(QStringList* lines) {
    lines->append(GetXAxis(Line0)->Caption() + QStringLiteral("\tУровень"));
    for (int i = 0; i < Line0->Count(); ++i)
        lines->append(FormatFloat(FFormatX, Line0->X(i)) + u'\t' + FormatFloat(FFormatY, Line0->Y(i)));
}
