/*
 * Holds what the ion meter windows have in common: passing replies to a calibration run, asking
 * the sensor for a channel's state, and building the controls that go with both. A derived window
 * fills channelPlots_ and channelLines_ in channel order, because the limits and the last value
 * are served from those lists. Sending a command can end with the window destroyed, so methods
 * that send several watch the window through a QPointer and stop once it is gone.
 */
#include "TfmIonMeter.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <span>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "StringTable.h"
#include "TfmCalibrate.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tStreamMarkers.h"

TfmIonMeter::TfmIonMeter(QWidget* owner) : TfmDatMeasureMDI(owner) {
    FFormatY = QStringLiteral("0.0#####");
    Calibration = new tIonCalibrationRun(this);
}

TfmIonMeter::~TfmIonMeter() {
    // A calibration dialog still there when the window goes is deleted with it; deleting a null
    // pointer does nothing.
    if (Calibration) delete Calibration->FCalibrate.data();
}

bool TfmIonMeter::GetLastValue(int channel, double* value) {
    // A channel outside the list and a line without points both give false and leave the value
    // alone. The value pointer may be null when the caller only wants to know whether there is a
    // point.
    if (channel < 0 || channel >= static_cast<int>(channelLines_.size())) return false;
    const Tsp_XYLine* line = channelLines_[channel];
    if (line->Count() == 0) return false;
    if (value) *value = line->Y(line->Count() - 1);
    return true;
}

void TfmIonMeter::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    // The list is empty until the derived constructor has filled it, so an earlier call changes
    // the fields but no axis. A derived window has to repeat the call once its plots exist.
    for (Tsp_XYPlot* plot : channelPlots_) plot->BottomAxis()->SetMinMax(FMinX, FMaxX);
}

void TfmIonMeter::OnMeasureStop() {
    TfmDatMeasureMDI::OnMeasureStop();
    bb0->show();
    // Laid out after the button is shown, so that the derived window can put it in its place for
    // the current size.
    FormResize();
}

void TfmIonMeter::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}

void TfmIonMeter::RemoveFormSpacer() {
    // The cast relies on the window's layout being a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->spacerItem()) {
            // takeAt gives up the layout's ownership of the item, so it has to be deleted here.
            // The loop ends at once, because the removal shifts the indices of the items after it.
            delete layout->takeAt(i);
            break;
        }
}

void TfmIonMeter::AddTableButtons(QToolBar* bar, int channel, QToolButton*& base, QToolButton*& user) {
    auto tableButton = [bar, channel](const char* kind, const QString& letter, const QString& hint) {
        auto* b = new QToolButton(bar);
        // The name is built from the channel and the kind: channel 0 with "Base" gives
        // "tbCh0Base".
        b->setObjectName(QStringLiteral("tbCh%1%2").arg(channel).arg(QString::fromLatin1(kind)));
        b->setText(letter);
        b->setToolTip(hint);
        b->setCheckable(true);
        bar->addWidget(b);
        return b;
    };
    base = tableButton("Base", QStringLiteral("Б"),
                       QStringLiteral("Использовать базовую калибровочную таблицу"));
    user = tableButton("User", QStringLiteral("П"),
                       QStringLiteral("Использовать пользовательскую калибровочную таблицу"));
    auto* group = new QButtonGroup(bar);
    group->setExclusive(true);
    group->addButton(base);
    group->addButton(user);
    // Checking a button in code does not emit clicked, so a handler connected to that signal sends
    // no command to the sensor, neither here nor when ReadTableReply checks a button.
    base->setChecked(true);
}

void TfmIonMeter::CreateCalibrateAndReadout(std::function<void()> calibrate) {
    acToolsCalibrate =
        AddToolAction("acToolsCalibrate", QStringLiteral("&Калибровка"),
                      QStringLiteral("Перекалибровать электрод"), "tbCalibrate", std::move(calibrate));
    acToolsCalibrate->setStatusTip(acToolsCalibrate->toolTip());

    // The bar's readout, cleared by every start of a measurement like that of every sensor window.
    lbData = tBarControls::Readout(this, 1);

    bb0 = new QPushButton(QStringLiteral("+"), this);
    bb0->setObjectName(QStringLiteral("bb0"));
    bb0->setToolTip(QStringLiteral("Добавить точку в таблицу"));
    bb0->setFixedSize(24, 24);
    // Hidden until a measurement has ended, when OnMeasureStop shows it.
    bb0->hide();
}

void TfmIonMeter::RegisterCalibrationHandlers() {
    using W = TfmIonMeter;
    // These requests carry no channel number, unlike the "MIN_VALUE0=?" kind that AskChannelState
    // sends.
    AddRequestHandler(QStringLiteral("MIN_VALUE=?"), &W::OnGetMinValue);
    AddRequestHandler(QStringLiteral("MAX_VALUE=?"), &W::OnGetMaxValue);
    AddRequestHandler(QStringLiteral("LENGTH"), &W::OnGetLength);
    AddRequestHandler(QStringLiteral("RAW"), &W::OnGetRaw);
    AddCommandHandler(QStringLiteral("GET"), &W::OnGetPoint);
}

// This handler and the four after it pass on only the reply and the flag; whether the reply counts
// as handled is left to the calibration run.
void TfmIonMeter::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    Calibration->OnGetMinValue(reply, handled);
}

void TfmIonMeter::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    Calibration->OnGetMaxValue(reply, handled);
}

void TfmIonMeter::OnGetLength(const QString&, const QString& reply, bool& handled) {
    Calibration->OnGetLength(reply, handled);
}

void TfmIonMeter::OnGetRaw(const QString&, const QString& reply, bool& handled) {
    Calibration->OnGetRaw(reply, handled);
}

void TfmIonMeter::OnGetPoint(const QString&, const QString& reply, bool& handled) {
    Calibration->OnGetPoint(reply, handled);
}

void TfmIonMeter::OnGetTable0(const QString&, const QString& reply, bool& handled) {
    ReadTableReply(0, reply, tbCh0Base, tbCh0User, handled);
}

void TfmIonMeter::OnGetSensor0(const QString&, const QString& reply, bool&) {
    ReadSensorReply(cbCh0, reply);
}

void TfmIonMeter::ReadTableReply(int channel, const QString& reply, QToolButton* base, QToolButton* user,
                                 bool& handled) {
    // The reply is compared as it came, untrimmed, since the query asks for a single byte. A reply
    // of another length leaves the flag as it was.
    if (reply.size() != 1) return;
    if (reply == QLatin1String("B"))
        base->setChecked(true);
    else if (reply == QLatin1String("U"))
        user->setChecked(true);
    else
        MessageBox(LoadStr(6342).arg(channel), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
    // An unknown letter counts as handled too, once the warning has been shown; the buttons then
    // keep their state.
    handled = true;
}

void TfmIonMeter::ReadSensorReply(QComboBox* box, const QString& reply) {
    const QString text = TrimReply(reply);
    if (text.size() != 1) return;
    const QChar c = text.at(0);
    // The digit is the item's index, so "3" chooses the fourth item; a character that is no digit
    // gives -1, which leaves nothing chosen.
    box->setCurrentIndex(c.isDigit() ? c.digitValue() : -1);
}

// The range belongs to the table, so it is asked again after the switch. For channel 1 and 'U' the
// commands are "TABLE1=U", "MIN_VALUE1=?" and "MAX_VALUE1=?", in that order.
void TfmIonMeter::SendTableChoice(int channel, char table) {
    const QString n = QString::number(channel);
    QPointer<TfmIonMeter> self(this);
    SendCommand(QStringLiteral("TABLE%1=%2").arg(n).arg(QChar(table)), CMD_REPLY_NONE);
    if (self) SendCommand(QStringLiteral("MIN_VALUE%1=?").arg(n), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("MAX_VALUE%1=?").arg(n), CMD_REPLY_TEXT);
}

void TfmIonMeter::PlaceAddButton(const QRect& plot) {
    // Five pixels below the bar, or below the plot's top edge when the bar is hidden. Sideways, a
    // plot at x = 0 with a width of 600 puts the 24-pixel button at 600 - 24 - 5 = 571.
    const int top = (cbMDI->isHidden() ? plot.y() : cbMDI->y() + cbMDI->height()) + 5;
    bb0->move(plot.x() + plot.width() - bb0->width() - 5, top);
    // The button lies over the plot, so it has to be on top to be seen and clicked.
    bb0->raise();
}

bool TfmIonMeter::AskChannelState(int channel, bool withQuantity) {
    // The quantity has to stay first, because subspan(1) drops the first entry when it is not
    // wanted. The caption comes before the units, because V047's units handler joins the units to
    // the caption stored just before.
    const std::pair<const char*, int> queries[] = {
        {"SENSOR%1=?", CMD_REPLY_TEXT},    {"TABLE%1=?", CMD_REPLY_BYTE},   {"MIN_VALUE%1=?", CMD_REPLY_TEXT},
        {"MAX_VALUE%1=?", CMD_REPLY_TEXT}, {"CAPTION%1=?", CMD_REPLY_TEXT}, {"UNITS%1=?", CMD_REPLY_TEXT}};
    const std::span<const std::pair<const char*, int>> all(queries);
    const QString n = QString::number(channel);
    QPointer<TfmIonMeter> self(this);
    for (const auto& [query, length] : withQuantity ? all : all.subspan(1)) {
        SendCommand(QString::fromLatin1(query).arg(n), length);
        // Nothing of the window may be touched after this, so the caller has to stop as well.
        if (!self) return false;
    }
    return true;
}

QString TfmIonMeter::ValueReadout(const QString& caption, int channel, const Tsp_XYDataSeries* line,
                                  double value) const {
    return caption + QStringLiteral(" = ") +
           tStreamMarkers::ColumnText(line, false, ReadoutFormat(channel), value);
}

QJsonArray TfmIonMeter::LinePoints(const Tsp_XYLine* line) {
    QJsonArray points;
    for (int i = 0; i < line->Count(); ++i) points.append(QJsonArray{line->X(i), line->Y(i)});
    return points;
}
