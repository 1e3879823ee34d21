/*
 * Records one position curve, Line0, and steps a drive through tDriveBar. Answers to the commands
 * sent come back through OnReply to the registered handlers: the readiness answer lands in FReady,
 * on which IsReadyToStart waits, and a step answered otherwise than expected stops the stepping.
 * Samples of channel 0 pass through AddValues and the averaging into Line0. The markers keep the
 * index of their sample in their tags, and the distance readouts look the values up by it.
 */
#include "TfmL947.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "StringList.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tDriveBar.h"
#include "tNearestSample.h"
#include "tReadyWait.h"
#include "tStreamExport.h"
#include "tStreamMarkers.h"
#include "tStreamReplies.h"

namespace {
const QString kStepBack = QStringLiteral("STEP=-");
const QString kStepForward = QStringLiteral("STEP=+");
}  // namespace

TfmL947::TfmL947(QWidget* owner)
    : TfmStreamWindow(owner, {QStringLiteral("X, мм"), tStreamMarkers::tStyle::ThreeLine, true, true, true}) {
    setObjectName(QStringLiteral("fmL947"));
    setWindowTitle(QStringLiteral("Датчик положения"));
    // This window writes nothing into the processing table: no add button.
    delete bb0;
    // The pointer outlives the button, so it is cleared to keep later code from reaching freed
    // memory.
    bb0 = nullptr;
    edAVG->hide();
    // A direction button stays down only while the sensor says it is ready.
    Drive = new tDriveBar(
        this, AddButtonBar(),
        {QStringLiteral("> 0 <"), QStringLiteral("Назад"), QStringLiteral("Вперед"), kStepBack, kStepForward,
         100},
        [this] { ToolButton1Click(Drive->ToolButton1); }, [this] { return IsReadyToStart(); });
    LockWhileMeasuring({Drive->ToolButton1, Drive->ToolButton2, Drive->ToolButton3});
    QFont font = lbData->font();
    font.setPixelSize(11);
    lbData->setFont(font);

    FFreq = 100000;
    FMinFreq = 100000;
    FMaxFreq = 500000;
    SetYLimits(0, 20);

    AddRequestHandler(kStepForward, &TfmL947::OnStep);
    AddRequestHandler(kStepBack, &TfmL947::OnStep);
    AddRequestHandler(QStringLiteral("READY=?"), &TfmL947::OnGetReady);
    for (const char* query : {"LIMIT=?", "STEPS=?", "HALL=?", "SPEED=?"})
        AddRequestHandler(QString::fromLatin1(query), &TfmMeasureMDI::OnGetParam);
}

TfmL947::~TfmL947() = default;

// Both directions share this handler. Only the exact text "CONNECT: Ok." after trimming lets the
// stepping go on; an empty reply ends it too.
void TfmL947::OnStep(const QString&, const QString& reply, bool& handled) {
    // The sensor ends a movement by answering a step otherwise.
    if (tStreamReplies::Trim(reply) != QLatin1String("CONNECT: Ok.")) Drive->StopStepping();
    handled = true;
}

void TfmL947::OnGetReady(const QString&, const QString& reply, bool& handled) {
    // An empty reply counts as not ready, yet it still moves FReady off the -1 set before asking,
    // so an answered question differs from an open one.
    FReady = !reply.isEmpty() && reply.at(0) == u'Y' ? 1 : 0;
    handled = true;
}

void TfmL947::OnReply(const QString& request, const QString& reply, bool showErrors) {
    // A refused step comes as an error reply, which the framework reports and drops before any
    // handler: the stepping stops first, so that one box is shown and no step follows meanwhile.
    if ((request == kStepForward || request == kStepBack) &&
        reply.startsWith(QLatin1String("CONNECT: Error")))
        Drive->StopStepping();
    // Stopping the drive does not consume the reply: the base class still gets it with the same
    // arguments.
    TfmStreamWindow::OnReply(request, reply, showErrors);
}

void TfmL947::Init() {
    TfmStreamWindow::Init();
    SendCommand(QStringLiteral("INIT"), 0);
}

void TfmL947::InitExperiment(const tMySensor& sensor) {
    TfmStreamWindow::InitExperiment(sensor);
    // A value that is no number counts as 1, so INIT is the default; GOTO_ZERO=0, for instance,
    // sends none.
    if (StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("GOTO_ZERO")), 1) == 1)
        SendCommand(QStringLiteral("INIT"), 0);
}

bool TfmL947::IsReadyToStart() {
    // Reset before the question goes out, since a value left from an earlier answer would be taken
    // for the new one.
    FReady = -1;
    SendCommand(QStringLiteral("READY=?"), 1);
    tReadyWait::Wait(FReady);
    return TfmStreamWindow::IsReadyToStart();
}

void TfmL947::OnMeasureStart() {
    TfmStreamWindow::OnMeasureStart();
    BeginMeasure();
    Markers.Hide();
    StaticMarker0->SetPosition(0);
    // Stepping left on would keep sending STEP commands into the measurement.
    Drive->StopStepping();
}

void TfmL947::OnMeasureStop() {
    StopLine();
    TfmStreamWindow::OnMeasureStop();
    SendCommand(QStringLiteral("ZERO"), 0);
}

void TfmL947::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0) return;
    // NextTimeX derives the point's time from count and period, so the X axis stays in seconds
    // whatever the averaging is set to.
    AverageChannel0(values, channel, [this](double mean, int count, double period) {
        Line0->AddXY(NextTimeX(count, period), mean);
    });
    FollowNewest();
}

void TfmL947::ExportToList(QStringList* lines) {
    // The export's caption has a Latin X, unlike the axis.
    tStreamExport::AllPoints(this, QStringLiteral("t, с\tX, мм"), Line0, lines);
}

void TfmL947::ToolButton1Click(QObject*) {
    // A pressed direction button is released as the user's click would, which stops the stepping.
    for (QToolButton* b : {Drive->ToolButton2, Drive->ToolButton3})
        if (b->isChecked()) {
            // In Qt setChecked emits toggled but not clicked, so the button's click handler has to
            // be called by hand.
            b->setChecked(false);
            b == Drive->ToolButton2 ? Drive->ToolButton2Click(b) : Drive->ToolButton3Click(b);
        }
    // The release above has to come first: this call waits for the sensor, and a stepping still on
    // would move the drive in the meantime.
    if (IsReadyToStart()) SendCommand(QStringLiteral("ZERO"), 0);
}

QString TfmL947::DistanceLine(int index) const {
    // The static marker's sample counts only while that marker shows.
    const int at = StaticMarker0->Tag();
    // The upper bound matters because a tag is a plain index and may be left from a longer curve.
    // With 15 at index and 12.5 at the static sample the difference passed on is 2.5; it keeps its
    // sign, so the reverse order gives -2.5, while the X interval is shown without one.
    if (!StaticMarker0->Visible() || at < 0 || at >= Line0->Count()) return QString();
    return tStreamMarkers::DifferenceLine(Markers.ShownYCaption(), FFormatY, Line0->Y(index) - Line0->Y(at),
                                          StaticMarker0, tStreamMarkers::Column(Line0, false));
}

QString TfmL947::DistanceReadout(int index) const {
    return Markers.ThreeLineReadout(index) + DistanceLine(index);
}

void TfmL947::Plot0MouseUp(TMouseButton button, int x, int) {
    // Only the X coordinate matters. Converting it here lets MouseUpAt work in axis values,
    // independent of pixels and zoom.
    MouseUpAt(button, Plot0->BottomAxis()->ValueFromPixel(x));
}

void TfmL947::MouseUpAt(TMouseButton button, double x) {
    if (button != mbLeft && button != mbRight) return;
    // A click on an empty plot marks nothing.
    const int i = tNearestSample::Find(Line0, x);
    if (i < 0) return;
    // The marker goes to the sample's own X, not to the click: with samples at 1.0 and 1.1, a
    // click at 1.04 puts it at 1.0, where the readout's values belong.
    const double xi = Line0->X(i);
    if (button == mbLeft) {
        LineMarker0->SetPosition(xi);
        LineMarker0->SetTag(i);
        LineMarker0->SetVisible(true);
        const QString X = Markers.ShownXCaption();
        // This readout begins with X, whereas the one SyncLineMarker shows begins with Y; a change
        // to the wording has to be made in both places.
        lbData->setText(u' ' + X + QStringLiteral(" = ") +
                        tStreamMarkers::ColumnText(Line0, true, FFormatX, xi) + QStringLiteral("\r\n ") +
                        Markers.ShownYCaption() + QStringLiteral(" = ") +
                        tStreamMarkers::ColumnText(Line0, false, FFormatY, Line0->Y(i)) +
                        tStreamMarkers::DifferenceLine(
                            X, FFormatX, tStreamMarkers::Interval(xi, StaticMarker0->Position()),
                            StaticMarker0, tStreamMarkers::Column(Line0, true)) +
                        DistanceLine(i));
        lbData->show();
        Markers.ShowStatus(Line0->Y(i));
        PostMarkerMoved(LineMarker0);
    } else {
        StaticMarker0->SetPosition(xi);
        StaticMarker0->SetVisible(true);
        // DistanceLine reads this tag; without the update the distance would still be taken from
        // the sample marked before.
        StaticMarker0->SetTag(i);
        // The moving marker is only made visible and stays where it was; a right click moves the
        // static one alone.
        LineMarker0->SetVisible(true);
        lbData->setText(Markers.ReferenceReadout());
        lbData->show();
        PostMarkerMoved(StaticMarker0);
    }
}

// Follows another marker to the nearest sample of this curve, which may lie at a slightly
// different X. Unlike MouseUpAt it does not call PostMarkerMoved, so following a move announces no
// further one. On an empty curve the marker and the readout stay as they are.
void TfmL947::SyncLineMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int i = tNearestSample::Find(Line0, source->Position());
    if (i < 0) return;
    LineMarker0->SetPosition(Line0->X(i));
    LineMarker0->SetTag(i);
    LineMarker0->SetVisible(true);
    lbData->setText(DistanceReadout(i));
    lbData->show();
    Markers.ShowStatus(Line0->Y(i));
}

void TfmL947::DescribeState(QJsonObject& state) {
    state.insert(QStringLiteral("back"), Drive->ToolButton2->isChecked());
    state.insert(QStringLiteral("forward"), Drive->ToolButton3->isChecked());
    state.insert(QStringLiteral("stepping"), Drive->tm->Enabled());
    state.insert(QStringLiteral("ready"), FReady);
}
