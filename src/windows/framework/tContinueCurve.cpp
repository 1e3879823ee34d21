#include "tContinueCurve.h"

#include <QAction>
#include <QWidget>
#include <cmath>

#include "ActionList.h"
#include "Tsp_Axis.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

bool tContinueCurve::IsOn(QWidget* owner) {
    if (!owner) return false;
    auto* actions = owner->findChild<TActionList*>(QStringLiteral("alMain"));
    QAction* action = actions ? actions->Find(QStringLiteral("acServiceContinue")) : nullptr;
    return action && action->isChecked();
}

std::pair<double, double> tContinueCurve::XWindow(double lastX, double minX, double maxX) {
    const double span = maxX - minX;
    if (!(span > 0)) return {minX, maxX};
    const double d = std::trunc(lastX / span);
    return {span * d, span * (d + 1)};
}

void tContinueCurve::Apply(QWidget* owner, Tsp_XYDataSeries* line, Tsp_Axis* xAxis, double minX,
                           double maxX) {
    if (IsOn(owner) && line->Count() > 0) {
        const auto [from, to] = XWindow(line->X(line->Count() - 1), minX, maxX);
        xAxis->SetMinMax(from, to);
        return;
    }
    if (!IsOn(owner)) line->Clear();
    xAxis->SetMinMax(minX, maxX);
}
