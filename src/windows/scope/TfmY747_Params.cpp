/*
 * Builds an oscilloscope parameter dialog and lets OK close it once the trigger level fits the
 * chosen sensitivity. The constructor makes the controls, lays them out in a form and routes bbOK
 * to bbOKClick, which either returns with the dialog still open or calls accept(). The sample
 * count and pre-history controls are built like the others but stay hidden, so their members still
 * hold usable values.
 */
#include "TfmY747_Params.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Utils.h"
#include "tTypedNumber.h"

TfmY747_Params::TfmY747_Params(QWidget* owner)
    : TfmSweepParams(owner, "fmY747_Params", QStringLiteral("Параметры осциллографа")) {
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbMode =
        List(this, "cbMode",
             {QStringLiteral("Автоматический"), QStringLiteral("Ждущий"), QStringLiteral("Однократный")}, 0);
    edLevel = Edit(this, "edLevel", QStringLiteral("0"));
    cbDirection = List(this, "cbDirection", {QStringLiteral("Возрастание"), QStringLiteral("Убывание")}, 0);
    cbFreq = List(this, "cbFreq",
                  {QStringLiteral("0.2"), QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("2"),
                   QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50")},
                  0);
    // bbOKClick reads the chosen item's text as a number, so each item has to stay a plain figure
    // in volts per division.
    cbVoltPerDiv =
        List(this, "cbVoltPerDiv",
             {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0.4"), QStringLiteral("0.2")}, 0);
    cbSample = List(this, "cbSample",
                    {QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200"),
                     QStringLiteral("500"), QStringLiteral("1000")},
                    1);
    edHistory = Edit(this, "edHistory", QStringLiteral("0"));
    form->addRow(QStringLiteral("&Режим :"), cbMode);
    form->addRow(QStringLiteral("&Уровень запуска :"), edLevel);
    form->addRow(QStringLiteral("&Характер сигнала :"), cbDirection);
    form->addRow(QStringLiteral("Р&азвертка мс/дел:"), cbFreq);
    form->addRow(QStringLiteral("&Чувств., В/дел:"), cbVoltPerDiv);
    lbSample = new QLabel(QStringLiteral("&Выборка :"), this);
    lbHistory = new QLabel(QStringLiteral("&Предыстория :"), this);
    // A label handed to addRow as a widget gets no buddy from the form, unlike one made from a
    // text, so its & shortcut is tied to the field by hand.
    lbSample->setBuddy(cbSample);
    lbHistory->setBuddy(edHistory);
    form->addRow(lbSample, cbSample);
    form->addRow(lbHistory, edHistory);
    // The labels go with their fields, or the captions would be left standing alone. The casts
    // give the braced list the single element type the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(lbSample), static_cast<QWidget*>(cbSample),
                       static_cast<QWidget*>(lbHistory), static_cast<QWidget*>(edHistory)})
        w->hide();
    layout->addLayout(form);
    AddButtons(layout, false);
    connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
    bbOK->setObjectName(QStringLiteral("bbOk"));
    NameRowCaptions(this);
}

void TfmY747_Params::bbOKClick() {
    // Five divisions either side of the zero line at the chosen volts per division.
    double perDivision = 0;
    // At 0.4 V per division the level may run from -2 to 2. A text that yields no positive number
    // gives no range, and the level then goes unchecked.
    if (TryStrToFloatAnySep(cbVoltPerDiv->currentText(), &perDivision) && perDivision > 0) {
        const double range = 5 * perDivision;
        if (!tTypedNumber{QStringLiteral("Уровень запуска"), -range, range, 4}.Confirm(edLevel)) return;
    }
    accept();
}
