/*
 * Sets up the three-line window for particulate matter: colours, legends, units and the legend box
 * drawn after the plot. Plotting, markers and export come from TfmThreeLines, which calls LineName
 * for its texts.
 */
#include "TfmU076.h"

#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tLegendBox.h"

TfmU076::TfmU076(QWidget* owner)
    : TfmThreeLines(owner, {QStringLiteral("PM"), {Qt::red, Qt::blue, QColor(0, 255, 0)}, "TfmU076"}) {
    setObjectName(QStringLiteral("fmU076"));
    setWindowTitle(QStringLiteral("Датчик качества воздуха"));
    Line0->SetLegend(QStringLiteral("PM 1"));
    Line1->SetLegend(QStringLiteral("PM 2.5"));
    Line2->SetLegend(QStringLiteral("PM 10"));
    Plot0->OnDrawEnd = [](Tsp_XYPlot* plot, TCanvas& canvas) { tLegendBox::Draw(plot, canvas); };
}

TfmU076::~TfmU076() = default;

void TfmU076::Init() {
    // The answers to both commands go to the handlers that the TfmThreeLines constructor
    // registered.
    TfmThreeLines::Init();
    SendCommand(QStringLiteral("ADC_REF"), 39);
    SendCommand(QStringLiteral("ADC_DROP"), 39);
}

QString TfmU076::LineName(const Tsp_XYLine* line) const {
    if (line == Line0) return QStringLiteral("PM 1, мкг/м^3");
    if (line == Line1) return QStringLiteral("PM 2.5, мкг/м^3");
    return QStringLiteral("PM 10, мкг/м^3");
}
