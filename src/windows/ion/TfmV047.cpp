/*
 * Shows two ion channels in two plots, one above the other, from the sensor's settings through
 * measuring to markers, calibration and export. Init asks the sensor for the state of both
 * channels, and the reply handlers put the answers into the lists, table buttons, range fields and
 * axes. While measuring, blocks go through FAverager, and its completed averages become points of
 * the channel's line. Channel 0 uses the base window's range, caption and units fields, and
 * channel 1 has its own set ending in 1. The "+" button also acts as a switch: while it is hidden,
 * clicks on the plots place no markers.
 */
#include "TfmV047.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "StringTable.h"
#include "TfmCalibrate.h"
#include "TfmV047_Choose.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tContinueCurve.h"
#include "tIonPlot.h"
#include "tMarkedPoints.h"
#include "tNearestSample.h"
#include "tPlotStyle.h"
#include "tPointAddedNotice.h"
#include "tQuantityChoice.h"
#include "tStreamAverager.h"
#include "tStreamExport.h"
#include "tStreamMarkers.h"

namespace {

// In the language in use when the window is made.
QStringList QuantityItems047() {
    return {
        LoadStr(5347), LoadStr(5348), LoadStr(5349), LoadStr(5350), LoadStr(5351), LoadStr(5352),
        LoadStr(5353), LoadStr(5354), LoadStr(5355), LoadStr(5356), LoadStr(5357),
    };
}

}  // namespace

TfmV047::TfmV047(QWidget* owner) : TfmIonMeter(owner) {
    setObjectName(QStringLiteral("fmV047"));
    CreateComponents();
    RegisterHandlers();
    // This has to follow CreateComponents, which fills the list of plots that SetXLimits goes
    // through. The left axes are set one by one, because the two channels have separate ranges.
    SetXLimits(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    Plot1->LeftAxis()->SetMinMax(FMinY1, FMaxY1);
}

TfmV047::~TfmV047() = default;

void TfmV047::CreateComponents() {
    tbYAxis->hide();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    RemoveFormSpacer();
    slV = new QSplitter(Qt::Vertical, this);
    slV->setObjectName(QStringLiteral("slV"));
    slV->setChildrenCollapsible(false);
    // With the form's spacer removed, the stretch factor of 1 lets the splitter take the free
    // height.
    layout->insertWidget(1, slV, 1);
    Plot0 = tIonPlot::Create(this, slV, QStringLiteral("Plot0"));
    Plot1 = tIonPlot::Create(this, slV, QStringLiteral("Plot1"));
    LockActionsWhileMeasuring();
    LockZoomWhileMeasuring({Plot0, Plot1});
    slV->addWidget(Plot0);
    slV->addWidget(Plot1);
    Line0 = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line0"), Qt::red);
    Line1 = tPlotStyle::CreateLine(this, Plot1, QStringLiteral("Line1"), Qt::blue);
    // The position in these lists is the channel number, by which GetLastValue of the base class
    // finds the line.
    channelPlots_ = {Plot0, Plot1};
    channelLines_ = {Line0, Line1};
    LineMarker0 = tStreamMarkers::CreateMoving(this, Plot0, QStringLiteral("LineMarker0"));
    LineMarker1 = tStreamMarkers::CreateMoving(this, Plot1, QStringLiteral("LineMarker1"));
    StaticMarker0 = tStreamMarkers::CreateStatic(this, Plot0, QStringLiteral("StaticMarker0"));
    StaticMarker1 = tStreamMarkers::CreateStatic(this, Plot1, QStringLiteral("StaticMarker1"));
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton b, TShiftState, int x, int y) {
        Plot0MouseUp(b, x, y);
    };
    Plot1->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton b, TShiftState, int x, int y) {
        Plot1MouseUp(b, x, y);
    };

    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    // The casts rely on the bar having a vertical layout whose first item is a horizontal row.
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    auto channelBar = [this, firstRow](int c, const QString& text, const QString& colour, QLabel*& label,
                                       QComboBox*& box, QToolButton*& base, QToolButton*& user) {
        auto* tb = new QToolBar(cbMDI);
        tb->setObjectName(QStringLiteral("tlbChannel%1").arg(c));
        label = new QLabel(text, tb);
        label->setObjectName(QStringLiteral("lbCh%1").arg(c));
        label->setStyleSheet(QStringLiteral("color: white; background: %1; padding: 2px;").arg(colour));
        tb->addWidget(label);
        box = new QComboBox(tb);
        box->setObjectName(QStringLiteral("cbCh%1").arg(c));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        tb->addWidget(box);
        AddTableButtons(tb, c, base, user);
        // Inserted before the row's last item, which thus stays at the end, with channel 0's bar
        // to the left of channel 1's.
        firstRow->insertWidget(firstRow->count() - 1, tb);
        return tb;
    };
    // The labels count the channels from 1, while the object names and the sensor's commands count
    // them from 0.
    tlbChannel0 =
        channelBar(0, QStringLiteral("Канал 1:"), QStringLiteral("red"), lbCh0, cbCh0, tbCh0Base, tbCh0User);
    tlbChannel1 =
        channelBar(1, QStringLiteral("Канал 2:"), QStringLiteral("blue"), lbCh1, cbCh1, tbCh1Base, tbCh1User);
    // Filled before the change handlers are connected, so that this filling cannot send a quantity
    // to the sensor.
    SetQuantityItems(QuantityItems047());
    // A channel's new quantity is never shown over the values measured in the old one.
    quantitychoice::Connect(this, cbCh0, [this] { cbCh0Change(); });
    quantitychoice::Connect(this, cbCh1, [this] { cbCh1Change(); });
    connect(tbCh0Base, &QToolButton::clicked, this, [this] { tbCh0BaseClick(); });
    connect(tbCh0User, &QToolButton::clicked, this, [this] { tbCh0UserClick(); });
    connect(tbCh1Base, &QToolButton::clicked, this, [this] { tbCh1BaseClick(); });
    connect(tbCh1User, &QToolButton::clicked, this, [this] { tbCh1UserClick(); });
    LockWhileMeasuring({cbCh0, cbCh1, tbCh0Base, tbCh0User, tbCh1Base, tbCh1User});

    CreateCalibrateAndReadout([this] { acToolsCalibrateExecute(); });
    // CreateCalibrateAndReadout makes the button, so the connection has to come after that call.
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
}

// Replaces the items of both lists and chooses the first. A derived constructor can call it again,
// as V007's does, to put its own quantities in place of those set here. An item's position
// matters: it is the number sent with "SENSOR<c>=" and the index ReadoutFormat tests.
void TfmV047::SetQuantityItems(const QStringList& items) {
    for (QComboBox* box : {cbCh0, cbCh1}) {
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(0);
    }
}

QString TfmV047::ReadoutFormat(int channel) const {
    // The activities are the last five items of V047's list; V007's shorter list has none.
    constexpr int kFirstActivity = 6;
    // Items 6 to 10 of the eleven get the power-of-ten format. A list with nothing chosen has
    // index -1 and gets the plain two decimals.
    return (channel == 0 ? cbCh0 : cbCh1)->currentIndex() >= kFirstActivity ? PowerOfTenFormat()
                                                                            : SensorValueFormat();
}

void TfmV047::RegisterHandlers() {
    using W = TfmV047;
    AddRequestHandler(QStringLiteral("MIN_VALUE0=?"), &W::OnGetMinValue0);
    AddRequestHandler(QStringLiteral("MAX_VALUE0=?"), &W::OnGetMaxValue0);
    AddRequestHandler(QStringLiteral("MIN_VALUE1=?"), &W::OnGetMinValue1);
    AddRequestHandler(QStringLiteral("MAX_VALUE1=?"), &W::OnGetMaxValue1);
    AddRequestHandler(QStringLiteral("TABLE0=?"), &W::OnGetTable0);
    AddRequestHandler(QStringLiteral("TABLE1=?"), &W::OnGetTable1);
    AddRequestHandler(QStringLiteral("SENSOR0=?"), &W::OnGetSensor0);
    AddRequestHandler(QStringLiteral("SENSOR1=?"), &W::OnGetSensor1);
    AddRequestHandler(QStringLiteral("CAPTION0=?"), &W::OnGetCaption0);
    AddRequestHandler(QStringLiteral("UNITS0=?"), &W::OnGetUnits0);
    AddRequestHandler(QStringLiteral("CAPTION1=?"), &W::OnGetCaption1);
    AddRequestHandler(QStringLiteral("UNITS1=?"), &W::OnGetUnits1);
    RegisterCalibrationHandlers();
}

// ---- reply handlers ----

void TfmV047::OnGetMinValue0(const QString&, const QString& reply, bool& handled) {
    ReadRangeEnd(0, reply, false, handled);
}

void TfmV047::OnGetMaxValue0(const QString&, const QString& reply, bool& handled) {
    ReadRangeEnd(0, reply, true, handled);
}

void TfmV047::OnGetMinValue1(const QString&, const QString& reply, bool& handled) {
    ReadRangeEnd(1, reply, false, handled);
}

void TfmV047::OnGetMaxValue1(const QString&, const QString& reply, bool& handled) {
    ReadRangeEnd(1, reply, true, handled);
}

void TfmV047::ReadRangeEnd(int channel, const QString& reply, bool top, bool& handled) {
    // One reply brings one end of the range, and the axis is set at once with the other end as it
    // stands. Going from 0..14 to -5..3, the axis shows -5..14 after the minimum and -5..3 only
    // after the maximum.
    double& min = channel == 0 ? FMinY : FMinY1;
    double& max = channel == 0 ? FMaxY : FMaxY1;
    (top ? max : min) = StrToFloatAnySep(TrimReply(reply));
    (channel == 0 ? Plot0 : Plot1)->LeftAxis()->SetMinMax(min, max);
    handled = true;
}

void TfmV047::OnGetTable1(const QString&, const QString& reply, bool& handled) {
    ReadTableReply(1, reply, tbCh1Base, tbCh1User, handled);
}

void TfmV047::OnGetSensor1(const QString&, const QString& reply, bool&) {
    ReadSensorReply(cbCh1, reply);
}

void TfmV047::OnGetCaption0(const QString&, const QString& reply, bool& handled) {
    FCaption = TrimReply(reply);
    handled = true;
}

void TfmV047::OnGetUnits0(const QString&, const QString& reply, bool& handled) {
    FUnits = TrimReply(reply);
    // The axis caption is made here and not in the caption's handler, so it needs FCaption to have
    // been answered already; the order of queries in AskChannelState sees to that.
    SetSensorAxisCaption(Plot0->LeftAxis(), FCaption, FUnits);
    handled = true;
}

void TfmV047::OnGetCaption1(const QString&, const QString& reply, bool& handled) {
    FCaption1 = TrimReply(reply);
    handled = true;
}

void TfmV047::OnGetUnits1(const QString&, const QString& reply, bool& handled) {
    FUnits1 = TrimReply(reply);
    SetSensorAxisCaption(Plot1->LeftAxis(), FCaption1, FUnits1);
    handled = true;
}

// ---- start-up and the channels' choices ----

void TfmV047::Init() {
    TfmIonMeter::Init();
    // The window can be destroyed while a query is being answered. AskChannelState then returns
    // false, and the method has to leave without touching a member.
    QPointer<TfmV047> self(this);
    for (int c = 0; c < 2 && self; ++c)
        if (!AskChannelState(c, true)) return;
}

// Sends the chosen item's index as the quantity's number, so the fourth item on channel 1 gives
// "SENSOR1=3". The item's text stands on the axis until the sensor's own caption and units replace
// it.
void TfmV047::ChannelQuantityChanged(int channel) {
    QComboBox* box = channel == 0 ? cbCh0 : cbCh1;
    QPointer<TfmV047> self(this);
    SendCommand(QStringLiteral("SENSOR%1=%2").arg(channel).arg(box->currentIndex()), CMD_REPLY_NONE);
    if (!self) return;
    (channel == 0 ? Plot0 : Plot1)->LeftAxis()->SetCaption(box->currentText());
    // The table, range, caption and units are asked again for the new quantity. The quantity
    // itself is left out, having just been sent.
    AskChannelState(channel, false);
}

void TfmV047::cbCh0Change() {
    ChannelQuantityChanged(0);
}

void TfmV047::cbCh1Change() {
    ChannelQuantityChanged(1);
}

void TfmV047::tbCh0BaseClick() {
    SendTableChoice(0, 'B');
}

void TfmV047::tbCh0UserClick() {
    SendTableChoice(0, 'U');
}

void TfmV047::tbCh1BaseClick() {
    SendTableChoice(1, 'B');
}

void TfmV047::tbCh1UserClick() {
    SendTableChoice(1, 'U');
}

// ---- calibration run ----

void TfmV047::acToolsCalibrateExecute() {
    // The dialog is used as made, with its own electrode list; V007 overrides this method to offer
    // a shorter one.
    RunCalibration(new TfmV047_Choose(this));
}

void TfmV047::RunCalibration(TfmV047_Choose* choose) {
    // The dialog is owned from here on and goes when the method returns, whether it was accepted
    // or cancelled.
    std::unique_ptr<TfmV047_Choose> owned(choose);
    if (choose->exec() != QDialog::Accepted) return;
    // A group with nothing chosen has index -1, which is raised to the first item. Electrodes are
    // numbered from 1 in the command, so the first item is sent as 1.
    const int channel = std::max(0, choose->rgbChannel->ItemIndex());
    const QChar table = choose->rgbTable->ItemIndex() == 1 ? u'U' : u'B';
    const int electrode = std::max(0, choose->rgbSensor->ItemIndex()) + 1;
    const QString n = QString::number(channel);
    // The written range is the calibrated channel's.
    auto written = [this, channel](double min, double max) {
        // SetYLimits keeps the range of channel 0 only, so channel 1 writes its own fields. The
        // channel is captured by value, so the function does not depend on this method's locals
        // when the run calls it.
        if (channel == 0) {
            SetYLimits(min, max);
            Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
        } else {
            FMinY1 = min;
            FMaxY1 = max;
            Plot1->LeftAxis()->SetMinMax(FMinY1, FMaxY1);
        }
    };
    // Channel 1 with the user table and the third electrode opens with "OPEN=1,U,3". The two range
    // queries name the same channel, so that the run asks about the one being calibrated.
    Calibration->Execute(static_cast<char>(table.unicode()),
                         QStringLiteral("OPEN=%1,%2,%3").arg(n).arg(table).arg(electrode), written,
                         {QStringLiteral("MIN_VALUE%1=?").arg(n), QStringLiteral("MAX_VALUE%1=?").arg(n)});
}

// ---- measuring ----

void TfmV047::OnMeasureStart() {
    TfmIonMeter::OnMeasureStart();
    // The ranges are copied after the base start, so they include whatever it changed in the
    // fields.
    const struct {
        Tsp_XYPlot* plot;
        Tsp_XYLine* line;
        double min, max;
        Tsp_LineMarker *moving, *fixed;
    } channels[] = {{Plot0, Line0, FMinY, FMaxY, LineMarker0, StaticMarker0},
                    {Plot1, Line1, FMinY1, FMaxY1, LineMarker1, StaticMarker1}};
    for (const auto& c : channels) {
        c.plot->LeftAxis()->SetMinMax(c.min, c.max);
        tContinueCurve::Apply(c.line, c.line->Plot()->BottomAxis(), FMinX, FMaxX);
        c.moving->SetVisible(false);
        c.fixed->SetVisible(false);
    }
    // Hiding the button also turns off the markers for the run, because MouseUp returns at once
    // while it is hidden.
    bb0->hide();
    FAverager.Start(AverageCount());
    // A press that channel 1 did not take before the last run ended must not mark a point in this
    // one.
    carriedPress_ = false;
}

// Tells whether a press of the save button is waiting for this channel, and uses it up. Without a
// tMarkedPoints instance channel 0 never has one.
bool TfmV047::TakePress(int channel, double* x) {
    tMarkedPoints* site = tMarkedPoints::Instance();
    bool pressed = site && site->TakeSavePoint(x, static_cast<uint8_t>(Tag), channel);
    // The main window keeps a press for the second channel of V047 only; the other models' first
    // channel hands the press it took on to the second.
    if (GetModelCode() != QLatin1String("V047")) {
        // In a model other than V047 one press serves both lines: channel 0 takes it and sets the
        // flag, and the next request for channel 1 clears the flag and reports the press as its
        // own. Clearing it keeps channel 1 from marking a second point for the same press.
        if (channel == 0 && pressed) {
            carriedPress_ = true;
        } else if (channel == 1 && carriedPress_) {
            carriedPress_ = false;
            pressed = true;
        }
    }
    return pressed;
}

void TfmV047::AddValues(std::vector<double>* values, unsigned char channel, int) {
    // There are only two lines, so blocks of channels above 1 are dropped.
    if (!values || channel > 1) return;
    Tsp_XYLine* line = channel == 0 ? Line0 : Line1;
    const double period = tStreamAverager::PeriodSeconds(FFreq);
    // Read once, so that the points of one block are placed in the same mode.
    const int mode = tMarkedPoints::CurrentMode();
    // The callback runs for a completed average, and an unfinished one stays in the averager for
    // the next block. It captures the locals by reference, so it must not be kept for use after
    // Add returns.
    FAverager.Add(channel, *values, AverageCount(), [&](double m, int n, std::size_t) {
        // The time is worked out from the number of points the line has before this one is placed,
        // so it has to be computed before the line grows.
        tIonPlot::Place(mode, line, m, tStreamAverager::TimeX(line->Count(), n, period),
                        [this, channel](double* x) { return TakePress(channel, x); });
        // The status line waits until both channels have a point. It shows the newest value of
        // each channel with channel 0's time, so while one channel is ahead the two values can
        // belong to different point numbers.
        if (Line0->Count() > 0 && Line1->Count() > 0) {
            const int i0 = Line0->Count() - 1, i1 = Line1->Count() - 1;
            stbData->showMessage(ValueReadout(Plot0->LeftAxis()->ShownCaption(), 0, Line0, Line0->Y(i0)) +
                                 u'\t' +
                                 ValueReadout(Plot1->LeftAxis()->ShownCaption(), 1, Line1, Line1->Y(i1)) +
                                 u'\t' + Plot0->BottomAxis()->ShownCaption() + QStringLiteral(" = ") +
                                 tStreamMarkers::ColumnText(Line0, true, FFormatX, Line0->X(i0)));
        }
    });
    // One adjustment per block, for the newest point; the test covers a run whose first average is
    // not complete yet.
    if (line->Count() > 0) {
        AdjustXAxis(line, line->X(line->Count() - 1));
        AdjustYAxis(line, line->Y(line->Count() - 1));
    }
}

void TfmV047::ExportToList(QStringList* lines) {
    if (!lines) return;
    // ShownColumnTitle recognises the "1: " and "2: " titles by building them again, so the two
    // methods have to change together. The header is written even when there are no points.
    lines->append(Plot0->BottomAxis()->Caption() + QStringLiteral("\t1: ") + Plot0->LeftAxis()->Caption() +
                  QStringLiteral("\t2: ") + Plot1->LeftAxis()->Caption());
    // The values in the readouts' decimals; each column with one number of decimals.
    const qsizetype from = lines->size();
    const tFloatFormat x(FFormatX), y0(ReadoutFormat(0)), y1(ReadoutFormat(1));
    // Rows stop at the shorter line: with 10 and 9 points there are 9 rows and none has an empty
    // cell. The time is that of channel 0.
    for (int i = 0; i < Line0->Count() && i < Line1->Count(); ++i) {
        QString line;
        x.AppendTo(line, Line0->X(i));
        line += u'\t';
        y0.AppendTo(line, Line0->Y(i));
        line += u'\t';
        y1.AppendTo(line, Line1->Y(i));
        lines->append(line);
    }
    tStreamExport::EvenDecimals(lines, from);
}

QString TfmV047::ShownColumnTitle(const QString& title) const {
    const Tsp_Axis* axes[] = {Plot0->LeftAxis(), Plot1->LeftAxis()};
    for (int c = 0; c < 2; ++c) {
        const QString number = QString::number(c + 1) + QStringLiteral(": ");
        // A title is replaced only when it equals the exported one completely, number and caption.
        // Others, such as that of the time column, go to the base class.
        if (title == number + axes[c]->Caption()) return number + axes[c]->ShownCaption();
    }
    return TfmIonMeter::ShownColumnTitle(title);
}

// ---- markers ----

void TfmV047::MouseUp(int channel, TMouseButton button, int pixelX) {
    // Markers can be placed only after a measurement has ended, when the "+" button is shown.
    if (bb0->isHidden()) return;
    Tsp_XYLine* line = channel == 0 ? Line0 : Line1;
    Tsp_XYLine* other = channel == 0 ? Line1 : Line0;
    Tsp_Axis* axis = GetXAxis(line);
    if (!axis) return;
    // The click is tied to the nearest sample of the clicked channel, and the other channel
    // follows by the same sample number rather than by a search of its own.
    const int i = tNearestSample::Find(line, axis->ValueFromPixel(pixelX));
    if (i < 0) return;
    const double x = line->X(i);
    // If the other line is too short to have this sample, its marker stays where it was.
    const bool both = i < other->Count();
    auto place = [i](Tsp_LineMarker* m, double at) {
        m->SetPosition(at);
        m->SetVisible(true);
        // The marker carries the sample's number as well as its position.
        m->SetTag(i);
    };
    if (button == mbLeft) {
        place(channel == 0 ? LineMarker0 : LineMarker1, x);
        if (both) place(channel == 0 ? LineMarker1 : LineMarker0, x);
        PostMarkerMoved(LineMarker0);
    } else if (button == mbRight) {
        place(channel == 0 ? StaticMarker0 : StaticMarker1, x);
        if (both) place(channel == 0 ? StaticMarker1 : StaticMarker0, x);
        // The readout is taken at the moving marker, so a right click brings the moving markers of
        // channel 0 and of the clicked channel into view, at the positions they already have.
        LineMarker0->SetVisible(true);
        (channel == 0 ? LineMarker0 : LineMarker1)->SetVisible(true);
        PostMarkerMoved(StaticMarker0);
    } else {
        // Another button neither moves a marker nor renews the readout.
        return;
    }
    ShowMarkerReadout(channel);
}

// Reads both channels at the sample number found on the given channel's line. After a right click
// this is still the moving marker's sample, not the one just clicked; the static marker enters
// only through the time lines.
void TfmV047::ShowMarkerReadout(int channel) {
    // The sample the channel's moving marker stands on, and its distance to the channel's static marker.
    Tsp_XYLine* line = channel == 0 ? Line0 : Line1;
    const int i = tNearestSample::Find(line, (channel == 0 ? LineMarker0 : LineMarker1)->Position());
    if (i < 0) return;
    auto value = [this, i](int c, Tsp_XYLine* l, Tsp_XYPlot* plot) {
        const QString caption = plot->LeftAxis()->ShownCaption();
        // A channel without this sample keeps its line in the readout, with nothing after the
        // equals sign.
        return i < l->Count() ? ValueReadout(caption, c, l, l->Y(i)) : caption + QStringLiteral(" = ");
    };
    const QString y0 = value(0, Line0, Plot0);
    const QString y1 = value(1, Line1, Plot1);
    lbData->setText(y0 + QStringLiteral("\r\n") + y1 + QStringLiteral("\r\n") +
                    tStreamMarkers::TimeLines(Plot0->BottomAxis()->ShownCaption(), FFormatX, line->X(i),
                                              channel == 0 ? StaticMarker0 : StaticMarker1,
                                              tStreamMarkers::Column(line, true)));
    lbData->show();
    // The status bar gets the two values without the time, on one line with a tab between them.
    stbData->showMessage(y0 + u'\t' + y1);
}

void TfmV047::Plot0MouseUp(TMouseButton button, int x, int) {
    MouseUp(0, button, x);
}

void TfmV047::Plot1MouseUp(TMouseButton button, int x, int) {
    MouseUp(1, button, x);
}

void TfmV047::bb0Click() {
    QPointer<TfmV047> self(this);
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true, nullptr, nullptr);
    // The first call can end with the window gone, and then the markers and line of channel 1 no
    // longer exist.
    if (!self) return;
    AddPointToTable(bb0, LineMarker1, StaticMarker1, Line1, true, nullptr, nullptr);
    // One notice is posted for the click, not one for each channel.
    tPointAddedNotice::Post(Tag);
}

void TfmV047::FormResize() {
    const int free = std::max(0, slV->height());
    // The second plot gets the remainder, so an odd height is used up fully: 401 is split into 200
    // and 201.
    slV->setSizes({free / 2, free - free / 2});
    // The plot's geometry is relative to the splitter, so the splitter's position is added to get
    // the window coordinates PlaceAddButton expects. The sizes are set before the geometry is
    // read.
    PlaceAddButton(Plot0->geometry().translated(slV->pos()));
}

// Gives the window's visible state as JSON, with an axis as a pair of minimum and maximum and a
// line as a list of x, y pairs. A hidden readout is reported as empty text, whatever its label
// still holds.
QJsonObject TfmV047::State() {
    auto axis = [](Tsp_Axis* a) { return QJsonArray{a->Min(), a->Max()}; };
    return QJsonObject{{QStringLiteral("quantity0"), cbCh0->currentText()},
                       {QStringLiteral("quantity1"), cbCh1->currentText()},
                       {QStringLiteral("user0"), tbCh0User->isChecked()},
                       {QStringLiteral("user1"), tbCh1User->isChecked()},
                       {QStringLiteral("left0"), Plot0->LeftAxis()->Caption()},
                       {QStringLiteral("left1"), Plot1->LeftAxis()->Caption()},
                       {QStringLiteral("y0"), axis(Plot0->LeftAxis())},
                       {QStringLiteral("y1"), axis(Plot1->LeftAxis())},
                       {QStringLiteral("line0"), LinePoints(Line0)},
                       {QStringLiteral("line1"), LinePoints(Line1)},
                       {QStringLiteral("status"), stbData->currentMessage()},
                       {QStringLiteral("readout"), lbData->isHidden() ? QString() : lbData->text()}};
}
