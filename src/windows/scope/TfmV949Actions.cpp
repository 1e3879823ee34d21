// The two-channel voltage oscilloscope's sensor settings dialog, export and values into the processing
// table.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <set>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "ProcessTable.h"
#include "StringTable.h"
#include "TField.h"
#include "TJvMemoryData.h"
#include "TfmV949.h"
#include "TfmY749_Params.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tMainWindowSite.h"
#include "tScopeVolts.h"
#include "tScriptedDialog.h"

namespace {

// A whole number of at least min in the text; anything else raises the error of a text that is no
// integer, before a command goes out.
void RequireWhole(const QString& text, int min) {
    // toInt clears ok for an empty text, a fraction such as "2.5" and a number too big for int, so
    // these end in the same error as a value below min.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < min)
        throw EConvertError(LoadStr(6117).arg(text));
}

}  // namespace

// Shows the settings dialog and, once it is accepted, turns its controls into commands in a fixed
// order: sizes, trigger with its level, edge, gains, input types, active channels, then queries
// for the limits. A dialog that isn't accepted sends nothing.
void TfmV949::acPropertiesExecute() {
    if (!FScopeSettings) return;
    TfmY749_Params& s = *FScopeSettings;
    // The level is put back after the trigger channel, whose change greys and zeroes it.
    if (tScriptedDialog::ExecKeeping(&s, {s.lbePacketSize, s.lbeHistory, s.cbDirection, s.cbStartChannel,
                                          s.cbGain0, s.cbGain1, s.cbChannel0, s.cbChannel1, s.lbeStartLevel,
                                          s.chChannel0, s.chChannel1}) != QDialog::Accepted)
        return;
    // Everything typed is read before the first command, so a bad text leaves the sensor as it was.
    RequireWhole(s.lbePacketSize->text(), 1);
    // Zero is allowed for the history, while a packet needs at least one.
    RequireWhole(s.lbeHistory->text(), 0);
    // Index 0 or 1 is the number of the trigger channel. Any other index, -1 for no selection
    // included, means no trigger; the level text is then not read, so a bad one there cannot stop
    // the other settings.
    const int trigger = s.cbStartChannel->currentIndex();
    const bool triggered = trigger == 0 || trigger == 1;
    double volts = 0;
    if (triggered) volts = StrToFloatAnySep(s.lbeStartLevel->text());

    // The window may be destroyed while a command is being sent. The QPointer then turns null,
    // send does nothing more and returns false, and code that touches members has to check self
    // first.
    QPointer<TfmV949> self(this);
    auto send = [&](const QString& command, int length) {
        if (self) SendCommand(command, length);
        return bool(self);
    };
    send(QStringLiteral("PACKET_SIZE=") + s.lbePacketSize->text().trimmed(), CMD_REPLY_NONE);
    send(QStringLiteral("HISTORY_SIZE=") + s.lbeHistory->text().trimmed(), CMD_REPLY_NONE);
    if (!triggered) {
        send(QStringLiteral("START_CHANNEL=N"), CMD_REPLY_NONE);
    } else {
        send(QStringLiteral("START_CHANNEL=%1").arg(trigger), CMD_REPLY_NONE);
        if (!self) return;
        // The range comes from the gain chosen in the dialog for the trigger channel, since the
        // GAIN commands go out further down. The level code is therefore worked out for the gain
        // about to be set.
        const double range =
            tScopeVolts::RangeOfGainCode((trigger == 0 ? s.cbGain0 : s.cbGain1)->currentIndex());
        // Without a known gain there is no code to send, and a bare "START_LEVEL=" is never sent.
        if (range > 0) {
            const int code = tScopeVolts::VoltsToCode(volts, range);
            // The field now shows the level that the whole-number code stands for, which can
            // differ slightly from the typed one.
            s.lbeStartLevel->setText(
                FormatFloat(QStringLiteral("0.0000"), tScopeVolts::CodeToVolts(code, range)));
            send(QStringLiteral("START_LEVEL=%1").arg(code), CMD_REPLY_NONE);
        }
    }
    // Index 0 sends U; any other, no selection included, sends D.
    send(s.cbDirection->currentIndex() == 0 ? QStringLiteral("DIRECTION=U") : QStringLiteral("DIRECTION=D"),
         CMD_REPLY_NONE);
    send(QStringLiteral("GAIN0=%1").arg(s.cbGain0->currentIndex()), CMD_REPLY_NONE);
    send(QStringLiteral("GAIN1=%1").arg(s.cbGain1->currentIndex()), CMD_REPLY_NONE);
    // Type 0 sends A and type 1 sends D, so type 1 on channel 0 gives "CHANNEL0=D". With no
    // selection the channel's command is left out.
    for (int c = 0; c < 2; ++c) {
        const int type = (c == 0 ? s.cbChannel0 : s.cbChannel1)->currentIndex();
        if (type == 0 || type == 1)
            send(QStringLiteral("CHANNEL%1=%2").arg(c).arg(QChar(type == 0 ? u'A' : u'D')), CMD_REPLY_NONE);
    }
    // The lines are reached through this window, so they may be touched only while it still
    // exists.
    if (!self) return;
    Line0->SetActive(s.chChannel0->isChecked());
    Line1->SetActive(s.chChannel1->isChecked());
    ConfigureSweeps();
    // The active channels go out as a bit mask, channel 0 worth 1 and channel 1 worth 2: channel 1
    // alone gives CHANNELS=2, both give 3, none gives 0.
    send(QStringLiteral("CHANNELS=%1")
             .arg(2 * (s.chChannel1->isChecked() ? 1 : 0) + (s.chChannel0->isChecked() ? 1 : 0)),
         CMD_REPLY_NONE);
    // The limits are asked for last, after the gains and channels they may depend on have been
    // sent.
    for (const char* q :
         {"MIN_FREQ=?", "MAX_FREQ=?", "MIN_VALUE0=?", "MAX_VALUE0=?", "MIN_VALUE1=?", "MAX_VALUE1=?"})
        send(QString::fromLatin1(q), CMD_REPLY_TEXT);
}

// ---- export and the processing table ----

void TfmV949::ExportToList(QStringList* lines) {
    // The longer line sets the count, so without markers the rows run to its last sample.
    const int count = std::max(Line0->Count(), Line1->Count());
    std::vector<int> rows;
    if (!FMarkedPoints.empty()) {
        // The set sorts the marked points and drops repeats: points marked as 7, 3, 7 export rows
        // 3 and 7.
        const std::set<int> marked(FMarkedPoints.begin(), FMarkedPoints.end());
        rows.assign(marked.begin(), marked.end());
    } else {
        // A marker's tag is used as a sample index. A hidden static marker stands for the first
        // sample and a hidden line marker for the last. Min and max let the markers stand in
        // either order: static at 40 and line at 10 export rows 10 to 40, both ends included.
        const int a = StaticMarker0->Visible() ? StaticMarker0->Tag() : 0;
        const int b = LineMarker0->Visible() ? LineMarker0->Tag() : count - 1;
        for (int i = std::min(a, b); i <= std::max(a, b); ++i) rows.push_back(i);
    }
    // The volts' letter is the Cyrillic В here.
    ExportRows(lines, QStringLiteral("t, мс\tU1, В\tU2, В"), rows);
}

void TfmV949::bb1Click(QObject* sender) {
    AddChannelToTable(sender, 0);
}

void TfmV949::bb2Click(QObject* sender) {
    AddChannelToTable(sender, 1);
}

// Adds the marked sample of one channel to the processing table in volts. The screen's markers and
// lines hold plot positions, so converted copies are passed on and the screen stays unchanged. The
// copies are destroyed on return, so nothing may keep a pointer to them. A channel without samples
// adds nothing.
void TfmV949::AddChannelToTable(QObject* sender, int channel) {
    Tsp_XYLine* line = ChannelLine(channel);
    if (line->Count() == 0) return;
    // Copies of the markers and the line in volts of the channel; all freed whatever happens.
    auto copy = [](Tsp_LineMarker* m, double position) {
        auto c = std::make_unique<Tsp_LineMarker>(nullptr);
        c->SetVisible(m->Visible());
        c->SetPosition(position);
        c->SetTag(m->Tag());
        return c;
    };
    // The vertical markers stand on the time axis and keep their positions; the horizontal ones
    // are converted with this channel's scale, so the same marker can read differently for each
    // channel.
    auto lineMarker = copy(LineMarker0, LineMarker0->Position());
    auto staticMarker = copy(StaticMarker0, StaticMarker0->Position());
    auto hLine = copy(Screen.hLineMarker0, PlotToVolts(channel, Screen.hLineMarker0->Position()));
    auto hStatic = copy(Screen.hStaticMarker0, PlotToVolts(channel, Screen.hStaticMarker0->Position()));
    auto series = std::make_unique<Tsp_XYLine>(nullptr);
    series->SetCapacity(line->Count());
    for (int i = 0; i < line->Count(); ++i) series->AddXY(line->X(i), PlotToVolts(channel, line->Y(i)));
    series->SetTag(1);
    // A hidden horizontal marker is passed as null, although its copy exists.
    AddPointToTable(sender, lineMarker.get(), staticMarker.get(), series.get(), true,
                    Screen.hLineMarker0->Visible() ? hLine.get() : nullptr,
                    Screen.hStaticMarker0->Visible() ? hStatic.get() : nullptr);
}

// Writes the signed difference second - first into the named field: 1.5 and 4 give 2.5, swapped
// they give -2.5. Both horizontal markers must be visible; otherwise a warning is shown and the
// table stays as it was.
void TfmV949::WriteAmplitudeToTable(const QString& field, double first, double second) {
    if (tMainWindowSite* main = tMainWindowSite::Instance()) main->ShowDataProcessing();
    TJvMemoryData* table = ProcessTable();
    if (!table) return;
    if (!Screen.hStaticMarker0->Visible() || !Screen.hLineMarker0->Visible()) {
        MessageBox(LoadStr(5426), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    // If the current record has this field still empty it is filled in, so amplitudes for
    // different fields can share a row. A value already there is not overwritten: a new row is
    // appended instead.
    TField* f = table->FindField(field);
    if (f && !table->IsEmpty() && f->IsNull())
        table->Edit();
    else
        table->Append();
    if (TField* target = table->FindField(field)) target->SetAsFloat(second - first);
    table->Post();
}
