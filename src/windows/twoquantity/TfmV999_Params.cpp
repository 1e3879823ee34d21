/*
 * Builds the dialog that holds one gain choice per channel, and translates between a checked
 * button and its index. The button ids are the gain codes, so the owner reads and writes the
 * groups through the two static methods without a separate copy of the choice.
 */
#include "TfmV999_Params.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "StringTable.h"

TfmV999_Params::TfmV999_Params(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmV999_Params"));
    setWindowTitle(QStringLiteral("Выбор диапазона"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    auto group = [this, groups](const char* name, const QString& caption, QGroupBox*& box) {
        box = new QGroupBox(caption, this);
        // The name serves twice: "rgbCh0" for the button group and "gbCh0" for the box around it.
        box->setObjectName(QString::fromLatin1(name).replace(QStringLiteral("rgb"), QStringLiteral("gb")));
        auto* items = new QVBoxLayout(box);
        auto* buttons = new QButtonGroup(this);
        buttons->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < 5; ++i) {
            auto* b = new QRadioButton(LoadStrFmt(5403, {QString::number(i + 1)}), box);
            // The explicit id makes checkedId return the gain code; the caption counts from 1, so
            // code 0 is shown as 1.
            buttons->addButton(b, i);
            items->addWidget(b);
        }
        groups->addWidget(box);
        return buttons;
    };
    rgbCh0 = group("rgbCh0", QStringLiteral(" Ток "), gbCh0);
    rgbCh1 = group("rgbCh1", QStringLiteral(" Напряжение "), gbCh1);
    layout->addLayout(groups);
    AddButtons(layout);
    bbOK->setObjectName(QStringLiteral("bbOk"));
}

int TfmV999_Params::ItemIndex(const QButtonGroup* group) {
    return group->checkedId();
}

void TfmV999_Params::SetItemIndex(QButtonGroup* group, int index) {
    // An index without a button, such as -1, falls through to the clearing below, which lets a
    // cancelled dialog return to no choice.
    if (QAbstractButton* b = group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: it lets go for a moment.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}
