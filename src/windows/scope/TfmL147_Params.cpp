/*
 * Builds the packet sensor's settings dialog and keeps its fields in step with the mode list. A
 * mode change enables or greys the trigger fields, and the OK check later reads that same enabled
 * state to decide which fields it has to test. Nothing here sends a command; the dialog just holds
 * texts and list choices for its owner to read.
 */
#include "TfmL147_Params.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "tTypedNumber.h"

TfmL147_Params::TfmL147_Params(QWidget* owner)
    : TfmSweepParams(owner, "fmL147_Params", QStringLiteral("Настройки датчика")) {
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lbePacketSize = Edit(this, "lbePacketSize");
    lbeHistory = Edit(this, "lbeHistory");
    cbMode = List(this, "cbMode", {QStringLiteral("Автоматический"), QStringLiteral("Ждущий")}, 0);
    lbeStartLevel = Edit(this, "lbeStartLevel");
    cbDirection = List(this, "cbDirection", {QStringLiteral("Вверх"), QStringLiteral("Вниз")}, 0);
    form->addRow(QStringLiteral("&Количество точек :"), lbePacketSize);
    form->addRow(QStringLiteral("&Предыстория :"), lbeHistory);
    form->addRow(QStringLiteral("&Режим :"), cbMode);
    form->addRow(QStringLiteral("&Уровень запуска :"), lbeStartLevel);
    form->addRow(QStringLiteral("&Направление перехода :"), cbDirection);
    layout->addLayout(form);
    AddButtons(layout, false);
    connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
    bbOK->setObjectName(QStringLiteral("BitBtn1"));
    bbCancel->setObjectName(QStringLiteral("BitBtn2"));
    NameRowCaptions(this);
    connect(cbMode, &QComboBox::currentIndexChanged, this, [this] { cbModeChange(); });
    // The list was filled before the connection was made, so its starting mode has fired no
    // handler; this call greys the trigger fields to match it.
    cbModeChange();
}

void TfmL147_Params::bbOKClick() {
    // The counts of samples a packet and its history hold, whole and within what a count of the
    // data-entry modes takes; the level normalised to the packet's range. A field the mode greys is
    // not the person's to mend and goes as it is.
    static const tTypedNumber points{QStringLiteral("Количество точек"), 0, 1e9, 0};
    static const tTypedNumber history{QStringLiteral("Предыстория"), 0, 1e9, 0};
    static const tTypedNumber level{QStringLiteral("Уровень запуска"), -0.5, 0.5, 4};
    // A greyed field passes unread, so a leftover text that is out of range cannot block OK in
    // automatic mode.
    const auto taken = [](const tTypedNumber& field, QLineEdit* edit) {
        return !edit->isEnabled() || field.Confirm(edit);
    };
    // The chain stops at the first refused field, so one press of OK refuses at most one field,
    // and the dialog closes only when all three pass.
    if (taken(points, lbePacketSize) && taken(history, lbeHistory) && taken(level, lbeStartLevel)) accept();
}

void TfmL147_Params::cbModeChange() {
    const bool waiting = cbMode->currentIndex() != 0;
    const QColor colour = waiting ? palette().color(QPalette::Base) : palette().color(QPalette::Button);
    for (QWidget* w : {static_cast<QWidget*>(lbeStartLevel), static_cast<QWidget*>(lbeHistory),
                       static_cast<QWidget*>(cbDirection)}) {
        w->setEnabled(waiting);
        // Each field's own palette is copied and just its Base colour replaced, so its other
        // colours stay as they were.
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour);
        w->setPalette(p);
    }
}
