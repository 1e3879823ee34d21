/*
 * Takes the device's answers about its channels and stores them in the channel table. The work
 * turns on FCurrentChannel: an SRC_CHANNEL answer names a channel, ReadChannel makes it current
 * and sends the questions, and the caption, units and scale-end handlers write each reply into
 * that record. A channel must therefore be selected before its answers arrive. FTable brings the
 * outcome of the table question from AskTable back to OnSetSrcChannel.
 */
#include "TfmMultiChannel.h"

#include <QComboBox>

#include "Exceptions.h"
#include "FormatFloat.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "StringTable.h"
#include "TValueListEditor.h"
#include "Utils.h"

// The window's questions to its block about the channels: the channel the block reports, each
// channel's caption, units and limits, and the answers that fill its table.

tMultiSensorInfo* TfmMultiChannel::SelectedRecord(bool& handled) {
    if (FCurrentChannel >= 0 && FCurrentChannel < static_cast<int>(FChannels.size()))
        return &FChannels[static_cast<size_t>(FCurrentChannel)];
    handled = true;
    return nullptr;
}

void TfmMultiChannel::ShowValueRows(bool shownOnly) {
    // The two lists run in step, own[i] telling whether keys[i] is the program's own name, so both
    // must grow under the same test.
    QStringList keys;
    QList<bool> own;
    for (const tMultiSensorInfo& c : FChannels)
        if (!shownOnly || Shown(c)) {
            keys << c.GetCaption();
            own << c.OwnName;
        }
    vleData->SetKeys(keys, own);
}

void TfmMultiChannel::RegisterChannelAnswers() {
    using W = TfmMultiChannel;
    AddRequestHandler(QStringLiteral("SRC_CHANNEL=?"), &W::OnGetSrcChannel);
    AddCommandHandler(QStringLiteral("SRC_CHANNEL"), &W::OnSetSrcChannel);
    AddRequestHandler(QStringLiteral("MIN_VALUE=?"), &W::OnGetMinValue);
    AddRequestHandler(QStringLiteral("MAX_VALUE=?"), &W::OnGetMaxValue);
    AddRequestHandler(QStringLiteral("CAPTION=?"), &W::OnGetCaption);
    AddRequestHandler(QStringLiteral("UNITS=?"), &W::OnGetUnits);
}

int TfmMultiChannel::SourceChannel(const QString& text, bool& ok) const {
    // Text that is no number leaves ok false, and the callers then return without marking the
    // answer as handled. With three channels "2" passes, while "3" and "-1" raise the exception.
    const int n = text.trimmed().toInt(&ok, 10);
    if (ok && (n < 0 || n >= static_cast<int>(FChannels.size())))
        throw Exception(LoadStr(6376));
    return n;
}

void TfmMultiChannel::OnSetSrcChannel(const QString& request, const QString&, bool& handled) {
    bool ok = false;
    const int n = SourceChannel(request.mid(request.indexOf(u'=') + 1).left(255), ok);
    if (!ok) return;
    // '?' stands for "no table known". It is set before the questions go out, so that a table left
    // from the previous channel cannot make this one look calibratable two lines below.
    FTable = '?';
    ReadChannel(n, false);
    FChannels[static_cast<size_t>(n)].Calibratable = FTable != '?';
    handled = true;
    // The switch is moved only after ReadChannel, because an override of EntryOfChannel may depend
    // on what the channel has just answered.
    cbChannel->setCurrentIndex(EntryOfChannel(n));
    UpdateCalibrationActions();
}

void TfmMultiChannel::OnGetSrcChannel(const QString&, const QString& reply, bool& handled) {
    bool ok = false;
    const int n = SourceChannel(TrimReply(reply), ok);
    if (!ok) return;
    ReadChannel(n, true);
    handled = true;
    cbChannel->setCurrentIndex(EntryOfChannel(n));
}

void TfmMultiChannel::ReadChannel(int n, bool full) {
    // Set before any question is sent: the answer handlers store each reply in the record this
    // index selects.
    FCurrentChannel = n;
    if (!full) {
        for (const char* q : {"MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "UNITS=?"})
            SendCommand(QLatin1String(q), CMD_REPLY_TEXT);
        AskTable();
        return;
    }
    for (const char* q : {"MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "ADC_REF", "ADC_DROP", "UNITS=?"})
        SendCommand(QLatin1String(q), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("MODE=?"), CMD_REPLY_BYTE);
    SendCommand(QStringLiteral("TABLE=?"), CMD_REPLY_BYTE);
}

int TfmMultiChannel::EntryOfChannel(int channel) const {
    return channel;
}

void TfmMultiChannel::AskTable() {
    SendCommand(QStringLiteral("TABLE=?"), CMD_REPLY_BYTE);
    // Still '?' after the question means no table was found, and only then are the ADC values
    // asked for.
    if (FTable != '?') return;
    SendCommand(QStringLiteral("ADC_REF"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("ADC_DROP"), CMD_REPLY_TEXT);
}

void TfmMultiChannel::OnGetCaption(const QString&, const QString& reply, bool& handled) {
    tMultiSensorInfo* current = SelectedRecord(handled);
    if (!current) return;
    tMultiSensorInfo& record = *current;
    record.Caption = TrimReply(reply);
    record.OwnCaption = false;
    handled = true;
}

void TfmMultiChannel::OnGetUnits(const QString&, const QString& reply, bool& handled) {
    tMultiSensorInfo* current = SelectedRecord(handled);
    if (!current) return;
    tMultiSensorInfo& record = *current;
    record.Units = TrimReply(reply);
    record.OwnCaption = false;
    // The axis caption follows the interpolation entry: 0 and 2 have their own texts, any other
    // entry leaves the caption as it stands.
    if (cbInterpol->currentIndex() == 0) Plot0->LeftAxis()->SetCaption(QStringLiteral("Показания"));
    if (cbInterpol->currentIndex() == 2) Plot0->LeftAxis()->SetCaption(QStringLiteral("Значение"));
    handled = true;
}

void TfmMultiChannel::OnGetMinValue(const QString& request, const QString& reply, bool& handled) {
    // During calibration the reply goes to the base handler alone, and this method touches neither
    // the record nor its legend.
    if (FCalibrate) return TfmDatCMeasureMDI::OnGetMinValue(request, reply, handled);
    tMultiSensorInfo* current = SelectedRecord(handled);
    if (!current) return;
    tMultiSensorInfo& record = *current;
    record.Min = StrToFloatAnySep(TrimReply(reply));
    RebuildLegend(FCurrentChannel);
    handled = true;
}

void TfmMultiChannel::OnGetMaxValue(const QString& request, const QString& reply, bool& handled) {
    if (FCalibrate) return TfmDatCMeasureMDI::OnGetMaxValue(request, reply, handled);
    tMultiSensorInfo* current = SelectedRecord(handled);
    if (!current) return;
    tMultiSensorInfo& record = *current;
    record.Max = StrToFloatAnySep(TrimReply(reply));
    // Must follow the assignment, since the legend is made from the scale ends. After MIN_VALUE
    // alone it still uses the old Max, and this call settles it.
    RebuildLegend(FCurrentChannel);
    handled = true;
}
