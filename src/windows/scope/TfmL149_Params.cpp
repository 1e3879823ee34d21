#include "TfmL149_Params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* List(QWidget* parent, const char* name, const QStringList& items, int index,
                bool editable = false) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setEditable(editable);
    box->setCurrentIndex(index);
    return box;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption = QString()) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

}  // namespace

TfmL149_Params::TfmL149_Params(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmL149_Params"));
    setWindowTitle(QStringLiteral("Параметры"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);

    auto* common = new QGroupBox(QStringLiteral(" &Общие "), this);
    auto* commonForm = new QFormLayout(common);
    cbMode = List(common, "cbMode",
                  {QStringLiteral("АВТО"), QStringLiteral("ЖДУЩИЙ"), QStringLiteral("ОДНОКРАТНЫЙ")}, 0);
    cbFreq = List(common, "cbFreq",
                  {QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.5"), QStringLiteral("1"),
                   QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                   QStringLiteral("50"), QStringLiteral("100")},
                  0);
    commonForm->addRow(QStringLiteral("&Режим работы :"), cbMode);
    commonForm->addRow(QStringLiteral("Р&азвертка, мс/дел :"), cbFreq);
    layout->addWidget(common);

    auto* trigger = new QGroupBox(QStringLiteral(" &Условия запуска "), this);
    auto* triggerForm = new QFormLayout(trigger);
    cbChStartup = List(trigger, "cbChStartup", {QStringLiteral("Канал №1"), QStringLiteral("Канал №2")}, 0);
    cbStartupLevel = List(trigger, "cbStartupLevel", {}, -1, true);
    cbStartupLevel->setEditText(QStringLiteral("0"));
    cbSignalType =
        List(trigger, "cbSignalType", {QStringLiteral("ВОЗРАСТАНИЕ"), QStringLiteral("УБЫВАНИЕ")}, 0);
    QStringList positions;
    for (int i = 0; i <= 9; ++i) positions << QString::number(i);
    cbStartupPos = List(trigger, "cbStartupPos", positions, 0);
    triggerForm->addRow(QStringLiteral("&Канал для запуска :"), cbChStartup);
    triggerForm->addRow(QStringLiteral("&Уровень запуска, B :"), cbStartupLevel);
    triggerForm->addRow(QStringLiteral("&Характер сигнала :"), cbSignalType);
    triggerForm->addRow(QStringLiteral("&Положение на экране :"), cbStartupPos);
    layout->addWidget(trigger);

    auto* channels = new QGroupBox(QStringLiteral(" &Каналы "), this);
    auto* grid = new QFormLayout(channels);
    QStringList zeros;
    for (int i = 5; i >= -5; --i) zeros << QString::number(i);
    chChannel0 = Check(channels, "chChannel0", QStringLiteral("Канал №1"));
    chChannel0->setStyleSheet(QStringLiteral("color: red"));
    chChannel1 = Check(channels, "chChannel1", QStringLiteral("Канал №2"));
    chChannel1->setStyleSheet(QStringLiteral("color: navy"));
    auto* heads = new QHBoxLayout;
    heads->addWidget(chChannel0);
    heads->addWidget(chChannel1);
    grid->addRow(QString(), heads);
    chDrawSignal0 = Check(channels, "chDrawSignal0");
    chDrawSignal1 = Check(channels, "chDrawSignal1");
    cbZeroPosition0 = List(channels, "cbZeroPosition0", zeros, 5);
    cbZeroPosition1 = List(channels, "cbZeroPosition1", zeros, 5);
    chDrawZeroLine0 = Check(channels, "chDrawZeroLine0");
    chDrawZeroLine1 = Check(channels, "chDrawZeroLine1");
    auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        return row;
    };
    grid->addRow(QStringLiteral("&Отображение сигнала :"), pair(chDrawSignal0, chDrawSignal1));
    grid->addRow(QStringLiteral("&Положение нулевой линии :"), pair(cbZeroPosition0, cbZeroPosition1));
    grid->addRow(QStringLiteral("Отображение &нулевой линии :"), pair(chDrawZeroLine0, chDrawZeroLine1));
    layout->addWidget(channels);

    auto* buttons = new QHBoxLayout;
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addStretch(1);
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}
