// Measured-data tables: the export lists of all measurement windows joined into one table, saved as a
// tab-separated text file or shown in the table dialog.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ActionList.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "StringTable.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmTable.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tDependencyWindow.h"
#include "tStreamExport.h"
#include "TextFile.h"

namespace {

// A line without its first field (the text up to and including its first TAB; all of it without one).
QString WithoutFirstField(const QString& line) {
    const qsizetype tab = line.indexOf(u'\t');
    return tab < 0 ? QString() : line.mid(tab + 1);
}

bool FirstFieldNumber(const QString& line, double* value) {
    const qsizetype tab = line.indexOf(u'\t');
    return TryStrToFloatAnySep(tab < 0 ? line : line.left(tab), value);
}

// Abscissas that differ by no more than this are one row.
constexpr double kSameAbscissa = 1e-6;

}  // namespace

void TfmMain::CreateDataActions() {
    const auto tableUpdate = [this](QAction* a) {
        // The chapter's hidings keep these off where they do not belong.
        if (ApplicationID != 1) return;
        a->setEnabled(!acMeasureStop->isEnabled() && !MeasureWindows().empty());
    };
    alMain->SetUpdate(acMeasureTable, tableUpdate);
    alMain->SetUpdate(acMeasureTableExport, tableUpdate);
    alMain->SetUpdate(acServiceContinue, [this](QAction* a) {
        if (ApplicationID == 1) acServiceContinueUpdate(a);
    });
    alMain->SetExecute(acMeasureTableExport,
                       [this](QAction*) { acMeasureTableExportExecute(); });
    alMain->SetExecute(acMeasureTable,
                       [this](QAction*) { acMeasureTableExecute(); });
    alMain->SetExecute(acServiceContinue,
                       [this](QAction* a) { acServiceContinueExecute(a); });
    alMain->SetExecute(acServiceRunExt,
                       [this](QAction*) { acServiceRunExtExecute(); });
    alMain->SetUpdate(acServiceRunExt,
                      [this](QAction* a) { acServiceRunExtUpdate(a); });
    alMain->SetExecute(acMeasureOnce, [this](QAction*) { acMeasureOnceExecute(); });
    alMain->SetExecute(acMeasureOnceTimeout,
                       [this](QAction*) { acMeasureOnceTimeoutExecute(); });
    connect(tmOnce, &TTimer::OnTimer, this, [this] { tmOnceTimer(); });
    connect(tmBT, &TTimer::OnTimer, this, [this] { tmBTTimer(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) aeMainActivate();
    });
}

void TfmMain::MergeRows(QStringList* result, const std::vector<QStringList*>& lists) {
    result->clear();
    if (lists.empty()) return;
    qsizetype lmin = lists.front()->size();
    bool equal = true;
    for (const QStringList* l : lists) {
        equal = equal && l->size() == lists.front()->size();
        lmin = std::min(lmin, l->size());
    }
    if (equal) {
        for (qsizetype j = 0; j < lmin; ++j) {
            QString row = lists.front()->at(j);
            for (size_t k = 1; k < lists.size(); ++k) row += u'\t' + WithoutFirstField(lists[k]->at(j));
            result->append(row);
        }
        return;
    }

    std::vector<qsizetype> cursor(lists.size(), 0);
    auto writeRow = [&] {
        QString row = lists.front()->at(cursor[0]);
        for (size_t k = 1; k < lists.size(); ++k) row += u'\t' + WithoutFirstField(lists[k]->at(cursor[k]));
        result->append(row);
        for (qsizetype& c : cursor) ++c;
    };
    for (qsizetype l = 0; l < lmin; ++l) {
        if (l == 0) {
            writeRow();
            continue;
        }
        // The row's time is the latest abscissa of line l; the list that gives it first keeps its place.
        double t = -1e100;
        size_t r = 0;
        bool any = false;
        for (size_t k = 0; k < lists.size(); ++k) {
            double v = 0;
            if (!FirstFieldNumber(lists[k]->at(l), &v)) continue;
            if (!any || v > t) {
                t = v;
                r = k;
            }
            any = true;
        }
        bool all = true;
        for (size_t k = 0; k < lists.size() && all; ++k) {
            if (k == r) continue;
            bool found = false;
            for (qsizetype i = cursor[k]; i < lists[k]->size(); ++i) {
                double v = 0;
                if (!FirstFieldNumber(lists[k]->at(i), &v)) break;
                if (std::abs(v - t) <= kSameAbscissa) {
                    cursor[k] = i;
                    found = true;
                    break;
                }
            }
            all = found;
        }
        // Every list must still hold the line its cursor points at.
        if (all) {
            for (size_t k = 0; k < lists.size() && all; ++k) all = cursor[k] < lists[k]->size();
            if (all) writeRow();
        }
    }
}

void TfmMain::MergeExportLists(QStringList* result, const std::vector<QStringList*>& lists) const {
    result->clear();
    if (lists.empty()) return;
    const int mode = DataEntryMode();
    auto* dependency = dynamic_cast<tDependencyWindow*>(PreProcessWindow.data());
    if (dependency && (mode == 4 || mode == 5)) {
        const Tsp_XYPlot* plot = dependency->MainPlot();
        if (!plot) return;
        std::vector<const Tsp_XYDataSeries*> series;
        for (int s = 0; s < plot->SeriesCount(); ++s)
            if (const Tsp_XYDataSeries* ds = plot->Series(s)) series.push_back(ds);
        QString header = dependency->GetAbscissaCaption();
        // A row per point of the longest curve: the curves take their points together, the n-th of
        // each of one moment, and a curve that took fewer (its sensor gave no value, or its window was
        // closed during the run) keeps its cells past its last point empty rather than the others'
        // points out of the table. The row's abscissa is that of the first curve holding the point.
        int rows = 0;
        for (const Tsp_XYDataSeries* ds : series) {
            header += u'\t' + dependency->GetSeriesCaption(ds);
            rows = std::max(rows, ds->Count());
        }
        result->append(header);
        for (int j = 0; j < rows; ++j) {
            QString row;
            for (const Tsp_XYDataSeries* ds : series)
                if (j < ds->Count()) {
                    row = FormatFloat(QStringLiteral("0.000"), ds->X(j));
                    break;
                }
            for (const Tsp_XYDataSeries* ds : series)
                row += u'\t' + (j < ds->Count()
                                    ? FormatFloat(QStringLiteral("0.000"), dependency->GetSeriesValue(ds, j))
                                    : QString());
            result->append(row);
        }
        return;
    }
    MergeRows(result, lists);
}

QStringList TfmMain::MergedTable(QHash<QString, QString>* shownTitles) const {
    std::vector<std::unique_ptr<QStringList>> owned;
    std::vector<QStringList*> lists;
    for (TfmMeasureMDI* w : MeasureWindows()) {
        owned.push_back(std::make_unique<QStringList>());
        w->ExportToList(owned.back().get());
        lists.push_back(owned.back().get());
        if (shownTitles && !owned.back()->isEmpty())
            for (const QString& title : owned.back()->front().split(u'\t'))
                if (!shownTitles->contains(title)) shownTitles->insert(title, w->ShownColumnTitle(title));
    }
    QStringList result;
    MergeExportLists(&result, lists);
    // In the one-against-another modes the titles are the dependency window's, shown as it shows them.
    auto* dependency = dynamic_cast<tDependencyWindow*>(PreProcessWindow.data());
    const int mode = DataEntryMode();
    if (shownTitles && dependency && dependency->MainPlot() && (mode == 4 || mode == 5)) {
        shownTitles->insert(dependency->GetAbscissaCaption(), dependency->ShownAbscissaCaption());
        const Tsp_XYPlot* plot = dependency->MainPlot();
        for (int s = 0; s < plot->SeriesCount(); ++s)
            if (const Tsp_XYDataSeries* ds = plot->Series(s))
                shownTitles->insert(dependency->GetSeriesCaption(ds), dependency->ShownSeriesCaption(ds));
    }
    return result;
}

void TfmMain::acMeasureTableExportExecute() {
    // The table as it stands at the press is what the file gets: its text, a byte a character, waits
    // for the file's name instead of a text of its own for every row, and the memory the rows took goes
    // back to the system before the box is shown.
    QByteArray bytes;
    {
        const QStringList table = MergedTable();
        if (table.size() >= 2) bytes = textfile::Cp1251Lines(table);
    }
    tStreamExport::GiveBackFreedMemory();
    if (bytes.isEmpty()) {
        MessageBox(LoadStr(5004), LoadStr(20002), MB_LAB_STYLE | MB_ICONINFORMATION);
        return;
    }
    QString fileName;
    if (!SaveFileDialog(fileName, QStringLiteral("Экспорт данных"),
                        QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)"), QStringLiteral("txt")))
        return;
    textfile::WriteBytes(fileName, bytes);
}

void TfmMain::acMeasureTableExecute() {
    std::unique_ptr<TfmTable> dialog;
    {
        // A column shows its title as the window it comes from shows it in its own table; one the
        // windows do not name (the dependency window's) as the plots show the program's captions.
        QHash<QString, QString> titles;
        const QStringList table = MergedTable(&titles);
        // The dialog holds its own copy of the rows.
        if (table.size() >= 2)
            dialog = std::make_unique<TfmTable>(table, [&titles](const QString& title) {
                return titles.value(title, Tsp_Axis::ShownCaptionOf(title));
            });
    }
    tStreamExport::GiveBackFreedMemory();
    if (!dialog) {
        MessageBox(LoadStr(5004), LoadStr(20002), MB_LAB_STYLE | MB_ICONINFORMATION);
        return;
    }
    dialog->setWindowTitle(LoadStr(20006));
    dialog->exec();
    dialog.reset();
    tStreamExport::GiveBackFreedMemory();
}
