/*
 * Gives sensor windows a synchronous readiness question, a whole-number dialogue and a way to
 * place controls on the bar. TakeAnswers must come before Ask, because its handler writes FReady
 * while Ask's send is running.
 */
#include "tReadinessCheck.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "DeviceTypes.h"
#include "Dialogs.h"
#include "StringTable.h"
#include "TfmMeasureMDI.h"
#include "Utils.h"
#include "tTypedNumber.h"

namespace readiness {

void Ask(TfmMeasureMDI* window) {
    // Answers are stored as 1 or 0, so a value still negative after the send means that none came.
    window->FReady = -1;
    window->SendCommand(QStringLiteral("READY=?"), CMD_REPLY_BYTE);
    // Waiting on would never end: nothing else can answer this question.
    if (window->FReady < 0) window->FReady = 0;
}

int FromReply(const QString& reply) {
    return !reply.isEmpty() && reply.at(0) == u'Y' ? 1 : 0;
}

void TakeAnswers(TfmMeasureMDI* window) {
    window->AddRequestHandler(QStringLiteral("READY=?"),
                              [window](const QString&, const QString& reply, bool& handled) {
                                  window->FReady = FromReply(reply);
                                  handled = true;
                              });
}

bool AskInteger(const QString& field, const QString& prompt, int min, int max, QString& text) {
    return tTypedNumber{field, double(min), double(max), 0}.Ask(LoadStr(20005), prompt, text);
}

QHBoxLayout* FirstBarRow(TfmMeasureMDI* window) {
    auto* bar = static_cast<QVBoxLayout*>(window->cbMDI->layout());
    // The casts rely on a vertical layout whose first item is a horizontal one.
    return static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
}

void PlaceOnBar(TfmMeasureMDI* window, QWidget* control) {
    QHBoxLayout* row = FirstBarRow(window);
    // The row's last item stays last: with four items the control goes in at index 3.
    row->insertWidget(row->count() - 1, control);
}

}  // namespace readiness
