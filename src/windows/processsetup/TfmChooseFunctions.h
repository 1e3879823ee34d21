#pragma once
// The list of approximating functions of a chart: the checked items become the chart's
// Function<n> keys and their count its FunctionCount.
#include <QStringList>

#include "TSetupDialog.h"

class QListWidget;

class TfmChooseFunctions : public TSetupDialog {
    Q_OBJECT
public:
    explicit TfmChooseFunctions(QWidget* owner);

    // Checks every function the chart list names (the own-function item is never loaded); the chart
    // index is not used.
    void LoadFunctions(int chart, const QStringList* chartList);
    // Writes Function<n> for the checked functions in list order, then FunctionCount; lines of
    // functions beyond the new count stay.
    void SaveFunctions(int chart, QStringList* chartList) const;

    QListWidget* chFuncView = nullptr;
};
