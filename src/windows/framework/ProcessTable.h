#pragma once
// How the sensor windows and the measurement start and stop reach the processing window's table: the
// main window installs the processing window's site once that window exists; without one (no
// experiment, no processing window) there is no table and the windows find no columns.
#include <QList>
#include <QString>
#include <functional>

#include "TJvMemoryData.h"

class TDBGridEh;

// The part of the processing window that measuring touches: its table and grid, the table's mode, its
// clear action, its after-post/after-delete handler and its action update.
class tProcessTableSite {
public:
    virtual ~tProcessTableSite() = default;
    // The table (one floating-point field per scenario column); never null while the site lives.
    virtual TJvMemoryData* Table() = 0;
    // The grid showing the table, or null.
    virtual TDBGridEh* Grid() = 0;
    // The table mode: 0 "EDIT", 1 "APPEND", 2 "REWRITE", 3 "REWRITE_APPEND", 4 "REWRITE_MULTI".
    virtual int Mode() = 0;
    // Empties the table as its clear action does, without a question: the caller has asked already
    // (AskClearTable) or clears for a writer that replaces the records. Nothing happens while the
    // table holds no record.
    virtual void ClearTable() = 0;
    // The window's own after-post and after-delete handler (recomputes formulas, footers, charts).
    virtual TDataSetNotifyEvent AfterPostDelete() = 0;
    // Runs the update handler of every action of the processing window.
    virtual void UpdateActions() = 0;
    // How many pages the processing window shows (an experiment may hide them all).
    virtual int VisibleTabCount() = 0;
    // Shows the processing window with its table page in front.
    virtual void ShowTable() = 0;
    // Cleared while a writer fills the table in a batch, set again afterwards.
    virtual void SetRecalcEnabled(bool) {}
    // Whether the table's current record holds a value that was put in (measured, typed, a picture),
    // not only its number and what the table computes from the other columns; false without a
    // record: any field other than a counter (AUTOINC) or a computed column that is not empty.
    bool RecordHoldsValues();
    // Whether the table computes the column of that name from the others; none does here.
    virtual bool IsComputedField(const QString&) { return false; }
};

// Writes a batch into the processing table: the table's controls disabled, its after-post handler
// off both events and the site's recalculation flag cleared while write() runs; then the table returns
// to the record that was current before (when it is still there), the handler goes back on both
// events, the flag is set, the handler runs once for the whole batch (when one was taken off: a batch
// inside another batch finds none; a paced handler, PacedAfterPost, decides when its work runs) and
// the controls are enabled. The restoring
// runs also when write() raises, and the error then goes on. site may be null.
void ProcessBatchWrite(TJvMemoryData* table, tProcessTableSite* site, const std::function<void()>& write);

// While a measurement adds its values, the table's after-post work (footers, answer checks, charts; the
// processing window's reads the records written since its last run) runs at a person's pace rather
// than after every write: the handler returned runs
// handler at once when at least intervalMs have passed since it last ran, else once when they have
// (a single-shot timer takes every write that came meanwhile together); a write while the work is
// under way or while a record is being edited waits for the next turn. A run of the work that takes
// longer than a tenth of the interval (one that reads a table of a million records) lengthens the wait
// after it to
// kPacedShare times its own length, so that the work takes at most a tenth of the time. Put on the table's after-post
// and after-delete events for the run, it is dropped by putting handler back on them: its timer goes
// with the last copy of it.
constexpr int kPacedRecomputeMs = 1000;
constexpr int kPacedShare = 10;
TDataSetNotifyEvent PacedAfterPost(TJvMemoryData* table, TDataSetNotifyEvent handler,
                                   int intervalMs = kPacedRecomputeMs);
// Runs at once the after-post work a paced handler of that table holds back (none: nothing), so that
// what is read next (an export) holds every record written so far.
void RunHeldBackAfterPost(TJvMemoryData* table);

// The two questions before accumulated data are thrown away for good: "Очистить таблицу накопленных
// данных?", and on Yes the warning that the data are lost for good; true when both are answered Yes.
// Asked by the start of a measurement and by every clear command a person gives.
bool AskClearTable();

// A device's period is a whole number of microseconds: no finer step between times is a measured one.
constexpr double kFinestTimeStep = 1e-6;
// The display format of a time column whose neighbouring times lie step apart (in the column's unit):
// a plain fixed-point format ("0.00", "#0.0#", "0") with fewer decimals than that step needs to tell
// two neighbours apart gets the decimals it needs (a step of 0.001 three, of 0.0025 three too), as
// many as six; any other format (empty, scientific, with sections or text), one with decimals enough,
// and a step that is no number from kFinestTimeStep on keep the format as it is.
QString TimeFormatFor(const QString& format, double step);
// Gives each of the time fields the format TimeFormatFor makes of its own.
void KeepTimeSteps(const QList<TField*>& fields, double step);

using tProcessTableProvider = std::function<tProcessTableSite*()>;

void SetProcessTableProvider(tProcessTableProvider provider);
// The processing window's site of the running main window, or null.
tProcessTableSite* ProcessTableSite();
// The processing table of the running main window, or null.
TJvMemoryData* ProcessTable();
