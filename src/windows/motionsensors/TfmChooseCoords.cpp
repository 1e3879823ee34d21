/*
 * Shows a small fixed-size dialog with a list of checkable entries, whose ticks are read and set
 * by row number. It starts with four default texts; SetItems replaces them and clears the ticks,
 * so SetChecked has to follow it.
 */
#include "TfmChooseCoords.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "StringTable.h"
#include "WholeCaptions.h"

TfmChooseCoords::TfmChooseCoords(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmChooseCoords"));
    setWindowTitle(QStringLiteral("Выбор координат"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    auto* column = new QVBoxLayout(this);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    SetItems({LoadStr(5390), LoadStr(5391), LoadStr(5392), LoadStr(5393)});
    column->addWidget(List);
    AddButtons(column);
    bbOK->setObjectName(QStringLiteral("bbOk"));
    setFixedSize(221, 134);
    KeepTitleWhole(this);
    CentreOnOwner(this, owner);
}

TfmChooseCoords::~TfmChooseCoords() = default;

// A row outside the list counts as unchecked, because item() returns null for it; SetChecked
// ignores such a row.
bool TfmChooseCoords::Checked(int item) const {
    const QListWidgetItem* i = List->item(item);
    return i && i->checkState() == Qt::Checked;
}

void TfmChooseCoords::SetChecked(int item, bool on) {
    if (QListWidgetItem* i = List->item(item)) i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TfmChooseCoords::SetItems(const QStringList& texts) {
    List->clear();
    for (const QString& text : texts) {
        auto* item = new QListWidgetItem(text, List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only once a state has been set, even if that state is unchecked.
        item->setCheckState(Qt::Unchecked);
    }
}
