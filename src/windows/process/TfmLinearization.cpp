/*
 * Builds a fixed-size dialog around one combo box and fills it from a table definition.
 * LoadFunctions adds to Functions and the combo box in step, so the selected index also picks the
 * formula that GetFunction returns. exec puts the earlier choice back unless the dialog is
 * accepted.
 */
#include "TfmLinearization.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "StringList.h"
#include "Utils.h"
#include "WholeCaptions.h"

TfmLinearization::TfmLinearization(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmLinearization"));
    setWindowTitle(QStringLiteral("Тип линеаризации "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bevel);
    auto* label = new QLabel(QStringLiteral("&Линеаризация :"), this);
    label->setObjectName(QStringLiteral("lbLin"));
    cbLin = new QComboBox(this);
    cbLin->setObjectName(QStringLiteral("cbLin"));
    cbLin->setFixedWidth(174);
    label->setBuddy(cbLin);
    layout->addWidget(label);
    layout->addWidget(cbLin);
    AddButtons(layout);
    // Fixed only after the buttons are in the layout, so that the size hint counts them.
    setFixedSize(sizeHint().expandedTo(QSize(215, 100)));
    KeepTitleWhole(this);
}

void TfmLinearization::LoadFunctions(const QStringList& definition, const QString& column) {
    Functions.clear();
    cbLin->clear();
    const int count = StrToIntDef(strlist::Value(definition, column + QStringLiteral("_Count")), 0);
    for (int i = 0; i < count; ++i) {
        // For the column _Linearization0 and i = 1 the keys begin with _Linearization0_1_.
        const QString key = column + u'_' + QString::number(i) + u'_';
        Functions << strlist::Value(definition, key + QStringLiteral("Function"));
        cbLin->addItem(strlist::Value(definition, key + QStringLiteral("Caption")));
    }
    const int def = StrToIntDef(strlist::Value(definition, column + QStringLiteral("_Def")), -1);
    // With three entries a _Def of 2 selects the last; 3, or a missing _Def read as -1, selects
    // none, and GetFunction then gives an empty string.
    cbLin->setCurrentIndex(def >= 0 && def < cbLin->count() ? def : -1);
}

QString TfmLinearization::GetFunction() const {
    const int i = cbLin->currentIndex();
    return i >= 0 && i < Functions.size() ? Functions[i] : QString();
}

int TfmLinearization::exec() {
    const int opened = cbLin->currentIndex();
    CentreOnOwner(this, parentWidget());
    const int result = QDialog::exec();
    if (result != QDialog::Accepted) cbLin->setCurrentIndex(opened);
    return result;
}
