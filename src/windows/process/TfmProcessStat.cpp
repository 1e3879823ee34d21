// The statistics table of the processing window: the keys of its grid, the handlers that recompute a
// row's formula fields around posts, scrolls and edits, the intermediate list's row values on edits
// and inserts, and the clear command.
//
// A row is recomputed by the record-changed handler of jvdsStat, and only while one is attached. That
// handler refuses while the grid's editing option is set, so an editable grid recomputes only where a
// handler here clears the option for its work (Enter, Ctrl+V); a grid of whole rows keeps every
// formula field that has a value.
#include <QAction>
#include <QSignalBlocker>
#include <QTimer>

#include "ActionList.h"
#include "NumberFormat.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TValueListEditor.h"
#include "TfmProcess.h"
#include "tTableScope.h"

namespace {

using ControlsOff = tTableScope::ControlsOff;

// Clears the grid's editing option for a piece of work and sets it again afterwards, on every path.
class tEditingOff {
public:
    explicit tEditingOff(TDBGridEh* grid) : grid_(grid), was_((grid->Options() & dgeEditing) != 0) {
        if (was_) grid_->SetOptions(grid_->Options() & ~dgeEditing);
    }
    ~tEditingOff() {
        if (was_) grid_->SetOptions(grid_->Options() | dgeEditing);
    }
    tEditingOff(const tEditingOff&) = delete;
    tEditingOff& operator=(const tEditingOff&) = delete;

private:
    TDBGridEh* grid_;
    bool was_;
};

// Takes a handler off for a piece of work and puts it back afterwards, on every path.
template <class Handler>
class tDetached {
public:
    explicit tDetached(Handler& slot) : slot_(slot), saved_(slot) { slot_ = nullptr; }
    ~tDetached() { slot_ = saved_; }
    tDetached(const tDetached&) = delete;
    tDetached& operator=(const tDetached&) = delete;

private:
    Handler& slot_;
    Handler saved_;
};

bool Editing(const TJvMemoryData* t) {
    return t->State() == dsEdit || t->State() == dsInsert;
}

}  // namespace

void TfmProcess::InstallStatistics() {
    jvmdStat->BeforePost = [this](TJvMemoryData*) { jvmdStatBeforePost(); };
    jvmdStat->BeforeScroll = [this](TJvMemoryData*) { jvmdStatBeforeScroll(); };
    jvmdStat->BeforeEdit = [this](TJvMemoryData*) { jvmdStatBeforeEdit(); };
    jvmdStat->BeforeInsert = [this](TJvMemoryData*) { jvmdStatBeforeInsert(); };
    jvdsStat->OnDataSetChanged = [this](TJvDataSource* sender) { jvdsStatDataSetChanged(sender); };
    dbgeStat->OnKeyPress = [this](TDBGridEh*, QChar& key) { dbgeStatKeyPress(key); };
    dbgeStat->OnKeyUp = [this](TDBGridEh* sender, int key, TShiftState shift) {
        dbgeStatKeyUp(sender, key, shift);
    };
    QAction* clear = acStatClearTable;
    clear->setStatusTip(QStringLiteral("Очистить таблицу статистики"));
    clear->setToolTip(clear->statusTip());
    alMain->SetExecute(clear, [this](QAction*) { acStatClearTableExecute(); });
    alMain->SetUpdate(clear, [this](QAction* a) { acStatClearTableUpdate(a); });
}

void TfmProcess::RecalcStatRow() {
    // The handler takes itself off while it writes: it runs from a copy.
    if (const auto handler = jvdsStat->OnRecordChanged) handler(jvdsStat, nullptr);
}

void TfmProcess::RepostStatRow() {
    jvmdStat->Edit();
    RecalcStatRow();
    jvmdStat->Post();
}

void TfmProcess::RecalcStatRecord() {
    if (jvdsStat->State() == dsEdit && jvmdStat->State() == dsEdit)
        RecalcStatRow();
    else
        RepostStatRow();
}

void TfmProcess::dbgeStatKeyPress(QChar& key) {
    if (key == u'.' || key == u',') {
        key = DecimalSeparator();
        return;
    }
    if (key != u'\r' && key != u'\n') return;
    if (dbgeStat->EditorMode()) {
        // The open cell editor hands its text to the record once this key has been delivered.
        QTimer::singleShot(0, this, [this] { dbgeStatEnter(); });
        return;
    }
    dbgeStatEnter();
}

void TfmProcess::dbgeStatEnter() {
    if (!jvmdStat->Active()) return;
    const tEditingOff off(dbgeStat);
    if (Editing(jvmdStat)) {
        RecalcStatRow();
        jvmdStat->Post();
        return;
    }
    // Enter on an empty table adds no empty row.
    if (jvmdStat->IsEmpty()) return;
    RepostStatRow();
}

void TfmProcess::dbgeStatKeyUp(TDBGridEh* sender, int key, Qt::KeyboardModifiers shift) {
    if (key != Qt::Key_V || !(shift & Qt::ControlModifier) || sender != dbgeStat) return;
    const tEditingOff off(dbgeStat);
    if (!jvdsStat->OnRecordChanged || !jvmdStat->Active() || jvmdStat->IsEmpty()) return;
    RepostStatRow();
}

void TfmProcess::jvmdStatBeforePost() {
    if (loaded_) RecalcStatRow();
}

void TfmProcess::jvmdStatBeforeScroll() {
    if (!loaded_ || !jvdsStat->OnRecordChanged || jvmdStat->RecordCount() == 0) return;
    const tDetached<TDataSetNotifyEvent> scroll(jvmdStat->BeforeScroll);
    RecalcStatRecord();
}

void TfmProcess::jvdsStatDataSetChanged(TJvDataSource* sender) {
    if (!sender || !loaded_ || !jvdsStat->OnRecordChanged || jvmdStat->RecordCount() == 0) return;
    // A record being inserted is still being filled by its writer: posting it here would end the write.
    if (jvmdStat->State() == dsInsert) return;
    const tDetached<std::function<void(TJvDataSource*)>> changed(jvdsStat->OnDataSetChanged);
    RecalcStatRecord();
}

void TfmProcess::jvmdStatBeforeEdit() {
    if (!loaded_ || !jvdsStat->OnRecordChanged || jvmdStat->RecordCount() == 0) return;
    const tDetached<TDataSetNotifyEvent> scroll(jvmdStat->BeforeScroll);
    const tDetached<TDataSetNotifyEvent> edit(jvmdStat->BeforeEdit);
    UpdateRowFunctions(jvmdStat, true);
}

void TfmProcess::jvmdStatBeforeInsert() {
    if (!loaded_) return;
    // A new statistics row starts from an empty intermediate list, whoever fills the list.
    {
        const QSignalBlocker block(vleTemp);
        vleTemp->setRowCount(0);
    }
    UpdateRowFunctions(jvmdStat, false);
}

void TfmProcess::acStatClearTableUpdate(QAction* sender) {
    sender->setEnabled(jvmdStat->RecordCount() > 0);
}

void TfmProcess::acStatClearTableExecute() {
    // The statistics are thrown away for good, as the table's records are: only after both questions.
    if (!jvmdStat->Active() || jvmdStat->RecordCount() == 0 || !AskClearTable()) return;
    const ControlsOff off(jvmdStat);
    jvmdStat->First();
    while (jvmdStat->RecordCount() > 0) jvmdStat->Delete();
}
