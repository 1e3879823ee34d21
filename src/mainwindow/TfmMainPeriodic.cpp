// Periodic single readings: at a chosen interval every device with checked sensors gives one reading,
// and the table window "Периодические измерения" takes one row of values. The actions that reach
// this stay hidden and disabled in every chapter.
#include <QAction>
#include <QDateTime>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "ActionList.h"
#include "DBGridEhExport.h"
#include "Device.h"
#include "Dialogs.h"
#include "LogFile.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "Timer.h"
#include "tTypedNumber.h"

namespace {

// The table window of the periodic readings.
class PeriodicTable : public QWidget {
public:
    // The Qt::Window flag makes this a separate top-level window even though it has a parent, so
    // the owner still deletes it while the user sees it as its own form.
    explicit PeriodicTable(QWidget* owner) : QWidget(owner, Qt::Window) {
        setObjectName(QStringLiteral("fmBio"));
        setWindowTitle(QStringLiteral("Периодические измерения"));
        setProperty("Tag", -4);
        jvmdTable = new TJvMemoryData(this);
        jvmdTable->setObjectName(QStringLiteral("jvmdTable"));
        auto* source = new TJvDataSource(this);
        // The grid does not touch the table directly: it shows what the data source passes on, so
        // rows posted to jvmdTable appear through this link.
        source->SetDataSet(jvmdTable);
        auto* column = new QVBoxLayout(this);
        dbgeTable = new TDBGridEh(this);
        dbgeTable->setObjectName(QStringLiteral("dbgeTable"));
        dbgeTable->SetDataSource(source);
        column->addWidget(dbgeTable);
        auto* actions = new TActionList(this);
        using P = PeriodicTable;
        static const tActionRow<P> rows[] = {
            {TARVEL_ACTION(P, acExportTable), "Экспорт &таблицы", "", nullptr, &P::ExportTable},
            {TARVEL_ACTION(P, acExportImage), "Экспорт &изображения", "", nullptr, &P::ExportImage},
            {TARVEL_ACTION(P, acDelete), "&Удалить запись...", "", nullptr, &P::DeleteRecord,
             &P::RecordsUpdate},
            {TARVEL_ACTION(P, acClear), "&Очистить...", "", nullptr, &P::ClearTable, &P::RecordsUpdate},
        };
        AddActions(actions, this, rows);
        for (QAction* a : actions->Actions()) addAction(a);
    }
    // The grid has no spreadsheet exporter: the table is saved as its text export.
    void ExportTable() {
        QString fileName;
        if (SaveFileDialog(fileName, QStringLiteral("Экспорт данных"),
                           QStringLiteral("Файлы Microsoft Excel (*.xls);;Все файлы (*.*)"),
                           QStringLiteral("txt")))
            SaveDBGridEhToExportFile(TDBGridEhExportAsText, dbgeTable, fileName, true);
    }
    void ExportImage() { SaveWidgetPicture(dbgeTable); }
    void DeleteRecord() { jvmdTable->Delete(); }
    // Only the records go here; the column definitions are dropped in BuildPeriodicTable. The next
    // reading finds the table empty and rebuilds the columns from the sensors checked by then.
    void ClearTable() {
        jvmdTable->Close();
        jvmdTable->Open();
    }
    // Deleting and clearing are offered while the table holds a record.
    void RecordsUpdate() {
        for (QAction* a : {acDelete, acClear}) a->setEnabled(!jvmdTable->IsEmpty());
    }
    QAction* acExportTable = nullptr;
    QAction* acExportImage = nullptr;
    QAction* acDelete = nullptr;
    QAction* acClear = nullptr;
    TJvMemoryData* jvmdTable = nullptr;
    TDBGridEh* dbgeTable = nullptr;
};

// A QPointer turns null once its widget is destroyed, and the cast of null gives null, so callers
// either test the result or create the window first.
PeriodicTable* Table(const QPointer<QWidget>& w) {
    return dynamic_cast<PeriodicTable*>(w.data());
}

// Nibble-decimal values of a run without channel selection; the last one, when there is one.
bool LastDecimalValue(const QByteArray& run, double* last) {
    QString text;
    bool any = false;
    // Logging does not stop the parse: an unknown symbol is skipped and the digits collected so
    // far are kept.
    auto fail = [](int symbol) {
        LogLine(QStringLiteral("Data parser error: Unknown data symbol (0x%1).")
                    .arg(symbol, 2, 16, QLatin1Char('0')));
    };
    for (char ch : run) {
        const auto b = static_cast<uint8_t>(ch);
        if (b == 0xF4 || b == 0xF6) continue;
        if (b == 0xF7) break;
        // Bytes from F0 up are whole service codes, so they must be caught before the split into
        // nibbles. An F can then reach the nibble loop only as the low half of a byte.
        if (b >= 0xF0) {
            fail(b);
            continue;
        }
        for (const uint8_t nibble : {static_cast<uint8_t>(b >> 4), static_cast<uint8_t>(b & 0x0F)}) {
            if (nibble <= 9)
                text += QChar(u'0' + nibble);
            else if (nibble == 0xA)
                text += u'-';
            else if (nibble == 0xB)
                text += u'.';
            else if (nibble == 0xE)
                text += u'+';
            else if (nibble == 0xC) {
                bool ok = false;
                const double v = text.toDouble(&ok);
                if (ok) {
                    *last = v;
                    any = true;
                }
                text.clear();
            } else {
                fail(nibble);
            }
        }
    }
    return any;
}

}  // namespace

// Lays out the columns for the sensors checked at this moment. Closing the table discards its
// rows, so callers come here only when it is empty; once a row exists, the columns stay fixed.
void TfmMain::BuildPeriodicTable() {
    PeriodicTable* w = Table(PeriodicWindow);
    if (!w) return;
    TJvMemoryData* table = w->jvmdTable;
    table->Close();
    table->ClearFieldDefs();
    table->AddFieldDef(QStringLiteral("Номер"), ftAutoInc);
    table->AddFieldDef(QStringLiteral("Время"), ftDateTime);
    std::vector<std::pair<QString, int>> values;
    for (int r = 0; r < lvSensors->topLevelItemCount(); ++r) {
        if (lvSensors->topLevelItem(r)->checkState(0) != Qt::Checked) continue;
        TfmMeasureMDI* window = nullptr;
        for (TfmMeasureMDI* m : MeasureWindows())
            if (m->Tag == r) window = m;
        tDevice* device = GetDeviceByChannel(r);
        // A sensor gets a column only if it is checked, has a measuring window and belongs to a
        // device.
        if (!window || !device) continue;
        // The search has no upper bound and relies on the device being an element of Devices.
        int index = 0;
        while (Devices[static_cast<size_t>(index)].get() != device) ++index;
        values.emplace_back(window->GetModelCode() + QStringLiteral(" #%1").arg(r), index);
        table->AddFieldDef(values.back().first, ftFloat);
    }
    table->Open();
    // Fields 0 and 1 are the number and the time, so the first sensor is field 2. The tag keeps
    // the device's index in Devices, by which tmOnceTimer finds the column for a reading.
    for (size_t i = 0; i < values.size(); ++i)
        table->Fields(static_cast<int>(i) + 2)->SetTag(values[i].second);
}

void TfmMain::acMeasureOnceExecute() {
    if (!PeriodicWindow) PeriodicWindow = new PeriodicTable(this);
    if (Table(PeriodicWindow)->jvmdTable->IsEmpty()) BuildPeriodicTable();
    PeriodicWindow->show();
}

void TfmMain::acMeasureOnceTimeoutExecute() {
    // The timer stops before the dialogs open, so no reading starts while they wait. Cancelling or
    // answering No leaves it stopped, which makes this command the way to end the periodic
    // readings too.
    tmOnce->SetEnabled(false);
    QString value = QString::number(tmOnce->Interval() / 1000);
    // Whole seconds up to a day, which the timer's milliseconds hold.
    static const tTypedNumber period{QStringLiteral("Период опроса датчиков, с"), 1, 86400, 0};
    double seconds = 0;
    const bool answered = period.Ask(LoadStr(20005), LoadStr(6024), value, &seconds);
    // The new interval is kept even if the start is then declined, and it is offered as the
    // default next time: 5000 ms is shown as 5.
    if (answered) tmOnce->SetInterval(static_cast<int>(seconds) * 1000);
    if (answered &&
        MessageBox(LoadStr(6025), LoadStr(20003), MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) == IDYES) {
        // The first row is taken at once; enabling the timer afterwards puts the second one a full
        // interval later.
        tmOnceTimer();
        tmOnce->SetEnabled(true);
    }
    acMeasureOnceTimeout->setCheckable(true);
    // A click toggles a checkable action by itself, so the mark is set again from the timer's real
    // state.
    acMeasureOnceTimeout->setChecked(tmOnce->Enabled());
}

// Takes one row: groups the checked sensors by device, asks each device once, then writes the last
// number of each answer. The window is created if needed but not shown.
void TfmMain::tmOnceTimer() {
    if (!PeriodicWindow) PeriodicWindow = new PeriodicTable(this);
    TJvMemoryData* table = Table(PeriodicWindow)->jvmdTable;
    if (table->IsEmpty()) BuildPeriodicTable();

    std::map<tDevice*, uint32_t> masks;
    // A new map entry starts at zero, so sensors of the same device simply add their bits to one
    // mask.
    for (int r = 0; r < lvSensors->topLevelItemCount(); ++r)
        if (lvSensors->topLevelItem(r)->checkState(0) == Qt::Checked)
            if (tDevice* d = GetDeviceByChannel(r)) masks[d] |= 1u << (r % 32);
    if (masks.empty()) {
        MessageBox(LoadStr(15004), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
        return;
    }
    std::map<tDevice*, QByteArray> runs;
    for (const auto& [device, mask] : masks) {
        tPacket packet;
        device->MeasureOnce(static_cast<uint8_t>(mask & 0xFF), packet);
        // Takes over the packet's buffer and frees it at the end of each pass, also on the
        // malformed branch; only bytes copied into the run outlive it.
        const std::unique_ptr<uint8_t[]> owned(packet.Data);
        // A well-formed answer starts with FE and ends with FF. The copy begins at index 2 and
        // stops before the closing FF, so a two-byte packet yields an empty run.
        if (packet.Size >= 2 && packet.Data[0] == 0xFE && packet.Data[packet.Size - 1] == 0xFF) {
            QByteArray& run = runs[device];
            for (int i = 2; i < packet.Size - 1; ++i) {
                const uint8_t b = packet.Data[i];
                // LastDecimalValue would log F0 to F3 as unknown symbols, so they are removed
                // here.
                if (b >= 0xF0 && b <= 0xF3) continue;
                if (b == 0xF7) break;
                run.append(static_cast<char>(b));
            }
        } else if (packet.Size > 0) {
            // A packet without the frame bytes is written to the log in hex and gives no value; an
            // empty one passes silently.
            QString bytes;
            for (int i = 0; i < packet.Size; ++i)
                bytes += QStringLiteral("0x%1 ").arg(packet.Data[i], 2, 16, QLatin1Char('0'));
            LogLine(QStringLiteral("size = %1").arg(packet.Size));
            LogLine(bytes);
        }
    }
    // The row is added after all devices were asked and even if none gave a number; it then holds
    // just the time.
    table->Append();
    table->FieldByName(QStringLiteral("Время"))->SetAsDateTime(QDateTime::currentDateTime());
    for (const auto& [device, run] : runs) {
        double last = 0;
        // Without a completed number the cell stays unset, so a failed reading is not mistaken for
        // zero.
        if (!LastDecimalValue(run, &last)) continue;
        int index = 0;
        while (Devices[static_cast<size_t>(index)].get() != device) ++index;
        // Starting at 2 keeps the number and time columns, which get no device tag, out of the
        // match.
        for (int f = 2; f < table->FieldCount(); ++f)
            if (table->Fields(f)->Tag() == index) {
                table->Fields(f)->SetAsFloat(last);
                break;
            }
    }
    table->Post();
}
