/*
 * Builds the two-channel oscilloscope's settings dialog, checks what was typed when OK is pressed
 * and keeps the level box in step with the trigger channel. The lists work by item position: the
 * trigger item picks which gain list applies, and the gain item's index serves as the gain code
 * that tScopeVolts turns into a voltage range. cbStartChannelChange disables the level box when
 * there is no trigger channel, and bbOKClick relies on that state to leave the level alone.
 */
#include "TfmY749_Params.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "tScopeVolts.h"
#include "tTypedNumber.h"

TfmY749_Params::TfmY749_Params(QWidget* owner)
    : TfmSweepParams(owner, "fmY749_Params", QStringLiteral("Настройки осциллографа")) {
    setWindowIcon(QApplication::windowIcon());
    resize(322, 355);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lbePacketSize = Edit(this, "lbePacketSize");
    lbeHistory = Edit(this, "lbeHistory");
    // The order is fixed by the handlers: items 0 and 1 are the channels whose gain bounds the
    // level, and item 2 is what cbStartChannelChange takes as no trigger.
    cbStartChannel = List(this, "cbStartChannel",
                          {QStringLiteral("Канал 0"), QStringLiteral("Канал 1"), QStringLiteral("<Нет>")}, 2);
    lbeStartLevel = Edit(this, "lbeStartLevel");
    cbDirection = List(this, "cbDirection", {QStringLiteral("Вверх"), QStringLiteral("Вниз")}, 0);
    // The gain items mix the Latin B and the Cyrillic В as the sensor's own lists do.
    cbGain0 = List(
        this, "cbGain0",
        {QStringLiteral("± 100B"), QStringLiteral("± 25B"), QStringLiteral("± 5B"), QStringLiteral("± 2В")},
        2);
    // The items of both gain lists must stay in the order of RangeOfGainCode's table, since the
    // index is passed to it directly: index 2 is ±5 V there and here.
    cbGain1 = List(
        this, "cbGain1",
        {QStringLiteral("±100В"), QStringLiteral("±25В"), QStringLiteral("±5В"), QStringLiteral("±2B")}, 2);
    const QStringList inputs = {QStringLiteral("Переменный"), QStringLiteral("Постоянный")};
    cbChannel0 = List(this, "cbChannel0", inputs, 0);
    cbChannel1 = List(this, "cbChannel1", inputs, 0);
    chChannel0 = Check(this, "chChannel0", QStringLiteral("Канал 0"), false);
    chChannel1 = Check(this, "chChannel1", QStringLiteral("Канал 1"), false);
    form->addRow(QStringLiteral("&Размер пакета :"), lbePacketSize);
    form->addRow(QStringLiteral("&Предыстория :"), lbeHistory);
    form->addRow(QStringLiteral("&Канал запуска :"), cbStartChannel);
    form->addRow(QStringLiteral("&Уровень запуска :"), lbeStartLevel);
    form->addRow(QStringLiteral("&Направление перехода :"), cbDirection);
    form->addRow(QStringLiteral("Чувствительность 0:"), cbGain0);
    form->addRow(QStringLiteral("Чувствительность 1:"), cbGain1);
    form->addRow(QStringLiteral("Вид сигнала 0:"), cbChannel0);
    form->addRow(QStringLiteral("Вид сигнала 1:"), cbChannel1);
    form->addRow(QString(), chChannel0);
    form->addRow(QString(), chChannel1);
    layout->addLayout(form);
    AddButtons(layout, false);
    connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
    NameRowCaptions(this);
    // The signal comes only when the index really changes, by the user or by code, so choosing the
    // same item again does not run the handler.
    connect(cbStartChannel, &QComboBox::currentIndexChanged, this, [this] { cbStartChannelChange(); });
}

void TfmY749_Params::bbOKClick() {
    // The packet at least one sample, the history none or more, both whole and within what a count of
    // the data-entry modes takes; the level within the trigger channel's gain range, when there is a
    // trigger channel with a known gain (a greyed level is not the person's to mend).
    static const tTypedNumber packet{QStringLiteral("Размер пакета"), 1, 1e9, 0};
    static const tTypedNumber history{QStringLiteral("Предыстория"), 0, 1e9, 0};
    // The fields are checked one at a time: the history is not looked at until the packet size has
    // passed, so a single refusal is raised per click.
    if (!packet.Confirm(lbePacketSize) || !history.Confirm(lbeHistory)) return;
    const int trigger = cbStartChannel->currentIndex();
    // With trigger channel 1 and cbGain1 at index 1 the range is 25, and the level must lie from
    // -25 to 25. No trigger, or an unknown gain code, gives 0, which skips the level check.
    const double range =
        trigger == 0 || trigger == 1
            ? tScopeVolts::RangeOfGainCode((trigger == 0 ? cbGain0 : cbGain1)->currentIndex())
            : 0;
    if (range > 0 && lbeStartLevel->isEnabled() &&
        !tTypedNumber{QStringLiteral("Уровень запуска"), -range, range, 4}.Confirm(lbeStartLevel))
        return;
    accept();
}

void TfmY749_Params::cbStartChannelChange() {
    const bool none = cbStartChannel->currentIndex() == 2;
    QPalette p = lbeStartLevel->palette();
    // The colours come from the dialog's own palette, not from the box's, which may already carry
    // the grey base from an earlier call; the normal base could not be recovered from there.
    p.setColor(QPalette::Base, none ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
    lbeStartLevel->setPalette(p);
    lbeStartLevel->setEnabled(!none);
    if (none) lbeStartLevel->setText(QStringLiteral("0"));
}
