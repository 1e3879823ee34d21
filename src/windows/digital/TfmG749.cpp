/*
 * Hides the buttons and plots of channels 2 and 3 once the base has made them.
 */
#include "TfmG749.h"

#include <QToolButton>

#include "Tsp_XYPlot.h"

TfmG749::TfmG749(QWidget* owner) : TfmG746(owner) {
    setObjectName(QStringLiteral("fmG749"));
    tb[2]->hide();
    tb[3]->hide();
    Plot[2]->hide();
    Plot[3]->hide();
}

TfmG749::~TfmG749() = default;
