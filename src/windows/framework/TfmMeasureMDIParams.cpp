// The sensor window's hidden service dialogs of device parameters: the configurator on the fixed keys
// and on the sensor's own parameter list.
#include <QAction>
#include <QThread>
#include <memory>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "TValueListEditor.h"
#include "TfmCorrector.h"
#include "TfmMeasureMDI.h"

namespace {

// The keys the configurator asks every sensor for, in this order; a sensor answers those it has.
const char* const kFixedKeys[] = {
    "ID",           "GAIN_ST1",      "GAIN_ST2",     "OUT_OFFSET",  "NOISE",        "MATERIAL",
    "CALIBR",       "CORRECTOR_1",   "CORRECTOR_2",  "CORRECTOR_5", "CORRECTOR_10", "CORRECTOR_20",
    "CORRECTOR_50", "CORRECTOR_100", "PRECISION",    "FILTER",      "LIMIT",        "HALL",
    "STEPS",        "SPEED",         "SECTORS",      "MAXIMUM",     "ZERO",         "SLOPE",
    "SRC_ID",       "SRC_CH",        "RECV_PACKETS", "LOST_PACKETS"};

const QString kUnanswered = QStringLiteral("?");

QStringList Keys(const TValueListEditor* list) {
    QStringList keys;
    for (int r = 0; r < list->rowCount(); ++r) keys << list->Key(r);
    return keys;
}

void DropUnanswered(TValueListEditor* list) {
    for (int r = list->rowCount() - 1; r >= 0; --r)
        if (list->item(r, 1) && list->item(r, 1)->text() == kUnanswered) list->removeRow(r);
}

}  // namespace

std::function<void(int ms)> TfmMeasureMDI::ParamWriteSleep = [](int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
};

void TfmMeasureMDI::CreateParameterActions() {
    alTools->SetExecute(acCorrector, [this](QAction*) { acCorrectorExecute(); });
    alTools->SetExecute(acParams, [this](QAction*) { acParamsExecute(); });
}

void TfmMeasureMDI::RunCorrector(bool pauseAfterEach) {
    DropUnanswered(FCorrector->vleData);
    if (FCorrector->exec() != QDialog::Accepted) return;
    const TValueListEditor* list = FCorrector->vleData;
    std::vector<QString> rows;
    for (int r = 0; r < list->rowCount(); ++r)
        rows.push_back(list->Key(r) + u'=' + (list->item(r, 1) ? list->item(r, 1)->text() : QString()));
    for (const QString& row : rows) {
        SendCommand(row, CMD_REPLY_NONE);
        if (pauseAfterEach && ParamWriteSleep) ParamWriteSleep(200);
    }
}

void TfmMeasureMDI::acCorrectorExecute() {
    // The dialog lives only while it runs; the replies and the suppressed error boxes depend on it.
    std::unique_ptr<TfmCorrector> dialog(new TfmCorrector(this));
    FCorrector = dialog.get();
    FCorrector->vleData->setRowCount(0);
    for (const char* key : kFixedKeys) FCorrector->vleData->SetValue(QString::fromLatin1(key), kUnanswered);
    for (const QString& key : Keys(FCorrector->vleData))
        SendCommand(key + QStringLiteral("=?"), CMD_REPLY_TEXT);
    RunCorrector(false);
    FCorrector = nullptr;
}

void TfmMeasureMDI::acParamsExecute() {
    std::unique_ptr<TfmCorrector> dialog(new TfmCorrector(this));
    FCorrector = dialog.get();
    FCorrector->vleData->setRowCount(0);
    SendCommand(QStringLiteral("PARAM_COUNT"), CMD_REPLY_TEXT);
    // The count's handler has asked each parameter's name and added its row.
    for (const QString& name : Keys(FCorrector->vleData))
        SendCommand(name + QStringLiteral("=?"), CMD_REPLY_VARIABLE);
    RunCorrector(true);
    FCorrector = nullptr;
}
