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

namespace {

// A list's first fields read as numbers once, with where each run of rising numbers ends, so that a
// search for an abscissa skips a rising run at a bisection's cost instead of reading every line.
struct tAbscissas {
    explicit tAbscissas(const QStringList& lines)
        : value(static_cast<size_t>(lines.size())), number(value.size()), risingEnd(value.size()) {
        for (size_t i = 0; i < value.size(); ++i)
            number[i] = FirstFieldNumber(lines.at(static_cast<qsizetype>(i)), &value[i]);
        double step = 0;
        for (size_t i = value.size(); i-- > 0;) {
            const bool rising =
                i + 1 < value.size() && number[i] && number[i + 1] && value[i] <= value[i + 1];
            risingEnd[i] = rising ? risingEnd[i + 1] : i + 1;
            if (rising && value[i + 1] > value[i] && (step == 0 || value[i + 1] - value[i] < step))
                step = value[i + 1] - value[i];
        }
        // A sample stands for the times within half its list's sampling step (the smallest step between
        // its lines) of its own: windows whose sensors sample at one pace but not at the same instants
        // (two hubs, or a window that stamps a sample at the middle of its interval) still share rows.
        within = step / 2 + kSameAbscissa;
    }
    // The first line from `from` on whose abscissa is within `within` of t, reading on no further than
    // a first field that is not a number; -1 when none.
    qsizetype Find(size_t from, double t) const {
        for (size_t i = from; i < value.size() && number[i];) {
            const auto begin = value.begin() + static_cast<std::ptrdiff_t>(i);
            const auto end = value.begin() + static_cast<std::ptrdiff_t>(risingEnd[i]);
            const auto at = std::lower_bound(begin, end, t - within);
            if (at != end && *at <= t + within) return at - value.begin();
            i = risingEnd[i];
        }
        return -1;
    }
    std::vector<double> value;
    std::vector<char> number;
    std::vector<size_t> risingEnd;
    double within = kSameAbscissa;
};

// The fields a list gives a joined row after the time: those of its header but the first.
int ValueFields(const QStringList& list) {
    return list.isEmpty() ? 0 : static_cast<int>(list.front().count(u'\t'));
}

}  // namespace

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

    std::vector<tAbscissas> abscissas;
    abscissas.reserve(lists.size());
    for (const QStringList* l : lists) abscissas.emplace_back(*l);
    std::vector<qsizetype> cursor(lists.size(), 0);
    // Past each list's last line written.
    std::vector<qsizetype> written(lists.size(), 0);
    auto writeRow = [&] {
        QString row = lists.front()->at(cursor[0]);
        for (size_t k = 1; k < lists.size(); ++k) row += u'\t' + WithoutFirstField(lists[k]->at(cursor[k]));
        result->append(row);
        for (size_t k = 0; k < lists.size(); ++k) written[k] = ++cursor[k];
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
            if (!abscissas[k].number[static_cast<size_t>(l)]) continue;
            const double v = abscissas[k].value[static_cast<size_t>(l)];
            if (!any || v > t) {
                t = v;
                r = k;
            }
            any = true;
        }
        bool all = true;
        for (size_t k = 0; k < lists.size() && all; ++k) {
            if (k == r) continue;
            const qsizetype found = abscissas[k].Find(static_cast<size_t>(cursor[k]), t);
            if (found >= 0) cursor[k] = found;
            all = found >= 0;
        }
        // Every list must still hold the line its cursor points at.
        if (all) {
            for (size_t k = 0; k < lists.size() && all; ++k) all = cursor[k] < lists[k]->size();
            if (all) writeRow();
        }
    }
    if (result->isEmpty()) return;

    // A list that ends before the others (its device stopped while the others measured on) holds back
    // none of their later rows: past its last abscissa the others go on, joined as above, its cells
    // left empty. A list with no line of data holds them back as before.
    double ended = -1e100;
    for (size_t k = 0; k < lists.size(); ++k) {
        if (lists[k]->size() != lmin) continue;
        if (lmin < 2 || !abscissas[k].number.back()) return;
        ended = std::max(ended, abscissas[k].value.back());
    }
    // Each list's lines past that time: the run of numbers beyond it that closes the list, but for any
    // line a row holds already.
    std::vector<qsizetype> from(lists.size());
    bool later = false;
    for (size_t k = 0; k < lists.size(); ++k) {
        size_t i = abscissas[k].value.size();
        while (i > 1 && abscissas[k].number[i - 1] && abscissas[k].value[i - 1] > ended + kSameAbscissa) --i;
        from[k] = std::max(static_cast<qsizetype>(i), written[k]);
        later = later || from[k] < lists[k]->size();
    }
    if (!later) return;
    // The lists that go on, each its header and later lines, with the empty cells of the lists that
    // ended after its own fields (those before the first one that goes on after its time).
    std::vector<QStringList> tails;
    QString before, after;
    for (size_t k = 0; k < lists.size(); ++k) {
        const bool goesOn = from[k] < lists[k]->size();
        const QString empty(ValueFields(*lists[k]), u'\t');
        if (!goesOn) {
            (tails.empty() ? before : after) += empty;
            continue;
        }
        if (!tails.empty()) {
            for (QString& line : tails.back()) line += after;
            after.clear();
        }
        tails.emplace_back(lists[k]->mid(from[k]));
        tails.back().prepend(lists[k]->front());
    }
    for (QString& line : tails.back()) line += after;
    if (!before.isEmpty())
        for (QString& line : tails.front()) {
            const qsizetype tab = line.indexOf(u'\t');
            line.insert(tab < 0 ? line.size() : tab, before);
        }
    std::vector<QStringList*> rest;
    for (QStringList& tail : tails) rest.push_back(&tail);
    QStringList joined;
    MergeRows(&joined, rest);
    result->append(joined.mid(1));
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
    const std::vector<TfmMeasureMDI*> windows = MeasureWindows();
    for (TfmMeasureMDI* w : windows) {
        owned.push_back(std::make_unique<QStringList>());
        w->ExportToList(owned.back().get());
        lists.push_back(owned.back().get());
    }
    // The windows a value column's title comes from (the first field, the time, is one column).
    QHash<QString, int> sharing;
    for (const QStringList* l : lists) {
        if (l->isEmpty()) continue;
        QStringList titles = l->front().split(u'\t').mid(1);
        titles.removeDuplicates();
        for (const QString& title : titles) ++sharing[title];
    }
    for (size_t k = 0; k < lists.size(); ++k) {
        if (lists[k]->isEmpty()) continue;
        QStringList titles = lists[k]->front().split(u'\t');
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const QString title = titles[i];
            QString shown = windows[k]->ShownColumnTitle(title);
            if (i > 0 && sharing.value(title) > 1) {
                const QString window = QStringLiteral(" (") + windows[k]->windowTitle() + u')';
                titles[i] += window;
                shown += window;
            }
            if (shownTitles && !shownTitles->contains(titles[i])) shownTitles->insert(titles[i], shown);
        }
        lists[k]->front() = titles.join(u'\t');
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
