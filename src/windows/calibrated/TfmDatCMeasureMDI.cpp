/*
 * Talks to a sensor that keeps calibration tables: requests go out through SendCommand or
 * SendInOrder, and the replies come back to handlers, which update the controls and the shared
 * state. FCalibrate decides where a reply goes: while it points to a dialog, range, length, rows
 * and raw readings belong to that dialog; otherwise a range sets the plot's Y axis. A LENGTH reply
 * starts tmGet, which asks for the rows one by one and then starts tmCalibrate's RAW polling.
 * Loading a table into the program and editing one share this path, and both end with CLOSE.
 */
#include "TfmDatCMeasureMDI.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "ActionList.h"
#include "Cp1251.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "LogFile.h"
#include "Sleeper.h"
#include "StringList.h"
#include "StringTable.h"
#include "TfmCalibrate.h"
#include "Timer.h"
#include "Utils.h"
#include "tActionsSuspended.h"

int TfmDatCMeasureMDI::TableWaitMs = 10000;

namespace {

// Pumps messages until done() holds or the time is up; false when the time ran out.
template <class Done>
bool PumpUntil(Done done, int boundMs) {
    QElapsedTimer waited;
    waited.start();
    QTimer wake;  // wakes the wait so the bound is looked at
    wake.start(20);
    // done() is tested before the clock, so a condition that already holds succeeds even with a
    // bound of 0.
    while (!done()) {
        if (waited.elapsed() >= boundMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace

TfmDatCMeasureMDI::TfmDatCMeasureMDI(QWidget* owner) : TfmDatMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmDatCMeasureMDI"));
    CreateComponents();
    RegisterHandlers();
    // Has to follow CreateComponents(), because cbInterpol is null until then.
    LockWhileMeasuring({cbInterpol});
}

TfmDatCMeasureMDI::~TfmDatCMeasureMDI() {
    // The dialog LoadTable makes has no parent to delete it. If the dialog is already gone, the
    // QPointer reads null and the delete does nothing.
    delete FCalibrate.data();
}

void TfmDatCMeasureMDI::CreateComponents() {
    // Both casts are unchecked: cbMDI must have a vertical layout whose first item is a horizontal
    // one.
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());

    alCalibrate = new TActionList(this);
    alCalibrate->setObjectName(QStringLiteral("alCalibrate"));
    auto add = [this](const char* name, const QString& caption, const QString& hint) {
        QAction* a = alCalibrate->Add(QString::fromLatin1(name), caption);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        return a;
    };
    acCalibrateTable = add("acCalibrateTable", QStringLiteral("&Калибровка..."),
                           QStringLiteral("Изменение калибровочной таблицы"));
    acTableBase = add("acTableBase", QStringLiteral("&Базовая калибровка"),
                      QStringLiteral("Использовать базовую калибровочную таблицу"));
    acTableUser = add("acTableUser", QStringLiteral("&Пользовательская калибровка"),
                      QStringLiteral("Использовать пользовательскую калибровочную таблицу"));
    acTableBase->setCheckable(true);
    acTableUser->setCheckable(true);
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    group->addAction(acTableBase);
    group->addAction(acTableUser);
    // Matches the initial FTable, 'B', until the sensor's TABLE reply says otherwise.
    acTableBase->setChecked(true);
    alCalibrate->SetExecute(acCalibrateTable, [this](QAction*) { acCalibrateTableExecute(); });
    alCalibrate->SetExecute(acTableBase, [this](QAction*) { acTableBaseExecute(); });
    alCalibrate->SetExecute(acTableUser, [this](QAction*) { acTableUserExecute(); });

    tlbCalibrate = new QToolBar(cbMDI);
    tlbCalibrate->setObjectName(QStringLiteral("tlbCalibrate"));
    auto button = [this](QAction* a, const char* name) {
        tlbCalibrate->addAction(a);
        if (QWidget* w = tlbCalibrate->widgetForAction(a)) w->setObjectName(QString::fromLatin1(name));
    };
    button(acCalibrateTable, "tbCalibrateTable");
    tlbCalibrate->addSeparator();
    button(acTableBase, "tbTableBase");
    button(acTableUser, "tbTableUser");

    cbInterpol = new QComboBox(cbMDI);
    cbInterpol->setObjectName(QStringLiteral("cbInterpol"));
    // The order is fixed by the index: cbInterpolChange sends L, S and A for 0, 1 and 2, and 3 is
    // kTableMode.
    cbInterpol->addItems({LoadStr(5300), LoadStr(5301), LoadStr(5302), LoadStr(5303)});
    cbInterpol->setCurrentIndex(0);
    // The user's choice only; the window's own index changes run no handler.
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });

    // After the averaging count, before the row's free space.
    const int at = firstRow->count() - 1;
    // In a row of 5 items, at is 4: the tool bar takes 4, the combo box 5, and the free space
    // moves to 6, still last.
    firstRow->insertWidget(at, tlbCalibrate);
    firstRow->insertWidget(at + 1, cbInterpol);

    tmCalibrate = new TTimer(this, 250, false);
    tmCalibrate->setObjectName(QStringLiteral("tmCalibrate"));
    tmGet = new TTimer(this, 100, false);
    tmGet->setObjectName(QStringLiteral("tmGet"));
    tmSet = new TTimer(this, 100, false);
    tmSet->setObjectName(QStringLiteral("tmSet"));
    connect(tmCalibrate, &TTimer::OnTimer, this, [this] { tmCalibrateTimer(); });
    connect(tmGet, &TTimer::OnTimer, this, [this] { tmGetTimer(); });
    connect(tmSet, &TTimer::OnTimer, this, [this] { tmSetTimer(tmSet); });
}

void TfmDatCMeasureMDI::RegisterHandlers() {
    using W = TfmDatCMeasureMDI;
    AddRequestHandler(QStringLiteral("MIN_VALUE=?"), &W::OnGetMinValue);
    AddRequestHandler(QStringLiteral("MAX_VALUE=?"), &W::OnGetMaxValue);
    AddRequestHandler(QStringLiteral("ADC_REF"), &W::OnGetAdcRef);
    AddRequestHandler(QStringLiteral("ADC_DROP"), &W::OnGetAdcDrop);
    AddRequestHandler(QStringLiteral("LENGTH"), &W::OnGetLength);
    AddRequestHandler(QStringLiteral("RAW"), &W::OnGetRaw);
    AddRequestHandler(QStringLiteral("TABLE=?"), &W::OnGetTable);
    AddRequestHandler(QStringLiteral("CAPTION=?"), &TfmMeasureMDI::OnGetCaption);
    AddRequestHandler(QStringLiteral("UNITS=?"), &TfmMeasureMDI::OnGetUnits);
    AddCommandHandler(QStringLiteral("GET"), &W::OnGetPoint);
    AddCommandHandler(QStringLiteral("MODE"), &W::OnSetMode);
    AddCommandHandler(QStringLiteral("TABLE"), &W::OnSetTable);
}

// ---- reply handlers ----

void TfmDatCMeasureMDI::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    // With a dialog open the text is only stored in its label, and LoadTable later parses it into
    // FCalMin. Without one, the lower limit of the axis changes and the upper one is kept.
    if (FCalibrate) {
        FCalibrate->lbeMin->setText(TrimReply(reply));
    } else {
        SetYLimits(StrToFloatAnySep(TrimReply(reply)), FMaxY);
    }
    handled = true;
}

void TfmDatCMeasureMDI::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    if (FCalibrate) {
        FCalibrate->lbeMax->setText(TrimReply(reply));
    } else {
        SetYLimits(FMinY, StrToFloatAnySep(TrimReply(reply)));
    }
    handled = true;
}

void TfmDatCMeasureMDI::OnGetAdcRef(const QString& request, const QString& reply, bool& handled) {
    StoreNumber(QStringLiteral("TfmDatCMeasureMDI::OnGetAdcRef"), request, reply, FAdcRef);
    handled = true;
}

void TfmDatCMeasureMDI::OnGetAdcDrop(const QString& request, const QString& reply, bool& handled) {
    StoreNumber(QStringLiteral("TfmDatCMeasureMDI::OnGetAdcDrop"), request, reply, FAdcDrop);
    handled = true;
}

void TfmDatCMeasureMDI::OnGetLength(const QString&, const QString& reply, bool& handled) {
    if (!FCalibrate || reply.isEmpty()) return;
    // One signed byte; a count above 127 reads as negative and announces no rows.
    const QByteArray byte = cp1251::Encode(reply.left(1));
    // The reply's character is turned back into its cp1251 byte before it is read as a number:
    // byte 20 gives 20 rows, byte 200 reads as -56 and gives 0, and an empty encoding also gives
    // 0.
    const int n = std::max(0, static_cast<int>(static_cast<signed char>(byte.isEmpty() ? 0 : byte[0])));
    points_ = n;
    // The range ends at n + 1 because the gauge starts at 1 and tmGetTimer advances it once per
    // row: 20 rows take it from 1 to 21.
    FCalibrate->Gauge->setRange(1, n + 1);
    FCalibrate->Gauge->setValue(1);
    FCalibrate->lbeCount->setText(QString::number(n));
    // The rows are requested from the timer, not from inside this reply handler. With 0 rows the
    // timer still runs, so that the reading is brought to its end.
    tmGet->SetEnabled(true);
    handled = false;
}

void TfmDatCMeasureMDI::OnGetRaw(const QString&, const QString& reply, bool& handled) {
    if (!FCalibrate) return;
    FCalibrate->lbeCurrent->setText(TrimReply(reply));
    handled = true;
}

void TfmDatCMeasureMDI::OnGetTable(const QString&, const QString& reply, bool& handled) {
    if (reply.size() == 1) {
        FTable = static_cast<char>(reply.at(0).unicode());
        if (FTable == 'U') acTableUser->setChecked(true);
        if (FTable == 'B') acTableBase->setChecked(true);
        tlbCalibrate->show();
        tlbCalibrate->setEnabled(true);
        handled = true;
    } else if (reply.size() == 39 && reply.startsWith(QStringLiteral("CONNECT: Error #18(005)"))) {
        // The sensor keeps no tables.
        tlbCalibrate->hide();
        tlbCalibrate->setEnabled(false);
        if (GetModelCode() == QStringLiteral("Q940")) {
            cbInterpol->setEnabled(false);
            cbInterpol->hide();
        } else if (cbInterpol->count() == 4) {
            // The index is saved first because removing the current item makes the combo box
            // choose another by itself. A saved 3 no longer fits the three remaining items and
            // becomes -1, no choice; 0 to 2 stay. The count test keeps a repeated reply from
            // removing a second item.
            const int index = cbInterpol->currentIndex();
            cbInterpol->removeItem(kTableMode);
            cbInterpol->setCurrentIndex(index < cbInterpol->count() ? index : -1);
        }
        handled = true;
    }
}

void TfmDatCMeasureMDI::OnGetPoint(const QString&, const QString& reply, bool& handled) {
    // A reply that gives no table row leaves handled as the caller set it. After an accepted row,
    // pending events run, so the gauge can repaint between rows.
    if (!FCalibrate || !FCalibrate->AddReplyRow(TrimReply(reply))) return;
    QCoreApplication::processEvents();
    handled = true;
}

void TfmDatCMeasureMDI::ShowInterpolation(const QString& reply) {
    // A reply that is not exactly one character leaves the choice alone, so an empty reply to the
    // MODE=A that LoadTable sends does not move the combo box off the table mode.
    if (reply.size() == 1) {
        switch (reply.at(0).unicode()) {
            case 'A':
                cbInterpol->setCurrentIndex(2);
                break;
            case 'L':
                cbInterpol->setCurrentIndex(0);
                break;
            case 'S':
                cbInterpol->setCurrentIndex(1);
                break;
            default:
                break;
        }
    }
}

void TfmDatCMeasureMDI::OnSetMode(const QString&, const QString& reply, bool& handled) {
    ShowInterpolation(reply);
    // The sensor describes itself anew in each mode.
    if (!SendInOrder({{"CAPTION=?", CMD_REPLY_TEXT},
                      {"UNITS=?", CMD_REPLY_TEXT},
                      {"MIN_VALUE=?", CMD_REPLY_TEXT},
                      {"MAX_VALUE=?", CMD_REPLY_TEXT},
                      {"MIN_FREQ=?", CMD_REPLY_TEXT},
                      {"MAX_FREQ=?", CMD_REPLY_TEXT},
                      {"FREQ=?", CMD_REPLY_TEXT}}))
        return;
    handled = true;
}

void TfmDatCMeasureMDI::OnSetTable(const QString& request, const QString&, bool& handled) {
    // In "TABLE=U" the letter stands at index 6, just after the equals sign; a shorter request
    // gives no table letter.
    FTable = request.size() > 6 ? static_cast<char>(request.at(6).unicode()) : '\0';
    if (FTable == 'U') acTableUser->setChecked(true);
    if (FTable == 'B') acTableBase->setChecked(true);
    handled = true;
}

// ---- table choice and interpolation ----

void TfmDatCMeasureMDI::acTableUserExecute() {
    acTableUser->setChecked(true);
    FTable = 'U';
    SendCommand(QStringLiteral("TABLE=U"), CMD_REPLY_NONE);
    // Each table has its own range, so the limits are asked for again after the switch.
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
}

void TfmDatCMeasureMDI::acTableBaseExecute() {
    acTableBase->setChecked(true);
    FTable = 'B';
    SendCommand(QStringLiteral("TABLE=B"), CMD_REPLY_NONE);
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
}

void TfmDatCMeasureMDI::cbInterpolChange() {
    switch (cbInterpol->currentIndex()) {
        case 0:
            SendCommand(QStringLiteral("MODE=L"), CMD_REPLY_NONE);
            break;
        case 1:
            SendCommand(QStringLiteral("MODE=S"), CMD_REPLY_NONE);
            break;
        case 2:
            SendCommand(QStringLiteral("MODE=A"), CMD_REPLY_NONE);
            break;
        case kTableMode:
            LoadTable();
            break;
        default:
            break;
    }
}

// Fills FCalibration from the active table. A hidden dialog collects the replies, PumpUntil keeps
// events running while tmGetTimer fetches the rows, and the collected text is then converted to
// ADC codes and quantities. Events run on the way, so the window may be closed meanwhile; self
// detects that.
void TfmDatCMeasureMDI::LoadTable() {
    QPointer<TfmDatCMeasureMDI> self(this);
    SendCommand(QStringLiteral("MODE=A"), CMD_REPLY_NONE);
    if (!self) return;
    // Owned by nobody and never shown: it only collects the rows.
    FCalibrate = new TfmCalibrate(nullptr, FTable);
    // The actions stay held from here until the closing exchange below has ended, on every way out;
    // the guard is made first, so it goes last.
    const tActionsSuspended suspended(Tag);
    // Runs on a normal return and on an exception alike. FCalibrate is cleared before CLOSE, so
    // replies from then on no longer count as the dialog's.
    struct Finish {
        QPointer<TfmDatCMeasureMDI> w;
        QPointer<TfmCalibrate> dialog;
        ~Finish() {
            // A window closed while the rows came in has nothing left to close or draw.
            delete dialog.data();
            if (!w) return;
            w->tmCalibrate->SetEnabled(false);
            w->tmGet->SetEnabled(false);
            w->FCalibrate = nullptr;
            w->SendCommand(QStringLiteral("CLOSE"), CMD_REPLY_NONE);
            if (!w) return;
            w->SetYLimits(w->FCalMin, w->FCalMax);
            DeviceSleep(1000);
        }
    } finish{self, FCalibrate};

    // A load that fails leaves no table rather than the one before.
    FCalibration.clear();
    points_ = 0;
    // The reference and the full-scale count are asked for before the rows are converted, since
    // the voltage factor below is their quotient.
    SendCommand(QStringLiteral("ADC_REF"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("ADC_DROP"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("OPEN ") + QChar(FTable), CMD_REPLY_NONE);
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
    // Sent last because its reply sets off the row requests.
    SendCommand(QStringLiteral("LENGTH"), CMD_REPLY_BYTE);

    // The wait also ends when the window or the dialog disappears, so success here does not yet
    // mean that a table was read; the test after it tells the cases apart.
    if (!PumpUntil([&self] { return !self || !self->FCalibrate || !self->FCalibrate->Reading(); },
                   TableWaitMs))
        throw Exception(LoadStr(6367));
    if (!self || !FCalibrate) return;

    FCalMin = StrToFloatAnySep(FCalibrate->lbeMin->text().trimmed());
    FCalMax = StrToFloatAnySep(FCalibrate->lbeMax->text().trimmed());
    // A tenth of the range by default: 0 to 50 gives 5. InitExperiment may replace it with a
    // stored value afterwards.
    FDeflection = (FCalMax - FCalMin) * 0.1;
    // Raw values are either codes already, with factor 1, or voltages. With 4096 counts and a 3.3
    // V reference, 1.65 V becomes code 2048.
    const double f = FDateHasDots ? 1.0 : FAdcDrop / FAdcRef;
    for (const QString& row : FCalibrate->Rows()) {
        const auto [raw, quantity] = TfmCalibrate::SplitRow(row);
        const int code = RoundToInt(StrToFloatAnySep(raw.trimmed()) * f);
        const double value = StrToFloatAnySep(quantity.trimmed());
        FCalibration.emplace(code, value);  // of two rows with one code the first stays
    }
}

// ---- editing ----

void TfmDatCMeasureMDI::acCalibrateTableExecute() {
    const int answer = MessageBox(LoadStr(6344), LoadStr(20001),
                                  MB_YESNOCANCEL | MB_ICONQUESTION | MB_LAB_STYLE);
    // Any other answer leaves FTable and the sensor untouched.
    if (answer != IDYES && answer != IDNO) return;
    FTable = answer == IDYES ? 'U' : 'B';
    FCalibrate = new TfmCalibrate(this, FTable);
    FCalibrate->UploadTimer = tmSet;
    // A raw value is the ADC code itself, a whole number below the full-scale count, or its voltage,
    // from 0 to the reference.
    if (FDateHasDots)
        FCalibrate->SetRawRange(0, FAdcDrop - 1, true);
    else
        FCalibrate->SetRawRange(0, FAdcRef);
    QPointer<TfmDatCMeasureMDI> self(this);
    // Closes the table on every way out once the dialog exists, including an exception from the
    // requests below. The dialog is deleted only after CLOSE has been sent, and not at all here if
    // the window, its parent, has gone.
    struct Finish {
        QPointer<TfmDatCMeasureMDI> w;
        ~Finish() {
            if (!w) return;
            // The run ends whatever the link; a close the sensor does not take needs no box.
            TfmCalibrate::SendQuietly(w, QStringLiteral("CLOSE"), CMD_REPLY_NONE);
            if (!w) return;
            delete w->FCalibrate.data();
            w->FCalibrate = nullptr;
        }
    } finish{self};

    SendCommand(QStringLiteral("OPEN ") + QChar(FTable), CMD_REPLY_NONE);
    SendCommand(QStringLiteral("LENGTH"), CMD_REPLY_BYTE);
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
    if (!self || !FCalibrate) return;
    const int result = FCalibrate->exec();
    if (!self) return;
    // Calls the upload directly instead of waiting for the next tick, because the dialog is
    // deleted when this method ends. It does nothing unless tmSet is still enabled.
    if (result == QDialog::Accepted) tmSetTimer(tmSet);
    tmCalibrate->SetEnabled(false);
}

void TfmDatCMeasureMDI::tmGetTimer() {
    // Switched off first so that the timer works as a single shot; otherwise another tick could
    // start the loop again while SendCommand is at work.
    tmGet->SetEnabled(false);
    QPointer<TfmDatCMeasureMDI> self(this);
    for (int i = 1; i <= points_; ++i) {
        // Checked on every pass, since the window or the dialog can vanish during an exchange.
        // Rows are numbered from 1 in the GET command.
        if (!self || !FCalibrate) return;
        SendCommand(QStringLiteral("GET ") + QString::number(i), CMD_REPLY_TEXT);
        if (self && FCalibrate) FCalibrate->Gauge->setValue(FCalibrate->Gauge->value() + 1);
    }
    if (!self || !FCalibrate) return;
    FCalibrate->ShowProgress(false);
    FCalibrate->UpdateButtons();
    tmCalibrate->SetInterval(250);
    // Polling starts only after the last row, which keeps RAW requests out of the row sequence.
    tmCalibrate->SetEnabled(true);
}

void TfmDatCMeasureMDI::tmCalibrateTimer() {
    // A reading that does not come leaves the last one shown; the upload tells a sensor gone.
    TfmCalibrate::SendQuietly(this, QStringLiteral("RAW"), CMD_REPLY_TEXT);
}

void TfmDatCMeasureMDI::tmSetTimer(TTimer* sender) {
    TfmCalibrate::WriteToSensor(FCalibrate, sender, this, tmCalibrate, [this](double min, double max) {
        // In raw ADC mode the plot shows codes, so the table's range of quantities must not become
        // its Y limits.
        if (cbInterpol->currentIndex() != kRawAdcMode) SetYLimits(min, max);
    });
}

// ---- start-up, experiment, measuring ----

void TfmDatCMeasureMDI::Init() {
    LogLine(QStringLiteral("TfmDatCMeasureMDI::Init Start"));
    TfmDatMeasureMDI::Init();
    // The TABLE reply comes last and settles whether the table buttons and the table mode are
    // offered at all.
    SendInOrder({{"ADC_REF", CMD_REPLY_TEXT},
                 {"ADC_DROP", CMD_REPLY_TEXT},
                 {"MODE=?", CMD_REPLY_BYTE},
                 {"TABLE=?", CMD_REPLY_BYTE}});
    LogLine(QStringLiteral("TfmDatCMeasureMDI::Init Stop"));
}

void TfmDatCMeasureMDI::InitExperiment(const tMySensor& sensor) {
    LogLine(QStringLiteral("TfmDatCMeasureMDI::InitExperiment Start"));
    int mode = StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Mode")), 0);
    if (mode < 0 || mode > 4) mode = 0;
    // Mode 3 gives -1 when the table mode has been removed, and cbInterpolChange then sends
    // nothing. That method is called explicitly because setting the index does not trigger it.
    cbInterpol->setCurrentIndex(mode < cbInterpol->count() ? mode : -1);
    cbInterpolChange();
    if (cbInterpol->currentIndex() == kTableMode) {
        double v = 0;
        // Read after the table has been loaded, because LoadTable sets FDeflection itself and
        // would overwrite the stored value. Text that is no number keeps the present setting, and
        // a packet count below 1 becomes 1.
        if (TryStrToFloatAnySep(strlist::Value(sensor.Params, QStringLiteral("Deflection")).trimmed(), &v))
            FDeflection = v;
        if (TryStrToFloatAnySep(strlist::Value(sensor.Params, QStringLiteral("Timeout")).trimmed(), &v))
            FTimeout = v;
        const int count = StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("PacketCount")), 0);
        FPacketCount = count > 0 ? count : 1;
    }
    TfmDatMeasureMDI::InitExperiment(sensor);
    LogLine(QStringLiteral("TfmDatCMeasureMDI::InitExperiment Stop"));
}
