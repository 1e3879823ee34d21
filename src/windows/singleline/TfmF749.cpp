/*
 * Shows two sub-channels of one sensor as two lines over a common time axis, together with the
 * difference of their values. Choosing a sub-channel only sends a command; FSubChannel follows
 * from the handlers, and the limit replies are filed under it, so SUBCHANNEL must precede the
 * range questions. During a run AddValues buffers both channels and draws them in paired blocks,
 * which keeps equal indexes in Line0 and Line1 at the same time. Markers, readouts, table and
 * export rely on that pairing.
 */
#include "TfmF749.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "FormatFloat.h"
#include "LogFile.h"
#include "PlainStreamPlot.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tPairedBlocks.h"
#include "tPointAddedNotice.h"
#include "tStreamMarkers.h"
#include "tPlotButtons.h"
#include "tPlotStyle.h"
#include "tZoomHistory.h"

TfmF749::TfmF749(QWidget* owner) : TfmDatCMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmF749"));
    CreateComponents();
    // The sensor converts its samples itself: only its own interpolations are offered.
    while (cbInterpol->count() > 3) cbInterpol->removeItem(cbInterpol->count() - 1);
    cbInterpol->setCurrentIndex(-1);
    // Sums or means are chosen by the window settings only.
    chAVG->hide();
    using W = TfmF749;
    // The answer to the question and the command itself take different handlers, but both end in
    // TakeSubChannel.
    AddRequestHandler(QStringLiteral("SUBCHANNEL=?"), &W::OnGetSubChannel);
    AddCommandHandler(QStringLiteral("SUBCHANNEL"), &W::OnSetSubChannel);
}

TfmF749::~TfmF749() = default;

void TfmF749::CreateComponents() {
    // Starts with no item chosen; OnSetMode skips the range questions as long as that is so.
    cbChannel =
        tBarControls::Choice(this, "cbChannel", {QStringLiteral("Канал 1"), QStringLiteral("Канал 2")}, -1,
                             &TfmF749::cbChannelChange);
    lbData = tBarControls::Readout(this);

    Plot0 = CreatePlainStreamPlot(this);
    LockActionsWhileMeasuring();
    LockZoomWhileMeasuring({Plot0});
    Plot0->LeftAxis()->SetCaption(QStringLiteral("a, °"));
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    tPlotStyle::GridAxes({Plot0->LeftAxis(), Plot0->BottomAxis()}, QStringLiteral("###0.##"));
    Plot0->OnMouseUp = [this](Tsp_XYPlot* p, TMouseButton button, TShiftState, int x, int y) {
        PlotMouseUp(p, button, x, y);
    };
    tZoomHistory::Connect(this, Plot0);
    Line0 = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line0"), Qt::red);
    StaticMarker0 = tStreamMarkers::CreateStatic(this, Plot0);
    LineMarker0 = tStreamMarkers::Create(this, Plot0, QStringLiteral("LineMarker0"), QColor(255, 255, 0));
    Line1 = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line1"), Qt::blue);

    auto button = [this](const char* name) {
        auto* b = new QPushButton(QStringLiteral("+"), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(26, 25);
        // Stays hidden until a run has stopped; PlotMouseUp reads bb0's state to decide whether
        // clicks count.
        b->hide();
        return b;
    };
    bb0 = button("bb0");
    bb1 = button("bb1");
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
    connect(bb1, &QPushButton::clicked, this, [this] { bb1Click(); });
}

// ---- sub-channels ----

void TfmF749::SelectSubChannel(int n) {
    // Changes nothing in the window by itself: FSubChannel and cbChannel are updated in
    // TakeSubChannel.
    SendCommand(QStringLiteral("SUBCHANNEL=") + QString::number(n), CMD_REPLY_NONE);
}

bool TfmF749::TakeSubChannel(const QString& text) {
    // Text that is no number becomes -1 and is refused by the same range test.
    const int n = StrToIntDef(TrimReply(text), -1);
    // The window knows two sub-channels; another number would select no item and no range.
    if (n < 0 || n > 1) return false;
    FSubChannel = static_cast<unsigned char>(n);
    cbChannel->setCurrentIndex(n);
    return true;
}

void TfmF749::OnSetSubChannel(const QString& request, const QString&, bool& handled) {
    // The number is read from the request, not the reply: "SUBCHANNEL=1" yields "1". A request
    // without '=' stays unhandled.
    const qsizetype eq = request.indexOf(u'=');
    if (eq < 0) return;
    if (TakeSubChannel(request.mid(eq + 1))) handled = true;
}

void TfmF749::OnGetSubChannel(const QString&, const QString& reply, bool& handled) {
    if (TakeSubChannel(reply)) handled = true;
}

void TfmF749::InitSubChannel(int n) {
    // The window may be destroyed while a command is being sent; the QPointer then turns null and
    // no member is touched afterwards.
    QPointer<TfmF749> self(this);
    SelectSubChannel(n);
    // AfterTableQuery runs only if the whole chain succeeded, with TABLE as its last question.
    if (self && SendInOrder({{"MODE=?", CMD_REPLY_BYTE},
                             {"MIN_VALUE=?", CMD_REPLY_TEXT},
                             {"MAX_VALUE=?", CMD_REPLY_TEXT},
                             {"TABLE=?", CMD_REPLY_BYTE}}))
        AfterTableQuery();
}

void TfmF749::Init() {
    LogLine(QStringLiteral("TfmF749::Init Start"));
    TfmDatCMeasureMDI::Init();
    QPointer<TfmF749> self(this);
    SendInOrder({{"ADC_REF", CMD_REPLY_TEXT}, {"ADC_DROP", CMD_REPLY_TEXT}});
    // Sub-channel 1 is selected last. The pointer is tested before each pass, because the one
    // before may have outlived the window.
    for (int n : {0, 1})
        if (self) InitSubChannel(n);
    LogLine(QStringLiteral("TfmF749::Init Stop"));
}

void TfmF749::cbChannelChange() {
    QPointer<TfmF749> self(this);
    // Must go out before the limits are asked, otherwise the replies would be stored for the
    // sub-channel chosen earlier.
    SelectSubChannel(cbChannel->currentIndex());
    if (self &&
        SendInOrder(
            {{"MIN_VALUE=?", CMD_REPLY_TEXT}, {"MAX_VALUE=?", CMD_REPLY_TEXT}, {"TABLE=?", CMD_REPLY_BYTE}}))
        AfterTableQuery();
}

void TfmF749::OnSetMode(const QString&, const QString& reply, bool& handled) {
    ShowInterpolation(reply);
    // Forgets which ranges are known, so that a limit of the old mode is not merged with one of
    // the new.
    for (int i = 0; i < 2; ++i) FMinKnown[i] = FMaxKnown[i] = false;
    handled = true;
    QPointer<TfmF749> self(this);
    // Read once before the loop, because selecting sub-channels below can move cbChannel through
    // TakeSubChannel.
    const int item = cbChannel->currentIndex();
    if (item == 0 || item == 1) {
        // Both ranges again, the other sub-channel first, so the device ends on the chosen one.
        for (int n : {1 - item, item}) {
            // Each send has its own test, as the window can vanish during any of them.
            if (self) SelectSubChannel(n);
            if (self) SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
            if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
        }
    }
    if (self)
        SendInOrder(
            {{"MIN_FREQ=?", CMD_REPLY_TEXT}, {"MAX_FREQ=?", CMD_REPLY_TEXT}, {"FREQ=?", CMD_REPLY_TEXT}});
}

// ---- limits ----

void TfmF749::StoreLimit(bool minimum, const QString& reply) {
    const QString text = TrimReply(reply);
    // An open table dialog gets the text as received, before it is turned into a number.
    if (FCalibrate) (minimum ? FCalibrate->lbeMin : FCalibrate->lbeMax)->setText(text);
    // While the table dialog reads live values only its field follows the sensor.
    if (tmCalibrate->Enabled()) return;
    // FMinY and FMaxY play two parts: sub-channel 0's own limit at first, the common limit once
    // both are known. Minimums of -90 for sub-channel 0 and then -180 for sub-channel 1 leave
    // FMinY at -180, so that both lines fit the one axis. As long as only sub-channel 1 has
    // answered, FMinY keeps its former value.
    const double v = StrToFloatAnySep(text);
    const int n = FSubChannel;
    if (minimum) {
        (n == 0 ? FMinY : FMinY2) = v;
        FMinKnown[n] = true;
        if (FMinKnown[0] && FMinKnown[1]) FMinY = std::min(FMinY2, FMinY);
    } else {
        (n == 0 ? FMaxY : FMaxY2) = v;
        FMaxKnown[n] = true;
        if (FMaxKnown[0] && FMaxKnown[1]) FMaxY = std::max(FMaxY2, FMaxY);
    }
    SetYLimits(FMinY, FMaxY);
}

void TfmF749::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    handled = true;
    StoreLimit(true, reply);
}

void TfmF749::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    handled = true;
    StoreLimit(false, reply);
}

void TfmF749::SetXLimits(double min, double max) {
    TfmDatCMeasureMDI::SetXLimits(min, max);
    // The axis takes the members as the base call left them, not the arguments.
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
}

void TfmF749::SetYLimits(double min, double max) {
    TfmDatCMeasureMDI::SetYLimits(min, max);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

// ---- measuring ----

void TfmF749::EnableChoices(bool enabled) {
    cbChannel->setEnabled(enabled);
}

void TfmF749::OnMeasureStart() {
    TfmDatCMeasureMDI::OnMeasureStart();
    Line0->Clear();
    Line1->Clear();
    // Brings the axes back to the window's limits, wherever zooming or the last run left them.
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    for (Tsp_LineMarker* m : {StaticMarker0, LineMarker0}) {
        m->SetVisible(false);
        m->SetPosition(0);
        m->SetTag(0);
    }
    bb0->hide();
    bb1->hide();
    // Samples left from the last run would otherwise be paired with the first ones of this run and
    // shift the two lines against each other.
    FBuffer1.clear();
    FBuffer2.clear();
    EnableChoices(false);
}

void TfmF749::OnMeasureStop() {
    TfmDatCMeasureMDI::OnMeasureStop();
    bb0->show();
    bb1->show();
    // Puts the buttons at the plot's corner now that they are shown.
    FormResize();
    EnableChoices(true);
}

void TfmF749::AddValues(std::vector<double>* values, unsigned char channel, int) {
    // Each call brings samples of one channel, so they wait in that channel's buffer until a block
    // can be formed from both. Channels other than 0 and 1 are ignored.
    if (!values) return;
    if (channel == 0)
        FBuffer1.insert(FBuffer1.end(), values->begin(), values->end());
    else if (channel == 1)
        FBuffer2.insert(FBuffer2.end(), values->begin(), values->end());
    else
        return;
    // Here FAverageLeft is the block length and is not counted down.
    const int n = FAverageLeft;
    // Two factors of 0.001 turn FFreq from microseconds into the seconds of the time axis.
    const double period = FFreq * 0.001 * 0.001;
    // With chAVG off the block sums are drawn rather than their means.
    const double scale = chAVG->isChecked() ? 1.0 / n : 1.0;
    tPairedBlock block;
    while (TakePairedBlock(FBuffer1, FBuffer2, n, false, block)) {
        // The centre of the block.
        const double t = (Line0->Count() + 0.5) * n * period;
        Line0->AddXY(t, block.sum0 * scale);
        Line1->AddXY(t, block.sum1 * scale);
    }
    // Runs after all blocks are drawn and offers the axes only the newest point of each line.
    for (Tsp_XYLine* line : {Line0, Line1}) {
        const int c = line->Count();
        if (c == 0) continue;
        AdjustXAxis(line, line->X(c - 1));
        AdjustYAxis(line, line->Y(c - 1));
    }
    // The difference below needs a last value from both lines.
    if (Line0->Count() == 0 || Line1->Count() == 0) return;
    const double y0 = Line0->Y(Line0->Count() - 1), y1 = Line1->Y(Line1->Count() - 1);
    stbData->showMessage(QStringLiteral("1) ") + GetYAxis(Line0)->ShownCaption() + QStringLiteral(" = ") +
                         FormatFloat(FFormatY, y0) + QStringLiteral("\t2) ") +
                         GetYAxis(Line1)->ShownCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, y1) +
                         QStringLiteral("\t(1) - (2)=") + FormatFloat(FFormatY, y0 - y1) +
                         QStringLiteral("        "));
}

// ---- markers, adding, export ----

int TfmF749::NearestPair(double x) const {
    // Only indexes present in both lines count as pairs.
    const int count = std::min(Line0->Count(), Line1->Count());
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const double d = (Line0->X(i) - x) * (Line0->X(i) - x);
        // Squared distances order the points just as well as absolute ones. The strict comparison
        // keeps the earlier point on a tie: with points at 1 and 3, a click at 2 picks index 0.
        // With no pairs the result stays -1.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The index must be valid in both lines, as NearestPair's is when not negative. The separator lets
// one text serve the label (line breaks) and the status bar (tabs).
QString TfmF749::PairText(int i, const QString& separator) const {
    const double y0 = Line0->Y(i), y1 = Line1->Y(i), x = Line0->X(i);
    const QString time = GetXAxis(Line0)->ShownCaption();
    QString text = QStringLiteral("1) ") + GetYAxis(Line0)->ShownCaption() + QStringLiteral(" = ") +
                   FormatFloat(FFormatY, y0) + separator + QStringLiteral("2) ") +
                   GetYAxis(Line1)->ShownCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, y1) +
                   separator + QStringLiteral("(1) - (2)=") + FormatFloat(FFormatY, y0 - y1) + separator +
                   time + QStringLiteral(" = ") + FormatFloat(FFormatX, x);
    // The time between the markers only while the static one stands.
    if (StaticMarker0->Visible())
        text += separator + u'd' + time + QStringLiteral(" = ") +
                FormatFloat(FFormatX, tStreamMarkers::Interval(x, StaticMarker0->Position()));
    return text;
}

void TfmF749::PlotMouseUp(Tsp_XYPlot* plot, TMouseButton button, int x, int) {
    // Clicks count only after a run has ended, when bb0 is shown.
    if (plot != Plot0 || bb0->isHidden()) return;
    // A click while the lines hold no pair marks nothing.
    const int i = NearestPair(GetXAxis(Line0)->ValueFromPixel(x));
    if (i < 0) return;
    if (button == mbLeft) {
        LineMarker0->SetPosition(Line0->X(i));
        // The tag keeps the pair's index beside the time, and the table code receives the marker
        // with both.
        LineMarker0->SetTag(i);
        LineMarker0->SetVisible(true);
        lbData->setText(PairText(i, QStringLiteral("\r\n")));
        lbData->show();
        stbData->showMessage(PairText(i, QStringLiteral("\t")));
        PostMarkerMoved(LineMarker0);
    } else if (button == mbRight) {
        StaticMarker0->SetPosition(Line0->X(i));
        StaticMarker0->SetTag(i);
        StaticMarker0->SetVisible(true);
        // A right click may come first. The moving marker then goes to the first pair, so that the
        // time difference has two ends.
        if (!LineMarker0->Visible()) {
            LineMarker0->SetPosition(Line0->X(0));
            LineMarker0->SetTag(0);
            LineMarker0->SetVisible(true);
        }
        // The readout stays the moving marker's pair, now with the time from the static marker.
        const int moving = std::max(0, NearestPair(LineMarker0->Position()));
        lbData->setText(PairText(moving, QStringLiteral("\r\n")));
        lbData->show();
        stbData->showMessage(PairText(moving, QStringLiteral("\t")));
        PostMarkerMoved(StaticMarker0);
    }
}

void TfmF749::AddLineToTable(QObject* sender, Tsp_XYLine* line) {
    // Both add buttons share the markers and differ only in the line passed; an index marked on
    // Line0 fits Line1 too, because points are added in pairs.
    AddPointToTable(sender, LineMarker0, StaticMarker0, line, true, nullptr, nullptr);
    tPointAddedNotice::Post(Tag);
}

void TfmF749::bb0Click() {
    AddLineToTable(bb0, Line0);
}

void TfmF749::bb1Click() {
    AddLineToTable(bb1, Line1);
}

void TfmF749::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(QStringLiteral("t, с\t") + GetYAxis(Line0)->Caption() + u'\t' + GetYAxis(Line1)->Caption());
    // Rows stop at the shorter line, so each has a time and both values; the time is taken from
    // Line0.
    const int count = std::min(Line0->Count(), Line1->Count());
    for (int i = 0; i < count; ++i)
        lines->append(FormatFloat(FFormatX, Line0->X(i)) + u'\t' + FormatFloat(FFormatY, Line0->Y(i)) +
                      u'\t' + FormatFloat(FFormatY, Line1->Y(i)));
}

// ---- form ----

void TfmF749::FormResize() {
    // The buttons are placed by hand rather than by a layout, so this has to run after each resize
    // as well as when a run stops.
    tPlotButtons::PlaceAtTopRight(Plot0, {bb0, bb1}, Plot0->y() + 5);
}

void TfmF749::resizeEvent(QResizeEvent* event) {
    TfmDatCMeasureMDI::resizeEvent(event);
    FormResize();
}

QJsonObject TfmF749::State() const {
    // A channel of -1 means none is chosen. Once both ranges are known, min and max describe the
    // common range, not that of the chosen sub-channel.
    return QJsonObject{{QStringLiteral("channel"), cbChannel->currentIndex()},
                       {QStringLiteral("min"), FMinY},
                       {QStringLiteral("max"), FMaxY}};
}
