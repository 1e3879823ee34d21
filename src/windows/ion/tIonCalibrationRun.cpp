/*
 * Runs one calibration from opening a sensor table to closing it. Execute makes the dialog and
 * sends the opening queries, whose answers come back through the OnGet methods and fill that
 * dialog; the length answer starts tmGet, which fetches the rows one by one and then starts
 * tmCalibrate for the raw readings. FCalibrate is the shared state: while it is null the answers
 * are ignored. This object is a child of the window and dies with it, so Execute and tmGetTimer
 * test a local QPointer to the window before touching members after a send.
 */
#include "tIonCalibrationRun.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>

#include "Cp1251.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "StringTable.h"
#include "TfmMeasureMDI.h"
#include "Timer.h"
#include "Utils.h"

tIonCalibrationRun::tIonCalibrationRun(TfmMeasureMDI* window) : QObject(window), window_(window) {
    auto timer = [window](const char* name, int interval) {
        auto* t = new TTimer(window, interval, false);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    tmCalibrate = timer("tmCalibrate", 250);
    tmGet = timer("tmGet", 100);
    tmSet = timer("tmSet", 100);
    connect(tmCalibrate, &TTimer::OnTimer, this, [this] { tmCalibrateTimer(); });
    connect(tmGet, &TTimer::OnTimer, this, [this] { tmGetTimer(); });
    connect(tmSet, &TTimer::OnTimer, this, [this] { tmSetTimer(tmSet); });
}

int tIonCalibrationRun::Execute(char table, const QString& openCommand, const tLimitsWritten& written,
                                const QStringList& after) {
    // The dialog must exist before the first command goes out, since the answer handlers return
    // without marking anything handled while FCalibrate is null.
    FCalibrate = new TfmCalibrate(window_, table);
    FCalibrate->UploadTimer = tmSet;
    written_ = written;
    QPointer<TfmMeasureMDI> self(window_);
    int result = QDialog::Rejected;
    {
        // Its destructor runs on each way out of the block, early returns included, and before the
        // queries in after. The timers stop first so that no poll follows CLOSE; a destroyed
        // window has taken the run with it, so run is not touched then.
        struct Finish {
            tIonCalibrationRun* run;
            QPointer<TfmMeasureMDI> w;
            ~Finish() {
                if (!w) return;
                run->tmCalibrate->SetEnabled(false);
                run->tmGet->SetEnabled(false);
                run->tmSet->SetEnabled(false);
                // The run ends whatever the link; a close the sensor does not take needs no box.
                TfmCalibrate::SendQuietly(w, QStringLiteral("CLOSE"), CMD_REPLY_NONE);
                if (!w) return;
                delete run->FCalibrate.data();
                run->FCalibrate = nullptr;
            }
        } finish{this, self};

        window_->SendCommand(openCommand, CMD_REPLY_NONE);
        if (self) window_->SendCommand(QStringLiteral("LENGTH"), CMD_REPLY_BYTE);
        if (self) window_->SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
        if (self) window_->SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
        if (!self || !FCalibrate) return result;
        result = FCalibrate->exec();
        if (!self) return result;
        // OK has normally written the table already; the upload runs at most once.
        if (result == QDialog::Accepted) tmSetTimer(tmSet);
    }
    for (const QString& query : after) {
        if (!self) break;
        // A sensor gone keeps the range shown.
        TfmCalibrate::SendQuietly(window_, query, CMD_REPLY_TEXT);
    }
    return result;
}

void tIonCalibrationRun::OnGetMinValue(const QString& reply, bool& handled) {
    if (!FCalibrate) return;
    FCalibrate->lbeMin->setText(TrimReply(reply));
    handled = true;
}

void tIonCalibrationRun::OnGetMaxValue(const QString& reply, bool& handled) {
    if (!FCalibrate) return;
    FCalibrate->lbeMax->setText(TrimReply(reply));
    handled = true;
}

void tIonCalibrationRun::OnGetLength(const QString& reply, bool& handled) {
    if (!FCalibrate) return;
    // One signed byte; a count above 127 reads as negative and announces no rows.
    const QByteArray byte = cp1251::Encode(reply.left(1));
    const int n = std::max(0, static_cast<int>(static_cast<signed char>(byte.isEmpty() ? 0 : byte[0])));
    // With n = 5 the gauge spans 1 to 6, and tmGetTimer, stopping below the maximum, asks for rows
    // 1 to 5; with n = 0 it asks for none.
    FCalibrate->Gauge->setRange(1, n + 1);
    FCalibrate->Gauge->setValue(1);
    FCalibrate->lbeCount->setText(QString::number(n));
    tmGet->SetEnabled(true);
    handled = false;
}

void tIonCalibrationRun::OnGetRaw(const QString& reply, bool& handled) {
    if (!FCalibrate) return;
    FCalibrate->lbeCurrent->setText(TrimReply(reply));
    handled = true;
}

void tIonCalibrationRun::OnGetPoint(const QString& reply, bool& handled) {
    // A reply that AddReplyRow refuses stays unhandled. After an accepted one pending events run,
    // which can close the dialog, so FCalibrate has to be tested again afterwards.
    if (!FCalibrate || !FCalibrate->AddReplyRow(TrimReply(reply))) return;
    QCoreApplication::processEvents();
    handled = true;
}

void tIonCalibrationRun::tmGetTimer() {
    // Stopped first so that the timer cannot start a second pass through the rows while events are
    // processed between replies.
    tmGet->SetEnabled(false);
    QPointer<TfmMeasureMDI> self(window_);
    for (int i = 1; FCalibrate && i < FCalibrate->Gauge->maximum(); ++i) {
        window_->SendCommand(QStringLiteral("GET ") + QString::number(i), CMD_REPLY_TEXT);
        if (!self) return;
        if (FCalibrate) FCalibrate->Gauge->setValue(FCalibrate->Gauge->value() + 1);
    }
    if (!FCalibrate) return;
    FCalibrate->ShowProgress(false);
    FCalibrate->UpdateButtons();
    // Raw polling starts only once the row loop is over, so its queries do not fall between the
    // GET commands.
    tmCalibrate->SetInterval(250);
    tmCalibrate->SetEnabled(true);
}

void tIonCalibrationRun::tmCalibrateTimer() {
    // A reading that does not come leaves the last one shown; the upload tells a sensor gone.
    TfmCalibrate::SendQuietly(window_, QStringLiteral("RAW"), CMD_REPLY_TEXT);
}

void tIonCalibrationRun::tmSetTimer(TTimer* sender) {
    TfmCalibrate::WriteToSensor(FCalibrate, sender, window_, tmCalibrate, written_);
}
