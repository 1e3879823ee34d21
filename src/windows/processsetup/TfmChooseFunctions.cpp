/*
 * Offers a fixed list of approximating functions with checkboxes and carries the checked ones to
 * and from a chart's name=value lines. LoadFunctions matches by the item's text and SaveFunctions
 * writes that same text, so the captions are also the stored format. Item 0 stands outside both
 * directions.
 */
#include "TfmChooseFunctions.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "StringList.h"
#include "Utils.h"
#include "WholeCaptions.h"

TfmChooseFunctions::TfmChooseFunctions(QWidget* owner) : TSetupDialog(owner) {
    setObjectName(QStringLiteral("fmChooseFunctions"));
    setWindowTitle(QStringLiteral("Выбор функций"));
    auto* column = new QVBoxLayout(this);
    chFuncView = new QListWidget(this);
    chFuncView->setObjectName(QStringLiteral("chFuncView"));
    // The dot is the middle dot U+00B7 (0xB7 in the scenario files).
    for (const char* item :
         {"<Собственная>", "Y=A·X+B", "Y=A·X", "Y=A·X^2+B·X", "Y=B", "Y=A·X^0.5", "Y=A·X^2"}) {
        // The caption is compared with and written to the chart's lines as it stands; changing one
        // would stop older lines from matching.
        auto* i = new QListWidgetItem(QString::fromUtf8(item), chFuncView);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
    }
    KeepEntriesWhole(chFuncView);
    column->addWidget(chFuncView);
    AddButtons(column);
}

// Only sets checks and never clears them, so it expects a list with nothing checked yet. A missing
// or non-numeric FunctionCount counts as 0, and a name that matches no item is passed over.
void TfmChooseFunctions::LoadFunctions(int, const QStringList* chartList) {
    if (!chartList) return;
    const int count = StrToIntDef(strlist::Value(*chartList, QStringLiteral("FunctionCount")), 0);
    for (int j = 0; j < count; ++j) {
        const QString function = strlist::Value(*chartList, QStringLiteral("Function") + QString::number(j));
        for (int i = 1; i < chFuncView->count(); ++i)
            if (chFuncView->item(i)->text() == function) chFuncView->item(i)->setCheckState(Qt::Checked);
    }
}

void TfmChooseFunctions::SaveFunctions(int, QStringList* chartList) const {
    if (!chartList) return;
    int n = 0;
    // n advances only on a checked item, so the keys have no gaps: with items 2 and 5 checked,
    // their texts go to Function0 and Function1 and FunctionCount becomes 2.
    for (int i = 1; i < chFuncView->count(); ++i)
        if (chFuncView->item(i)->checkState() == Qt::Checked)
            strlist::SetValue(*chartList, QStringLiteral("Function") + QString::number(n++),
                              chFuncView->item(i)->text());
    strlist::SetValue(*chartList, QStringLiteral("FunctionCount"), QString::number(n));
}
