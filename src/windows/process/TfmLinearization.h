#pragma once
// The choice of a linearisation column's formula: the captions of the formulas the experiment offers
// for the column, one of them selected. The processing window keeps one dialog per such column and
// opens it from the column's title button.
#include <QStringList>
#include "TOkCancelDialog.h"

class QComboBox;

class TfmLinearization : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmLinearization(QWidget* owner);

    // Reads <column>_Count, <column>_<i>_Function, <column>_<i>_Caption and <column>_Def of the table
    // definition (names without letter case) and selects the default entry (none when it is out of
    // range).
    void LoadFunctions(const QStringList& tableDefinition, const QString& columnName);
    // The formula of the selected entry; empty when none is selected.
    QString GetFunction() const;
    // Shows the dialog; Cancel puts back the entry that was selected when it opened.
    int exec() override;

    QComboBox* cbLin = nullptr;
    QStringList Functions;
};
