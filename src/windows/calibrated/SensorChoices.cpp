/*
 * Turns one-character sensor replies into combo box selections or integers, sends queries and
 * commands through the measuring window, and sets up the value plot. Every reply reader goes
 * through OneChar first, so an empty or longer reply never reaches a box.
 */
#include "SensorChoices.h"

#include <QComboBox>
#include <QPointer>

#include "DeviceTypes.h"
#include "TfmMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tVoltageKind.h"

namespace sensorchoices {

bool OneChar(const QString& reply, QChar* c) {
    // On failure c is left unwritten, so callers test the result before using it.
    if (reply.size() != 1) return false;
    *c = reply.at(0);
    return true;
}

void SelectByLetter(QComboBox* box, const QString& reply, std::initializer_list<std::pair<char, int>> map) {
    QChar c;
    if (!OneChar(reply, &c)) return;
    // The loop doesn't stop at a match: were a letter listed twice, its last index would stand.
    for (const auto& [letter, index] : map)
        if (c == QLatin1Char(letter)) box->setCurrentIndex(index);
}

void SelectByDigit(QComboBox* box, const QString& reply) {
    QChar c;
    if (!OneChar(reply, &c) || !c.isDigit()) return;
    const int i = c.digitValue();
    // With three items, "2" selects the last and "3" gives -1, which clears the selection.
    box->setCurrentIndex(i < box->count() ? i : -1);
}

int OneCharInteger(const QString& reply) {
    QChar c;
    if (!OneChar(reply, &c)) return -1;
    // "7" gives 7, while "A" gives 0 just as "0" does.
    return StrToIntDef(QString(c), 0);
}

void SendVoltageKind(TfmMeasureMDI* w, const QComboBox* box) {
    const QString command = tVoltageKind::Command(box->currentIndex());
    if (!command.isEmpty()) w->SendCommand(command, CMD_REPLY_NONE);
}

void ReadValueRange(TfmMeasureMDI* w) {
    QPointer<TfmMeasureMDI> self(w);
    w->SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    // The window may be destroyed during the first command; self then turns null, whereas w would
    // dangle.
    if (self) w->SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
}

void SetPlainForm(Tsp_XYPlot* plot) {
    plot->LeftAxis()->SetCaption(QStringLiteral("Значение"));
    plot->LeftAxis()->SetTicksCount(11);
    plot->RightAxis()->SetMargin(20);
    plot->TopAxis()->SetMargin(20);
    plot->SetPanShiftKeys(ssCtrl);
    plot->SetZoomShiftKeys(ssAlt);
    plot->SetPan(zpdBoth);
    plot->SetZoom(zpdBoth);
}

void SetYAxis(Tsp_XYPlot* plot, const QString& caption, int ticks, const QString& labels) {
    plot->LeftAxis()->SetCaption(caption);
    // The defaults keep what the axis already has, such as the 11 ticks from SetPlainForm.
    if (ticks > 0) plot->LeftAxis()->SetTicksCount(ticks);
    if (!labels.isEmpty()) plot->LeftAxis()->SetLabelFormat(labels);
}

}  // namespace sensorchoices
