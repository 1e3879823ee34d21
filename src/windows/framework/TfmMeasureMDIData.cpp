// The sensor window's data actions: export, table, picture, period and time-axis limits, and the
// writer that takes marked samples into the experiment's processing table.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ActionList.h"
#include "BoxOwners.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "ProcessTable.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TextFile.h"
#include "TfmLimits.h"
#include "TfmMeasureMDI.h"
#include "TfmSetFreq.h"
#include "TfmTable.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tMainWindowSite.h"
#include "tStreamExport.h"

namespace {

const QString kExportTitle = QStringLiteral("Экспорт данных");

// Declared first in a function that makes a window's lines: once they are gone, however the function
// ends, the memory they took goes back to the system.
struct tGiveBackFreed {
    ~tGiveBackFreed() { tStreamExport::GiveBackFreedMemory(); }
};

// The windows whose request for a table cell waits to be shown or answered.
std::vector<QPointer<TfmMeasureMDI>> g_askingForCell;

}  // namespace

void TfmMeasureMDI::CreateDataActions() {
    alTools->SetExecute(acToolsExport, [this](QAction*) { acToolsExportExecute(); });
    alTools->SetExecute(acToolsTable, [this](QAction*) { acToolsTableExecute(); });
    alTools->SetExecute(acToolsFreq, [this](QAction*) { acToolsFreqExecute(); });
    alTools->SetExecute(acToolsImage, [this](QAction*) { acToolsImageExecute(); });
    alTools->SetExecute(acToolsPrint, [this](QAction*) { acToolsPrintExecute(); });
    alXAxis->SetExecute(acChangeXLimits, [this](QAction*) { acChangeXLimitsExecute(); });
}

bool TfmMeasureMDI::SaveExport(const QString& fileName) {
    const tGiveBackFreed giveBack;
    QStringList lines;
    ExportToList(&lines);
    if (lines.isEmpty()) return false;
    tStreamExport::WriteLines(fileName, lines);
    return true;
}

void TfmMeasureMDI::acToolsExportExecute() {
    // The lines are made here only to see whether there are any: the file gets them as they are once
    // its name is chosen, with the points measured meanwhile, and none is held while the box waits.
    bool empty = false;
    {
        QStringList lines;
        ExportToList(&lines);
        empty = lines.isEmpty();
    }
    tStreamExport::GiveBackFreedMemory();
    if (empty) {
        MessageBox(LoadStr(5004), LoadStr(20002), MB_ICONINFORMATION);
        return;
    }
    QString fileName;
    if (!SaveFileDialog(fileName, kExportTitle, QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)"),
                        QStringLiteral("txt")))
        return;
    SaveExport(fileName);
}

bool TfmMeasureMDI::TableLines(QStringList& lines) {
    ExportToList(&lines);
    if (!lines.isEmpty()) return true;
    MessageBox(LoadStr(5004), LoadStr(20002), MB_ICONINFORMATION | MB_LAB_STYLE);
    return false;
}

QString TfmMeasureMDI::ShownColumnTitle(const QString& title) const {
    for (const Tsp_XYPlot* plot : findChildren<Tsp_XYPlot*>())
        for (const Tsp_Axis* axis :
             {plot->LeftAxis(), plot->BottomAxis(), plot->RightAxis(), plot->TopAxis()})
            if (axis->CaptionAsWritten() && axis->Caption() == title) return title;
    return Tsp_Axis::ShownCaptionOf(title);
}

void TfmMeasureMDI::acToolsTableExecute() {
    const tGiveBackFreed giveBack;
    QStringList lines;
    if (!TableLines(lines)) return;
    TfmTable table(lines, [this](const QString& title) { return ShownColumnTitle(title); });
    // The table holds its own copy: the lines go before it is shown.
    lines = QStringList();
    table.setWindowTitle(table.windowTitle() + u' ' + windowTitle());
    // Only the "Очистка" button asks for the marked points to go; the close box and Esc close the
    // dialog with the same result and keep them.
    bool clear = false;
    connect(table.bbCancel, &QPushButton::clicked, &table, [&clear] { clear = true; });
    if (table.exec() != QDialog::Accepted && clear) FMarkedPoints.clear();
}

void TfmMeasureMDI::acToolsFreqExecute() {
    TfmSetFreq dialog(this, FFreq, FMaxFreq, FMinFreq);
    if (dialog.exec() != QDialog::Accepted) return;
    FFreq = dialog.GetPeriod();
    SetDevicePeriod(FFreq);
}

void TfmMeasureMDI::acChangeXLimitsExecute() {
    double min = FMinX, max = FMaxX;
    if (TfmLimits::Ask(this, QStringLiteral("X"), FFormatX, min, max)) SetXLimits(min, max);
}

void TfmMeasureMDI::acToolsImageExecute() {
    SaveWidgetPicture(this);
}

// Init and the model windows hide and disable printing; the action keeps its place on the toolbar.
void TfmMeasureMDI::acToolsPrintExecute() {}

void TfmMeasureMDI::AddPointToTable(QObject*, Tsp_LineMarker* lineMarker, Tsp_LineMarker* staticMarker,
                                    Tsp_XYLine* line, bool showTable, Tsp_LineMarker* hLineMarker,
                                    Tsp_LineMarker* hStaticMarker, int first) {
    if (!lineMarker || !staticMarker || !line) return;
    if (tMainWindowSite* main = tMainWindowSite::Instance()) main->ShowDataProcessing();

    const int p = lineMarker->Tag();
    tProcessTableSite* site = ProcessTableSite();
    if (!site) {
        FMarkedPoints.push_back(p);
        return;
    }
    if (site->VisibleTabCount() == 0) return;
    if (!cbChoose->isHidden() && cbChoose->currentIndex() < 0) {
        auto ask = [this] {
            MessageBox(LoadStr(6249), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
            cbChoose->setFocus();
        };
        if (showTable) {
            ask();
            return;
        }
        // Automatic adding runs inside the main window's packet pass: the request is shown from the
        // event loop once the pass is over, so that no device's samples wait for the answer, and once
        // until it is answered, however many passes meet the missing cell meanwhile.
        std::erase_if(g_askingForCell, [](const QPointer<TfmMeasureMDI>& w) { return w.isNull(); });
        if (std::find(g_askingForCell.begin(), g_askingForCell.end(), this) != g_askingForCell.end()) return;
        g_askingForCell.emplace_back(this);
        QMetaObject::invokeMethod(
            this,
            [this, ask] {
                // The box belongs to the window: it goes, as cancelled, when the window goes.
                const tAskingWindow asking(this);
                ask();
                std::erase_if(g_askingForCell, [this](const QPointer<TfmMeasureMDI>& w) {
                    return w.isNull() || w.data() == this;
                });
            },
            Qt::QueuedConnection);
        return;
    }

    // A window that stands for none of the experiment's sensors has no columns of its own (unless a
    // cell is chosen for it): it writes nothing, rather than its values landing in whatever columns the
    // bare prefixes would find (a time column taking a voltage).
    const QString& s = FExperimentSensor;
    if (s.isEmpty() && cbChoose->isHidden()) {
        if (showTable) site->ShowTable();
        return;
    }
    TJvMemoryData* table = site->Table();
    TDBGridEh* grid = site->Grid();
    const int z = staticMarker->Tag();
    const int mode = site->Mode();
    const bool range = mode >= 2 && mode <= 4;
    // A marker standing beyond the line's samples marks nothing to take.
    auto inLine = [line](int k) { return k >= 0 && k < line->Count(); };
    if (!inLine(p) || (range && !inLine(z))) {
        if (showTable) site->ShowTable();
        return;
    }
    auto t = [&](int k) { return line->X(k) - staticMarker->Position(); };
    auto v = [&](int k) { return line->Y(k); };
    const bool hasAmplitude = hLineMarker != nullptr;
    double a = 0;
    if (hLineMarker) a = hLineMarker->Position() - (hStaticMarker ? hStaticMarker->Position() : 0.0);
    auto put = [grid](QList<TField*>& list, double value) { PutFieldValue(grid, &list, &value); };

    QList<TField*> T, V, A;
    // The time columns show as many decimals as tell the points written, each with the one before it on
    // the line, apart.
    auto keepSteps = [&](int from, int to) {
        double step = std::numeric_limits<double>::infinity();
        for (int k = std::max(from, 1); k <= to; ++k)
            if (const double d = std::abs(line->X(k) - line->X(k - 1)); d >= kFinestTimeStep)
                step = std::min(step, d);
        KeepTimeSteps(T, step);
    };
    auto lookUp = [&](const QString& suffix) {
        FindTableFields(&T, QStringLiteral("_T_") + s + suffix, 0);
        FindTableFields(&V, QStringLiteral("_") + s + suffix, 0);
        FindTableFields(&A, QStringLiteral("_AMP_") + s + suffix, 0);
    };

    if (mode == 1) {
        lookUp(QString());
        keepSteps(first >= 0 && first <= p ? first : p, p);
        // Each sample in turn: into the current record while it has a free cell of this sensor, else
        // into a record of its own.
        for (int k = first >= 0 && first <= p ? first : p; k <= p; ++k) {
            bool freeCell = false;
            for (const QList<TField*>* list : {&T, &V, &A})
                for (TField* f : *list) freeCell = freeCell || (!table->IsEmpty() && f->IsNull());
            if (freeCell)
                table->Edit();
            else if (!T.isEmpty() || !V.isEmpty() || !A.isEmpty())
                table->Append();
            put(T, t(k));
            put(V, v(k));
            if (hasAmplitude) put(A, a);
            if (table->State() == dsEdit || table->State() == dsInsert) table->Post();
        }
    } else if (mode == 0) {
        lookUp(QString());
        keepSteps(p, p);
        TField* selected = grid ? grid->SelectedField() : nullptr;
        table->Edit();
        put(T, t(p));
        put(V, v(p));
        if (hasAmplitude) put(A, a);
        table->Post();
        const tMainWindowSite* main = tMainWindowSite::Instance();
        const bool measuring = main && main->PacketClockRunning();
        if (measuring && grid && selected) grid->SetSelectedField(selected);
    } else if (mode == 2 || mode == 3) {
        ProcessBatchWrite(table, site, [&] {
            bool fresh = false;
            const int n = line->Tag();
            if (mode == 2 && (n == 0 || n == 1)) {
                site->ClearTable();
                fresh = true;
            }
            if (n != 0) {
                lookUp(u'_' + QString::number(n));
                if (T.isEmpty() && V.isEmpty() && A.isEmpty()) {
                    lookUp(QString());
                    site->ClearTable();
                    fresh = true;
                }
            } else {
                lookUp(QString());
            }
            keepSteps(std::min(p, z), std::max(p, z));
            table->First();
            // Past the table's last row every further point gets a row of its own.
            bool atEnd = table->IsEmpty();
            for (int k = std::min(p, z); k <= std::max(p, z); ++k) {
                const bool append = fresh || atEnd;
                if (append)
                    table->Append();
                else
                    table->Edit();
                put(T, t(k));
                put(V, v(k));
                if (hasAmplitude) put(A, a);
                if (append) {
                    table->Post();
                } else {
                    table->Next();
                    atEnd = table->Eof();
                }
            }
        });
    } else if (mode == 4) {
        ProcessBatchWrite(table, site, [&] {
            table->First();
            FindTableFields(&T, QStringLiteral("_T_") + s, 0);
            FindTableFields(&V, QStringLiteral("_") + s, 0);
            // The earlier ranges used the leading column pairs: the lists start at the first free one.
            auto dropUsed = [table](QList<TField*>& list) {
                while (!list.isEmpty() && !table->IsEmpty() && !list.first()->IsNull()) list.removeFirst();
            };
            dropUsed(T);
            dropUsed(V);
            if (T.isEmpty() || V.isEmpty()) {
                site->ClearTable();
                FindTableFields(&T, QStringLiteral("_T_") + s, 0);
                FindTableFields(&V, QStringLiteral("_") + s, 0);
            }
            if (table->Eof() || table->IsEmpty()) {
                if (T.size() > 1) T = {T.first()};
                if (V.size() > 1) V = {V.first()};
            }
            keepSteps(std::min(p, z), std::max(p, z));
            for (int k = std::min(p, z); k <= std::max(p, z); ++k) {
                const bool e = table->Eof() || table->IsEmpty();
                if (e)
                    table->Append();
                else
                    table->Edit();
                put(T, t(k));
                put(V, v(k));
                if (e) table->Post();
                table->Next();
            }
        });
    }

    if (showTable) site->ShowTable();
}
