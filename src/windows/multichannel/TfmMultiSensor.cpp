/*
 * Runs the window of a device with several ports, where one kind of hardware spans six channels in
 * a row. Init builds the channel table from the link's port count and selects the channels in
 * turn; each selection leads through ReadChannel to the answer handlers, which fill the record and
 * may add a settings page. Only a channel with a HwName has an entry in the channel switch, so
 * entries and channels are numbered differently. Settings, interpolation changes and experiments
 * reuse the same selection by SRC_CHANNEL. Binding an experiment marks channels through
 * ExperimentSensor, which AddToProcess follows when it writes points.
 */
#include "TfmMultiSensor.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Exceptions.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "StringList.h"
#include "StringTable.h"
#include "TfmSettings.h"
#include "TfrSettings.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"

// Must be set before a window starts: without it Init raises an exception and the settings action
// stays disabled.
std::function<bool(QWidget* owner, int tag, TfmMultiSensor::tLink& link)> TfmMultiSensor::FindLink;

namespace {

// The hardware name of a block of six consecutive channels. Init leaves the name on the block's
// first channel only, and code that meets it there handles the other five by offset.
const QString kMotion = QStringLiteral("R773");
// How long the main window's tuning procedure may take (seconds).
constexpr int kTuningSeconds = 300;

}  // namespace

TfmMultiSensor::TfmMultiSensor(QWidget* owner) : TfmMultiChannel(owner) {
    setObjectName(QStringLiteral("fmMultiSensor"));
    FSettings = new TfmSettings(this);
    RegisterHandlers();

    alSettings = new TActionList(this);
    alSettings->setObjectName(QStringLiteral("alSettings"));
    acToolsSettings = alSettings->Add(QStringLiteral("acToolsSettings"), QStringLiteral("Настройки датчика"));
    acToolsSettings->setToolTip(QStringLiteral("Изменить настройки каналов датчика"));
    alSettings->SetExecute(acToolsSettings, [this](QAction*) { acToolsSettingsExecute(); });
    alSettings->SetUpdate(acToolsSettings, [this](QAction*) { acToolsSettingsUpdate(); });
    tbToolsSettings = new QToolButton(cbMDI);
    tbToolsSettings->setObjectName(QStringLiteral("tbToolsSettings"));
    tbToolsSettings->setDefaultAction(acToolsSettings);
    // The casts rely on the bar having a vertical layout whose first item is a horizontal row. A
    // change to that layout in the base window must be matched here.
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    firstRow->insertWidget(0, tbToolsSettings);
}

TfmMultiSensor::~TfmMultiSensor() = default;

void TfmMultiSensor::RegisterHandlers() {
    using W = TfmMultiSensor;
    AddRequestHandler(QStringLiteral("NAME=?"), &W::OnGetName);
    AddRequestHandler(QStringLiteral("HW_NAME=?"), &W::OnGetHwName);
    AddRequestHandler(QStringLiteral("ACC_MIN_VALUE=?"), &W::OnGetAccMinValue);
    AddRequestHandler(QStringLiteral("ACC_MAX_VALUE=?"), &W::OnGetAccMaxValue);
    AddRequestHandler(QStringLiteral("GYRO_MIN_VALUE=?"), &W::OnGetGyroMinValue);
    AddRequestHandler(QStringLiteral("GYRO_MAX_VALUE=?"), &W::OnGetGyroMaxValue);
}

// ---- channel table ----

int TfmMultiSensor::ChannelOfEntry(int entry) const {
    // Counts only channels with a HwName; the && keeps k from advancing on the others. With names
    // on channels 0, 1 and 7, entry 2 gives channel 7. An entry past the last gives -1.
    if (entry < 0) return -1;
    int k = 0;
    for (size_t i = 0; i < FChannels.size(); ++i)
        if (!FChannels[i].HwName.isEmpty() && k++ == entry) return static_cast<int>(i);
    return -1;
}

// The inverse of ChannelOfEntry: the number of named channels before this one. With names on
// channels 0, 1 and 7, channel 7 gives entry 2, while channel 3, having no name, gives -1.
int TfmMultiSensor::EntryOfChannel(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(FChannels.size()) ||
        FChannels[static_cast<size_t>(channel)].HwName.isEmpty())
        return -1;
    int k = 0;
    for (int i = 0; i < channel; ++i) k += FChannels[static_cast<size_t>(i)].HwName.isEmpty() ? 0 : 1;
    return k;
}

void TfmMultiSensor::Init() {
    tLink link;
    if (!FindLink || !FindLink(Owner(), Tag, link)) throw Exception(LoadStr(6377));
    int n = link.ports;
    // Three ports give eight records here, so a six-channel block that starts at the last port,
    // channel 2, still ends inside the table, at channel 7.
    if (link.name == u"LD47" || link.name == u"LD49") n += 5;

    FChannels.clear();
    tMultiSensorInfo first;
    // A port's name until its device gives one, the program's own ("Датчик 1"): shown in the active
    // language.
    first.Name = QStringLiteral("Датчик 0");
    first.OwnName = true;
    // Gives channel 0 a HwName, and with it a switch entry, until its device answers HW_NAME. The
    // other records start without one.
    first.HwName = QStringLiteral("SENSOR");
    first.Line = Line0;
    first.Label = lb0;
    SetChannelColour(first, Line0->LineAttr().Color);
    FChannels.push_back(first);
    for (int i = 1; i < n; ++i) {
        tMultiSensorInfo r;
        r.Name = QStringLiteral("Датчик ") + QString::number(i);
        r.OwnName = true;
        MakeChannelLine(r, i);
        FChannels.push_back(r);
    }

    // The stream window's start-up only: its channel answers land in channel 0.
    TfmDatMeasureMDI::Init();

    const size_t size = FChannels.size();
    for (size_t c = 0; c < size;) {
        // Selecting the channel runs OnSetSrcChannel and ReadChannel, and the test below relies on
        // HwName having been answered by then. With a block at channel 1 of an eight-record table,
        // the loop selects 0, 1 and 7.
        SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(c), CMD_REPLY_NONE);
        if (FChannels[c].HwName == kMotion) {
            for (size_t j = 0; j < 6 && c + j < size; ++j) {
                SetChannelColour(FChannels[c + j], BlockColour(static_cast<int>(j)));
                // Overrides what OnSetSrcChannel has just stored for the block's first channel, so
                // this must come after the selection.
                FChannels[c + j].Calibratable = false;
            }
            c += 6;
        } else {
            ++c;
        }
    }

    FSettings->Reset();
    // A motion block's entry is the program's word for it; another channel's, the name its device gives.
    QStringList entries;
    // Entries are collected under the same test and in the same order as ChannelOfEntry counts
    // them; otherwise the switch would select the wrong channel.
    QList<bool> own;
    for (const tMultiSensorInfo& c : FChannels)
        if (!c.HwName.isEmpty()) {
            entries << (c.HwName == kMotion ? QStringLiteral("Акселерометр") : c.Name);
            own << (c.HwName == kMotion || c.OwnName);
        }
    FillChannelControls(entries, own);
    cbChannel->setCurrentIndex(EntryOfChannel(FCurrentChannel));
}

void TfmMultiSensor::ReadChannel(int n, bool full) {
    // The name questions go first because the next step needs the HwName just answered: it decides
    // whether the scale is asked for as one plain channel or as acceleration and angular rate. The
    // caller must pass an index inside the table.
    FCurrentChannel = n;
    for (const char* q : {"NAME=?", "HW_NAME=?"}) SendCommand(QLatin1String(q), CMD_REPLY_TEXT);
    const bool motion = FChannels[static_cast<size_t>(n)].HwName == kMotion;
    static const char* const motionQueries[] = {"ACC_MIN_VALUE=?", "ACC_MAX_VALUE=?", "GYRO_MIN_VALUE=?",
                                                "GYRO_MAX_VALUE=?"};
    static const char* const plainQueries[] = {"MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "UNITS=?"};
    for (const char* q : motion ? motionQueries : plainQueries) SendCommand(QLatin1String(q), CMD_REPLY_TEXT);
    if (full) {
        SendCommand(QStringLiteral("ADC_REF"), CMD_REPLY_TEXT);
        SendCommand(QStringLiteral("ADC_DROP"), CMD_REPLY_TEXT);
        SendCommand(QStringLiteral("MODE=?"), CMD_REPLY_BYTE);
        SendCommand(QStringLiteral("TABLE=?"), CMD_REPLY_BYTE);
        return;
    }
    // Unlike the full reading, this asks for the ADC values only when no table was found.
    // OnSetSrcChannel reads FTable right afterwards.
    AskTable();
}

// ---- channel answers ----

void TfmMultiSensor::OnGetName(const QString&, const QString& reply, bool& handled) {
    tMultiSensorInfo* current = SelectedRecord(handled);
    if (!current) return;
    tMultiSensorInfo& record = *current;
    record.Name = TrimReply(reply);
    record.OwnName = false;
    RebuildLegend(FCurrentChannel);
    handled = true;
}

void TfmMultiSensor::OnGetHwName(const QString&, const QString& reply, bool& handled) {
    tMultiSensorInfo* current = SelectedRecord(handled);
    if (!current) return;
    tMultiSensorInfo& record = *current;
    record.HwName = TrimReply(reply);
    handled = true;
    // A channel gets at most one page: a page it already has is kept, even when the hardware name
    // has changed. When the record offers no page, the name alone is stored.
    if (!FSettings || FSettings->FindFrame(FCurrentChannel)) return;
    if (TfrSettings* frame = record.CreateSettingsFrame()) {
        frame->SetChannel(record, record.HwName, FCurrentChannel);
        FSettings->AddFrame(frame);
        // Queried only once the page knows its channel. RunScript makes it the active page, so
        // that OnReply passes it the replies.
        QuerySettings(frame);
    }
}

void TfmMultiSensor::SetMotion(int from, const char* const names[3], const char* const captions[3],
                               const QString& units, bool max, double value) {
    // Fills three neighbouring records from one reply. The first takes the value, and the others
    // copy its units and the same scale end. With from = 2, a minimum of -20 becomes Min of
    // channels 2, 3 and 4, while each Max stays as it was. A start outside the table changes
    // nothing.
    const int size = static_cast<int>(FChannels.size());
    if (from < 0 || from >= size) return;
    tMultiSensorInfo& head = FChannels[static_cast<size_t>(from)];
    head.Name = QString::fromUtf8(names[0]);
    // For a block's first channel this replaces the name the device gave, since ReadChannel asks
    // for NAME before the scale ends.
    head.OwnName = true;
    head.Units = units;
    head.Caption = QString::fromUtf8(captions[0]);
    head.OwnCaption = true;
    (max ? head.Max : head.Min) = value;
    for (int j = 1; j < 3 && from + j < size; ++j) {
        tMultiSensorInfo& r = FChannels[static_cast<size_t>(from + j)];
        r.Name = QString::fromUtf8(names[j]);
        r.OwnName = true;
        r.Caption = QString::fromUtf8(captions[j]);
        r.OwnCaption = true;
        r.Units = head.Units;
        (max ? r.Max : r.Min) = max ? head.Max : head.Min;
    }
    for (int j = 0; j < 3; ++j) RebuildLegend(from + j);
}

namespace {
const char* const kAccNames[] = {"Ускорение X", "Ускорение Y", "Ускорение Z"};
const char* const kAccCaptions[] = {"ax", "ay", "az"};
const char* const kGyroNames[] = {"Угл. скорость X", "Угл. скорость Y", "Угл. скорость Z"};
const char* const kGyroCaptions[] = {"wx", "wy", "wz"};
}  // namespace

void TfmMultiSensor::OnGetAccMinValue(const QString&, const QString& reply, bool& handled) {
    // Taken as handled even during calibration, when the value is dropped; MIN_VALUE, by contrast,
    // goes on to the base handler then.
    handled = true;
    if (FCalibrate) return;
    SetMotion(FCurrentChannel, kAccNames, kAccCaptions, QStringLiteral("м/с^2"), false,
              StrToFloatAnySep(TrimReply(reply)));
}

void TfmMultiSensor::OnGetAccMaxValue(const QString&, const QString& reply, bool& handled) {
    handled = true;
    if (FCalibrate) return;
    SetMotion(FCurrentChannel, kAccNames, kAccCaptions, QStringLiteral("м/с^2"), true,
              StrToFloatAnySep(TrimReply(reply)));
}

void TfmMultiSensor::OnGetGyroMinValue(const QString&, const QString& reply, bool& handled) {
    handled = true;
    if (FCalibrate) return;
    // The angular rates occupy the second half of the block: with the block at channel 1 they go
    // to channels 4, 5 and 6.
    SetMotion(FCurrentChannel + 3, kGyroNames, kGyroCaptions, QStringLiteral("рад/с"), false,
              StrToFloatAnySep(TrimReply(reply)));
}

void TfmMultiSensor::OnGetGyroMaxValue(const QString&, const QString& reply, bool& handled) {
    handled = true;
    if (FCalibrate) return;
    SetMotion(FCurrentChannel + 3, kGyroNames, kGyroCaptions, QStringLiteral("рад/с"), true,
              StrToFloatAnySep(TrimReply(reply)));
}

// ---- user choices ----

void TfmMultiSensor::cbChannelChange() {
    // Only sends the selection; the record, the current channel and the switch are brought up to
    // date by OnSetSrcChannel. Without a matching entry nothing is sent.
    const int channel = ChannelOfEntry(cbChannel->currentIndex());
    if (channel >= 0) SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(channel), CMD_REPLY_NONE);
    UpdateCalibrationActions();
}

void TfmMultiSensor::cbInterpolChange() {
    // Calls the calibrated window's handler directly, bypassing the one in TfmMultiChannel. It
    // runs first, so the interpolation is already settled when the channels are asked again below.
    TfmDatCMeasureMDI::cbInterpolChange();
    const int index = cbInterpol->currentIndex();
    // Each selection renews the channel's Calibratable flag, which the check for entry 2 reads
    // next. The last channel with a HwName is left as the current one.
    for (size_t i = 0; i < FChannels.size(); ++i)
        if (!FChannels[i].HwName.isEmpty())
            SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(i), CMD_REPLY_NONE);
    if (index == 2) {
        // Signals are held back while the ticks change, and chListClickCheck at the end takes them
        // all in at once.
        const QSignalBlocker block(chList);
        for (int i = 0; i < chList->count() && i < static_cast<int>(FChannels.size()); ++i)
            if (chList->item(i)->checkState() == Qt::Checked &&
                !FChannels[static_cast<size_t>(i)].Calibratable) {
                FChannels[static_cast<size_t>(i)].Line->SetActive(false);
                chList->item(i)->setCheckState(Qt::Unchecked);
            }
    }
    {
        // Returns to the first mode without running the mode's change handler. The mode can be
        // chosen only with interpolation entry 0.
        const QSignalBlocker block(cbMode);
        cbMode->setCurrentIndex(0);
    }
    cbMode->setEnabled(index == 0);
    chListClickCheck();
}

// ---- settings pages ----

void TfmMultiSensor::OnReply(const QString& request, const QString& reply, bool showErrors) {
    // A page's script sees its replies before the window's own handlers; when the page refuses a
    // reply, the window does not take it either.
    if (FActiveFrame) FActiveFrame->ParseReply(request, reply);
    TfmMultiChannel::OnReply(request, reply, showErrors);
}

void TfmMultiSensor::RunScript(TfrSettings* frame, bool apply) {
    if (!frame) return;
    QStringList lines;
    // While this is set, OnReply shows the page each reply first. Idle clears it on every way out,
    // also when a command raises an exception, so that later replies do not reach a page whose
    // script has ended.
    FActiveFrame = frame;
    struct Idle {
        TfrSettings*& active;
        ~Idle() { active = nullptr; }
    } idle{FActiveFrame};
    if (apply)
        frame->GetApplyScript(&lines);
    else
        frame->GetQueryScript(&lines);
    for (const QString& line : lines) {
        // A line is "<reply kind>,<command>". Only the first comma divides it, so the command may
        // itself contain commas; a line without one is skipped.
        const qsizetype comma = line.indexOf(u',');
        if (comma < 0) continue;
        bool ok = false;
        int n = line.left(comma).trimmed().toInt(&ok, 10);
        // A prefix that is no number must not be sent. When applying it becomes -100 rather than
        // -1, so that it cannot pass for the tuning line "-1,TUNING".
        if (!ok) n = apply ? -100 : -1;
        const QString command = line.mid(comma + 1);
        if (n >= 0) {
            SendCommand(command, n);
        } else if (apply && n == -1 && command == u"TUNING") {
            auto* e = new tLabMessageEvent(WM_LAB_TUNE_SENSOR, Tag, kTuningSeconds);
            e->WParamObject = this;
            // Posted rather than sent: Qt takes ownership of the event and delivers it once
            // control is back in the event loop, after the remaining lines have gone out.
            QCoreApplication::postEvent(QCoreApplication::instance(), e);
            // Remembered for ApplyAllSettings, which selects this channel again at the end. When
            // several pages ask for tuning, the last one stands.
            tuningChannel_ = frame->GetChannel();
        }
    }
}

void TfmMultiSensor::QuerySettings(TfrSettings* frame) {
    RunScript(frame, false);
}

void TfmMultiSensor::ApplySettings(TfrSettings* frame) {
    RunScript(frame, true);
}

void TfmMultiSensor::acToolsSettingsExecute() {
    FSettings->setWindowTitle(acToolsSettings->text());
    if (FSettings->exec() == QDialog::Accepted) ApplyAllSettings();
}

void TfmMultiSensor::ApplyAllSettings() {
    // Forgets a request left by an earlier run, for instance from InitExperiment, which would
    // otherwise change the selected channel at the end.
    tuningChannel_ = -1;
    for (size_t i = 0; i < FChannels.size(); ++i) {
        TfrSettings* frame = FSettings->FindFrame(static_cast<int>(i));
        if (!frame) continue;
        // A script's commands carry no channel number, so the page's channel must be selected
        // before they are sent.
        SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(i), CMD_REPLY_NONE);
        ApplySettings(frame);
    }
    // The tuning runs after this handler, on the channel then selected: the one that asked for it.
    if (tuningChannel_ >= 0)
        SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(tuningChannel_), CMD_REPLY_NONE);
}

void TfmMultiSensor::acToolsSettingsUpdate() {
    tLink link;
    const bool found = FindLink && FindLink(Owner(), Tag, link);
    // The settings open only when the link is found, no measurement runs on it and at least one
    // page exists.
    acToolsSettings->setEnabled(found && !link.running && FSettings && FSettings->HasFrames());
}

QJsonObject TfmMultiSensor::State() {
    QJsonObject state = TfmMultiChannel::State();
    QJsonArray pages;
    // Starts at 1: the first tab is left out of the list.
    for (int i = 1; i < FSettings->pcMain->count(); ++i) pages.append(FSettings->pcMain->tabText(i));
    state.insert(QStringLiteral("pages"), pages);
    return state;
}

// ---- processing table ----

void TfmMultiSensor::UpdateTableChooser() {
    ClearTableChooser();
}

void TfmMultiSensor::AddToProcess() {
    // Writes points for each channel bound to an experiment sensor and skips the rest.
    // FExperimentSensor is switched to the channel's binding before each write and keeps the last
    // one afterwards.
    const int n = static_cast<int>(FChannels.size());
    for (int i = 0; i < n; ++i) {
        const tMultiSensorInfo& bound = FChannels[static_cast<size_t>(i)];
        if (bound.ExperimentSensor.isEmpty()) continue;
        FExperimentSensor = bound.ExperimentSensor;
        // The horizontal markers stand in percent; each channel is written with them in its units,
        // and they go back to the plot's levels also when writing fails.
        struct Levels {
            // The order of the members matters: upperAt and lowerAt are initialised from the two
            // pointers, which must be declared before them.
            Tsp_LineMarker* upper;
            Tsp_LineMarker* lower;
            double upperAt = upper->Position();
            double lowerAt = lower->Position();
            ~Levels() {
                upper->SetPosition(upperAt);
                lower->SetPosition(lowerAt);
            }
        } levels{hLineMarker0, hStaticMarker0};
        const std::unique_ptr<Tsp_XYLine> values = std::make_unique<Tsp_XYLine>(this);
        // True when the point went with a level or a level difference.
        auto write = [&](int c, bool withLevels) {
            CopyLineAsValues(FChannels[static_cast<size_t>(c)].Line, values.get(), c);
            // Converts from the saved percent, not from the marker's present position, which an
            // earlier write may have left in another channel's units. On a linear scale of -20 to
            // 20, a level of 75 percent becomes 10; read again as a percent, that 10 would give
            // -16.
            hLineMarker0->SetPosition(PercentToValue(levels.upperAt, c));
            hStaticMarker0->SetPosition(PercentToValue(levels.lowerAt, c));
            // A hidden marker is passed as null, and so are both markers when the group's levels
            // are already written.
            Tsp_LineMarker* upper = withLevels && hLineMarker0->Visible() ? hLineMarker0 : nullptr;
            Tsp_LineMarker* lower = withLevels && hStaticMarker0->Visible() ? hStaticMarker0 : nullptr;
            AddPointToTable(bb0, LineMarker0, StaticMarker0, values.get(), true, upper, lower);
            return upper || lower;
        };
        if (bound.HwName == kMotion) {
            // Acceleration (the block's channels 0 to 2), then angular rate (3 to 5): every shown axis
            // writes its point, the level difference once per group.
            for (int group = i; group < i + 6; group += 3) {
                bool levelsWritten = false;
                // An axis that is not shown is passed over before write is called, so the levels
                // go with the first shown axis of each group.
                for (int c = group; c < group + 3 && c < n; ++c)
                    if (FChannels[static_cast<size_t>(c)].Line->Active() && write(c, !levelsWritten))
                        levelsWritten = true;
            }
        } else if (bound.Line->Active()) {
            write(i, true);
        }
    }
}

// ---- experiments ----

int TfmMultiSensor::ChannelNamed(const QString& name) const {
    // Matches "<model code>.<HwName>". When two ports hold the same hardware, the lower channel is
    // found.
    for (size_t i = 0; i < FChannels.size(); ++i)
        if (!FChannels[i].HwName.isEmpty() && GetModelCode() + u'.' + FChannels[i].HwName == name)
            return static_cast<int>(i);
    return -1;
}

void TfmMultiSensor::ClearExperimentSensor() {
    TfmMultiChannel::ClearExperimentSensor();
    for (tMultiSensorInfo& c : FChannels) c.ExperimentSensor.clear();
}

bool TfmMultiSensor::MatchesExperimentSensor(const tMySensor& sensor) {
    if (ChannelNamed(sensor.Name) >= 0) return true;
    return std::any_of(sensor.Alternatives.begin(), sensor.Alternatives.end(),
                       [this](const tMySensor& alt) { return ChannelNamed(alt.Name) >= 0; });
}

tMySensor TfmMultiSensor::BindExperimentSensor(const tMySensor& sensor) {
    // The sensor itself is preferred, then its alternatives in their order. The result is the
    // description that matched, or an empty one when none did.
    int k = ChannelNamed(sensor.Name);
    tMySensor result;
    if (k >= 0) {
        result = sensor;
    } else {
        for (const tMySensor& alt : sensor.Alternatives)
            if ((k = ChannelNamed(alt.Name)) >= 0) {
                result = alt;
                break;
            }
    }
    if (k < 0) return tMySensor();
    // Stores the main sensor's name even when an alternative matched, so AddToProcess works under
    // the main name.
    FChannels[static_cast<size_t>(k)].ExperimentSensor = sensor.Name;
    return result;
}

void TfmMultiSensor::ApplyExperimentBindings() {
    const QSignalBlocker block(chList);
    const int rows = std::min(chList->count(), static_cast<int>(FChannels.size()));
    for (int i = 0; i < rows;) {
        const tMultiSensorInfo& c = FChannels[static_cast<size_t>(i)];
        if (c.HwName == kMotion) {
            const bool bound = !c.ExperimentSensor.isEmpty();
            // A bound block keeps the ticks it has, which InitExperiment sets axis by axis; an
            // unbound block loses all six. Other channels are ticked exactly when they are bound.
            for (int j = 0; j < 6 && i + j < rows; ++j)
                if (!bound) chList->item(i + j)->setCheckState(Qt::Unchecked);
            i += 6;
            continue;
        }
        chList->item(i)->setCheckState(c.ExperimentSensor.isEmpty() ? Qt::Unchecked : Qt::Checked);
        ++i;
    }
    chListClickCheck();
}

void TfmMultiSensor::InitExperiment(const tMySensor& sensor) {
    TfmMultiChannel::InitExperiment(sensor);
    // Looks up only the sensor's own name, not its alternatives. A channel bound through an
    // alternative is therefore found with the description BindExperimentSensor returned, not with
    // the main one.
    const int k = ChannelNamed(sensor.Name);
    if (k >= 0) {
        if (TfrSettings* frame = FSettings->FindFrame(k)) {
            SendCommand(QStringLiteral("SRC_CHANNEL=") + QString::number(k), CMD_REPLY_NONE);
            // The page is filled from the experiment's parameters first, as ApplySettings sends
            // what the page holds.
            frame->LoadSettings(sensor.Params);
            ApplySettings(frame);
        }
        if (FChannels[static_cast<size_t>(k)].HwName == kMotion) {
            static const char* const keys[] = {"AccX_Enable",  "AccY_Enable",  "AccZ_Enable",
                                               "GyroX_Enable", "GyroY_Enable", "GyroZ_Enable"};
            {
                const QSignalBlocker block(chList);
                for (int j = 0; j < 6 && k + j < chList->count(); ++j) {
                    // An axis whose value is empty or no number counts as 1 and is shown; any
                    // number other than 1 hides it.
                    const int v =
                        StrToIntDef(strlist::Value(sensor.Params, QLatin1String(keys[j])).trimmed(), 1);
                    chList->item(k + j)->setCheckState(v == 1 ? Qt::Checked : Qt::Unchecked);
                }
            }
            chListClickCheck();
        }
    }
    // Done even when no channel matched. Here an empty value counts as 0, so the button is checked
    // only by an explicit 1.
    sbMarker->setChecked(
        StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("HorizMarker")).trimmed(), 0) == 1);
}
