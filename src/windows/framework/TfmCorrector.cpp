#include "TfmCorrector.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "TValueListEditor.h"

TfmCorrector::TfmCorrector(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmCorrector"));
    setWindowTitle(QStringLiteral("Конфигуратор"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    vleData = new TValueListEditor(this);
    vleData->setObjectName(QStringLiteral("vleData"));
    vleData->SetTitles(QStringLiteral("Ключ"), QStringLiteral("Значение"));
    layout->addWidget(vleData);
    auto* buttons = new QHBoxLayout;
    sbCalc = new QPushButton(this);
    sbCalc->setObjectName(QStringLiteral("sbCalc"));
    sbCalc->hide();
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(sbCalc);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}
