#include "TfmL147_Params.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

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
    AddButtons(layout);
    bbOK->setObjectName(QStringLiteral("BitBtn1"));
    bbCancel->setObjectName(QStringLiteral("BitBtn2"));
    NameRowCaptions(this);
    connect(cbMode, &QComboBox::currentIndexChanged, this, [this] { cbModeChange(); });
    cbModeChange();
}

void TfmL147_Params::cbModeChange() {
    const bool waiting = cbMode->currentIndex() != 0;
    const QColor colour = waiting ? palette().color(QPalette::Base) : palette().color(QPalette::Button);
    for (QWidget* w : {static_cast<QWidget*>(lbeStartLevel), static_cast<QWidget*>(lbeHistory),
                       static_cast<QWidget*>(cbDirection)}) {
        w->setEnabled(waiting);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour);
        w->setPalette(p);
    }
}
