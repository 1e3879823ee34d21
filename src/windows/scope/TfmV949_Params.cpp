#include "TfmV949_Params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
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

TfmV949_Params::TfmV949_Params(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fmV949_Params"));
    setWindowTitle(QStringLiteral("Параметры"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    resize(521, 412);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    auto* layout = new QVBoxLayout(this);

    auto* general = new QGroupBox(QStringLiteral(" &Общие "), this);
    general->setObjectName(QStringLiteral("gbGeneral"));
    auto* generalForm = new QFormLayout(general);
    cbMode = List(general, "cbMode",
                  {QStringLiteral("АВТО"), QStringLiteral("ЖДУЩИЙ"), QStringLiteral("ОДНОКРАТНЫЙ")}, 0);
    cbFreq = List(general, "cbFreq",
                  {QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.5"), QStringLiteral("1"),
                   QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                   QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("500")},
                  0);
    generalForm->addRow(QStringLiteral("&Режим работы :"), cbMode);
    generalForm->addRow(QStringLiteral("Р&азвертка, мс/дел :"), cbFreq);
    layout->addWidget(general);

    auto* startup = new QGroupBox(QStringLiteral(" &Условия запуска "), this);
    startup->setObjectName(QStringLiteral("gbStartup"));
    auto* startupForm = new QFormLayout(startup);
    cbChStartup = List(startup, "cbChStartup", {QStringLiteral("Канал №1"), QStringLiteral("Канал №2")}, 0);
    cbStartupLevel = List(startup, "cbStartupLevel", {}, -1, true);
    cbStartupLevel->setEditText(QStringLiteral("0"));
    cbSignalType =
        List(startup, "cbSignalType", {QStringLiteral("ВОЗРАСТАНИЕ"), QStringLiteral("УБЫВАНИЕ")}, 0);
    QStringList positions;
    for (int i = 0; i <= 9; ++i) positions << QString::number(i);
    cbStartupPos = List(startup, "cbStartupPos", positions, 0);
    startupForm->addRow(QStringLiteral("&Канал для запуска :"), cbChStartup);
    // The unit letter here is the Latin B, as the sensor's own texts write it.
    startupForm->addRow(QStringLiteral("&Уровень запуска, B :"), cbStartupLevel);
    startupForm->addRow(QStringLiteral("&Характер сигнала :"), cbSignalType);
    startupForm->addRow(QStringLiteral("&Положение на экране :"), cbStartupPos);
    layout->addWidget(startup);

    auto* channels = new QGroupBox(QStringLiteral(" &Каналы "), this);
    channels->setObjectName(QStringLiteral("gbChannels"));
    auto* grid = new QGridLayout(channels);
    chChannel0 = Check(channels, "chChannel0", QStringLiteral("Канал №1"));
    chChannel0->setAutoFillBackground(true);
    chChannel0->setStyleSheet(QStringLiteral("background: red"));
    chChannel1 = Check(channels, "chChannel1", QStringLiteral("Канал №2"));
    chChannel1->setStyleSheet(QStringLiteral("background: navy; color: white"));
    const QStringList gains = {QStringLiteral("0.3"), QStringLiteral("0.4"), QStringLiteral("1"),
                               QStringLiteral("5"), QStringLiteral("20")};
    cbGain0 = List(channels, "cbGain0", gains, 2);
    cbGain1 = List(channels, "cbGain1", gains, 2);
    chDrawSignal0 = Check(channels, "chDrawSignal0");
    chDrawSignal1 = Check(channels, "chDrawSignal1");
    QStringList zeros;
    for (int i = 5; i >= -5; --i) zeros << QString::number(i);
    cbZeroPosition0 = List(channels, "cbZeroPosition0", zeros, 5);
    cbZeroPosition1 = List(channels, "cbZeroPosition1", zeros, 5);
    chDrawZeroLine0 = Check(channels, "chDrawZeroLine0");
    chDrawZeroLine1 = Check(channels, "chDrawZeroLine1");
    // Channel 1's alternating item is spelt with three н, as the sensor's documents have it.
    cbSignalType0 =
        List(channels, "cbSignalType0", {QStringLiteral("Постоянный"), QStringLiteral("Переменнный")}, 0);
    cbSignalType1 =
        List(channels, "cbSignalType1", {QStringLiteral("Постоянный"), QStringLiteral("Переменный")}, 0);
    grid->addWidget(chChannel0, 0, 1);
    grid->addWidget(chChannel1, 0, 2);
    int row = 1;
    auto addRow = [&](const QString& label, QWidget* a, QWidget* b) {
        grid->addWidget(new QLabel(label, channels), row, 0);
        grid->addWidget(a, row, 1);
        grid->addWidget(b, row, 2);
        ++row;
    };
    // Here the unit letter is the Cyrillic В.
    addRow(QStringLiteral("&Чувствительность канала, В/дел :"), cbGain0, cbGain1);
    addRow(QStringLiteral("&Отображение сигнала :"), chDrawSignal0, chDrawSignal1);
    addRow(QStringLiteral("&Положение нулевой линии :"), cbZeroPosition0, cbZeroPosition1);
    addRow(QStringLiteral("Отображение &нулевой линии :"), chDrawZeroLine0, chDrawZeroLine1);
    addRow(QStringLiteral("&Вид  сигнала :"), cbSignalType0, cbSignalType1);
    layout->addWidget(channels);

    auto* buttons = new QHBoxLayout;
    bbOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral(" "), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    bbCancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral(" "), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addStretch(1);
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}
