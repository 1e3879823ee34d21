// The chart pages of the processing window: chart 0 on the design page, the further charts as copies
// of its components, each configured by its Chart<j>_* keys; and the refill of a chart's points from
// a table.
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <vector>

#include "ActionList.h"
#include "CharSearch.h"
#include "Cp1251.h"
#include "FormatFloat.h"
#include "FormulaEvaluator.h"
#include "StringList.h"
#include "SymbolStamp.h"
#include "TCanvas.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfmProcess.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tActionToolBar.h"
#include "tDecimalPoint.h"
#include "tNameIndex.h"
#include "tPointOrder.h"
#include "tPointVariables.h"

namespace {

QString Suffixed(const char* prefix, int j) {
    return QString::fromLatin1(prefix) + QString::number(j);
}

// Whether text begins with a word of small Latin letters in any letter case. Only Latin letters fold
// to these (the letters of the words asked for here have no other letter folding to them), so this is
// the case-blind comparison without its cost per letter, a million lines at a time. A small letter's
// capital differs from it in bit 0x20 alone, and no other character (none above 0x7F either) gives a
// small Latin letter with that bit set: four letters are compared at a time.
template <size_t N>
Q_ALWAYS_INLINE bool StartsWithWord(QStringView text, const char (&lower)[N]) {
    constexpr size_t n = N - 1;
    if (text.size() < qsizetype(n)) return false;
    const char16_t* t = text.utf16();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const char16_t want[4] = {char16_t(lower[i]), char16_t(lower[i + 1]), char16_t(lower[i + 2]),
                                  char16_t(lower[i + 3])};
        const char16_t bit[4] = {0x20, 0x20, 0x20, 0x20};
        uint64_t have = 0, wanted = 0, fold = 0;
        std::memcpy(&have, t + i, sizeof have);
        std::memcpy(&wanted, want, sizeof wanted);
        std::memcpy(&fold, bit, sizeof fold);
        if ((have | fold) != wanted) return false;
    }
    for (; i < n; ++i)
        if (char16_t(t[i] | 0x20) != char16_t(lower[i])) return false;
    return true;
}

// Whether a chart's line is one of its curve types' ("Chart<j>_Function<k>...", any letter case);
// with keyOnly, one of a curve type's keys ("Chart<j>_Function<k>_...") and not its label.
// under: where the line's first "_" stands, when known.
bool IsFunctionLine(const QString& line, bool keyOnly = false, qsizetype under = -1) {
    if (under < 0) under = charsearch::IndexOf(line, u'_');
    const QStringView rest = QStringView(line).mid(under + 1);
    if (under <= 0 || !StartsWithWord(rest, "function") || rest.size() <= 8 || rest[8] < u'0' ||
        rest[8] > u'9')
        return false;
    if (!keyOnly) return true;
    qsizetype i = 9;
    while (i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9') ++i;
    return i < rest.size() && rest[i] == u'_';
}

// The number k of a curve type's label line "Chart<j>_Function<k>=..." (any letter case, k written as
// QString::number writes it); -1 for any other line.
qsizetype FunctionOfLabel(const QString& line) {
    const qsizetype under = charsearch::IndexOf(line, u'_');
    const qsizetype eq = charsearch::IndexOf(line, u'=');
    const qsizetype digits = under + 1 + 8;  // "Function"
    if (under <= 0 || eq <= digits || eq - digits > 10 ||
        !StartsWithWord(QStringView(line).mid(under + 1), "function"))
        return -1;
    qsizetype k = 0;
    for (qsizetype i = digits; i < eq; ++i) {
        const char16_t c = line.at(i).unicode();
        if (c < u'0' || c > u'9' || (i > digits && k == 0)) return -1;  // a digit, no leading zero
        k = k * 10 + (c - u'0');
    }
    return k;
}

// The values of the lines ("name=value"; a null text where there is no line), each a part of one block
// of memory that holds them all and followed by a zero, as a text of its own is: a hundred thousand
// curve-type labels, each in a block of its own, cost the choice more than the rest of their charts.
// A value is copied out of the block when it is changed, as any shared text is.
QStringList ValuesInOneBlock(const std::vector<const QString*>& lines) {
    QStringList values;
    values.reserve(qsizetype(lines.size()));
    qsizetype total = 0;
    for (const QString* line : lines)
        if (line) total += line->size() - charsearch::IndexOf(*line, u'=');  // the value and its zero
    if (total == 0) {
        for (const QString* line : lines) values.append(line ? strlist::ValueOf(*line) : QString());
        return values;
    }
    QString text(total, Qt::Uninitialized);
    char16_t* chars = reinterpret_cast<char16_t*>(text.data());
    QString::DataPointer& block = text.data_ptr();
    for (const QString* line : lines) {
        const qsizetype eq = line ? charsearch::IndexOf(*line, u'=') : -1;
        // An empty value is the empty text ValueOf gives, not a part of the block.
        if (eq < 0 || eq + 1 == line->size()) {
            values.append(line ? strlist::ValueOf(*line) : QString());
            continue;
        }
        const qsizetype n = line->size() - eq - 1;
        std::copy_n(line->utf16() + eq + 1, n, chars);
        chars[n] = u'\0';
        block.ref();
        values.append(QString(QString::DataPointer(block.d_ptr(), chars, n)));
        chars += n + 1;
    }
    return values;
}

// A component of a chart looked for among the window's own children or on the chart's page: a search
// through the whole window, every chart made before it included, made a hundred charts quadratic. One
// the chart was made without is a fault of the program, named (NoSuchControl), never null.
template <typename T>
T* ChartPart(const QObject* where, const char* prefix, int j, bool direct) {
    const QString name = Suffixed(prefix, j);
    if (T* part = where->findChild<T*>(name, direct ? Qt::FindDirectChildrenOnly : Qt::FindChildrenRecursively))
        return part;
    NoSuchControl(where, name);
}

// The chart whose own line this is, a line named "Chart<j>_..." (any letter case, j written as
// QString::number writes it); -1 for any other line.
int ChartOfLine(const QString& line, qsizetype* under = nullptr) {
    constexpr qsizetype kPrefix = 5;  // "Chart"
    if (line.size() <= kPrefix + 1 || !StartsWithWord(line, "chart")) return -1;
    qsizetype i = kPrefix;
    int j = 0;
    for (; i < line.size() && i < kPrefix + 4 && line.at(i) >= u'0' && line.at(i) <= u'9'; ++i) {
        if (i > kPrefix && j == 0) return -1;  // no leading zero
        j = j * 10 + (line.at(i).unicode() - u'0');
    }
    if (i == kPrefix || i >= line.size() || line.at(i) != u'_') return -1;
    // The "_" belongs to the name, not to the value.
    const qsizetype eq = charsearch::IndexOf(line, u'=', i + 1);
    if (under) *under = i;
    return eq > i ? j : -1;
}

// The entries "name=value;" of a variable list whose name occurs in one of the formulas (in any
// letter case).
QString VariablesNamedIn(const QString& list, std::initializer_list<QString> formulas) {
    QString named;
    qsizetype from = 0;
    while (from < list.size()) {
        qsizetype end = list.indexOf(u';', from);
        if (end < 0) end = list.size() - 1;
        const QStringView entry = QStringView(list).mid(from, end + 1 - from);
        const qsizetype eq = entry.indexOf(u'=');
        const QStringView name = (eq < 0 ? entry : entry.left(eq)).trimmed();
        for (const QString& f : formulas)
            if (!name.isEmpty() && f.contains(name, Qt::CaseInsensitive)) {
                named += entry;
                break;
            }
        from = end + 1;
    }
    return named;
}

}  // namespace

void TfmProcess::CreateChartComponents(int j, TTabSheet* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* bar = CreateToolBar(
        page, Suffixed("tlbChart", j),
        {QStringLiteral("tbChartSeparator0"), QStringLiteral("tbChartCalcCoeff=acChartCalcCoeff"),
         QStringLiteral("tbChartCalcSum=acChartCalcSum"),
         QStringLiteral("tbChartExportPicture=acChartExportPicture"), QStringLiteral("tbChartSeparator1"),
         QStringLiteral("tbChartAddStat=acChartAddStat"), QStringLiteral("tbChartSeparator2"),
         QStringLiteral("tbChartInterval=acChartInterval"), QStringLiteral("tbChartSeparator3"),
         QStringLiteral("tbChartX=acChartX"), QStringLiteral("tbChartY=acChartY")});
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    {
        // The interval button belongs to its chart alone: a check button bound to no action.
        QWidget* shared = NamedControl<QWidget>(bar, QStringLiteral("tbChartInterval"));
        const int at = row->indexOf(shared);
        delete shared;
        auto* interval = new QToolButton(bar);
        interval->setObjectName(QStringLiteral("tbChartInterval"));
        interval->setText(QStringLiteral("&Интервал..."));
        // It opens nothing: pressed, it has the mouse place the interval on the plot.
        interval->setToolTip(
            QStringLiteral("Выбор интервала для аппроксимации\nПока кнопка нажата, левая кнопка "
                           "мыши ставит на графике конец интервала, правая — его начало"));
        interval->setStatusTip(interval->toolTip());
        interval->setCheckable(true);
        interval->setToolButtonStyle(Qt::ToolButtonTextOnly);
        row->insertWidget(at, interval);
    }
    auto* combo = new QComboBox(bar);
    combo->setObjectName(Suffixed("FuncType", j));
    // The curve types are a list of texts, laid in at once: a standard item each, a hundred thousand
    // in a hundred charts, cost the choice most of its time.
    combo->setModel(new QStringListModel(combo));
    // Only a choice of the user's clears the curve; the loading sets the default choice silently.
    connect(combo, &QComboBox::activated, this, [this] { FuncType0Change(); });
    row->insertWidget(0, combo);
    auto* delta = new QLabel(bar);
    delta->setObjectName(Suffixed("lbDelta", j));
    delta->hide();
    row->insertWidget(row->count() - 1, delta);
    layout->addWidget(bar);

    auto* plot = new Tsp_XYPlot(page);
    plot->setObjectName(Suffixed("Plot", j));
    plot->OnDrawEnd = [this](Tsp_XYPlot* sender, TCanvas& canvas) { DrawChartLegend(sender, canvas); };
    plot->OnMouseUp = [this](Tsp_XYPlot* sender, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(sender, button, x, y);
    };
    layout->addWidget(plot, 1);
    auto* points = new Tsp_XYLine(this);
    points->setObjectName(Suffixed("Points", j));
    auto* line = new Tsp_XYLine(this);
    line->setObjectName(Suffixed("Line", j));
    auto marker = [this](const char* prefix, int index) {
        auto* m = new Tsp_LineMarker(this);
        m->setObjectName(Suffixed(prefix, index));
        return m;
    };
    Tsp_LineMarker* v = marker("vMarker", j);
    Tsp_LineMarker* h = marker("hMarker", j);
    Tsp_LineMarker* b = marker("bMarker", j);
    Tsp_LineMarker* e = marker("eMarker", j);
    Tsp_LineMarker* xAxis = marker("XAxis", j);
    Tsp_LineMarker* yAxis = marker("YAxis", j);
    // Its two hidden key lists are made when first asked for (ChartHolder).

    if (j == 0) {
        plot->LeftAxis()->SetCaption(QStringLiteral("Y"));
        plot->BottomAxis()->SetCaption(QStringLiteral("X"));
        for (Tsp_Axis* axis : {plot->LeftAxis(), plot->BottomAxis()}) {
            axis->SetTicksCount(11);
            TLineAttr grid = axis->GridAttr();
            grid.Visible = true;
            axis->SetGridAttr(grid);
        }
        plot->LeftAxis()->SetLabelFormat(QStringLiteral("###0.##"));
        plot->BottomAxis()->SetLabelFormat(QStringLiteral("###0.###"));
        plot->SetFieldColor(Qt::white);
        plot->SetZoom(zpdNone);
        plot->SetPan(zpdNone);
        TPointAttr red;
        red.Kind = ptEllipse;
        red.Color = red.BorderColor = Qt::red;
        red.Visible = true;
        points->SetPointAttr(red);
        TLineAttr noLine = points->LineAttr();
        noLine.Visible = false;
        points->SetLineAttr(noLine);
        TPointAttr green;
        green.Kind = ptEllipse;
        green.Width = green.Height = 3;
        green.Color = green.BorderColor = Qt::green;
        green.Visible = true;
        line->SetPointAttr(green);
        auto style = [](Tsp_LineMarker* m, Tsp_LineMarker::TOrientation o, const QColor& c, Qt::PenStyle s,
                        Tsp_PlotMarker::TWhenDraw when) {
            m->SetOrientation(o);
            m->SetPen(QPen(c, 2, s));
            m->SetWhenDraw(when);
        };
        style(v, Tsp_LineMarker::moVertical, Qt::blue, Qt::SolidLine, Tsp_PlotMarker::wdAfterSeries);
        style(h, Tsp_LineMarker::moHorizontal, Qt::blue, Qt::SolidLine, Tsp_PlotMarker::wdAfterSeries);
        style(b, Tsp_LineMarker::moVertical, Qt::magenta, Qt::DotLine, Tsp_PlotMarker::wdAfterSeries);
        style(e, Tsp_LineMarker::moVertical, Qt::magenta, Qt::DotLine, Tsp_PlotMarker::wdAfterSeries);
        style(xAxis, Tsp_LineMarker::moHorizontal, Qt::black, Qt::SolidLine, Tsp_PlotMarker::wdBeforeSeries);
        style(yAxis, Tsp_LineMarker::moVertical, Qt::black, Qt::SolidLine, Tsp_PlotMarker::wdBeforeSeries);
        xAxis->SetVisible(false);
        yAxis->SetVisible(false);
    } else {
        // Copies of chart 0: same settings, drawn on this chart's plot.
        const auto* plot0 = ChartPart<Tsp_XYPlot>(tsChart, "Plot", 0, false);
        plot->AssignSettings(*plot0);
        plot->OnDrawEnd = plot0->OnDrawEnd;
        plot->OnMouseUp = plot0->OnMouseUp;
        points->AssignSettings(*ChartPart<Tsp_XYLine>(this, "Points", 0, true));
        line->AssignSettings(*ChartPart<Tsp_XYLine>(this, "Line", 0, true));
        const std::pair<const char*, Tsp_LineMarker*> markers[] = {{"vMarker", v},   {"hMarker", h},
                                                                   {"bMarker", b},   {"eMarker", e},
                                                                   {"XAxis", xAxis}, {"YAxis", yAxis}};
        for (const auto& [prefix, m] : markers)
            m->AssignSettings(*ChartPart<Tsp_LineMarker>(this, prefix, 0, true));
        auto* combo0 = ChartPart<QComboBox>(tsChart, "FuncType", 0, false);
        combo->setVisible(!combo0->isHidden());
    }
    points->SetPlot(plot);
    line->SetPlot(plot);
    for (Tsp_LineMarker* m : {v, h, b, e, xAxis, yAxis}) m->SetPlot(plot);
}

TValueListEditor* TfmProcess::ChartHolder(int j, bool coefficients, bool make) const {
    TTabSheet* page = j == 0                                   ? tsChart
                      : j > 0 && size_t(j) < ChartPages.size() ? ChartPages[size_t(j)].data()
                                                               : nullptr;
    if (!page) return nullptr;
    const QString name = Suffixed(coefficients ? "CoeffHolder" : "FuncHolder", j);
    if (auto* made = page->findChild<TValueListEditor*>(name, Qt::FindDirectChildrenOnly)) return made;
    if (!make) return nullptr;
    auto* list = new TValueListEditor(page);
    list->setObjectName(name);
    list->hide();
    if (!coefficients && size_t(j) < ChartSettings.size()) list->SetLines(ChartSettings[size_t(j)]);
    return list;
}

void TfmProcess::SetCurveKeys(int j, int item, TValueListEditor* holder) const {
    if (!holder || j < 0 || size_t(j) >= ChartFunctionLines.size()) return;
    const QString prefix = QStringLiteral("Chart%1_Function%2_").arg(j).arg(item);
    // As the whole section set one line after another: the last line of a name gives its value.
    for (const int i : ChartFunctionLines[size_t(j)]) {
        const QString& line = ChartSection.at(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq > prefix.size() && line.startsWith(prefix, Qt::CaseInsensitive))
            holder->SetValue(line.left(eq), line.mid(eq + 1));
    }
}

void TfmProcess::BuildCharts(const QStringList& process) {
    const int count = StrToIntDef(ProcessValue(QStringLiteral("ChartCount")), 0);
    pcProcessTag = count + 1;
    const int first = pcProcess->indexOf(tsChart);
    // Each chart's own lines, sorted out in one pass: a chart reads nothing else, and each chart
    // looking through every line (thousands of them, a thousand times per chart) froze the choice.
    // A curve type's keys are kept apart: the chart reads them only when that type is fitted.
    const size_t charts = size_t(std::max(count, 0));
    std::vector<QStringList> own(charts);
    ChartSection = process;
    ChartFunctionLines.assign(charts, std::vector<int>());
    ChartPages.assign(charts, nullptr);
    ChartSettings.assign(charts, QStringList());
    heldCharts_.assign(charts, tHeldChart());
    // Each line's chart and kind (2j for a chart's own line, 2j + 1 for one of its curve types' keys,
    // -1 for none), counted first, so that each list is laid out once. A million lines touch as little
    // fresh memory as they can: the keys are kept by their place in the section, not copied.
    const auto code = std::make_unique_for_overwrite<int[]>(size_t(process.size()));
    std::vector<qsizetype> owns(charts, 0), keys(charts, 0);
    for (qsizetype i = 0; i < process.size(); ++i) {
        qsizetype under = -1;
        const int j = ChartOfLine(process.at(i), &under);
        if (j < 0 || j >= count) {
            code[size_t(i)] = -1;
            continue;
        }
        const bool key = IsFunctionLine(process.at(i), true, under);
        code[size_t(i)] = 2 * j + key;
        ++(key ? keys : owns)[size_t(j)];
    }
    for (size_t j = 0; j < charts; ++j) {
        own[j].reserve(owns[j]);
        ChartFunctionLines[j].reserve(size_t(keys[j]));
    }
    for (qsizetype i = 0; i < process.size(); ++i)
        if (const int c = code[size_t(i)]; c >= 0) {
            if (c % 2)
                ChartFunctionLines[size_t(c / 2)].push_back(int(i));
            else
                own[size_t(c / 2)].append(process.at(i));
        }
    const int statChart = StrToIntDef(ProcessValue(QStringLiteral("StatChart")), 0);
    for (int j = 0; j < count; ++j) {
        TTabSheet* page = tsChart;
        if (j >= 1) {
            page = new TTabSheet(pcProcess);
            page->setObjectName(Suffixed("tsChart", j));
            pcProcess->insertTab(first + j, page, QString());
            CreateChartComponents(j, page);
        }
        ChartPages[size_t(j)] = page;
        BuildChart(j, page, own[size_t(j)], statChart);
    }
}

// lines: the chart's own lines but its curve types' keys.
void TfmProcess::BuildChart(int j, TTabSheet* page, const QStringList& lines, int statChart) {
    const QString k = QStringLiteral("Chart") + QString::number(j) + u'_';
    // The chart's settings apart from its curve types' labels: those are read in one pass below.
    QStringList settings;
    for (const QString& line : lines)
        if (!IsFunctionLine(line)) settings.append(line);
    const tNameIndex index(settings);
    auto value = [&](const QString& key) { return index.Value(k + key); };
    auto integer = [&](const QString& key, int def) { return StrToIntDef(value(key), def); };
    page->Tag = j + 1;
    pcProcess->setTabText(pcProcess->indexOf(page), value(QStringLiteral("Name")));

    auto* plot = ChartPart<Tsp_XYPlot>(page, "Plot", j, false);
    plot->SetTag(integer(QStringLiteral("Sort"), 1));

    auto* combo = ChartPart<QComboBox>(page, "FuncType", j, false);
    // The curve fitting reads the chart's keys from its holder: its settings now, a curve type's keys
    // when that type is fitted (a thousand curve types of nine keys each, in each of a hundred charts,
    // made rows the choice waited for).
    if (TValueListEditor* made = ChartHolder(j, false, false)) made->SetLines(settings);
    ChartSettings[size_t(j)] = settings;
    // Curve type f's label is the first line named "Chart<j>_Function<f>", any letter case.
    const int functions = integer(QStringLiteral("FunctionCount"), 0);
    std::vector<const QString*> labelLines(size_t(std::max(functions, 0)), nullptr);
    for (const QString& line : lines) {
        const qsizetype f = FunctionOfLabel(line);
        if (f >= 0 && f < functions && !labelLines[size_t(f)]) labelLines[size_t(f)] = &line;
    }
    qobject_cast<QStringListModel*>(combo->model())->setStringList(ValuesInOneBlock(labelLines));
    combo->setVisible(combo->count() > 0);
    if (combo->count() > 0) combo->setCurrentIndex(integer(QStringLiteral("DefFunction"), 0));

    QWidget* bar = tActionToolBar::Item(page, Suffixed("tlbChart", j));
    NamedControl<QLabel>(bar, Suffixed("lbDelta", j))->setVisible(strlist::IsTrue(value(QStringLiteral("ShowDelta"))));
    auto show = [bar](const char* name, bool on) { NamedControl<QWidget>(bar, QString::fromLatin1(name))->setVisible(on); };
    const bool fitting = !combo->isHidden();
    show("tbChartSeparator0", fitting);
    show("tbChartCalcCoeff", fitting);
    show("tbChartCalcSum", integer(QStringLiteral("CalcSum"), 0) > 0);
    acChartCalcSum->setData(integer(QStringLiteral("SumIntervalCount"), 0));
    const bool addStat = statChart == j + 1;
    show("tbChartAddStat", addStat);
    show("tbChartSeparator1", addStat);
    const int useInterval = integer(QStringLiteral("UseInterval"), 0);
    show("tbChartInterval", useInterval == 1);
    show("tbChartSeparator2", useInterval == 1);
    const bool limits = integer(QStringLiteral("ManualLimits"), 0) == 1;
    show("tbChartX", limits);
    show("tbChartSeparator3", limits);
    show("tbChartY", limits);

    // The parts every post reaches are found here, once, and held from now on (HeldChart): one the
    // chart lacks fails the load, naming it.
    auto marker = [this, j](const char* prefix) { return ChartPart<Tsp_LineMarker>(this, prefix, j, true); };
    tHeldChart& parts = heldCharts_[size_t(j)];
    parts.Line = ChartPart<Tsp_XYLine>(this, "Line", j, true);
    parts.Points = ChartPart<Tsp_XYLine>(this, "Points", j, true);
    parts.VMarker = marker("vMarker");
    parts.HMarker = marker("hMarker");
    parts.BMarker = marker("bMarker");
    parts.EMarker = marker("eMarker");
    if (integer(QStringLiteral("UseMarker"), 0) == 0) {
        parts.VMarker->SetPlot(nullptr);
        parts.HMarker->SetPlot(nullptr);
    }
    if (useInterval == 0) {
        for (Tsp_LineMarker* m : {parts.BMarker.data(), parts.EMarker.data()}) {
            m->SetPlot(nullptr);
            m->SetVisible(false);
        }
    }
    if (integer(QStringLiteral("ShowAxis"), 0) == 1) {
        marker("XAxis")->SetVisible(true);
        marker("YAxis")->SetVisible(true);
    }

    Tsp_XYLine* points = parts.Points;
    Tsp_XYLine* line = parts.Line;
    Tsp_XYPlot* linePlot = line->Plot() ? line->Plot() : plot;
    for (const char* axisName : {"Y", "X"}) {
        Tsp_Axis* axis = axisName[0] == 'Y' ? linePlot->LeftAxis() : linePlot->BottomAxis();
        const QString a = QString::fromLatin1(axisName) + u'_';
        axis->SetMinMax(strlist::NumberOr(value(a + QStringLiteral("Min")), 0),
                        strlist::NumberOr(value(a + QStringLiteral("Max")), 10));
        axis->SetWrittenCaption(value(a + QStringLiteral("Caption")));
        const QString format = value(a + QStringLiteral("LabelFormat"));
        if (!format.isEmpty()) axis->SetLabelFormat(format);
        axis->SetTicksCount(integer(a + QStringLiteral("TickCount"), 11));
        axis->SetAutoMin(strlist::IsTrue(value(a + QStringLiteral("AutoMin"))));
        axis->SetAutoMax(strlist::IsTrue(value(a + QStringLiteral("AutoMax"))));
    }

    const QString px = value(QStringLiteral("Points_X")), py = value(QStringLiteral("Points_Y"));
    points->SetWrittenLegend(value(QStringLiteral("Points_Legend")));
    LegendPositions[points->Plot() ? points->Plot() : plot] = integer(QStringLiteral("LegendPos"), 0);
    TLineAttr connect = points->LineAttr();
    connect.Visible = integer(QStringLiteral("Points_Connect"), 0) > 0;
    points->SetLineAttr(connect);
    const QString ex = value(QStringLiteral("Points_X_Error")), ey = value(QStringLiteral("Points_Y_Error"));
    TPointAttr attr = points->PointAttr();
    if (ex.isEmpty() && ey.isEmpty()) {
        attr.Kind = ptEllipse;
        points->OnDrawCustomPoint = nullptr;
        points->OnCustomPointsPass = nullptr;
        points->CustomPointsReachOut = false;
    } else {
        ErrorFormulas[j] = {ex, ey};
        attr.Kind = ptCustom;
        points->OnDrawCustomPoint = nullptr;
        points->OnCustomPointsPass = [this, j](Tsp_XYDataSeries* s, TCanvas& c) {
            return ErrorBarPoints(j, s, c);
        };
        points->CustomPointsReachOut = true;
    }
    points->SetPointAttr(attr);
    const TField* fx =
        jvmdTable->Active() || jvmdTable->FieldCount() > 0 ? jvmdTable->FindField(px) : nullptr;
    const TField* fy = jvmdTable->FieldCount() > 0 ? jvmdTable->FindField(py) : nullptr;
    if (!px.isEmpty() && !py.isEmpty() && fx && fy) {
        points->SetTag(((fx->Index() + 1) & 0xFF) + 256 * ((fy->Index() + 1) & 0xFF));
    } else {
        points->SetTag(0);
        Tsp_XYPlot* p = points->Plot() ? points->Plot() : plot;
        p->TopAxis()->SetWrittenCaption(px);
        p->RightAxis()->SetWrittenCaption(py);
    }
}

bool TfmProcess::tChartPoints::SameSource(const tChartPoints& o) const {
    return Data == o.Data && Tag == o.Tag && Sorted == o.Sorted && Statistics == o.Statistics &&
           Errors == o.Errors && Plotted == o.Plotted && Connected == o.Connected && Base == o.Base &&
           FormulaX == o.FormulaX && FormulaY == o.FormulaY && ErrorX == o.ErrorX && ErrorY == o.ErrorY;
}

const TfmProcess::tHeldChart& TfmProcess::HeldChart(int j) const {
    if (j < 0 || size_t(j) >= heldCharts_.size()) NoSuchControl(this, Suffixed("Points", j));
    const tHeldChart& parts = heldCharts_[size_t(j)];
    const std::pair<const QObject*, const char*> held[] = {
        {parts.Line, "Line"},       {parts.Points, "Points"},   {parts.VMarker, "vMarker"},
        {parts.HMarker, "hMarker"}, {parts.BMarker, "bMarker"}, {parts.EMarker, "eMarker"}};
    for (const auto& [part, prefix] : held)
        if (!part) NoSuchControl(this, Suffixed(prefix, j));
    return parts;
}

void TfmProcess::RefreshChartPoints(int j, TJvMemoryData* data, bool statistics, tRecordWrite write) {
    const tHeldChart& parts = HeldChart(j);
    Tsp_XYLine* line = parts.Line;
    Tsp_XYLine* points = parts.Points;
    for (Tsp_LineMarker* m : {parts.VMarker.data(), parts.HMarker.data()}) m->SetVisible(false);

    points->SetLockInvalidate(true);
    struct Unlock {
        Tsp_XYLine* s;
        ~Unlock() { s->SetLockInvalidate(false); }
    } unlock{points};
    const int records = data->RecordCount();
    const auto errorFormulas = ErrorFormulas.find(j);
    const bool hasErrors = errorFormulas != ErrorFormulas.end() && (!errorFormulas->second.first.isEmpty() ||
                                                                    !errorFormulas->second.second.isEmpty());
    // The base variables are read when a point's formulas or errors need them: points of two fields
    // read none.
    QString base;
    bool baseRead = false;
    auto readBase = [&]() -> const QString& {
        if (!baseRead) base = BaseVariables(), baseRead = true;
        return base;
    };
    // What the points are read by. Points of two fields are their values; points of formulas and the
    // errors depend on the base variables as well.
    tChartPoints source;
    source.Data = data;
    source.Tag = points->Tag();
    source.Statistics = statistics;
    source.Errors = hasErrors;
    source.Plotted = points->Plot() != nullptr;
    const int plotTag = points->Plot() ? points->Plot()->Tag() : 0;
    source.Sorted = statistics ? plotTag != 0 : plotTag > 0;
    if (hasErrors) {
        source.ErrorX = errorFormulas->second.first;
        source.ErrorY = errorFormulas->second.second;
    }
    if (source.Tag <= 0 && points->Plot()) {
        source.FormulaX = points->Plot()->TopAxis()->Caption();
        source.FormulaY = points->Plot()->RightAxis()->Caption();
    }
    // Of the base variables, those the formulas name: a point reads other records through them (the
    // row functions' values of the previous, first and last record), and while they stay the same the
    // points read so far stay the same.
    if (source.Tag <= 0 || hasErrors)
        source.Base =
            VariablesNamedIn(readBase(), {source.FormulaX, source.FormulaY, source.ErrorX, source.ErrorY});

    // The variables of a record: the base list followed by the record's numeric values, each read as
    // its text (ValueTextAt) would be. The list is read once, and each record sets its values; a value
    // the record lacks reads as its entry left out, and of a field and a base variable of one name the
    // base variable is read.
    // An entry whose name no formula holds (its Latin letters upper-cased, as the evaluator reads them)
    // is never read: it keeps no value.
    // The formulas' single-byte texts are made when a point first reads a record's variables or
    // evaluates a formula: a point of two fields appended reads neither.
    std::optional<tFormulaReads> formulas;
    // An error expression, and its value once known for every record: an expression that names none
    // of a record's values reads the base variables alone, the same for every record.
    struct tError {
        QByteArray Text;
        bool Same = false;
        std::optional<double> Value;
    } ex, ey;
    // The evaluator upper-cases a formula in place, which leaves it the same for the next record. Every
    // point of the series is read by the formulas and errors of source.
    QByteArray px, py;
    auto encode = [&] {
        if (formulas) return;
        formulas.emplace(cp1251::Encode(source.FormulaX + u' ' + source.FormulaY + u' ' + source.ErrorX +
                                        u' ' + source.ErrorY));
        ex.Text = cp1251::Encode(source.ErrorX);
        ey.Text = cp1251::Encode(source.ErrorY);
        px = cp1251::Encode(source.FormulaX);
        py = cp1251::Encode(source.FormulaY);
    };
    std::optional<tPointVariables> rowList;
    std::vector<int> rowFields;  // the field of each entry after the base list
    std::vector<int> rowRead;    // the entries the formulas may read
    auto rowVariables = [&](int r) {
        if (!rowList) {
            encode();
            QStringList names;
            for (int i = 0; i < data->FieldCount(); ++i) {
                const TField* f = data->Fields(i);
                if (!f->IsNumeric()) continue;
                if (statistics)
                    names << QStringLiteral("Stat_Field") + QString::number(i);
                else if (!f->FieldName().contains(u':'))
                    names << f->FieldName();
                else
                    continue;
                rowFields.push_back(i);
            }
            rowList.emplace(readBase(), names);
            for (size_t k = 0; k < rowFields.size(); ++k)
                if (const tFormulaVariable* e = rowList->Entry(int(k)); e && formulas->Reads(*e))
                    rowRead.push_back(int(k));
            for (tError* e : {&ex, &ey}) {
                const tFormulaReads reads(e->Text);
                e->Same = true;
                for (size_t k = 0; k < rowFields.size() && e->Same; ++k)
                    if (const tFormulaVariable* entry = rowList->Entry(int(k)); entry && reads.Reads(*entry))
                        e->Same = false;
            }
        }
        const tDecimalPoint point;
        for (const int k : rowRead) {
            const TField* f = data->Fields(rowFields[size_t(k)]);
            const QVariant stored = data->StoredValue(r, rowFields[size_t(k)]);
            double value = 0;
            const bool has =
                stored.isValid() && StoredNumber(f->DataType(), f->DisplayFormat(), stored, value);
            rowList->Set(k, has, value);
        }
        return rowList->List();
    };
    // The error of a record; 0 when it does not evaluate.
    auto errorOf = [&](tError& e, const tFormulaVariable* vars) {
        if (e.Value) return *e.Value;
        double value = 0;
        if (e.Text.isEmpty() || EvaluateFormula(e.Text.data(), vars, value) != 0) value = 0;
        if (e.Same) e.Value = value;
        return value;
    };
    // The point of record r, when it has one, with its errors.
    auto read = [&](tChartPoints& c, int r) {
        const tFormulaVariable* vars = nullptr;
        double x = 0, y = 0;
        if (c.Tag > 0) {
            const int fx = (c.Tag & 0xFF) - 1, fy = ((c.Tag >> 8) & 0xFF) - 1;
            if (fx < 0 || fy < 0 || fx >= data->FieldCount() || fy >= data->FieldCount()) return;
            // (a cell with no value holds no number)
            if (!NumberOf(data->Fields(fx), r, x) || !NumberOf(data->Fields(fy), r, y)) return;
        } else if (c.Plotted) {
            vars = rowVariables(r);
            if (EvaluateFormula(px.data(), vars, x) != 0 || EvaluateFormula(py.data(), vars, y) != 0) return;
        } else {
            return;
        }
        // A point that is no finite number is not drawn, so that nothing computed from the chart
        // meets it.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        c.X.push_back(x);
        c.Y.push_back(y);
        if (!c.Errors) return;
        // The record's variables serve its point and its errors alike.
        if (!vars) vars = rowVariables(r);
        c.EX.push_back(errorOf(ex, vars));
        c.EY.push_back(errorOf(ey, vars));
    };

    source.Connected = points->LineAttr().Visible;
    tChartPoints& c = chartPoints_[j];
    tPointErrors& pointErrors = PointErrors[j];
    auto& errors = pointErrors.Stored;
    const bool sameSeries = c.Order && c.SameSource(source) && c.Shown == points->Count() &&
                            c.Clears == points->Clears() &&
                            (c.EX.empty() || errors.size() == c.Order->size());
    bool updated = false;  // the points follow the write
    bool refill = true;    // the series takes every point again
    // The series' store holds point i at i, or, joined by a line, at its place in the order.
    auto stored = [&c](size_t place, size_t i) { return c.Connected ? place : i; };
    if (sameSeries && write.Kind == tRecordWrite::Append && c.Records == records - 1 &&
        write.Record == records - 1) {
        // The new record's point joins the order: after every point of a smaller or equal X.
        const size_t at = c.X.size();
        read(c, records - 1);
        c.Records = records;
        updated = true;
        refill = false;
        if (c.X.size() > at) {
            c.Rec.push_back(records - 1);
            const size_t place = c.Sorted ? c.InsertPlace(int(at)) : c.Order->size();
            c.Order->insert(place, int(at), c.X.data());
            // A line goes through the points in their order: one that comes before others is drawn anew.
            refill = c.Connected && place + 1 != c.Order->size();
            if (!refill) {
                points->AddXY(c.X[at], c.Y[at]);
                if (!c.EX.empty()) errors.emplace_back(c.EX[at], c.EY[at]);
            }
        }
    } else if (sameSeries && write.Kind == tRecordWrite::Edit && c.Records == records && write.Record >= 0 &&
               write.Record < records) {
        const int r = write.Record;
        const size_t i = size_t(std::lower_bound(c.Rec.begin(), c.Rec.end(), r) - c.Rec.begin());
        const bool had = i < c.Rec.size() && c.Rec[i] == r;
        // The record's point read again.
        tChartPoints one;
        one.Tag = c.Tag;
        one.Errors = c.Errors;
        one.Plotted = c.Plotted;
        one.ErrorX = c.ErrorX;
        one.ErrorY = c.ErrorY;
        read(one, r);
        const bool has = !one.X.empty();
        updated = had || has ? had && has : true;
        refill = false;
        if (had && has) {
            const size_t from = c.PlaceOf(int(i));
            c.Order->erase(from, c.X.data());
            c.X[i] = one.X[0];
            c.Y[i] = one.Y[0];
            if (c.Errors) {
                c.EX[i] = one.EX[0];
                c.EY[i] = one.EY[0];
            }
            const size_t to = c.Sorted ? c.InsertPlace(int(i)) : from;
            c.Order->insert(to, int(i), c.X.data());
            refill = c.Connected && to != from;
            if (!refill) {
                points->ReplaceXY(int(c.Order->size() - 1 - to), c.X[i], c.Y[i]);
                if (!errors.empty()) errors[stored(to, i)] = {c.EX[i], c.EY[i]};
            }
        }
        // A record that gains or loses its point moves the points after it one place: all are read.
    } else if (sameSeries && write.Kind == tRecordWrite::Delete && c.Records == records + 1 &&
               write.Record >= 0 && write.Record <= records) {
        const int r = write.Record;
        const size_t i = size_t(std::lower_bound(c.Rec.begin(), c.Rec.end(), r) - c.Rec.begin());
        const bool had = i < c.Rec.size() && c.Rec[i] == r;
        updated = true;
        refill = false;
        for (size_t k = had ? i + 1 : i; k < c.Rec.size(); ++k) --c.Rec[k];
        if (had) {
            const size_t place = c.PlaceOf(int(i));
            points->DeletePoint(int(c.Order->size() - 1 - place));
            if (!errors.empty()) errors.erase(errors.begin() + std::ptrdiff_t(stored(place, i)));
            c.Order->erase(place, c.X.data());
            if (i + 1 < c.X.size()) c.Order->Renumber(int(i));
            const auto erase = [i](auto& v) {
                if (i < v.size()) v.erase(v.begin() + std::ptrdiff_t(i));
            };
            erase(c.X);
            erase(c.Y);
            erase(c.EX);
            erase(c.EY);
            erase(c.Rec);
        }
        c.Records = records;
    } else if (sameSeries && write.Kind == tRecordWrite::Tail && write.Record >= 0 && write.Record <= c.Records &&
               c.Records <= records) {
        // The points of the records written from write.Record on go, the last first, and those records
        // are read again as appended ones: the points of the records before stay where they stand.
        const int from = write.Record;
        const size_t kept = size_t(std::lower_bound(c.Rec.begin(), c.Rec.end(), from) - c.Rec.begin());
        // Far back, the whole table is read at once.
        if (c.Rec.size() - kept <= c.Rec.size() / 4 + 64) {
            updated = true;
            refill = false;
            for (size_t i = c.Rec.size(); i-- > kept;) {
                const size_t place = c.PlaceOf(int(i));
                points->DeletePoint(int(c.Order->size() - 1 - place));
                if (!errors.empty()) errors.erase(errors.begin() + std::ptrdiff_t(stored(place, i)));
                c.Order->erase(place, c.X.data());
                for (auto* v : {&c.X, &c.Y, &c.EX, &c.EY})
                    if (v->size() > i) v->pop_back();
                c.Rec.pop_back();
            }
            for (int r = from; r < records; ++r) {
                const size_t at = c.X.size();
                read(c, r);
                if (c.X.size() == at) continue;
                c.Rec.push_back(r);
                const size_t place = c.Sorted ? c.InsertPlace(int(at)) : c.Order->size();
                c.Order->insert(place, int(at), c.X.data());
                // A line goes through the points in their order: one that comes before others is drawn
                // anew with them all.
                refill = refill || (c.Connected && place + 1 != c.Order->size());
                if (!refill) {
                    points->AddXY(c.X[at], c.Y[at]);
                    if (!c.EX.empty()) errors.emplace_back(c.EX[at], c.EY[at]);
                }
            }
            c.Records = records;
        }
    }
    if (!updated) {
        encode();
        c = std::move(source);
        // Room for a point of every record at once: the lists grow without copying what they hold.
        for (auto* v : {&c.X, &c.Y}) v->reserve(size_t(records));
        if (c.Errors)
            for (auto* v : {&c.EX, &c.EY}) v->reserve(size_t(records));
        c.Rec.reserve(size_t(records));
        for (int r = 0; r < records; ++r) {
            const size_t before = c.X.size();
            read(c, r);
            if (c.X.size() > before) c.Rec.push_back(r);
        }
        c.Records = records;
        std::vector<int> order(c.X.size());
        std::iota(order.begin(), order.end(), 0);
        // Points read in growing X (a time axis) are in their order already.
        if (c.Sorted && !std::is_sorted(c.X.begin(), c.X.end()))
            std::stable_sort(order.begin(), order.end(), [&c](int a, int b) { return c.X[a] < c.X[b]; });
        c.Order = std::make_shared<tPointOrder>();
        c.Order->assign(order, c.X.data());
        c.Order->InOrder = c.Connected;
        refill = true;
    }

    // The series reads the points newest first: the greatest X first.
    if (refill) {
        const bool withErrors = !c.EX.empty() && !c.EY.empty();
        points->Clear();
        errors.clear();
        if (withErrors) errors.reserve(c.X.size());
        auto add = [&](int i) {
            points->AddXY(c.X[size_t(i)], c.Y[size_t(i)]);
            if (withErrors) errors.emplace_back(c.EX[size_t(i)], c.EY[size_t(i)]);
        };
        if (c.Connected)
            c.Order->ForEach(add);
        else
            for (int i = 0; i < int(c.X.size()); ++i) add(i);
        points->SetReadOrder(c.Order);
    }
    pointErrors.Order = c.Order;
    pointErrors.ByX = c.Sorted;
    if (line->Count() > 0) line->Clear();
    c.Shown = points->Count();
    c.Clears = points->Clears();
    if (!statistics && points->Count() > 0) {
        double min = 0, max = 0;
        // Sorted, the ends of the order are the range: the series would look through every point
        // after an edit or a delete.
        if (c.Sorted && c.Order && c.Order->size() == size_t(points->Count())) {
            min = c.X[size_t(c.Order->front())];
            max = c.X[size_t(c.Order->back())];
        } else {
            points->GetXRange(min, max);
        }
        parts.BMarker->SetPosition(min);
        parts.EMarker->SetPosition(max);
    }
}

size_t TfmProcess::tChartPoints::PlaceOf(int i) const {
    if (!Order->empty() && Order->back() == i) return Order->size() - 1;
    if (!Sorted) return size_t(i);
    // The points stand by X, and by their number where X is the same.
    const double x = X[size_t(i)];
    return Order->First(X.data(), [x, i](double v, int k) { return v > x || (v == x && k >= i); });
}

size_t TfmProcess::tChartPoints::InsertPlace(int i) const {
    const double x = X[size_t(i)];
    return Order->First(X.data(), [x, i](double v, int k) { return v > x || (v == x && k > i); });
}

TfmProcess::tPointErrors::tPointErrors(std::initializer_list<std::pair<const int, tPair>> byPlace) {
    int places = 0;
    for (const auto& [place, pair] : byPlace) places = std::max(places, place + 1);
    Stored.resize(size_t(places));
    for (const auto& [place, pair] : byPlace) Stored[size_t(places - 1 - place)] = pair;
}

const TfmProcess::tPointErrors::tPair& TfmProcess::tPointErrors::at(int place) const {
    const tPair* p = Find(place);
    if (!p) throw std::out_of_range("no error bars at this point");
    return *p;
}

const TfmProcess::tPointErrors::tPair* TfmProcess::tPointErrors::Find(int place) const {
    if (place < 0 || place >= size()) return nullptr;
    if (!Order) return &Stored[Stored.size() - 1 - size_t(place)];
    return &Stored[place < Order->Count() ? size_t(Order->Stored(place)) : size_t(place)];
}

const TfmProcess::tPointErrors::tPair* TfmProcess::tPointErrors::Drawn(const Tsp_XYDataSeries& series,
                                                                       int64_t stored) {
    if (stored < 0 || stored >= series.Count()) return nullptr;
    Follow(series);
    return DrawnFound(stored);
}

void TfmProcess::tPointErrors::Follow(const Tsp_XYDataSeries& series) {
    const int n = series.Count();
    const PointStore& points = series.Points();
    const int had = int(pairs_.size());
    // The points appended since are taken one by one, each placed as the order reads it (by ascending
    // X and equal X as stored, or as stored; the last read first), its pair kept at its own place in
    // the store.
    const bool same = Order && seen_.Series == &series && seen_.Order == Order.get() && seen_.ByX == ByX &&
                      seen_.Clears == series.Clears() && seen_.Pairs <= Stored.size() && had <= n;
    // (after replaced points' pairs were found alone, the values stand for the points as they were)
    const bool follows = same && seen_.Edits == series.Edits() && !(pairsOnly_ && had < n);
    const uint64_t raises = equal_.Raises();
    int from = had;  // the first point whose pair is not found yet
    if (!follows && same && had == n && seen_.Pairs == Stored.size() && FollowReplaced(series, n)) {
        pairsOnly_ = true;
    } else if (!follows) {
        from = 0;
        valuesTaken_ = false;
        pairsOnly_ = false;
        // From the last point read back to the first: each point is read before those taken.
        bool inPlace = true;  // each point taken at its own place in the store
        if (!TakeByOrder(points, n, inPlace)) {
            std::vector<tEqualPoints::tPoint>& taken = taken_;
            taken.clear();
            for (int k = n - 1; k >= 0; --k) {
                const int64_t s = series.Stored(k);
                const tPair* pair = Find(k);
                inPlace = inPlace && s == int64_t(taken.size());
                taken.push_back({points.X(s), points.Y(s), s, pair ? int(pair - Stored.data()) : -1,
                                 uint32_t(taken.size())});
            }
        }
        if (inPlace) {
            // Every point taken at its own place in the store: its value and pair are found in place.
            equal_.TakeAll(taken_, values_, pairs_);
        } else {
            equal_.TakeAll(taken_, found_, tags_);
            TakenPairs(n);
        }
        from = n;  // (every pair found)
    } else if (had < n) {
        PlaceValues(n);
        const tEqualPoints::tReadAfter readAfter = [&points, byX = ByX](int64_t a, int64_t b) {
            if (!byX) return a < b;
            const double xa = points.X(a), xb = points.X(b);
            return xa < xb || (xa == xb && a < b);
        };
        values_.resize(size_t(n), -1);
        for (int64_t s = had; s < n; ++s)
            values_[size_t(s)] = equal_.Take(points.X(s), points.Y(s), s, int(s), &readAfter);
        // A point that became the last read of values taken before changes the pairs of their points.
        if (equal_.Raises() != raises) from = 0;
    }
    // Each point's pair as its value gives it.
    pairs_.resize(size_t(n));
    for (int s = from; s < n; ++s) pairs_[size_t(s)] = equal_.Tag(values_[size_t(s)]);
    seen_ = {&series, Order.get(), ByX, series.Clears(), series.Edits(), Stored.size()};
}

bool TfmProcess::tPointErrors::FollowReplaced(const Tsp_XYDataSeries& series, int n) {
    // The points found anew: each point's pair is that of the last read of the points within 1e-6 of
    // it in X and in Y (itself included), as the equal points give it. A replacement changes the pairs
    // of the points within 1e-6 of the point's value before it (the point may have been their last
    // read) and after it (it may be now), and of the point itself; theirs are found again from the
    // points within 1e-6 of them, all lying within 2e-6 of those values: found along the order where
    // it reads the points by X, else in one pass over the store, where a point's change would
    // otherwise have every point taken anew.
    if (!everyOnce_ || Stored.size() != size_t(n) || pairs_.size() != size_t(n) || Order->Count() != n)
        return false;
    std::vector<Tsp_XYDataSeries::Replaced> replaced;
    if (!series.ReplacedSince(seen_.Edits, replaced)) return false;
    const PointStore& points = series.Points();
    struct tValue {
        double X, Y;
    };
    std::vector<tValue> around;
    for (const Tsp_XYDataSeries::Replaced& r : replaced) {
        if (r.Stored < 0 || r.Stored >= n) return false;
        for (const tValue v : {tValue{r.OldX, r.OldY}, tValue{points.X(r.Stored), points.Y(r.Stored)}})
            if (std::isfinite(v.X) && std::isfinite(v.Y)) around.push_back(v);
    }
    // The points within reach of the values (a little more than 2e-6, for the rounding of the
    // differences), with whether they lie within 1e-6 of one; a crowd of them is left to the full search.
    constexpr double kNear = 1e-6, kReach = 3e-6;
    constexpr size_t kMostReached = 8192;
    struct tReached {
        double X, Y;
        int64_t Stored;
        bool Found;  // its pair found anew
    };
    std::vector<tReached> reached;
    auto within = [](double a, double b) { return std::fabs(a - b) < kNear; };
    // A point within reach of a value taken, with whether it lies within 1e-6 of one; false where
    // the points reached are a crowd, left to the full search.
    auto take = [&](double x, double y, int64_t stored) {
        bool reach = false, near = false;
        for (const tValue& v : around) {
            reach = reach || (std::fabs(x - v.X) <= kReach && std::fabs(y - v.Y) <= kReach);
            near = near || (within(x, v.X) && within(y, v.Y));
        }
        if (!reach) return true;
        if (reached.size() == kMostReached) return false;
        reached.push_back({x, y, stored, near});
        return true;
    };
    bool crowded = false;
    if (ByX) {
        // The order reads the points by X: the points within reach of a value's X lie side by side
        // in it, from the first found by halving (the chart's points are finite numbers).
        const tPointOrder& order = *Order;
        auto storedAt = [&order](size_t place) {
            return order.InOrder ? int64_t(place) : int64_t(order.at(place));
        };
        for (const tValue& v : around) {
            size_t a = 0, z = size_t(n);
            while (a < z) {
                const size_t mid = (a + z) / 2;
                if (points.X(storedAt(mid)) >= v.X - kReach)
                    z = mid;
                else
                    a = mid + 1;
            }
            for (size_t place = a; place < size_t(n) && !crowded; ++place) {
                const int64_t stored = storedAt(place);
                const double x = points.X(stored);
                if (!(x <= v.X + kReach)) break;
                crowded = !take(x, points.Y(stored), stored);
            }
        }
        // (a point within reach of two values taken once)
        std::sort(reached.begin(), reached.end(), [](const tReached& a, const tReached& b) {
            return a.X != b.X ? a.X < b.X : a.Stored < b.Stored;
        });
        reached.erase(std::unique(reached.begin(), reached.end(),
                                  [](const tReached& a, const tReached& b) { return a.Stored == b.Stored; }),
                      reached.end());
    } else if (!around.empty()) {
        // (the points a block at a time: the points of a block within reach of a value's X counted in
        // loops without a branch, and the few blocks with any looked through point by point)
        constexpr size_t kBlock = 256;
        points.ForEachRun([&](const double* xs, const double* ys, int64_t first, size_t count) {
            for (size_t from = 0; from < count && !crowded; from += kBlock) {
                const size_t m = std::min(kBlock, count - from);
                const double *x = xs + from, *y = ys + from;
                int64_t inReach = 0;
                for (const tValue& v : around)
                    for (size_t k = 0; k < m; ++k) inReach += std::fabs(x[k] - v.X) <= kReach;
                for (size_t k = 0; k < m && inReach > 0 && !crowded; ++k)
                    crowded = !take(x[k], y[k], first + int64_t(from + k));
            }
        });
    }
    if (crowded) return false;
    // The points reached from the last read on (by X, sorted so above; else as stored): a point's pair
    // is that of the first within 1e-6 of it.
    std::vector<std::pair<int64_t, int>> found;
    size_t looks = 0;
    for (const tReached& p : reached) {
        if (!p.Found) continue;
        for (const tReached& q : reached) {
            ++looks;
            if (within(q.X, p.X) && within(q.Y, p.Y)) {
                found.emplace_back(p.Stored, int(q.Stored));
                break;
            }
        }
        if (looks > kMostReached * 64) return false;
    }
    // (a point of no finite number equals none)
    for (const Tsp_XYDataSeries::Replaced& r : replaced) {
        const double x = points.X(r.Stored), y = points.Y(r.Stored);
        if (!std::isfinite(x) || !std::isfinite(y)) pairs_[size_t(r.Stored)] = -1;
    }
    for (const auto& [point, pair] : found) pairs_[size_t(point)] = pair;
    return true;
}

bool TfmProcess::tPointErrors::TakeByOrder(const PointStore& points, int n, bool& inPlace) {
    everyOnce_ = false;
    if (!Order || Order->Count() != n) return false;
    std::vector<tEqualPoints::tPoint>& taken = taken_;
    const size_t pairs = Stored.size();
    // (a point's pair is its own where the store and the list of pairs each hold it)
    auto tag = [n, pairs](int s, int p) { return size_t(n - 1 - p) < pairs && size_t(s) < pairs ? s : -1; };
    taken.resize(size_t(n));
    if (Order->InOrder) {
        // The store holds the points in the order.
        for (int at = 0; at < n; ++at)
            taken[size_t(at)] = {points.X(at), points.Y(at), at, tag(at, at), uint32_t(at)};
        everyOnce_ = true;
        return true;
    }
    // The order's places from the first (the last read first; by X, the least X first, which lets the
    // equal points be found in one sweep along them). Each point's place is found first and the points
    // then read in the store's order, one after another rather than all over the store, each set at its
    // place.
    std::vector<int>& place = found_;
    place.assign(size_t(n), -1);
    int at = 0, placedPoints = 0;
    Order->ForEachBlock([&](const int* block, size_t count) {
        for (size_t k = 0; k < count; ++k, ++at) {
            const int s = block[k];
            if (s < 0 || s >= n) continue;
            placedPoints += place[size_t(s)] < 0;
            place[size_t(s)] = at;
        }
    });
    // (every point with a place: each place holds one point)
    everyOnce_ = placedPoints == n;
    if (!everyOnce_) {
        // An order that names a point twice or one outside the store: each point it names is taken at
        // its last place, in the store's order.
        taken.clear();
        inPlace = false;
        for (int s = 0; s < n; ++s)
            if (const int p = place[size_t(s)]; p >= 0)
                taken.push_back({points.X(s), points.Y(s), s, tag(s, p), uint32_t(p)});
        return true;
    }
    for (int s = 0; s < n; ++s) {
        // (the places lie all over the list: each is asked for from memory some points ahead)
        if (s + 48 < n) __builtin_prefetch(&taken[size_t(place[size_t(s + 48)])], 1);
        const int p = place[size_t(s)];
        inPlace = inPlace && p == s;
        taken[size_t(p)] = {points.X(s), points.Y(s), s, tag(s, p), uint32_t(p)};
    }
    return true;
}

void TfmProcess::tPointErrors::TakenPairs(int n) {
    const std::vector<tEqualPoints::tPoint>& taken = taken_;
    pairs_.resize(size_t(n));
    if (everyOnce_ && Stored.size() >= size_t(n)) {
        // Each point of the store taken once, each with its own pair: a point is drawn with its own
        // pair but where an equal point read after it lends it that one's.
        std::iota(pairs_.begin(), pairs_.end(), 0);
        for (size_t i = 0; i < taken.size(); ++i)
            if (tags_[i] != taken[i].Tag) pairs_[size_t(taken[i].Stored)] = tags_[i];
    } else {
        std::fill(pairs_.begin(), pairs_.end(), -1);
        for (size_t i = 0; i < taken.size(); ++i) pairs_[size_t(taken[i].Stored)] = tags_[i];
    }
    // (each point's value is set at its place in the store when points are next appended)
    valuesTaken_ = true;
}

void TfmProcess::tPointErrors::PlaceValues(int n) {
    if (!valuesTaken_) return;
    values_.assign(size_t(n), -1);
    for (size_t i = 0; i < taken_.size(); ++i) values_[size_t(taken_[i].Stored)] = found_[i];
    valuesTaken_ = false;
}
