/*
 * Lays out the axis caption and the two limits, each limit with its own automatic checkbox, and
 * lets OK close the dialog only after both limits pass a number check. The constructor only builds
 * the controls; filling them before the dialog opens and reading them afterwards is left to the
 * caller through the public pointers.
 */
#include "TfmAxisSetup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "TfmLimits.h"
#include "tTypedNumber.h"

TfmAxisSetup::TfmAxisSetup(QWidget* owner) : TSetupDialog(owner) {
    setObjectName(QStringLiteral("fmAxisSetup"));
    setWindowTitle(QStringLiteral("Параметры оси"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // Both checkboxes carry the same visible text, so the object name is what tells the minimum's
    // from the maximum's.
    auto check = [this](const char* name) {
        auto* c = new QCheckBox(QStringLiteral("Автоматически"), this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    lbeCaption = edit("lbeCaption");
    lbeMin = edit("lbeMin");
    lbeMax = edit("lbeMax");
    chAutoMin = check("chAutoMin");
    chAutoMax = check("chAutoMax");
    auto* caption = new QLabel(QStringLiteral("&Подпись"), this);
    caption->setBuddy(lbeCaption);
    grid->addWidget(caption, 0, 0);
    // The caption spans columns 1 and 2, since its row has no checkbox to fill the last one.
    grid->addWidget(lbeCaption, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Минимум"), this), 1, 0);
    grid->addWidget(lbeMin, 1, 1);
    grid->addWidget(chAutoMin, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Максимум"), this), 2, 0);
    grid->addWidget(lbeMax, 2, 1);
    grid->addWidget(chAutoMax, 2, 2);
    column->addLayout(grid);
    AddButtons(column, false);
    connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
}

void TfmAxisSetup::bbOKClick() {
    // Each limit becomes an axis's: any number an axis holds, with either decimal separator.
    static const tTypedNumber minField{QStringLiteral("Минимум"), -TfmLimits::kLargestLimit,
                                       TfmLimits::kLargestLimit, 3};
    static const tTypedNumber maxField{QStringLiteral("Максимум"), -TfmLimits::kLargestLimit,
                                       TfmLimits::kLargestLimit, 3};
    // The && stops at the first refusal: with both limits wrong only the minimum is reported, and
    // the maximum is looked at on the next OK. Both are confirmed whatever the automatic
    // checkboxes say.
    if (minField.Confirm(lbeMin) && maxField.Confirm(lbeMax)) accept();
}
