/*
 * Replaces the inherited LED names by three others at the same indexes, which the inherited
 * LED_SELECT commands and answers use.
 */
#include "TfmR613.h"

#include <QComboBox>

#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"

TfmR613::TfmR613(QWidget* owner) : TfmR611(owner) {
    setObjectName(QStringLiteral("fmR613"));
    cbLedType->clear();
    cbLedType->addItems({QStringLiteral("Красный"), QStringLiteral("Зеленый"), QStringLiteral("Синий")});
    cbLedType->setCurrentIndex(0);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("τ, %"));
}
