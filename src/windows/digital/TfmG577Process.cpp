/*
 * Turns a list of counts into a frequency table and a bar chart, and keeps the previous run's bars
 * beside the new ones. LoadCounts drives it: it parses the lines, fills the dataset behind the
 * grid and the histogram that FCurrentHistogram points at, rescales both X axes, moves the mean
 * marker, then switches that pointer to the other histogram. So the table shows the latest run and
 * the plot the latest two. Bar width depends on the pixels per axis unit, so tsChartResize runs
 * after a load and whenever the chart page is resized. The plot calls Plot0DrawEnd back to paint
 * the legend.
 */
#include "TfmG577Process.h"

#include <QEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "ActionList.h"
#include "DBGridEhExport.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "StringTable.h"
#include "TCanvas.h"
#include "TColumnEh.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "Tsp_LineMarker.h"
#include "Tsp_SpectrLines.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"

namespace {

const QString kExportTitle = QStringLiteral("Экспорт данных");

// The tag is the multiplier by which LoadCounts divides the histogram's extent and stretches its
// axis; 1 leaves the counts as they are. The width of 20 only holds until tsChartResize sets it
// from the axis scale.
Tsp_SpectrLines* NewHistogram(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour) {
    auto* h = new Tsp_SpectrLines(owner);
    h->setObjectName(QString::fromLatin1(name));
    h->SetTag(1);
    h->SetLineAttr({colour, 20, Qt::SolidLine, true});
    h->SetShowValueLabels(false);
    h->SetShowBaseLine(false);
    h->SetPlot(plot);
    return h;
}

// The marker is drawn before the series, so the bars cover it where they overlap.
Tsp_LineMarker* NewMean(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(QString::fromLatin1(name));
    m->SetPen(QPen(colour, 3));
    m->SetWhenDraw(Tsp_PlotMarker::wdBeforeSeries);
    m->SetPlot(plot);
    return m;
}

}  // namespace

// Builds the table page, then the chart page, then the actions. The dataset gets its fields before
// it is opened, and the plot exists before the markers and histograms that attach to it.
TfmG577Process::TfmG577Process(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmG577Process"));
    setWindowTitle(QStringLiteral("Обработка"));
    resize(554, 538);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcProcess = new QTabWidget(this);
    pcProcess->setObjectName(QStringLiteral("pcProcess"));
    pcProcess->setDocumentMode(true);
    layout->addWidget(pcProcess);

    tsTable = new QWidget(pcProcess);
    tsTable->setObjectName(QStringLiteral("tsTable"));
    auto* tableLayout = new QVBoxLayout(tsTable);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tlbTable = new QToolBar(tsTable);
    tlbTable->setObjectName(QStringLiteral("tlbTable"));
    tableLayout->addWidget(tlbTable);
    jvmdTable = new TJvMemoryData(this);
    jvmdTable->setObjectName(QStringLiteral("jvmdTable"));
    jvmdTable->AddFieldDef(QStringLiteral("N"), ftInteger);
    jvmdTable->AddFieldDef(QStringLiteral("Count"), ftInteger);
    jvmdTable->AddFieldDef(QStringLiteral("Percent"), ftFloat);
    jvmdTable->FieldByName(QStringLiteral("N"))->SetDisplayLabel(LoadStr(5381));
    jvmdTable->FieldByName(QStringLiteral("Count"))->SetDisplayLabel(LoadStr(5382));
    jvmdTable->FieldByName(QStringLiteral("Percent"))->SetDisplayLabel(LoadStr(5383));
    jvmdTable->FieldByName(QStringLiteral("Percent"))->SetDisplayFormat(QStringLiteral("0.00"));
    jvmdTable->Open();
    jvdsTable = new TJvDataSource(this);
    jvdsTable->setObjectName(QStringLiteral("jvdsTable"));
    jvdsTable->SetDataSet(jvmdTable);
    dbgeTable = new TDBGridEh(tsTable);
    dbgeTable->setObjectName(QStringLiteral("dbgeTable"));
    dbgeTable->SetReadOnly(true);
    dbgeTable->SetAutoFitColWidths(true);
    dbgeTable->SetDataSource(jvdsTable);
    // Colours the titles of the columns the grid has once the data source is attached, so this
    // loop has to stay after SetDataSource.
    for (int c = 0; c < dbgeTable->ColumnCount(); ++c) {
        TColumnTitleEh& title = dbgeTable->Columns(c)->Title();
        title.Color = Qt::blue;
        title.FontColor = Qt::white;
    }
    tableLayout->addWidget(dbgeTable, 1);
    pcProcess->addTab(tsTable, LoadStr(5202));

    tsChart = new QWidget(pcProcess);
    tsChart->setObjectName(QStringLiteral("tsChart"));
    auto* chartLayout = new QVBoxLayout(tsChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    Plot0 = new Tsp_XYPlot(tsChart);
    Plot0->setObjectName(QStringLiteral("Plot0"));
    Plot0->SetFieldColor(Qt::white);
    Plot0->SetBorderStyle(Tsp_XYPlot::bsNone);
    Plot0->SetPan(zpdNone);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("Доля измерений, %"));
    // Shares are percentages of the run's groups, so this range fits every run and LoadCounts
    // rescales only the X axes.
    Plot0->LeftAxis()->SetMinMax(0, 100);
    for (Tsp_Axis* a : {Plot0->BottomAxis(), Plot0->TopAxis()}) {
        a->SetCaption(QStringLiteral("Число отсчетов"));
        a->SetMinMax(0, 10);
    }
    chartLayout->addWidget(Plot0, 1);
    pcProcess->addTab(tsChart, LoadStr(5203));
    pcProcess->setCurrentWidget(tsTable);

    lm0 = NewMean(this, Plot0, "lm0", QColor(128, 0, 0));
    lm1 = NewMean(this, Plot0, "lm1", QColor(0, 0, 128));
    hist0 = NewHistogram(this, Plot0, "hist0", Qt::red);
    hist1 = NewHistogram(this, Plot0, "hist1", Qt::blue);
    // The second histogram and its marker lm1 both go to the top axis. They must share an axis, or
    // the mean would be drawn at another scale than its bars.
    hist1->SetXAxis(Tsp_Axis::akTop);
    FCurrentHistogram = hist0;
    lm1->SetAxis(Tsp_Axis::akTop);
    Plot0->OnDrawEnd = [this](Tsp_XYPlot*, TCanvas& canvas) { Plot0DrawEnd(canvas); };
    // The chart page has no class of its own, so its resize events are caught in eventFilter.
    tsChart->installEventFilter(this);

    alTable = new TActionList(this);
    alTable->setObjectName(QStringLiteral("alTable"));
    acTableExportTable =
        alTable->Add(QStringLiteral("acTableExportTable"), QStringLiteral("Экспорт &таблицы"));
    acTableExportTable->setToolTip(QStringLiteral("Экспортировать данные в Excel"));
    acTableExportPicture =
        alTable->Add(QStringLiteral("acTableExportPicture"), QStringLiteral("Экспорт &изображения"));
    acTableExportPicture->setToolTip(QStringLiteral("Экспортировать данные как изображение"));
    alTable->SetExecute(acTableExportTable, [this](QAction*) { acTableExportTableExecute(); });
    alTable->SetExecute(acTableExportPicture, [this](QAction*) { acTableExportPictureExecute(); });
    // The form names each of its two buttons after the other's action.
    tlbTable->addAction(acTableExportPicture);
    tlbTable->addAction(acTableExportTable);
    if (QWidget* b = tlbTable->widgetForAction(acTableExportPicture))
        b->setObjectName(QStringLiteral("tbTableExportTable"));
    if (QWidget* b = tlbTable->widgetForAction(acTableExportTable))
        b->setObjectName(QStringLiteral("tbTableExportPicture"));
    CentreOnOwner(this, owner);
}

TfmG577Process::~TfmG577Process() = default;

// The negated test also sends a NaN to 1. For example 5.5 gives 6 and 7 stays 7. The cap at 2 to
// the power 32 keeps the cast within long long and still lies above the largest int plus one.
long long TfmG577Process::AxisUnits(double e) {
    if (!(e > 1)) return 1;
    // counts are ints, and a multiplier of at least 1 only makes e smaller
    constexpr double kLargest = 4294967296.0;
    return static_cast<long long>(std::ceil(std::min(e, kLargest)));
}

// For max 10 the largest label has 2 digits, so 60 / 3 = 20 labels fit and the 11 ticks from 0 to
// 10 are all asked for. For max 100 only 60 / 4 = 15 fit, so 15 is returned instead of 101. A
// negative or NaN max gets the number that fits, and the digit limit ends the loop for an infinite
// one.
int TfmG577Process::AxisTicks(double max) {
    // The labels of the plot's width hold about this many characters with their gaps; a label takes
    // the digits of the largest one and one character of gap.
    constexpr int kLabelCharacters = 60;
    int digits = 1;
    for (double m = max; m >= 10 && digits < 20; m /= 10) ++digits;
    const int fit = std::max(2, kLabelCharacters / (digits + 1));
    if (!(max >= 0)) return fit;
    return max + 1 <= fit ? static_cast<int>(max) + 1 : fit;
}

void TfmG577Process::LoadCounts(const QStringList& lines) {
    if (lines.size() < 2) return;
    jvmdTable->Close();
    jvmdTable->Open();

    std::vector<int> values;
    // Starts at 1 to pass over the header line. The group number is cut off up to the TAB, which
    // leaves the sum to be parsed.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        ExtractToken(line, u'\t', true);
        values.push_back(StrToIntDef(line, -1));
    }
    std::map<int, int> frequency;  // ascending by value
    // Wider than int, because the counts of many groups added together can pass the range of int.
    long long sum = 0;
    for (int v : values) {
        ++frequency[v];
        sum += v;
    }
    // Not zero, since a list without a group has already returned; the shares and the mean divide
    // by it.
    const double s = static_cast<double>(values.size());

    FCurrentHistogram->Clear();
    // Holds back the grid's updates while the rows are appended; it must be paired with the
    // EnableControls after the loop.
    jvmdTable->DisableControls();
    for (const auto& [k, f] : frequency) {
        jvmdTable->Append();
        jvmdTable->FieldByName(QStringLiteral("N"))->SetAsInteger(k);
        jvmdTable->FieldByName(QStringLiteral("Count"))->SetAsInteger(f);
        jvmdTable->FieldByName(QStringLiteral("Percent"))->SetAsFloat(f * 100.0 / s);
        jvmdTable->Post();
        // A bar stands for the count k over the span from k to k + 1, so its middle is at k + 0.5.
        FCurrentHistogram->AddXY(k + 0.5, f * 100.0 / s);
    }
    jvmdTable->EnableControls();

    // Both histograms are measured, each extent divided by its multiplier, so that one number of
    // units serves both axes. With multipliers 1 and 2 and extents 5.5 and 20.5, e is 10.25, units
    // 11, and the axes end at 11 and 22.
    double e = 0;
    for (Tsp_SpectrLines* h : {hist0, hist1}) {
        double min = 0, max = 0;
        const int tag = std::max(h->Tag(), 1);
        if (h->GetXRange(min, max)) e = std::max(e, max / tag);
    }
    const double units = static_cast<double>(AxisUnits(e));
    const double max0 = units * std::max(hist0->Tag(), 1), max1 = units * std::max(hist1->Tag(), 1);
    Plot0->BottomAxis()->SetMinMax(0, max0);
    Plot0->BottomAxis()->SetTicksCount(AxisTicks(max0));
    Plot0->TopAxis()->SetMinMax(0, max1);
    Plot0->TopAxis()->SetTicksCount(AxisTicks(max1));

    Tsp_LineMarker* mean = FCurrentHistogram == hist0 ? lm0 : lm1;
    // Shifted by half a unit like the bars; the legend takes the half off again to show the true
    // mean.
    mean->SetPosition(static_cast<double>(sum) / s + 0.5);
    FCurrentHistogram->SetLegend(
        {Tsp_XYDataSeries::OwnText(QStringLiteral("Среднее")),
         Tsp_XYDataSeries::WrittenText(QStringLiteral(" = ") +
                                       FormatFloat(QStringLiteral("0.0"), mean->Position() - 0.5))});

    // The new axis ranges change the pixels per unit, so the bar widths are set again even though
    // the page kept its size.
    tsChartResize();
    // Switched last, because the filling, the marker and the legend above all refer to the
    // histogram of this run.
    FCurrentHistogram = FCurrentHistogram == hist0 ? hist1 : hist0;
}

// Makes each bar one axis unit wide: an axis from 0 to 10 across 500 pixels gives 50. An axis of
// zero length is passed over, as it would divide by zero.
void TfmG577Process::tsChartResize() {
    for (Tsp_SpectrLines* h : {hist0, hist1}) {
        Tsp_Axis* a = h->XAxis();
        if (!a || a->Max() == a->Min()) continue;
        TLineAttr attr = h->LineAttr();
        attr.Width = static_cast<int>((a->PixelFromValueF(a->Max()) - a->PixelFromValueF(a->Min())) /
                                      (a->Max() - a->Min()));
        h->SetLineAttr(attr);
    }
}

bool TfmG577Process::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tsChart && event->type() == QEvent::Resize) tsChartResize();
    return QDialog::eventFilter(watched, event);
}

// Paints a legend with one row per histogram that is active and has points; with none it paints
// nothing. The font is set before the texts are measured, so the box fits the text drawn later.
void TfmG577Process::Plot0DrawEnd(TCanvas& canvas) {
    std::vector<Tsp_SpectrLines*> shown;
    int w = 0;
    canvas.Font = Plot0->font();
    for (Tsp_SpectrLines* h : {hist0, hist1})
        if (h->Active() && h->Count() > 0) {
            shown.push_back(h);
            w = std::max(w, canvas.TextWidth(h->ShownLegend()));
        }
    const int n = static_cast<int>(shown.size());
    if (n == 0) return;
    const int a = canvas.TextHeight(QStringLiteral("|")) + 2;
    const int s = a / 2 + a + 1;
    // Room for the swatch and the gaps. With a = 16 the swatch is 25 wide and a text of 80 makes
    // the box 112: the text starts 28 in and ends 4 before the right edge.
    w += a / 2 + a + 8;
    const QRect field = Plot0->FieldRect();
    const QRect box(field.left() + 6, field.top() + 6, w, a * n);
    // The legend is left out when the field is too low to hold all its rows.
    if (box.left() < field.left() - 2 || box.top() + box.height() > field.bottom() - 2) return;
    canvas.Brush = QBrush(QColor(192, 192, 192));
    canvas.Pen = QPen(Qt::black, 1);
    canvas.Rectangle(box);
    QRect swatch(box.left() + 1, box.top() + 1, s, a - 2);
    for (Tsp_SpectrLines* h : shown) {
        const QColor colour = h->LineAttr().Color;
        canvas.Brush = QBrush(colour);
        canvas.Pen = QPen(colour, 1);
        canvas.Rectangle(swatch);
        // Without a brush the text is drawn over the grey box with no filled background of its
        // own.
        canvas.Brush = Qt::NoBrush;
        canvas.TextOut(swatch.left() + swatch.width() + 2, swatch.top(), h->ShownLegend());
        swatch.translate(0, a);
    }
}

// Nothing is written when the file dialog returns false.
void TfmG577Process::ExportGrid(TDBGridEh* grid) {
    QString fileName;
    // The filter offers spreadsheet files: a name typed without extension gets theirs.
    if (!SaveFileDialog(fileName, kExportTitle,
                        QStringLiteral("Файлы Microsoft Excel (*.xls);;Все файлы (*.*)"),
                        QStringLiteral("xls")))
        return;
    SaveDBGridEhToExportFile(TDBGridEhExportAsXLS, grid, fileName, true);
}

void TfmG577Process::acTableExportTableExecute() {
    ExportGrid(dbgeTable);
}

// Saves the plot whichever page is in front, although the button sits on the table page's toolbar.
void TfmG577Process::acTableExportPictureExecute() {
    SaveWidgetPicture(Plot0);
}
