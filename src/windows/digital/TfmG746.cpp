/*
 * Records the two-state signals of several sensor channels, draws each in a plot of its own, and
 * controls the device's cooperative mode, sensor type, signal view and magnet by text commands.
 * Received bytes go through ParseData, which decodes them into one list per channel, and
 * AddValues, which appends each list to its line. Commands leave through SendCommand, and the
 * handlers registered in the constructor bring the controls in step with the replies. The activity
 * of a channel's line decides whether its button, plot and \"+\" button show, and FormResize then
 * shares the panel among the plots shown.
 */
#include "TfmG746.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "StreamNotices.h"
#include "StringList.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tDigitalForm.h"
#include "tLineRepaintLock.h"
#include "tNearestSample.h"
#include "tReadoutLabel.h"
#include "tStreamMarkers.h"
#include "tZoomHistory.h"

namespace {

// An empty reply counts as agreement; a reply with text must begin with the device's confirmation.
bool Acknowledged(const QString& reply) {
    return reply.isEmpty() || reply.startsWith(QLatin1String("CONNECT: Ok."));
}

QString Numbered(const char* name, int n) {
    return QString::fromLatin1(name) + QString::number(n);
}

}  // namespace

// Builds one plot with its line, markers, readout, \"+\" button and chart button per channel, then
// the bar's controls, and last the reply handlers and the locks that need those controls.
TfmG746::TfmG746(QWidget* owner) : TfmBinMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmG746"));
    FFreq = 500;
    FMinFreq = 500;
    FMaxFreq = 100000;

    pnPlots = new QWidget(this);
    pnPlots->setObjectName(QStringLiteral("pnPlots"));
    pnPlots->installEventFilter(this);
    tDigitalForm::SetBody(this, pnPlots);

    tbCharts = new QWidget(cbMDI);
    tbCharts->setObjectName(QStringLiteral("tbCharts"));
    auto* charts = new QHBoxLayout(tbCharts);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->setSpacing(0);
    for (int n = 0; n < kChannels; ++n) {
        Tsp_XYPlot* p = tDigitalForm::NewPlot(pnPlots, Numbered("Plot", n));
        p->LeftAxis()->SetCaption(QString::number(n));
        // Leaves a tenth below 0 and above 1, so that a line at either level does not run along
        // the plot's edge.
        p->LeftAxis()->SetMinMax(-0.1, 1.1);
        p->LeftAxis()->SetTicksCount(3);
        p->BottomAxis()->SetMinMax(0, 20);
        p->BottomAxis()->SetTicksCount(11);
        p->SetZoom(zpdNone);
        p->SetPan(zpdNone);
        tZoomHistory::Connect(this, p);
        // The channel number is captured by value, so each plot's callback keeps its own n after
        // the loop has moved on.
        p->OnMouseUp = [this, n](Tsp_XYPlot*, TMouseButton b, TShiftState, int x, int) {
            Plot0MouseUp(n, b, x);
        };
        Plot[n] = p;
        // Zoomed and panned along time only, once the first run has ended.
        LockZoomWhileMeasuring({p}, zpdHorizontal);

        Line[n] = new Tsp_XYLine(this);
        Line[n]->setObjectName(Numbered("Line", n));
        Line[n]->SetPlot(p);
        LineMarker[n] = tDigitalForm::NewMarker(this, p, Numbered("LineMarker", n), QColor(255, 255, 0));
        StaticMarker[n] = tDigitalForm::NewMarker(this, p, Numbered("StaticMarker", n), QColor(0, 255, 0));

        auto* label = new tReadoutLabel(cbMDI);
        label->setObjectName(Numbered("lbX", n));
        if (n == 1)
            label->OnClick = [this, n] { lbX0DblClick(n); };
        else
            label->OnDblClick = [this, n] { lbX0DblClick(n); };
        lbX[n] = label;
        // Stays hidden until Plot0MouseUp has a marker's time to show in it.
        label->hide();
        tDigitalForm::AddToBar(this, label, 1);

        bb[n] = new QPushButton(QStringLiteral("+"), pnPlots);
        bb[n]->setObjectName(Numbered("bb", n));
        bb[n]->setToolTip(QStringLiteral("Добавить точку в таблицу"));
        bb[n]->setFixedSize(25, 25);
        // Shown when a run stops or the chart is switched on. Plot0MouseUp takes its being hidden
        // as a sign that no marker may be placed.
        bb[n]->hide();
        connect(bb[n], &QPushButton::clicked, this, [this, n] { bb0Click(n); });

        tb[n] = new QToolButton(tbCharts);
        tb[n]->setObjectName(Numbered("tb", n));
        tb[n]->setText(QStringLiteral("  %1  ").arg(n));
        tb[n]->setCheckable(true);
        tb[n]->setChecked(true);
        charts->addWidget(tb[n]);
        // The click puts the button down or up itself, by its series.
        connect(tb[n], &QToolButton::clicked, this, [this, n] {
            // Qt has already toggled the checkable button when clicked arrives. This puts it back,
            // so that tb0Click sets it from the line's activity.
            tb[n]->setChecked(!tb[n]->isChecked());
            tb0Click(n);
        });
    }
    tDigitalForm::AddToBar(this, tbCharts);

    tlbCoop = new QWidget(cbMDI);
    tlbCoop->setObjectName(QStringLiteral("tlbCoop"));
    auto* coop = new QHBoxLayout(tlbCoop);
    coop->setContentsMargins(0, 0, 0, 0);
    tbCooperative = new QToolButton(tlbCoop);
    tbCooperative->setObjectName(QStringLiteral("tbCooperative"));
    tbCooperative->setText(QStringLiteral("  C  "));
    tbCooperative->setCheckable(true);
    tbCooperative->setToolTip(QStringLiteral("Установить/снять совместный режим работы"));
    coop->addWidget(tbCooperative);
    tDigitalForm::AddToBar(this, tlbCoop);
    connect(tbCooperative, &QToolButton::clicked, this, [this] { tbCooperativeClick(); });

    sbSignal = tDigitalForm::NewSignalButton(this, [this] { sbSignalClick(); });
    sbSignal->setToolTip(QStringLiteral("Установить вид сигнала"));

    cbSensorType = new QComboBox(cbMDI);
    cbSensorType->setObjectName(QStringLiteral("cbSensorType"));
    // The order matters: the item's index is the number sent in SENSOR_TYPE and the digit expected
    // in the reply.
    cbSensorType->addItems({LoadStr(5330), LoadStr(5331)});
    cbSensorType->setCurrentIndex(0);
    cbSensorType->setToolTip(QStringLiteral("Выбор типа подключенных датчиков"));
    tDigitalForm::AddToBar(this, cbSensorType);
    // activated comes only from the user's choice, not from setCurrentIndex, so showing the
    // device's reply does not send a command back.
    connect(cbSensorType, &QComboBox::activated, this, [this] { cbSensorTypeChange(); });

    pnMagnet = new QWidget(cbMDI);
    pnMagnet->setObjectName(QStringLiteral("pnMagnet"));
    auto* magnet = new QHBoxLayout(pnMagnet);
    magnet->setContentsMargins(4, 0, 0, 0);
    lbMagnet = new QLabel(QStringLiteral("Магнит при старте:"), pnMagnet);
    lbMagnet->setObjectName(QStringLiteral("lbMagnet"));
    cbAutoPower = new QComboBox(pnMagnet);
    cbAutoPower->setObjectName(QStringLiteral("cbAutoPower"));
    cbAutoPower->addItems({LoadStr(5332), LoadStr(5333), LoadStr(5334), LoadStr(5335)});
    cbAutoPower->setCurrentIndex(0);
    magnet->addWidget(lbMagnet);
    magnet->addWidget(cbAutoPower);
    tDigitalForm::AddToBar(this, pnMagnet);

    alPower = new TActionList(this);
    alPower->setObjectName(QStringLiteral("alPower"));
    acPower = alPower->Add(QStringLiteral("acPower"), QStringLiteral("Магнит"));
    acPower->setCheckable(true);
    acPower->setToolTip(QStringLiteral("Включить/Выключить магнит"));
    alPower->SetExecute(acPower, [this](QAction*) { acPowerExecute(); });
    auto* tlbPower = new QToolBar(cbMDI);
    tlbPower->setObjectName(QStringLiteral("tlbPower"));
    tlbPower->addAction(acPower);
    if (QWidget* b = tlbPower->widgetForAction(acPower)) b->setObjectName(QStringLiteral("tbPower"));
    tDigitalForm::AddToBar(this, tlbPower);

    for (Tsp_LineMarker* m : LineMarker) m->SetVisible(false);

    using W = TfmG746;
    // Queries are registered with their whole text, settings by the name before the equals sign. A
    // handler that sets handled has taken the reply; one that returns early leaves the flag as it
    // was.
    AddRequestHandler(QStringLiteral("SENSORS=?"), &W::OnGetSensors);
    AddRequestHandler(QStringLiteral("SENSOR_TYPE=?"), &W::OnGetSensorType);
    AddRequestHandler(QStringLiteral("POWER=?"), &W::OnGetPower);
    AddRequestHandler(QStringLiteral("AUTO_POWER=?"), &W::OnGetAutoPower);
    AddRequestHandler(QStringLiteral("COOPERATIVE=?"), &W::OnGetCooperative);
    AddCommandHandler(QStringLiteral("AUTO_POWER"), &W::OnSetAutoPower);
    AddCommandHandler(QStringLiteral("POWER"), &W::OnSetPower);
    AddCommandHandler(QStringLiteral("VIEW"), &W::OnSetView);
    AddCommandHandler(QStringLiteral("COOPERATIVE"), &W::OnSetCooperative);
    AddCommandHandler(QStringLiteral("SENSOR_TYPE"), &W::OnSetSensorType);
    resize(842, 534);
    // The cooperative button has to keep its state during a run, because ParseData reads it anew
    // for each block of bytes to choose the decoding.
    LockWhileMeasuring({tbCooperative, sbSignal, cbSensorType, cbAutoPower});
    LockActionsWhileMeasuring();
}

TfmG746::~TfmG746() = default;

// The button itself holds the mode; there is no separate flag, so checking it changes how data is
// decoded and exported at once.
bool TfmG746::Cooperative() const {
    return tbCooperative->isChecked();
}

// ---- reply handlers ----

void TfmG746::OnGetSensors(const QString&, const QString& reply, bool& handled) {
    if (reply.size() != 1) return;
    // The character's code is a bit mask with bit n for channel n: code 5, binary 101, switches on
    // channels 0 and 2 and the others off.
    int mask = reply.at(0).unicode();
    // This model shows channels 0 and 1 whatever mask it replies.
    if (FModelCode == QLatin1String("G749")) mask = 3;
    for (int n = 0; n < kChannels; ++n) {
        const bool wanted = (mask >> n) & 1;
        // tb0Click toggles, so it may be called only for a channel whose state differs from the
        // wanted one.
        if (wanted != Line[n]->Active()) tb0Click(n);
    }
    handled = true;
}

// Any reply is accepted, as the box already shows the type that was sent.
void TfmG746::OnSetSensorType(const QString&, const QString&, bool& handled) {
    handled = true;
}

void TfmG746::OnGetSensorType(const QString&, const QString& reply, bool& handled) {
    if (reply.size() != 1) return;
    // The reply is a digit character: \"1\" less \"0\" gives index 1, the second type.
    cbSensorType->setCurrentIndex(reply.at(0).unicode() - u'0');
    handled = true;
}

void TfmG746::OnGetPower(const QString&, const QString& reply, bool& handled) {
    if (reply.size() != 1) return;
    acPower->setChecked(reply == QLatin1String("1"));
    handled = true;
}

void TfmG746::OnGetAutoPower(const QString&, const QString& reply, bool& handled) {
    if (reply.size() != 1) return;
    // The letter's place in the string is the item's index, so \"I\" selects item 2. An unknown
    // letter leaves the box and the flag alone.
    const int index = QStringLiteral("01IN").indexOf(reply.at(0));
    if (index < 0) return;
    cbAutoPower->setCurrentIndex(index);
    handled = true;
}

// Brings the window into the given mode. askSensors matters only when the mode is switched off;
// switching it on leaves a fixed set of charts.
void TfmG746::ApplyCooperative(bool on, bool askSensors) {
    tbCharts->setVisible(!on);
    SendCommand(QStringLiteral("MIN_FREQ=?"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("MAX_FREQ=?"), CMD_REPLY_TEXT);
    if (on) {
        // Only chart 0 stays.
        if (!tb[0]->isChecked()) tb0Click(0);
        // Chart 0 is switched on before the others go off. The other way round all buttons could
        // be up for a moment, and tb0Click would shrink the window to the height of its bar.
        for (int n = 1; n < kChannels; ++n)
            if (tb[n]->isChecked()) tb0Click(n);
    } else if (askSensors) {
        // The mask in the reply brings back the charts through OnGetSensors.
        SendCommand(QStringLiteral("SENSORS=?"), CMD_REPLY_BYTE);
    }
    FormResize();
}

void TfmG746::OnGetCooperative(const QString&, const QString& reply, bool& handled) {
    if (reply != QLatin1String("A") && reply != QLatin1String("B")) return;
    const bool on = reply == QLatin1String("A");
    // setChecked does not emit clicked, so taking over the device's mode sends no COOPERATIVE
    // command back.
    tbCooperative->setChecked(on);
    ApplyCooperative(on, true);
    handled = true;
}

// Warns when a reply has text without the confirmation in it. The reply counts as handled either
// way, and an empty one passes silently.
void TfmG746::OnSetAutoPower(const QString&, const QString& reply, bool& handled) {
    if (!reply.isEmpty() && !reply.contains(QLatin1String("CONNECT: Ok.")))
        MessageBox(LoadStr(1012), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
    handled = true;
}

void TfmG746::OnSetPower(const QString& request, const QString& reply, bool& handled) {
    OnSetAutoPower(request, reply, handled);
}

void TfmG746::OnSetView(const QString& request, const QString& reply, bool& handled) {
    if (tDigitalForm::TakeViewLetter(sbSignal, reply, handled)) return;
    // A view set is shown as sent whatever the reply, any acknowledged view request by the letter
    // after "VIEW=".
    if (request.startsWith(QLatin1String("VIEW=P")) || request.startsWith(QLatin1String("VIEW=N")) ||
        Acknowledged(reply)) {
        // Position 5 is the first character after \"VIEW=\", so \"VIEW=P\" puts \"P\" on the
        // button.
        sbSignal->setText(request.mid(5, 1));
        handled = true;
    }
}

// The charts change here, after the acknowledgement, and not at the click. An unacknowledged or
// different request is left unhandled.
void TfmG746::OnSetCooperative(const QString& request, const QString& reply, bool& handled) {
    if (!Acknowledged(reply)) return;
    if (request == QLatin1String("COOPERATIVE=B")) {
        ApplyCooperative(false, true);
        handled = true;
    } else if (request == QLatin1String("COOPERATIVE=A")) {
        ApplyCooperative(true, false);
        handled = true;
    }
}

// ---- virtual operations ----

void TfmG746::Init() {
    TfmBinMeasureMDI::Init();
    // The sensor mask is asked for before the cooperative mode, so with replies in that order an
    // \"A\" has the last word and leaves chart 0 alone.
    for (const char* query : {"SENSORS=?", "POWER=?", "COOPERATIVE=?", "VIEW=?", "SENSOR_TYPE=?"})
        SendCommand(QString::fromLatin1(query), CMD_REPLY_BYTE);
    pnMagnet->setVisible(true);
    cbAutoPower->setVisible(true);
}

// Brings the mode to the experiment's setting before the base prepares the rest. A missing or
// unreadable value counts as 0, which means off. The command is sent only if the mode differs, and
// by an explicit call, because setChecked emits no clicked.
void TfmG746::InitExperiment(const tMySensor& sensor) {
    const int cooperative =
        StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Cooperative")).trimmed(), 0);
    if (cooperative == 1 && !tbCooperative->isChecked()) {
        tbCooperative->setChecked(true);
        tbCooperativeClick();
    } else if (cooperative != 1 && tbCooperative->isChecked()) {
        tbCooperative->setChecked(false);
        tbCooperativeClick();
    }
    TfmBinMeasureMDI::InitExperiment(sensor);
}

// The base goes first; the axes then take FMinX and FMaxX, not the arguments themselves.
void TfmG746::SetXLimits(double min, double max) {
    TfmBinMeasureMDI::SetXLimits(min, max);
    for (Tsp_XYLine* line : Line)
        if (Tsp_Axis* a = GetXAxis(line)) a->SetMinMax(FMinX, FMaxX);
}

void TfmG746::ParseData(const std::vector<unsigned char>& bytes) {
    // The lists are a member reused for each block. They must be emptied first, or the previous
    // block's values could be stored a second time.
    for (auto& v : values_) v.clear();
    tQuadStateStream::Decode(bytes.data(), bytes.size(), Cooperative(), values_, StreamNotices(this));
    // Lives to the end of the function, so it spans the appending to all channels and not each one
    // separately.
    const tLineRepaintLock lock(QList<Tsp_XYLine*>(Line.begin(), Line.end()));
    for (int n = kChannels - 1; n >= 0; --n) AddValues(&values_[n], static_cast<unsigned char>(n), 0);
}

void TfmG746::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values || channel >= kChannels) return;
    Tsp_XYLine* line = Line[channel];
    // The factor turns FFreq into the sample step in seconds: 500 gives 0.0005 and the upper limit
    // 100000 gives 0.1.
    const double before = tQuadStateStream::Store(line, *values, FFreq * 0.001 * 0.001);
    // Store answers NaN when there is nothing to adjust the axis for; otherwise its result is
    // handed on to AdjustXAxis.
    if (!std::isnan(before)) AdjustXAxis(line, before);
}

void TfmG746::OnMeasureStart() {
    TfmBinMeasureMDI::OnMeasureStart();
    static const char* const kAutoPower[] = {"AUTO_POWER=0", "AUTO_POWER=1", "AUTO_POWER=I"};
    const int choice = cbAutoPower->currentIndex();
    // Indexes 0 to 2 pick their command from the table; item 3 and an empty selection (-1) both
    // send N.
    SendCommand(QString::fromLatin1(choice >= 0 && choice < 3 ? kAutoPower[choice] : "AUTO_POWER=N"),
                CMD_REPLY_NONE);
    // The magnet's button starts up; OnMeasureStop asks the device for the real state.
    acPower->setChecked(false);
    for (int n = 0; n < kChannels; ++n) {
        Line[n]->Clear();
        if (Tsp_Axis* a = GetXAxis(Line[n])) a->SetMinMax(FMinX, FMaxX);
        LineMarker[n]->SetVisible(false);
        StaticMarker[n]->SetVisible(false);
        bb[n]->hide();
    }
}

// Offers the \"+\" buttons for the plots on show, and has FormResize put them in their places
// before the base ends the run.
void TfmG746::OnMeasureStop() {
    for (int n = 0; n < kChannels; ++n) {
        StaticMarker[n]->SetPosition(0);
        bb[n]->setVisible(!Plot[n]->isHidden());
    }
    FormResize();
    TfmBinMeasureMDI::OnMeasureStop();
    SendCommand(QStringLiteral("POWER=?"), CMD_REPLY_BYTE);
}

void TfmG746::ExportToList(QStringList* lines) {
    if (!lines) return;
    auto fx = [this](double v) { return FormatFloat(FFormatX, v); };
    auto fy = [this](double v) { return FormatFloat(FFormatY, v); };
    if (Cooperative()) {
        lines->append(QStringLiteral("t, с\tСостояние"));
        for (int i = 0; i < Line[0]->Count(); ++i)
            lines->append(fx(Line[0]->X(i)) + u'\t' + fy(Line[0]->Y(i)));
        return;
    }
    lines->append(QStringLiteral("t, с\tДатчик №1\tДатчик №2\tДатчик №3\tДатчик №4"));
    if (Line[0]->Count() == 0) return;
    // A line without points adds no cell to a row.
    QString first = fx(Line[0]->X(0));
    for (Tsp_XYLine* line : Line)
        if (line->Count() > 0) first += u'\t' + fy(line->Y(0));
    lines->append(first);
    // Collects the times at which a state differs from the one before. States 0, 0, 1, 1 at 0, 1,
    // 2, 3 give one edge at 2, so the rows are 0, 2 and 3. The first and last points are left out,
    // having rows of their own.
    std::vector<double> edges;
    for (Tsp_XYLine* line : Line)
        for (int i = 1; i <= line->Count() - 2; ++i)
            if (line->Y(i) != line->Y(i - 1)) edges.push_back(line->X(i));
    // The edges were gathered channel by channel, so they need sorting to put the rows in order of
    // time.
    std::sort(edges.begin(), edges.end());
    for (const double t : edges) {
        QString row = fx(t);
        for (Tsp_XYLine* line : Line) {
            // Takes the channel's first point at or after t. A channel that ended before t adds no
            // cell.
            const int64_t at = line->Points().LowerBoundX(t);
            if (at < line->Count()) row += u'\t' + fy(line->Y(static_cast<int>(at)));
        }
        lines->append(row);
    }
    QString last = fx(Line[0]->X(Line[0]->Count() - 1));
    for (Tsp_XYLine* line : Line)
        if (line->Count() > 0) last += u'\t' + fy(line->Y(line->Count() - 1));
    lines->append(last);
}

// ---- form ----

void TfmG746::SetClientHeight(int height) {
    // Inside an MDI subwindow the frame has to be resized, keeping its own extra height: a frame
    // of 560 around a form of 534 becomes 326 for a wanted height of 300.
    if (QMdiSubWindow* sub = SubWindow())
        sub->resize(sub->width(), sub->height() - this->height() + height);
    else
        resize(width(), height);
}

// Stacks the plots shown in equal strips. It runs on each resize of the panel and after any change
// in which charts are shown.
void TfmG746::FormResize() {
    int shown = 0;
    for (QToolButton* b : tb) shown += b->isChecked() && !b->isHidden();
    // With no chart on, the window shrinks to its bar; returning here also keeps the division by
    // shown below from meeting zero.
    if (shown == 0) {
        pnPlots->setMinimumHeight(0);
        SetClientHeight(cbMDI->height());
        return;
    }
    // The shown plots share the panel; the panel is never lower than each of them needs for its
    // captions and two lines of labels.
    int least = 0;
    for (int n = 0; n < kChannels; ++n)
        if (!Plot[n]->isHidden()) least = std::max(least, Plot[n]->minimumSizeHint().height());
    // A new minimum can resize the panel, which calls this function again through eventFilter.
    // Setting it only when it differs keeps that from going round and round.
    if (pnPlots->minimumHeight() != least * shown) pnPlots->setMinimumHeight(least * shown);
    // Whole pixels: a panel of 450 with 4 plots gives 112 each and leaves 2 free at the bottom.
    const int h = pnPlots->height() / shown;
    int top = 0;
    // Runs downwards, so the highest channel is on top and channel 0 at the bottom.
    for (int n = kChannels - 1; n >= 0; --n) {
        if (Plot[n]->isHidden()) continue;
        Plot[n]->setGeometry(0, top, pnPlots->width(), h);
        bb[n]->move(pnPlots->width() - bb[n]->width() - 5, top + 5);
        // The button and the plot are siblings in the panel, so the button must be raised to lie
        // above the plot.
        bb[n]->raise();
        top += h;
    }
}

bool TfmG746::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnPlots && event->type() == QEvent::Resize) FormResize();
    return TfmBinMeasureMDI::eventFilter(watched, event);
}

// Toggles a channel. The line's activity is switched first, and the button, the plot and the \"+\"
// button follow it, so the four stay in step. isHidden asks about the button itself, so it still
// works while the bar tbCharts around it is hidden.
void TfmG746::tb0Click(int n) {
    if (n < 0 || n >= kChannels || tb[n]->isHidden()) return;
    Line[n]->SetActive(!Line[n]->Active());
    tb[n]->setChecked(Line[n]->Active());
    Plot[n]->setVisible(tb[n]->isChecked());
    bb[n]->setVisible(tb[n]->isChecked());
    int down = 0;
    for (QToolButton* b : tb) down += b->isChecked();
    QWidget* main = Owner();
    // With a chart on, the form takes half the owner's height, 450 for an owner of 900; without an
    // owner the height stays.
    if (down > 0 && main)
        SetClientHeight(main->height() / 2);
    else if (down == 0)
        SetClientHeight(cbMDI->height());
    // Called directly because the panel may have kept its size, in which case no resize event
    // would rearrange the plots.
    FormResize();
}

// Needs an active line with points and a visible \"+\" button, and answers only the left and right
// mouse buttons.
void TfmG746::Plot0MouseUp(int n, TMouseButton button, int pixel) {
    Tsp_XYLine* line = Line[n];
    if (!line->Active() || line->Count() == 0 || bb[n]->isHidden()) return;
    if (button != mbLeft && button != mbRight) return;
    // The pixel becomes a time on the plot's axis, and the marker is put on the sample nearest to
    // it.
    const int nearest = tNearestSample::Find(line, Plot[n]->BottomAxis()->ValueFromPixel(pixel));
    tDigitalForm::PlaceMarker(button, line, nearest, LineMarker[n], StaticMarker[n]);
    // The channel's number, then the moving marker's time, or the time between the markers while the
    // static one stands ("dt").
    lbX[n]->setText(QStringLiteral(" %1 :").arg(n) +
                    tStreamMarkers::ReferenceText(Plot[n]->BottomAxis()->ShownCaption(), FFormatX, LineMarker[n],
                                                  StaticMarker[n], &FormatFloat));
    lbX[n]->show();
}

void TfmG746::lbX0DblClick(int n) {
    tDigitalForm::CopyText(lbX[n]);
}

void TfmG746::bb0Click(int n) {
    AddPointToTable(bb[n], LineMarker[n], StaticMarker[n], Line[n], true, nullptr, nullptr);
}

// The action is checkable, so its state is already the new one and is sent as it stands.
void TfmG746::acPowerExecute() {
    SendCommand(QStringLiteral("POWER=") + (acPower->isChecked() ? u'1' : u'0'), CMD_REPLY_NONE);
}

void TfmG746::sbSignalClick() {
    tDigitalForm::SendSignalView(this, sbSignal);
}

// Only sends the state the button now has; the charts follow in OnSetCooperative.
void TfmG746::tbCooperativeClick() {
    SendCommand(
        tbCooperative->isChecked() ? QStringLiteral("COOPERATIVE=A") : QStringLiteral("COOPERATIVE=B"),
        CMD_REPLY_NONE);
}

void TfmG746::cbSensorTypeChange() {
    SendCommand(QStringLiteral("SENSOR_TYPE=") + QString::number(cbSensorType->currentIndex()),
                CMD_REPLY_NONE);
}

// Channel 0 has the state as its quantity; the other channels are left to the base.
TfmMeasureMDI::tQuantityCaption TfmG746::DependencyCaption(int channel) const {
    if (channel != 0) return TfmBinMeasureMDI::DependencyCaption(channel);
    const QString state = QStringLiteral("Состояние");
    return {state, Tsp_Axis::ShownCaptionOf(state), false};
}
