// The chart pages of the processing set-up: adding and removing charts, the axis, chart parameter and
// function dialogs of the active chart.
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include "CloneComponent.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "NamedControl.h"
#include "NumberFormat.h"
#include "StringList.h"
#include "TfmAxisSetup.h"
#include "TfmChartSetup.h"
#include "TfmChooseFunctions.h"
#include "TfmProcessSetup.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"

namespace {

// Named("Plot", 2) gives "Plot2". Pages, tool bars and plots are found again by these names, so
// the prefixes have to match in every place that builds one.
QString Named(const char* prefix, int index) {
    return QString::fromLatin1(prefix) + QString::number(index);
}

}  // namespace

// The leading :: picks the free function; without it the member would call itself without end.
void TfmProcessSetup::CloneComponent(QObject* source, QObject* target) {
    ::CloneComponent(source, target);
}

// Builds the page, tool bar and plot of one chart but leaves FChartDefs alone: the callers add the
// chart's list right afterwards. The tab title counts from 1 while the object names count from 0,
// so index 1 makes "График 2" with tsChart1, tbChart1 and Plot1.
void TfmProcessSetup::CreateChartPage(int index) {
    auto* page = new QWidget(pcChart);
    page->setObjectName(Named("tsChart", index));
    pcChart->insertTab(index, page, QStringLiteral("График ") + QString::number(index + 1));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Every chart's tool bar holds the same four actions; they act on the active chart.
    QWidget* bar = CreateToolBar(page, Named("tbChart", index),
                                 {QStringLiteral("acChart0X"), QStringLiteral("acChart0Y"),
                                  QStringLiteral("acChart0Func"), QStringLiteral("acChart0Params")});
    layout->addWidget(bar);
    auto* plot = new Tsp_XYPlot(page);
    // Only the first plot is set up by hand. Later ones are copied from Plot0, so chart 0 has to
    // exist before any other is created, and a change made to its axes is there for the copy to
    // start from.
    if (index == 0) {
        plot->LeftAxis()->SetCaption(QStringLiteral("Y"));
        plot->LeftAxis()->SetLabelFormat(QStringLiteral("###0.##"));
        plot->BottomAxis()->SetCaption(QStringLiteral("X"));
        plot->BottomAxis()->SetLabelFormat(QStringLiteral("###0.###"));
        for (Tsp_Axis* axis : {plot->LeftAxis(), plot->BottomAxis()}) {
            axis->SetTicksCount(11);
            TLineAttr grid = axis->GridAttr();
            grid.Color = Qt::gray;
            grid.Visible = true;
            axis->SetGridAttr(grid);
        }
    } else {
        const QString firstName = QStringLiteral("Plot0");
        auto* first = ExpectedControl<Tsp_XYPlot>(FindComponentByName(firstName), this, firstName);
        CloneComponent(first, plot);
        plot->setParent(page);
    }
    // Named after the copy, so the plot ends up with its own name whatever the copy did to it.
    // ActivePlot and LoadExperiment look the plot up by that name.
    plot->setObjectName(Named("Plot", index));
    layout->addWidget(plot, 1);
}

// Removes the chart with the highest index, so the remaining indexes, object names and list
// positions still agree. The first chart stays, because the later plots are copied from it.
void TfmProcessSetup::DropLastChart() {
    const int last = int(FChartDefs.size()) - 1;
    if (last < 1) return;
    // Moves away from the page about to be deleted, whichever page was open; the first chart is
    // the active one afterwards.
    pcChart->setCurrentIndex(0);
    // The chart's page goes with its plot and tool bar.
    const QString page = Named("tsChart", last);
    delete ExpectedControl<QWidget>(FindComponentByName(page), this, page);
    // FChartDefs holds plain pointers, so pop_back alone would leak the list.
    delete FChartDefs.back();
    FChartDefs.pop_back();
}

// Adds or drops charts at the end until the count fits. From one chart, 3 creates the indexes 1
// and 2; from three charts, 0 drops the indexes 2 and 1 and keeps the first.
void TfmProcessSetup::udChartCountChangingEx(int newValue) {
    while (int(FChartDefs.size()) < newValue) {
        const int index = int(FChartDefs.size());
        CreateChartPage(index);
        // The page has to exist by now, since its tab title becomes the chart's first key, such as
        // "Name=График 2".
        FChartDefs.push_back(new QStringList{QStringLiteral("Name=") + pcChart->tabText(index)});
        // Selected after the list is stored, so that ActiveChart finds a list for the new page.
        pcChart->setCurrentIndex(index);
    }
    while (int(FChartDefs.size()) > std::max(1, newValue)) DropLastChart();
    // Shows the count reached, not the one asked for: 0 asked with one chart left shows 1.
    edChartCount->setText(QString::number(FChartDefs.size()));
}

// Gives null when no page is open or the page has no list yet. The list still belongs to
// FChartDefs, and DropLastChart may delete it, so the pointer must not be kept.
QStringList* TfmProcessSetup::ActiveChart() const {
    const int i = pcChart->currentIndex();
    return i >= 0 && i < int(FChartDefs.size()) ? FChartDefs[size_t(i)] : nullptr;
}

// Uses the same range test as ActiveChart, so both give null for the same pages.
Tsp_XYPlot* TfmProcessSetup::ActivePlot() const {
    const int i = pcChart->currentIndex();
    if (i < 0 || i >= int(FChartDefs.size())) return nullptr;
    const QString name = Named("Plot", i);
    return ExpectedControl<Tsp_XYPlot>(FindComponentByName(name), this, name);
}

// Shows the current state of one axis in a modal dialog and, once accepted, writes the result
// twice: to the plot for display and to the chart's list, from which SaveToIni writes the
// scenario.
void TfmProcessSetup::AxisExecute(bool x) {
    QStringList* chart = ActiveChart();
    Tsp_XYPlot* plot = ActivePlot();
    if (!chart || !plot) return;
    Tsp_Axis* axis = x ? plot->BottomAxis() : plot->LeftAxis();
    TfmAxisSetup dialog(this);
    dialog.lbeCaption->setText(axis->Caption());
    dialog.chAutoMin->setChecked(axis->AutoMin());
    dialog.chAutoMax->setChecked(axis->AutoMax());
    dialog.lbeMin->setText(FormatFloat(QStringLiteral("0.000"), axis->Min()));
    dialog.lbeMax->setText(FormatFloat(QStringLiteral("0.000"), axis->Max()));
    if (dialog.exec() != QDialog::Accepted) return;
    // Both limits are read before anything changes, so a limit that is no number leaves the axis and
    // the chart's keys as they were.
    const double min = StrToFloatAnySep(dialog.lbeMin->text());
    const double max = StrToFloatAnySep(dialog.lbeMax->text());
    axis->SetWrittenCaption(dialog.lbeCaption->text());
    axis->SetAutoMin(dialog.chAutoMin->isChecked());
    axis->SetAutoMax(dialog.chAutoMax->isChecked());
    axis->SetMin(min);
    axis->SetMax(max);
    // The keys become X_Min, Y_Caption and so on, the same names LoadExperiment reads back. The
    // limits are stored as typed, while the axis gets the parsed numbers.
    const QString prefix = x ? QStringLiteral("X_") : QStringLiteral("Y_");
    strlist::SetValue(*chart, prefix + QStringLiteral("Min"), dialog.lbeMin->text());
    strlist::SetValue(*chart, prefix + QStringLiteral("Max"), dialog.lbeMax->text());
    strlist::SetValue(*chart, prefix + QStringLiteral("Caption"), dialog.lbeCaption->text());
    strlist::SetValue(*chart, prefix + QStringLiteral("AutoMin"), TrueFalse(dialog.chAutoMin->isChecked()));
    strlist::SetValue(*chart, prefix + QStringLiteral("AutoMax"), TrueFalse(dialog.chAutoMax->isChecked()));
}

void TfmProcessSetup::acChart0XExecute() {
    AxisExecute(true);
}

void TfmProcessSetup::acChart0YExecute() {
    AxisExecute(false);
}

// The chart's title lives in two places, the tab and the "Name" key, and accepting the dialog
// changes both.
void TfmProcessSetup::acChart0ParamsExecute() {
    QStringList* chart = ActiveChart();
    if (!chart) return;
    TfmChartSetup dialog(this);
    const int page = pcChart->currentIndex();
    dialog.lbeCaption->setText(pcChart->tabText(page));
    dialog.lbeX->setText(strlist::Value(*chart, QStringLiteral("Points_X")));
    dialog.lbeY->setText(strlist::Value(*chart, QStringLiteral("Points_Y")));
    // Here only "1" means on; "True", "2" or a missing key leaves the box unchecked.
    auto one = [chart](const char* key) {
        return strlist::Value(*chart, QLatin1String(key)).toUpper() == u"1";
    };
    // These keys count as on for any whole number above 0. A stored 2 shows as checked and is
    // written back as 1 when the dialog is accepted.
    auto positive = [chart](const char* key) {
        return StrToIntDef(strlist::Value(*chart, QLatin1String(key)), 0) > 0;
    };
    dialog.SetChecked(0, one("UseMarker"));
    dialog.SetChecked(1, one("ShowAxis"));
    dialog.SetChecked(2, positive("CalcSum"));
    dialog.SetChecked(3, one("UseInterval"));
    dialog.SetChecked(4, positive("Points_Connect"));
    if (dialog.exec() != QDialog::Accepted) return;
    pcChart->setTabText(page, dialog.lbeCaption->text());
    strlist::SetValue(*chart, QStringLiteral("Name"), dialog.lbeCaption->text());
    strlist::SetValue(*chart, QStringLiteral("Points_X"), dialog.lbeX->text());
    strlist::SetValue(*chart, QStringLiteral("Points_Y"), dialog.lbeY->text());
    // The order must follow the box numbers used with SetChecked above, or a box would be saved
    // under another box's key.
    const char* keys[] = {"UseMarker", "ShowAxis", "CalcSum", "UseInterval", "Points_Connect"};
    for (int i = 0; i < 5; ++i)
        strlist::SetValue(*chart, QLatin1String(keys[i]),
                          dialog.Checked(i) ? QStringLiteral("1") : QStringLiteral("0"));
}

void TfmProcessSetup::acChart0FuncExecute() {
    QStringList* chart = ActiveChart();
    if (!chart) return;
    TfmChooseFunctions dialog(this);
    const int index = pcChart->currentIndex();
    dialog.LoadFunctions(index, chart);
    if (dialog.exec() == QDialog::Accepted) dialog.SaveFunctions(index, chart);
}
