/*
 * Provides a radio-button group addressed by item index and a dialog made of three such groups.
 * The group keeps its buttons in item order and gives each one its position as id, so the checked
 * id serves directly as the index. The dialog starts every group at its first item, so each has a
 * choice before the user touches it.
 */
#include "TfmV047_Choose.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "StringTable.h"

tRadioGroup::tRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), grid_(new QGridLayout(this)), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    SetItems(items, columns);
}

void tRadioGroup::SetItems(const QStringList& items, int columns) {
    // Each button leaves the group before it is deleted, and the list is cleared after the loop,
    // since its pointers are dead by then. The new buttons start unchecked, so ItemIndex gives -1
    // until one is chosen.
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    // At least one column, as the grid position is found by dividing by this number.
    columns_ = std::max(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        // Items fill the grid row by row: with two columns, item 3 goes to row 1, column 1.
        grid_->addWidget(b, i / columns_, i % columns_);
        buttons_.push_back(b);
    }
}

QStringList tRadioGroup::Items() const {
    QStringList items;
    for (const QRadioButton* b : buttons_) items << b->text();
    return items;
}

int tRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void tRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < static_cast<int>(buttons_.size())) {
        buttons_[static_cast<size_t>(index)]->setChecked(true);
    } else if (QAbstractButton* b = group_->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one step. Any index out of range, such as -1, clears the choice this
        // way.
        group_->setExclusive(false);
        b->setChecked(false);
        group_->setExclusive(true);
    }
}

TfmV047_Choose::TfmV047_Choose(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmV047_Choose"));
    setWindowTitle(QStringLiteral("Выбор калибровки"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    rgbChannel = new tRadioGroup(QStringLiteral("Канал"), {LoadStr(5384), LoadStr(5385)}, 2, this);
    rgbChannel->setObjectName(QStringLiteral("rgbChannel"));
    rgbTable = new tRadioGroup(QStringLiteral("Таблица"), {LoadStr(5386), LoadStr(5387)}, 2, this);
    rgbTable->setObjectName(QStringLiteral("rgbTable"));
    rgbSensor = new tRadioGroup(QStringLiteral("Тип электрода"),
                                {QStringLiteral("N"), QStringLiteral("Pb"), QStringLiteral("Ca"),
                                 QStringLiteral("F"), QStringLiteral("Cu")},
                                5, this);
    rgbSensor->setObjectName(QStringLiteral("rgbSensor"));
    for (tRadioGroup* g : {rgbChannel, rgbTable, rgbSensor}) {
        g->SetItemIndex(0);
        layout->addWidget(g);
    }
    AddButtons(layout);
    CentreOnOwner(this, owner);
}
