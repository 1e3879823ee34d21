#include "TfmV047_Calibrate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmV047_Calibrate::TfmV047_Calibrate(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmV047_Calibrate"));
    setWindowTitle(QStringLiteral("Коэффициенты"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите коэффициенты калибровочной зависимости\r\n"
                                                "показателя активности электрода (Y=A·X+B):"),
                                 this));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto* coefficients = new QFormLayout;
    edA = edit("edA");
    edB = edit("edB");
    coefficients->addRow(QStringLiteral("A = "), edA);
    coefficients->addRow(QStringLiteral("B = "), edB);
    layout->addLayout(coefficients);
    layout->addWidget(new QLabel(QStringLiteral("Область значений функции:"), this));
    auto* range = new QFormLayout;
    edFrom = edit("edFrom");
    edTo = edit("edTo");
    range->addRow(QStringLiteral("&От :"), edFrom);
    range->addRow(QStringLiteral("До :"), edTo);
    layout->addLayout(range);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}
