/*
 * Runs a window of two measured channels: channel 0 gives quantity 1 and channel 1 quantity 2,
 * drawn over time and, if the model has an XY page, against each other. AddValues pairs and
 * averages the samples and adds each pair to all the lines in one step, so an index means the same
 * pair in LineF, LineX and LineFX; markers, readout and export rely on this. The inherited axis
 * methods work on the X and Y limits, so the range of quantity 2, FMin2 to FMax2, is lent to those
 * fields for a call and the old values are put back.
 */
#include "TfmTwoQuantity.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LogFile.h"
#include "StringList.h"
#include "TfmCalibrate.h"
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

namespace {

// Quantity 2 reaches its axes through the X limits of the XY page: while this lives, its range
// stands in the X limits.
class tRange2AsX {
public:
    // The initialisers save the X limits before the body overwrites them. With time at 0 to 60 and
    // quantity 2 at -55 to 120, FMinX and FMaxX read -55 and 120 until the destructor brings back
    // 0 and 60.
    explicit tRange2AsX(TfmTwoQuantity* window) : w_(window), minX_(window->FMinX), maxX_(window->FMaxX) {
        w_->FMinX = w_->FMin2;
        w_->FMaxX = w_->FMax2;
    }
    // Runs on an exception too. What a call wrote to FMinX and FMaxX in the meantime is dropped,
    // not copied to FMin2 and FMax2.
    ~tRange2AsX() {
        w_->FMinX = minX_;
        w_->FMaxX = maxX_;
    }
    // A copy would put the saved limits back a second time, possibly over newer ones.
    tRange2AsX(const tRange2AsX&) = delete;
    tRange2AsX& operator=(const tRange2AsX&) = delete;

private:
    TfmTwoQuantity* w_;
    double minX_, maxX_;
};

}  // namespace

void tTwoQuantityModel::SetQuantities(const QString& xyPage, const QString& timePage, const QString& caption1,
                                      const QString& caption2) {
    // Quantity 1 stands at the left on both pages, while quantity 2 is at the bottom of the XY
    // plot but at the left of the lower time plot. A window that needs a different caption in one
    // place must set that field after this call.
    Pages = {xyPage, timePage};
    XYLeft = TimeLeft1 = caption1;
    XYBottom = TimeLeft2 = caption2;
}
#include "tPlotButtons.h"
#include "tPlotStyle.h"
#include "tZoomHistory.h"

namespace {

// A marker of no sample yet.
Tsp_LineMarker* Marker(QObject* owner, Tsp_XYPlot* plot, const QString& name, const QColor& colour) {
    Tsp_LineMarker* m = tStreamMarkers::Create(owner, plot, name, colour);
    // Elsewhere the tag holds a pair's index counted from 0, so -1 names none.
    m->SetTag(-1);
    return m;
}

}  // namespace

// The model is stored before CreateComponents runs, because that method reads from it the names,
// the captions, the channels and whether there is an XY page. The channel handlers are registered
// under the model's own command word, so one pair of handlers serves windows whose sensors use
// different words.
TfmTwoQuantity::TfmTwoQuantity(QWidget* owner, const tTwoQuantityModel& model)
    : TfmDatCMeasureMDI(owner), model_(model) {
    setObjectName(QStringLiteral("fmTwoQuantity"));
    FFormat2 = model_.Format2;
    CreateComponents();
    // The sensor converts its samples itself: only its own modes are offered.
    while (cbInterpol->count() > 3) cbInterpol->removeItem(cbInterpol->count() - 1);
    // On the XY page the X axis is quantity 2, so the action has to come through this window's own
    // method.
    alXAxis->SetExecute(acChangeXLimits, [this](QAction*) { acChangeXLimitsExecute(); });
    if (cbView) {
        cbView->clear();
        cbView->addItems(model_.Pages);
        cbView->setCurrentIndex(model_.FirstPage);
        // The box reports only the user's choices through activated, so after setCurrentIndex the
        // page must be switched by a direct call.
        cbViewChange(cbView);
    }
    using W = TfmTwoQuantity;
    AddRequestHandler(model_.ChannelCommand + QStringLiteral("=?"), &W::OnGetSrcChannel);
    AddCommandHandler(model_.ChannelCommand, &W::OnSetSrcChannel);
}

TfmTwoQuantity::~TfmTwoQuantity() = default;

Tsp_XYPlot* TfmTwoQuantity::CreatePlot(QWidget* parent, const QString& name, const QString& left,
                                       const QString& bottom) {
    auto* plot = new Tsp_XYPlot(parent);
    plot->setObjectName(QStringLiteral("Plot") + name);
    plot->LeftAxis()->SetCaption(left);
    plot->BottomAxis()->SetCaption(bottom);
    tPlotStyle::GridAxes({plot->LeftAxis(), plot->BottomAxis()}, QStringLiteral("###0.##"));
    // The handler calls the virtual PlotMouseUp, so the override of a derived window receives the
    // clicks as well.
    plot->OnMouseUp = [this](Tsp_XYPlot* p, TMouseButton button, TShiftState, int x, int y) {
        PlotMouseUp(p, button, x, y);
    };
    tZoomHistory::Connect(this, plot);
    return plot;
}

Tsp_XYLine* TfmTwoQuantity::CreateLine(Tsp_XYPlot* plot, const QString& name) {
    return tPlotStyle::CreateLine(this, plot, QStringLiteral("Line") + name, Qt::red);
}

void TfmTwoQuantity::CreateComponents() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The plots take over the room of the first spacer. takeAt hands over ownership, hence the
    // delete, and it shifts the later items, hence the break right after it.
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->spacerItem()) {
            delete layout->takeAt(i);
            break;
        }
    const QString time = QStringLiteral("t, с");
    QWidget* timePage = nullptr;
    // Without an XY page the stack, PlotFX, LineFX, their markers, cbView and bb0 are not created.
    // The methods below therefore test these pointers, and Page() answers 1.
    if (model_.XYPage) {
        nb = new QStackedWidget(this);
        nb->setObjectName(QStringLiteral("nb"));
        auto* xyPage = new QWidget(nb);
        auto* xyLayout = new QVBoxLayout(xyPage);
        xyLayout->setContentsMargins(0, 0, 0, 0);
        PlotFX = CreatePlot(xyPage, model_.XYName, model_.XYLeft, model_.XYBottom);
        PlotFX->BottomAxis()->SetLabelFormat(QStringLiteral("###0.0#"));
        xyLayout->addWidget(PlotFX);
        nb->addWidget(xyPage);
        timePage = new QWidget(nb);
        nb->addWidget(timePage);
        // Index 1 places the pages after the first item of the layout, and stretch 1 gives them
        // the spare height.
        layout->insertWidget(1, nb, 1);
    } else {
        timePage = new QWidget(this);
        layout->insertWidget(1, timePage, 1);
    }
    auto* timeLayout = new QVBoxLayout(timePage);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, timePage);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither plot is ever lower than its captions and two lines of labels need.
    Splitter1->setChildrenCollapsible(false);
    PlotF = CreatePlot(Splitter1, model_.Name1, model_.TimeLeft1, time);
    PlotX = CreatePlot(Splitter1, model_.Name2, model_.TimeLeft2, time);
    PlotX->LeftAxis()->SetLabelFormat(QStringLiteral("###0.0#"));
    Splitter1->addWidget(PlotF);
    Splitter1->addWidget(PlotX);
    timeLayout->addWidget(Splitter1);
    LockActionsWhileMeasuring();
    LockZoomWhileMeasuring({PlotFX, PlotF, PlotX});

    if (PlotFX) LineFX = CreateLine(PlotFX, model_.XYName);
    LineF = CreateLine(PlotF, model_.Name1);
    LineX = CreateLine(PlotX, model_.Name2);
    const QColor lime(0, 255, 0), yellow(255, 255, 0);
    if (PlotFX) {
        StaticMarkerFX = Marker(this, PlotFX, QStringLiteral("StaticMarker") + model_.XYName, lime);
        LineMarkerFX = Marker(this, PlotFX, QStringLiteral("LineMarker") + model_.XYName, yellow);
    }
    StaticMarkerF = Marker(this, PlotF, QStringLiteral("StaticMarker") + model_.Name1, lime);
    LineMarkerF = Marker(this, PlotF, QStringLiteral("LineMarker") + model_.Name1, yellow);
    StaticMarkerX = Marker(this, PlotX, QStringLiteral("StaticMarker") + model_.Name2, lime);
    LineMarkerX = Marker(this, PlotX, QStringLiteral("LineMarker") + model_.Name2, yellow);

    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    lbData = tBarControls::Readout(this);
    // New boxes go in front of the row's last item, which keeps its place at the end. In a row of
    // 4 items cbView takes index 3 and cbChannel index 4.
    const int at = firstRow->count() - 1;
    int next = at;
    if (model_.XYPage) {
        cbView = new QComboBox(cbMDI);
        cbView->setObjectName(QStringLiteral("cbView"));
        firstRow->insertWidget(next++, cbView);
        connect(cbView, &QComboBox::activated, this, [this] { cbViewChange(cbView); });
    }
    if (!model_.Channels.isEmpty()) {
        cbChannel = new QComboBox(cbMDI);
        cbChannel->setObjectName(QStringLiteral("cbChannel"));
        cbChannel->addItems(model_.Channels);
        cbChannel->setCurrentIndex(0);
        firstRow->insertWidget(next++, cbChannel);
        // activated does not fire on setCurrentIndex, so a reply handler can bring the box in step
        // with the sensor without sending the channel command again.
        connect(cbChannel, &QComboBox::activated, this, [this] { cbChannelChange(); });
        LockWhileMeasuring({cbChannel});
    }

    auto button = [this](QWidget* parent, const char* name) {
        auto* b = new QPushButton(QStringLiteral("+"), parent);
        b->setObjectName(QString::fromLatin1(name));
        // The fixed height makes the button's share of the plot's minimum height 24 + 2 * 5 = 34
        // pixels; the largest of the three values below wins.
        b->setFixedSize(24, 24);
        // The plot is never lower than the button standing at its top (5 pixels in) needs, nor than
        // its captions and two lines of labels need.
        parent->setMinimumHeight(std::max({parent->minimumHeight(), b->height() + 2 * 5,
                                           parent->minimumSizeHint().height()}));
        // Both buttons share one handler, which passes the clicked button on to AddXYPoint as the
        // sender.
        connect(b, &QPushButton::clicked, this, [this, b] { bb1Click(b); });
        return b;
    };
    if (PlotFX) bb0 = button(PlotFX, "bb0");
    bb1 = button(PlotF, "bb1");
}

// ---- pages and axes ----

int TfmTwoQuantity::Page() const {
    // 0 is the XY page and 1 the time page. A window without pages answers 1, so tests for the
    // time page hold there too.
    return nb ? nb->currentIndex() : 1;
}

// A page out of range, such as the -1 of a box without a selection, leaves the present page.
// cbView is not touched, so the page can be switched for a moment without losing the user's
// choice.
void TfmTwoQuantity::ShowPage(int page) {
    if (nb && page >= 0 && page < nb->count()) nb->setCurrentIndex(page);
}

void TfmTwoQuantity::cbViewChange(QObject* sender) {
    auto* box = qobject_cast<QComboBox*>(sender);
    if (!box) return;
    ShowPage(box->currentIndex());
    UpdateYAxisActions();
}

void TfmTwoQuantity::UpdateYAxisActions() {
    // bb0 is hidden from the start of a run to its stop, so here it tells whether a run is going
    // on. isVisible would not do, since it is also false for a button whose page is not in front.
    const bool enabled = Page() == 0 && LineFX && ((bb0 && !bb0->isHidden()) || LineFX->Count() == 0);
    for (QAction* a : alYAxis->Actions()) a->setEnabled(enabled);
}

// The page in front decides what the X limits mean. On page 1 they are time and go to both time
// plots; on page 0 they are quantity 2 and go to the bottom of the XY plot and the left of the
// lower time plot. A caller must have the right page in front first.
void TfmTwoQuantity::SetXLimits(double min, double max) {
    TfmDatCMeasureMDI::SetXLimits(min, max);
    if (Page() == 1) {
        PlotX->BottomAxis()->SetMinMax(FMinX, FMaxX);
        PlotF->BottomAxis()->SetMinMax(FMinX, FMaxX);
    } else {
        PlotFX->BottomAxis()->SetMinMax(FMinX, FMaxX);
        PlotX->LeftAxis()->SetMinMax(FMinX, FMaxX);
    }
}

void TfmTwoQuantity::SetYLimits(double min, double max) {
    TfmDatCMeasureMDI::SetYLimits(min, max);
    // Quantity 1 is on the left axis of both plots, so the page does not matter here.
    if (PlotFX) PlotFX->LeftAxis()->SetMinMax(min, max);
    PlotF->LeftAxis()->SetMinMax(min, max);
}

// Needs page 0 in front, as StoreRange arranges; on page 1 the same call would put the range of
// quantity 2 on the time axes. A window without an XY page has to override it, as TfmD077 does.
void TfmTwoQuantity::ApplyRange2ToAxes() {
    const tRange2AsX range2(this);
    SetXLimits(FMin2, FMax2);
}

void TfmTwoQuantity::acChangeXLimitsExecute() {
    if (Page() == 1) {
        TfmDatCMeasureMDI::acChangeXLimitsExecute();
        return;
    }
    // tRange2AsX would not serve here, since it drops the new limits, and the format has to change
    // along with them.
    const double minX = FMinX, maxX = FMaxX;
    const QString formatX = FFormatX;
    FMinX = FMin2;
    FMaxX = FMax2;
    FFormatX = FFormat2;
    struct Restore {
        TfmTwoQuantity* w;
        double minX, maxX;
        QString formatX;
        // The order matters: the outcome must be copied to quantity 2 before the saved time limits
        // overwrite it. If the user turns -55 to 120 into 0 to 100 while time is 0 to 60, FMin2
        // and FMax2 become 0 and 100, and the X limits return to 0 and 60.
        ~Restore() {
            w->FMin2 = w->FMinX;
            w->FMax2 = w->FMaxX;
            w->FMinX = minX;
            w->FMaxX = maxX;
            w->FFormatX = formatX;
        }
    } restore{this, minX, maxX, formatX};
    TfmDatCMeasureMDI::acChangeXLimitsExecute();
}

// ---- channel and replies ----

void TfmTwoQuantity::SelectChannel(int channel) {
    // The command asks for no reply, so the new channel number is taken from the request itself in
    // OnSetSrcChannel.
    SendCommand(model_.ChannelCommand + u'=' + QString::number(channel), CMD_REPLY_NONE);
}

// Reads the number after the equals sign of the request: SUBCHANNEL=1 gives 1. Without an equals
// sign or a readable number the known channel stays and handled is left as it came.
void TfmTwoQuantity::OnSetSrcChannel(const QString& request, const QString&, bool& handled) {
    const qsizetype eq = request.indexOf(u'=');
    if (eq < 0) return;
    const int n = StrToIntDef(TrimReply(request.mid(eq + 1, 255)), -1);
    if (n == -1) return;
    FSrcChannel = n;
    handled = true;
    if (cbChannel) cbChannel->setCurrentIndex(n);
}

// Does the same with the sensor's answer to the question, where the whole reply is the number.
void TfmTwoQuantity::OnGetSrcChannel(const QString&, const QString& reply, bool& handled) {
    const int n = StrToIntDef(TrimReply(reply), -1);
    if (n == -1) return;
    FSrcChannel = n;
    handled = true;
    if (cbChannel) cbChannel->setCurrentIndex(n);
}

void TfmTwoQuantity::cbChannelChange() {
    // The window may be destroyed while a command is being sent. self is then null, and no member
    // may be touched after that.
    QPointer<TfmTwoQuantity> self(this);
    SelectChannel(cbChannel ? cbChannel->currentIndex() : 0);
    if (self)
        SendInOrder(
            {{"MIN_VALUE=?", CMD_REPLY_TEXT}, {"MAX_VALUE=?", CMD_REPLY_TEXT}, {"TABLE=?", CMD_REPLY_BYTE}});
}

void TfmTwoQuantity::OnSetMode(const QString&, const QString& reply, bool& handled) {
    ShowInterpolation(reply);
    handled = true;
    QPointer<TfmTwoQuantity> self(this);
    const int item = cbChannel ? cbChannel->currentIndex() : 0;
    // With item 1 chosen the channels go 0, 1; with item 0 they go 1, 0. Another item, such as -1
    // for no selection, skips the ranges and leaves the channel alone.
    if (item == 0 || item == 1) {
        // Both ranges, the current channel's last, so the sensor stays on it.
        for (int channel : {1 - item, item}) {
            if (self) SelectChannel(channel);
            if (self) SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
            if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
        }
    }
    if (self)
        SendInOrder(
            {{"MIN_FREQ=?", CMD_REPLY_TEXT}, {"MAX_FREQ=?", CMD_REPLY_TEXT}, {"FREQ=?", CMD_REPLY_TEXT}});
}

// Common end of both range replies. A reply does not say which channel it belongs to, so
// OnFirstChannel decides, and the channel command must have gone out before the question.
void TfmTwoQuantity::StoreRange(bool minimum, const QString& reply, const char*, const QString&) {
    const QString text = TrimReply(reply);
    if (FCalibrate) (minimum ? FCalibrate->lbeMin : FCalibrate->lbeMax)->setText(text);
    // While the table dialog polls raw values only its field follows the sensor.
    if (tmCalibrate->Enabled()) return;
    const double v = StrToFloatAnySep(text);
    const bool first = OnFirstChannel();
    if (first)
        (minimum ? FMinY : FMaxY) = v;
    else
        (minimum ? FMin2 : FMax2) = v;
    // SetXLimits takes the range of quantity 2 to its own axes only with page 0 in front. nbTag
    // notes that the page was switched here and not by the user.
    if (nb && Page() == 1) {
        ShowPage(0);
        nbTag = 1;
    }
    if (first)
        SetYLimits(FMinY, FMaxY);
    else
        ApplyRange2ToAxes();
    // Goes back only if the switch was made above, so a user on the XY page stays there.
    if (nb && nbTag == 1) {
        ShowPage(1);
        nbTag = 0;
    }
}

void TfmTwoQuantity::OnGetMinValue(const QString& request, const QString& reply, bool& handled) {
    handled = true;
    StoreRange(true, reply, "OnGetMinValue", request);
}

void TfmTwoQuantity::OnGetMaxValue(const QString& request, const QString& reply, bool& handled) {
    handled = true;
    StoreRange(false, reply, "OnGetMaxValue", request);
}

// ---- start-up and experiment ----

void TfmTwoQuantity::InitChannel(int channel) {
    QPointer<TfmTwoQuantity> self(this);
    // The questions below name no channel, so the selection must come before them.
    SelectChannel(channel);
    if (self)
        SendInOrder({{"MODE=?", CMD_REPLY_BYTE},
                     {"MIN_VALUE=?", CMD_REPLY_TEXT},
                     {"MAX_VALUE=?", CMD_REPLY_TEXT},
                     {"TABLE=?", CMD_REPLY_BYTE}});
}

void TfmTwoQuantity::Init() {
    LogLine(QStringLiteral("TfmTwoQuantity::Init Start"));
    // The stream window's step: the table window's queries are asked per channel here.
    TfmDatMeasureMDI::Init();
    QPointer<TfmTwoQuantity> self(this);
    SendInOrder({{"ADC_REF", CMD_REPLY_TEXT}, {"ADC_DROP", CMD_REPLY_TEXT}});
    // self is tested on each pass, because setting up channel 0 may already have ended the window.
    for (int channel : {0, 1})
        if (self) InitChannel(channel);
    LogLine(QStringLiteral("TfmTwoQuantity::Init Stop"));
}

// Takes the limits of quantity 2 from the sensor's parameters and sets them with page 0 in front,
// where X means quantity 2; the time limits are saved before and put back after. The inherited
// step follows with page 1 in front, and the page named in the parameters is shown last.
void TfmTwoQuantity::InitExperiment(const tMySensor& sensor) {
    LogLine(QStringLiteral("TfmTwoQuantity::InitExperiment Start"));
    const double minX = FMinX, maxX = FMaxX;
    if (Page() == 1) ShowPage(0);
    double v = model_.LimitMin;
    // The model's limit is used when the text is no number, whatever the conversion left in v. For
    // TfmT747 a T_MIN of -10 gives -10, and an unreadable one gives -55.
    FMinX = TryStrToFloatAnySep(strlist::Value(sensor.Params, model_.LimitMinKey), &v) ? v : model_.LimitMin;
    v = model_.LimitMax;
    FMaxX = TryStrToFloatAnySep(strlist::Value(sensor.Params, model_.LimitMaxKey), &v) ? v : model_.LimitMax;
    if (model_.ReadsFormat2 && strlist::IndexOfName(sensor.Params, QStringLiteral("FormatY1")) >= 0)
        FFormat2 = strlist::Value(sensor.Params, QStringLiteral("FormatY1"));
    // Without this flag the limits reach just the axes, and OnMeasureStart sets those again from
    // FMin2 and FMax2.
    if (model_.LimitsAreRange2) {
        FMin2 = FMinX;
        FMax2 = FMaxX;
    }
    SetXLimits(FMinX, FMaxX);
    FMinX = minX;
    FMaxX = maxX;
    // Must come before the inherited step, so that X limits set there go to the time axes and not
    // to quantity 2.
    ShowPage(1);
    nbTag = 0;
    if (model_.TableStepInExperiment)
        TfmDatCMeasureMDI::InitExperiment(sensor);
    else
        TfmDatMeasureMDI::InitExperiment(sensor);
    if (cbView) {
        // A missing or unreadable page number means 0, the XY page.
        cbView->setCurrentIndex(StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Page")), 0));
        cbViewChange(cbView);
    }
    LogLine(QStringLiteral("TfmTwoQuantity::InitExperiment Stop"));
}

// ---- measuring ----

void TfmTwoQuantity::OnMeasureStart() {
    // Empties the lines and buffers and brings the axes back to the stored ranges, so a new run
    // does not start with the view or the markers of the last one.
    TfmDatCMeasureMDI::OnMeasureStart();
    // PlotMouseUp measures the interval from StaticMarkerF even while that marker is hidden.
    // Position 0 makes the readout the plain time until the user places it.
    auto reset = [](Tsp_LineMarker* m) {
        if (!m) return;
        m->SetVisible(false);
        m->SetPosition(0);
        m->SetTag(0);
    };
    if (LineFX) {
        LineFX->Clear();
        PlotFX->BottomAxis()->SetMinMax(FMin2, FMax2);
        PlotFX->LeftAxis()->SetMinMax(FMinY, FMaxY);
        for (Tsp_LineMarker* m : {StaticMarkerFX, LineMarkerFX}) {
            m->SetVisible(false);
            m->SetTag(0);
        }
    }
    LineF->Clear();
    PlotF->BottomAxis()->SetMinMax(FMinX, FMaxX);
    PlotF->LeftAxis()->SetMinMax(FMinY, FMaxY);
    LineX->Clear();
    PlotX->BottomAxis()->SetMinMax(FMinX, FMaxX);
    PlotX->LeftAxis()->SetMinMax(FMin2, FMax2);
    for (Tsp_LineMarker* m : {StaticMarkerF, LineMarkerF, StaticMarkerX, LineMarkerX}) reset(m);
    // PlotMouseUp returns at once while bb1 is hidden, so this also stops the placing of markers
    // during a run.
    if (bb0) bb0->hide();
    bb1->hide();
    // Samples left over from the last run would otherwise be paired with the first ones of the new
    // run.
    FBuffer0.clear();
    FBuffer1.clear();
}

void TfmTwoQuantity::OnMeasureStop() {
    TfmDatCMeasureMDI::OnMeasureStop();
    // The buttons must be shown before UpdateYAxisActions, which reads the state of bb0.
    if (bb0) bb0->show();
    bb1->show();
    UpdateYAxisActions();
    FormResize();
}

// The channels arrive in separate calls and in pieces of any length, so samples wait in their
// channel's buffer until both have enough for a block. The values are copied and the caller's
// vector stays as it is; a null vector or another channel number is ignored.
void TfmTwoQuantity::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values) return;
    if (channel == 0)
        FBuffer0.insert(FBuffer0.end(), values->begin(), values->end());
    else if (channel == 1)
        FBuffer1.insert(FBuffer1.end(), values->begin(), values->end());
    else
        return;
    const int n = FAverageLeft;
    // A count below 1 is refused at the start; it would never complete a pair.
    if (n < 1) return;
    // Turns FFreq from microseconds into the seconds of the time axis: 1000 gives 0.001.
    const double period = FFreq * 0.001 * 0.001;
    double a1 = 0, a2 = 0;
    bool added = false;
    tPairedBlock block;
    // One call may complete several blocks or none. The sums are divided by block.size and not by
    // n, because with AverageAll a block takes in all the waiting pairs: with a count of 10 and 25
    // pairs waiting, the mean is over 25.
    while (TakePairedBlock(FBuffer0, FBuffer1, n, model_.AverageAll, block)) {
        // Must run before the pair is added, since TfmS617 takes its zero while LineF is still
        // empty.
        a1 = ZeroOffset(block.sum0 / static_cast<double>(block.size));
        a2 = block.sum1 / static_cast<double>(block.size);
        // Count is read before AddXY raises it, so the first point lies at 0. With a period of
        // 0.001 s and n of 10 the third point lies at 2 * 0.001 * 10 = 0.02 s.
        const double t = LineF->Count() * period * n;
        if (LineFX) LineFX->AddXY(a2, a1);
        LineF->AddXY(t, a1);
        LineX->AddXY(t, a2);
        added = true;
    }
    // Without a new pair a1 and a2 are still 0 and must not reach the axes or the status bar.
    if (!added || LineF->Count() == 0) return;
    const double t = LineF->X(LineF->Count() - 1);
    if (LineFX) {
        {
            // The inner block ends this loan before the time plots are adjusted below, which need
            // the real time limits.
            const tRange2AsX range2(this);
            AdjustXAxis(LineFX, a2);
        }
        AdjustYAxis(LineFX, a1);
    }
    stbData->showMessage(PlotF->LeftAxis()->Caption() + QStringLiteral(" = ") + FormatFloat(FFormatY, a1) +
                         u'\t' + PlotX->LeftAxis()->Caption() + QStringLiteral(" = ") +
                         FormatFloat(FFormat2, a2));
    AdjustXAxis(LineF, t);
    AdjustYAxis(LineF, a1);
    AdjustXAxis(LineX, t);
    // The left axis of LineX shows quantity 2, while AdjustYAxis works with FMinY and FMaxY, the
    // range of quantity 1. They are exchanged for this one call.
    const double minY = FMinY, maxY = FMaxY;
    FMinY = FMin2;
    FMaxY = FMax2;
    AdjustYAxis(LineX, a2);
    FMinY = minY;
    FMaxY = maxY;
}

// ---- markers and readout ----

int TfmTwoQuantity::NearestPair(Tsp_XYLine* line, double x, double y, bool bothAxes) const {
    // Goes through all the points and returns the index of the nearest, or -1 for an empty line.
    // Squared distances order the points as the distances do, without a root. The strict
    // comparison keeps the first of equals: for x = 1.5 between points at 1 and 2, the point at 1
    // wins.
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < line->Count(); ++i) {
        const double dx = line->X(i) - x, dy = line->Y(i) - y;
        const double d = bothAxes ? dx * dx + dy * dy : dx * dx;
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// index must be a valid pair; the callers rule out -1 before they come here.
void TfmTwoQuantity::ShowReadout(int index, double time) {
    // The time from the static marker is named as such ("dt, с") only while that marker shows; without
    // it the time is the moving marker's own.
    // The captions as the plots show them, in the active language.
    const QString timeCaption =
        (StaticMarkerF->Visible() ? QStringLiteral("d") : QString()) + PlotF->BottomAxis()->ShownCaption();
    const QString parts[3] = {
        PlotF->LeftAxis()->ShownCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, LineF->Y(index)),
        PlotX->LeftAxis()->ShownCaption() + QStringLiteral(" = ") + FormatFloat(FFormat2, LineX->Y(index)),
        timeCaption + QStringLiteral(" = ") + FormatFloat(FFormatX, time)};
    lbData->setText(parts[0] + QStringLiteral("\r\n") + parts[1] + QStringLiteral("\r\n") + parts[2]);
    lbData->show();
    stbData->showMessage(parts[0] + u'\t' + parts[1] + u'\t' + parts[2]);
}

// Moves one set of markers, the moving or the static one, to the same pair in all the plots. index
// must be a valid pair, and its tag is kept in each marker.
void TfmTwoQuantity::PlaceMarkers(bool moving, int index) {
    Tsp_LineMarker* f = moving ? LineMarkerF : StaticMarkerF;
    Tsp_LineMarker* x = moving ? LineMarkerX : StaticMarkerX;
    Tsp_LineMarker* fx = moving ? LineMarkerFX : StaticMarkerFX;
    f->SetPosition(LineF->X(index));
    x->SetPosition(LineX->X(index));
    // The XY marker and LineFX are created together, so testing the marker covers the line too.
    if (fx) fx->SetPosition(LineFX->X(index));
    for (Tsp_LineMarker* m : {f, x, fx})
        if (m) {
            m->SetTag(index);
            m->SetVisible(true);
        }
}

// The left button places the moving markers and the right one the static markers, at the pair
// nearest to the click. The readout shows the values of the clicked pair and the time between the
// two markers.
void TfmTwoQuantity::PlotMouseUp(Tsp_XYPlot* plot, TMouseButton button, int x, int y) {
    if (!bb1 || bb1->isHidden()) return;
    Tsp_XYLine* line = plot == PlotFX ? LineFX : plot == PlotF ? LineF : plot == PlotX ? LineX : nullptr;
    // A click on an empty plot marks nothing.
    if (!line || line->Count() == 0) return;
    const double xv = GetXAxis(line)->ValueFromPixel(x);
    const double yv = GetYAxis(line)->ValueFromPixel(y);
    // On the XY plot one value of quantity 2 can occur at several pairs, so both coordinates
    // count. On the time plots the time alone settles the pair. The line is not empty here, so p
    // is never -1.
    const int p = NearestPair(line, xv, yv, plot == PlotFX);
    if (button == mbLeft) {
        PlaceMarkers(true, p);
        if (model_.PostsMarkerMoves) PostMarkerMoved(LineMarkerF);
        ShowReadout(p, tStreamMarkers::Interval(LineF->X(p), StaticMarkerF->Position()));
    } else if (button == mbRight) {
        PlaceMarkers(false, p);
        if (model_.PostsMarkerMoves) PostMarkerMoved(StaticMarkerF);
        // A moving marker not shown yet stands at the first pair.
        if (!LineMarkerF->Visible()) {
            LineMarkerF->SetPosition(LineF->X(0));
            LineMarkerF->SetTag(0);
            LineMarkerF->SetVisible(true);
        }
        if (!LineMarkerX->Visible()) {
            LineMarkerX->SetPosition(LineX->X(0));
            LineMarkerX->SetTag(0);
            LineMarkerX->SetVisible(true);
        }
        if (LineMarkerFX && !LineMarkerFX->Visible()) {
            LineMarkerFX->SetPosition(LineFX->X(0));
            LineMarkerFX->SetTag(0);
            LineMarkerFX->SetVisible(true);
        }
        // The time is taken from the position of LineMarkerF, so that marker must have been given
        // its place above.
        ShowReadout(p, tStreamMarkers::Interval(LineMarkerF->Position(), StaticMarkerF->Position()));
    }
}

// ---- adding, export, zoom, layout ----

void TfmTwoQuantity::AfterPointAdded() {
    // A model can switch the notice off, as that of TfmT747 does.
    if (model_.PostsPointAdded) tPointAddedNotice::Post(Tag);
}

void TfmTwoQuantity::bb1Click(QObject* sender) {
    // Lines without pairs have nothing to add.
    if (!LineFX || LineFX->Count() == 0) return;
    // The notice is posted for a click alone. TfmS617::AddToProcess calls AddXYPoint directly, so
    // a point added by that way sends no notice of its own.
    AddXYPoint(sender);
    AfterPointAdded();
}

// Uses the XY markers without a test, so callers must first make sure that LineFX exists and has
// points.
void TfmTwoQuantity::AddXYPoint(QObject* sender) {
    // With the zero marker at 0 the time column receives quantity 2 itself.
    const double position = StaticMarkerFX->Position();
    StaticMarkerFX->SetPosition(0);
    // Puts the marker back where the user left it, also when adding the point throws.
    struct Restore {
        Tsp_LineMarker* m;
        double position;
        ~Restore() { m->SetPosition(position); }
    } restore{StaticMarkerFX, position};
    AddPointToTable(sender, LineMarkerFX, StaticMarkerFX, LineFX, true, nullptr, nullptr);
}

void TfmTwoQuantity::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(QStringLiteral("t, с") + u'\t' + PlotF->LeftAxis()->Caption() + u'\t' +
                  PlotX->LeftAxis()->Caption());
    // One row for each pair. The time comes from LineF and serves both quantities, as LineX has a
    // point at the same index and time.
    for (int i = 0; i < LineF->Count(); ++i)
        lines->append(FormatFloat(FFormatX, LineF->X(i)) + u'\t' + FormatFloat(FFormatY, LineF->Y(i)) +
                      u'\t' + FormatFloat(FFormat2, LineX->Y(i)));
}

void TfmTwoQuantity::FormResize() {
    // Each add button stands on its own plot.
    for (QPushButton* b : {bb0, bb1})
        if (b) tPlotButtons::PlaceAtTopRight(b->parentWidget(), {b}, 5);
    // isHidden, unlike isVisible, counts the bars correctly even before the window itself is
    // shown.
    const int client = height() - (cbMDI->isHidden() ? 0 : cbMDI->height()) -
                       (pnStatusBar->isHidden() ? 0 : pnStatusBar->height());
    const int half = client / 2;
    // A height of 600 with bars of 80 and 20 leaves 500, so both plots get 250; an odd rest of 501
    // gives 250 and 251. With no room left the sizes stay. A split moved by hand lasts until the
    // next resize or the end of a run.
    if (half > 0) Splitter1->setSizes({half, std::max(0, client - half)});
}

void TfmTwoQuantity::resizeEvent(QResizeEvent* event) {
    TfmDatCMeasureMDI::resizeEvent(event);
    FormResize();
}
