// The two-channel voltage oscilloscope's settings dialogs, markers, export and values into the
// processing table.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <set>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "ProcessTable.h"
#include "TField.h"
#include "TJvMemoryData.h"
#include "TfmV949.h"
#include "TfmV949_Params.h"
#include "TfmY749_Params.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tNearestSample.h"
#include "tScopeVolts.h"
#include "tScriptedDialog.h"

namespace {

// A whole number of at least min in the text, else the class library's conversion error.
void RequireWhole(const QString& text, int min) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < min) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

}  // namespace

void TfmV949::acToolsDumbPropertiesExecute() {
    if (!FParams) return;
    TfmV949_Params& p = *FParams;
    p.chDrawZeroLine0->setChecked(ZeroLine0->Visible());
    p.chDrawZeroLine1->setChecked(ZeroLine1->Visible());
    p.cbZeroPosition0->setCurrentIndex(tScopeVolts::ZeroLineIndex(ZeroLine0->Position()));
    p.cbZeroPosition1->setCurrentIndex(tScopeVolts::ZeroLineIndex(ZeroLine1->Position()));
    p.chDrawSignal0->setChecked(Line0->LineAttr().Visible);
    p.chDrawSignal1->setChecked(Line1->LineAttr().Visible);
    p.chChannel0->setChecked(Line0->Active());
    p.chChannel1->setChecked(Line1->Active());
    QComboBox* const kept[] = {p.cbSignalType0, p.cbSignalType1, p.cbGain0,      p.cbGain1, p.cbMode,
                               p.cbSignalType,  p.cbChStartup,   p.cbStartupPos, p.cbFreq};
    int indexes[std::size(kept)];
    for (size_t i = 0; i < std::size(kept); ++i) indexes[i] = kept[i]->currentIndex();
    const QString level = p.cbStartupLevel->currentText();
    if (tScriptedDialog::Exec(&p) == QDialog::Accepted) {
        ApplyParameters();
        return;
    }
    for (size_t i = 0; i < std::size(kept); ++i) kept[i]->setCurrentIndex(indexes[i]);
    p.cbStartupLevel->setEditText(level);
}

void TfmV949::acPropertiesExecute() {
    if (!FScopeSettings) return;
    TfmY749_Params& s = *FScopeSettings;
    const QString packet = s.lbePacketSize->text(), history = s.lbeHistory->text(),
                  level = s.lbeStartLevel->text();
    QComboBox* const kept[] = {s.cbDirection, s.cbStartChannel, s.cbGain0,
                               s.cbGain1,     s.cbChannel0,     s.cbChannel1};
    int indexes[std::size(kept)];
    for (size_t i = 0; i < std::size(kept); ++i) indexes[i] = kept[i]->currentIndex();
    const bool channel0 = s.chChannel0->isChecked(), channel1 = s.chChannel1->isChecked();
    if (tScriptedDialog::Exec(&s) != QDialog::Accepted) {
        s.lbePacketSize->setText(packet);
        s.lbeHistory->setText(history);
        for (size_t i = 0; i < std::size(kept); ++i) kept[i]->setCurrentIndex(indexes[i]);
        s.lbeStartLevel->setText(level);
        s.chChannel0->setChecked(channel0);
        s.chChannel1->setChecked(channel1);
        return;
    }
    // Everything typed is read before the first command, so a bad text leaves the sensor as it was.
    RequireWhole(s.lbePacketSize->text(), 1);
    RequireWhole(s.lbeHistory->text(), 0);
    const int trigger = s.cbStartChannel->currentIndex();
    const bool triggered = trigger == 0 || trigger == 1;
    double volts = 0;
    if (triggered) volts = StrToFloatAnySep(s.lbeStartLevel->text());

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
        const double range =
            tScopeVolts::RangeOfGainCode((trigger == 0 ? s.cbGain0 : s.cbGain1)->currentIndex());
        // Without a known gain there is no code to send, and a bare "START_LEVEL=" is never sent.
        if (range > 0) {
            const int code = tScopeVolts::VoltsToCode(volts, range);
            s.lbeStartLevel->setText(
                FormatFloat(QStringLiteral("0.0000"), tScopeVolts::CodeToVolts(code, range)));
            send(QStringLiteral("START_LEVEL=%1").arg(code), CMD_REPLY_NONE);
        }
    }
    send(s.cbDirection->currentIndex() == 0 ? QStringLiteral("DIRECTION=U") : QStringLiteral("DIRECTION=D"),
         CMD_REPLY_NONE);
    send(QStringLiteral("GAIN0=%1").arg(s.cbGain0->currentIndex()), CMD_REPLY_NONE);
    send(QStringLiteral("GAIN1=%1").arg(s.cbGain1->currentIndex()), CMD_REPLY_NONE);
    for (int c = 0; c < 2; ++c) {
        const int type = (c == 0 ? s.cbChannel0 : s.cbChannel1)->currentIndex();
        if (type == 0 || type == 1)
            send(QStringLiteral("CHANNEL%1=%2").arg(c).arg(QChar(type == 0 ? u'A' : u'D')), CMD_REPLY_NONE);
    }
    if (!self) return;
    Line0->SetActive(s.chChannel0->isChecked());
    Line1->SetActive(s.chChannel1->isChecked());
    ConfigureSweeps();
    send(QStringLiteral("CHANNELS=%1")
             .arg(2 * (s.chChannel1->isChecked() ? 1 : 0) + (s.chChannel0->isChecked() ? 1 : 0)),
         CMD_REPLY_NONE);
    for (const char* q :
         {"MIN_FREQ=?", "MAX_FREQ=?", "MIN_VALUE0=?", "MAX_VALUE0=?", "MIN_VALUE1=?", "MAX_VALUE1=?"})
        send(QString::fromLatin1(q), CMD_REPLY_TEXT);
}

// ---- markers ----

void TfmV949::Plot0MouseUp(TMouseButton button, int x, int y) {
    const double xv = GetXAxis(Line0)->ValueFromPixel(x);
    const double yv = GetYAxis(Line0)->ValueFromPixel(y);
    const bool a0 = Line0->Active(), a1 = Line1->Active();
    if (sbMarker->isChecked()) {
        if (button != mbLeft && button != mbRight) {
            lbData->show();
            stbData->showMessage(QStringLiteral("U, B = ") + FormatFloat(FFormatY, yv));
            return;
        }
        Tsp_LineMarker* clicked = button == mbLeft ? hLineMarker0 : hStaticMarker0;
        Tsp_LineMarker* other = button == mbLeft ? hStaticMarker0 : hLineMarker0;
        clicked->SetPosition(yv);
        clicked->SetVisible(true);
        const double moving = PlotToVolts(0, hLineMarker0->Position());
        const double reference = PlotToVolts(0, hStaticMarker0->Position());
        const double own = button == mbLeft ? moving : reference;
        lbData->setText(other->Visible()
                            ? QStringLiteral(" dU, B = ") + FormatFloat(FFormatY, moving - reference)
                            : QStringLiteral(" U, B = ") + FormatFloat(FFormatY, own));
        lbData->show();
        stbData->showMessage(QStringLiteral("U, B = ") + FormatFloat(FFormatY, own));
        return;
    }
    Tsp_XYLine* reference = a0 ? Line0 : Line1;
    // A click on an empty screen has no sample to mark.
    if (reference->Count() == 0) return;
    const int i = tNearestSample::Find(reference, xv);
    const double px = reference->X(i);
    auto volts = [this, i](int c) {
        Tsp_XYLine* line = ChannelLine(c);
        return i < line->Count() ? PlotToVolts(c, line->Y(i)) : 0.0;
    };
    if (button == mbLeft) {
        LineMarker0->SetPosition(px);
        LineMarker0->SetVisible(true);
        LineMarker0->SetTag(i);
        double t = px;
        if (!StaticMarker0->Visible()) t -= FHistorySize * FFreq * 0.001;
        QString text = QStringLiteral("t, мс = ") + FormatFloat(FFormatX, t - StaticMarker0->Position());
        QString status;
        if (a0) {
            const QString u = QStringLiteral("U1, B = ") + FormatFloat(FFormatY, volts(0));
            text += QStringLiteral("\r\n") + u;
            status = u;
        }
        if (a1) {
            const QString u = QStringLiteral("U2, B = ") + FormatFloat(FFormatY, volts(1));
            text += QStringLiteral("\r\n") + u;
            status += u'\t' + u;
        }
        lbData->setText(text);
        lbData->show();
        stbData->showMessage(status);
    } else if (button == mbRight) {
        StaticMarker0->SetPosition(px);
        StaticMarker0->SetVisible(true);
        StaticMarker0->SetTag(i);
        LineMarker0->SetVisible(true);
        lbData->setText(QStringLiteral(" t, мс = ") +
                        FormatFloat(FFormatX, LineMarker0->Position() - StaticMarker0->Position()));
        lbData->show();
    }
}

void TfmV949::Plot0DblClick() {
    for (Tsp_Axis* axis : {Plot0->LeftAxis(), Plot0->BottomAxis(), Plot0->RightAxis(), Plot0->TopAxis()})
        PopAxisLimits(axis);
}

void TfmV949::Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom) {
    if (canZoom) PushAxisLimits(axis);
}

// ---- export and the processing table ----

void TfmV949::ExportToList(QStringList* lines) {
    lines->append(QStringLiteral("t, мс\tU1, В\tU2, В"));
    const bool a0 = Line0->Active(), a1 = Line1->Active();
    const int count = std::max(Line0->Count(), Line1->Count());
    std::vector<int> rows;
    if (!FMarkedPoints.empty()) {
        const std::set<int> marked(FMarkedPoints.begin(), FMarkedPoints.end());
        rows.assign(marked.begin(), marked.end());
    } else {
        const int a = StaticMarker0->Visible() ? StaticMarker0->Tag() : 0;
        const int b = LineMarker0->Visible() ? LineMarker0->Tag() : count - 1;
        for (int i = std::min(a, b); i <= std::max(a, b); ++i) rows.push_back(i);
    }
    const double history = FHistorySize * FFreq * 0.001;
    Tsp_XYLine* timeLine = a0 ? Line0 : Line1;
    for (int i : rows) {
        if (i < 0 || i >= count) continue;
        QString row;
        if (i < timeLine->Count()) row = FormatFloat(FFormatX, timeLine->X(i) - history);
        row += u'\t';
        if (a0 && i < Line0->Count()) row += FormatFloat(FFormatY, PlotToVolts(0, Line0->Y(i)));
        row += u'\t';
        if (a1 && i < Line1->Count()) row += FormatFloat(FFormatY, PlotToVolts(1, Line1->Y(i)));
        lines->append(row);
    }
}

void TfmV949::bb0Click(QObject* sender) {
    AddPointToTable(sender, LineMarker0, StaticMarker0, Line0, true, hLineMarker0, hStaticMarker0);
}

void TfmV949::bb1Click(QObject* sender) {
    AddChannelToTable(sender, 0);
}

void TfmV949::bb2Click(QObject* sender) {
    AddChannelToTable(sender, 1);
}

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
    auto lineMarker = copy(LineMarker0, LineMarker0->Position());
    auto staticMarker = copy(StaticMarker0, StaticMarker0->Position());
    auto hLine = copy(hLineMarker0, PlotToVolts(channel, hLineMarker0->Position()));
    auto hStatic = copy(hStaticMarker0, PlotToVolts(channel, hStaticMarker0->Position()));
    auto series = std::make_unique<Tsp_XYLine>(nullptr);
    series->SetCapacity(line->Count());
    for (int i = 0; i < line->Count(); ++i) series->AddXY(line->X(i), PlotToVolts(channel, line->Y(i)));
    series->SetTag(1);
    AddPointToTable(sender, lineMarker.get(), staticMarker.get(), series.get(), true,
                    hLineMarker0->Visible() ? hLine.get() : nullptr,
                    hStaticMarker0->Visible() ? hStatic.get() : nullptr);
}

void TfmV949::WriteAmplitudeToTable(const QString& field, double first, double second) {
    if (QWidget* owner = Owner())
        if (auto* actions = owner->findChild<TActionList*>(QStringLiteral("alMain")))
            actions->Execute(QStringLiteral("acDataProcess"));
    TJvMemoryData* table = ProcessTable();
    if (!table) return;
    if (!hStaticMarker0->Visible() || !hLineMarker0->Visible()) {
        MessageBox(QStringLiteral("Установите горизонатльные маркеры соответствующие амплитуде сигнала."),
                   QStringLiteral("Внимание"), MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    TField* f = table->FindField(field);
    if (f && !table->IsEmpty() && f->IsNull())
        table->Edit();
    else
        table->Append();
    if (TField* target = table->FindField(field)) target->SetAsFloat(second - first);
    table->Post();
}
