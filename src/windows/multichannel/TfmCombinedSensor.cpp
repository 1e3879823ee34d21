/*
 * Builds the window of a device whose channels come from a fixed table, and talks to that device
 * one channel at a time. The constructor turns each table row into a record, a curve, a label, a
 * combo entry and a check-list row, and one index means the same channel in all of them. Choosing
 * a channel only sends SRC_CHANNEL=<n>; the reply handler then moves FCurrentChannel and asks the
 * follow-up queries, whose answers belong to that channel. Curves hold percents, so marker
 * readouts and the processing table convert them back with PercentToValue. Markers stand on the
 * samples of the first active line.
 */
#include "TfmCombinedSensor.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <memory>

#include "DeviceTypes.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "TValueListEditor.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"

namespace {

// With the gap of 10 pixels added in the constructor, labels start 90 pixels apart: at x = 4, 94,
// 184 and so on.
constexpr int kLabelWidth = 80;

// The channel number of a "SRC_CHANNEL=<n>" request or of an answer to "SRC_CHANNEL=?".
int ChannelNumber(const QString& text, bool& ok) {
    // Text that is not a number gives 0, which is also a valid channel, so callers have to test ok
    // before they use the result.
    return text.trimmed().toInt(&ok, 10);
}

}  // namespace

TfmCombinedSensor::TfmCombinedSensor(QWidget* owner, const std::vector<tFixedChannel>& table, int logChannel)
    : TfmMultiChannel(owner), logChannel_(logChannel) {
    // Every measurement starts new curves: the main window's continuation is not offered here.
    FContinuesCurves = false;
    sbMarker->hide();
    RegisterChannelAnswers();

    lb0->resize(kLabelWidth, lb0->sizeHint().height());
    FChannels.clear();
    for (const tFixedChannel& f : table) {
        tMultiSensorInfo record;
        record.Name = QString::fromUtf8(f.name);
        record.Units = QString::fromUtf8(f.units);
        record.Min = f.min;
        record.Max = f.max;
        if (f.line == 0) {
            record.Line = Line0;
            record.Label = lb0;
        } else {
            MakeChannelLine(record, f.line);
        }
        // This has to follow MakeChannelLine, which gives the new line a palette colour chosen by
        // its line number; the table's colour replaces it.
        SetChannelColour(record, f.colour);
        FChannels.push_back(record);
    }

    Panel1->hide();
    cbChannel->clear();
    // Adding items and setting their check states would emit itemChanged and run the check handler
    // on a half-filled list. The blocker holds until the constructor ends.
    const QSignalBlocker block(chList);
    chList->clear();
    int x = 4;
    for (const tMultiSensorInfo& c : FChannels) {
        cbChannel->addItem(c.Name);
        auto* item = new QListWidgetItem(c.Name, chList);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Checked);
        QLabel* label = c.Label;
        label->resize(kLabelWidth, label->height());
        label->hide();
        label->setParent(stbData);
        label->move(x, (stbData->height() - label->height()) / 2);
        x += label->width() + 10;
    }
    cbChannel->setCurrentIndex(FCurrentChannel);

    // Only a click on an entry's check box changes it.
    disconnect(chList, &QListWidget::itemClicked, this, nullptr);
    // The activated signal comes from the user's choice only, so the setCurrentIndex calls in the
    // reply handlers do not send SRC_CHANNEL once more.
    connect(cbChannel, &QComboBox::activated, this, [this] { cbChannelChange(); });
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });
    // The plot holds one mouse handler, so this assignment replaces the one the base constructor
    // installed.
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int px, int py) {
        Plot0MouseUp(button, px, py);
    };
}

TfmCombinedSensor::~TfmCombinedSensor() = default;

// The place in the table alone decides. A logChannel that is no index of the table, such as -1,
// leaves the whole table linear.
bool TfmCombinedSensor::IsLogChannel(int channel) const {
    return channel == logChannel_;
}

// ---- start-up and channel selection ----

void TfmCombinedSensor::Init() {
    // The stream window's start-up only; its channel answers land in channel 0, selected now.
    TfmDatMeasureMDI::Init();
    // The switch below reads Calibratable straight after the command, so the loop counts on
    // OnSetSrcChannel having run by the time SendCommand returns. The walk ends with the table's
    // last channel as the one selected.
    for (size_t i = 0; i < FChannels.size(); ++i) {
        SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(i), CMD_REPLY_NONE);
        const int row = static_cast<int>(i);
        if (row >= chList->count()) continue;
        QListWidgetItem* item = chList->item(row);
        const QSignalBlocker block(chList);
        switch (cbInterpol->currentIndex()) {
            case 0:
                item->setCheckState(Qt::Checked);
                break;
            case 2:
                if (FChannels[i].Calibratable) {
                    item->setCheckState(Qt::Checked);
                } else {
                    // In this conversion a channel without a calibration table is unticked and its
                    // entry disabled, so the user cannot tick it back on.
                    item->setCheckState(Qt::Unchecked);
                    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
                }
                break;
            default:
                break;
        }
    }
}

// The channel comes from the request, not from the reply: "SRC_CHANNEL=3" leaves "3" after the
// equals sign, so n is 3. A request such as "SRC_CHANNEL=?" is no number and returns with handled
// untouched; a number outside the table throws.
void TfmCombinedSensor::OnSetSrcChannel(const QString& request, const QString&, bool& handled) {
    bool ok = false;
    const int n = ChannelNumber(request.mid(request.indexOf(u'=') + 1).left(255), ok);
    if (!ok) return;
    if (n < 0 || n >= static_cast<int>(FChannels.size()))
        throw Exception(QStringLiteral("Unknown SubChannel"));
    // FCurrentChannel is set before the queries go out because their answers are stored for the
    // current channel.
    FCurrentChannel = n;
    // The question mark means "no table". It is set before AskTable, so if no answer replaces it,
    // Calibratable becomes false.
    FTable = '?';
    for (const char* q : {"MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "UNITS=?"})
        SendCommand(QLatin1String(q), CMD_REPLY_TEXT);
    AskTable();
    FChannels[static_cast<size_t>(n)].Calibratable = FTable != '?';
    handled = true;
    cbChannel->setCurrentIndex(n);
    UpdateCalibrationActions();
}

void TfmCombinedSensor::OnGetSrcChannel(const QString&, const QString& reply, bool& handled) {
    bool ok = false;
    const int n = ChannelNumber(TrimReply(reply), ok);
    if (!ok) return;
    if (n < 0 || n >= static_cast<int>(FChannels.size()))
        throw Exception(QStringLiteral("Unknown SubChannel"));
    FCurrentChannel = n;
    for (const char* q : {"MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "ADC_REF", "ADC_DROP", "UNITS=?"})
        SendCommand(QLatin1String(q), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("MODE=?"), CMD_REPLY_BYTE);
    SendCommand(QStringLiteral("TABLE=?"), CMD_REPLY_BYTE);
    handled = true;
    cbChannel->setCurrentIndex(n);
}

void TfmCombinedSensor::cbChannelChange() {
    const int entry = cbChannel->currentIndex();
    if (entry >= 0) SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(entry), CMD_REPLY_NONE);
}

// The shown entry is read first because every SRC_CHANNEL answer in the loop moves cbChannel to
// its own channel; without the saved index the box would end on the last one.
void TfmCombinedSensor::cbInterpolChange() {
    const int shown = cbChannel->currentIndex();
    const int m = cbInterpol->currentIndex();
    TfmDatCMeasureMDI::cbInterpolChange();
    for (size_t i = 0; i < FChannels.size(); ++i) {
        SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(i), CMD_REPLY_NONE);
        if (m != 0 && m != 2) continue;
        const bool on = m == 0 || FChannels[i].Calibratable;
        FChannels[i].Line->SetActive(on);
        if (static_cast<int>(i) < chList->count()) {
            const QSignalBlocker block(chList);
            chList->item(static_cast<int>(i))->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The calibration actions and the table dialogs act on the selected channel: the one shown.
    if (shown >= 0) SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(shown), CMD_REPLY_NONE);
    cbChannel->setCurrentIndex(shown);
    {
        const QSignalBlocker block(cbMode);
        cbMode->setCurrentIndex(0);
    }
    cbMode->setEnabled(m == 0);
    // The marks above were set under a blocker, so the entries' locks and the value rows are
    // brought up to date by this direct call.
    chListClickCheck();
}

// ---- channel answers ----

// ---- readouts ----

void TfmCombinedSensor::RefreshReadouts() {
    // The labels keep the places and widths the window gave them.
    FillReadouts();
}

// With six channels only channel 5 gives true, so the labels are written once for each round of
// values and not six times.
bool TfmCombinedSensor::ReadoutsDue(unsigned char channel) {
    return channel + 1u == FChannels.size();
}

QString TfmCombinedSensor::ReadingText(const tMultiSensorInfo& c, const QString& value) const {
    QString text = c.Caption;
    if (!c.Units.isEmpty()) text += QStringLiteral(", ") + c.Units;
    return text + u'=' + value + QStringLiteral("   ");
}

// ---- markers ----

QString TfmCombinedSensor::XCaption() const {
    return Plot0->BottomAxis()->Caption();
}

// Null when no line is active. NearestSample picks its line by the same rule, first active in
// table order, so an index it returns fits this line, and callers may use the pointer once they
// have an index that is not negative.
const Tsp_XYLine* TfmCombinedSensor::FirstShownLine() const {
    for (const tMultiSensorInfo& c : FChannels)
        if (c.Line->Active()) return c.Line;
    return nullptr;
}

bool TfmCombinedSensor::MarkSample(double x) {
    const int j = NearestSample(x);
    if (j < 0) return false;
    const double at = FirstShownLine()->X(j);
    LineMarker0->SetPosition(at);
    LineMarker0->SetVisible(true);
    // The tag keeps the sample's index; ExportToList reads it to find the range between the
    // markers.
    LineMarker0->SetTag(j);
    QString readout;
    for (size_t i = 0; i < FChannels.size(); ++i) {
        const tMultiSensorInfo& c = FChannels[i];
        // The line chosen as the X axis is inactive and not drawn, yet its reading is still shown.
        const bool shown = c.Line->Active() || c.Line == FXLine;
        c.Label->setVisible(shown);
        if (!shown) continue;
        // A line that stopped short of the sample (the stop fell between two channels' values) has
        // no reading there.
        const QString value = j < c.Line->Count()
                                  ? FormatFloat(c.Format, PercentToValue(c.Line->Y(j), static_cast<int>(i)))
                                  : QString();
        c.Label->setText(ReadingText(c, value));
        readout += c.Label->text() + QStringLiteral("\r\n");
    }
    readout += XCaption() + QStringLiteral(" = ") + FormatFloat(FFormatX, at) + QStringLiteral("\r\nd") +
               XCaption() + QStringLiteral(" = ") + FormatFloat(FFormatX, at - StaticMarker0->Position());
    lbData->setText(readout);
    lbData->show();
    return true;
}

void TfmCombinedSensor::Plot0MouseUp(TMouseButton button, int x, int) {
    if (bb0->isHidden()) return;
    const double xv = Plot0->BottomAxis()->ValueFromPixel(x);
    if (button == Qt::LeftButton) {
        // The move is announced only when a sample was found. SyncLineMarker calls MarkSample
        // without announcing, so a window that follows another does not send the move on again.
        if (MarkSample(xv)) PostMarkerMoved(LineMarker0);
        return;
    }
    if (button != Qt::RightButton) return;
    const int j = NearestSample(xv);
    if (j < 0) return;
    StaticMarker0->SetPosition(FirstShownLine()->X(j));
    StaticMarker0->SetVisible(true);
    StaticMarker0->SetTag(j);
    // The readout below is the distance between both markers, so the moving one has to be visible
    // too. The distance is signed: a moving marker at 2 and a static one at 5 give -3.
    LineMarker0->SetVisible(true);
    lbData->setText(u' ' + XCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, LineMarker0->Position() - StaticMarker0->Position()));
    lbData->show();
    PostMarkerMoved(StaticMarker0);
}

void TfmCombinedSensor::SyncLineMarker(Tsp_LineMarker* source) {
    if (source) MarkSample(source->Position());
}

// ---- processing table ----

void TfmCombinedSensor::AddToProcess() {
    if (bb0->isHidden()) return;
    // Line0 holds percents of channel 0's scale; the table takes the channel's own values.
    auto values = std::make_unique<Tsp_XYLine>(this);
    // The converted copy lives only until the method returns.
    CopyLineAsValues(Line0, values.get(), 0);
    // These windows show no horizontal markers.
    AddPointToTable(bb0, LineMarker0, StaticMarker0, values.get(), true, nullptr, nullptr);
}

// ---- state ----

QJsonObject TfmCombinedSensor::State() {
    QJsonObject state = TfmMultiChannel::State();
    // A hidden label keeps its old text, so hidden is reported as an empty readout.
    state.insert(QStringLiteral("readout"), lbData->isHidden() ? QString() : lbData->text());
    return state;
}
