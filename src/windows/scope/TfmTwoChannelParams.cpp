/*
 * Builds the controls shared by the two-channel dialogs and guards the OK button. A dialog calls
 * the Create methods to fill the groups and AddButtons last, because each part is appended to
 * FLayout from top to bottom. The choices are read elsewhere by list index, so the order of the
 * items is part of their meaning. OK leads to bbOKClick, which asks LevelField for a range and
 * accepts the dialog if the typed level passes or no range is given.
 */
#include "TfmTwoChannelParams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmTwoChannelParams::TfmTwoChannelParams(QWidget* owner, const char* name)
    : TfmSweepParams(owner, name, QStringLiteral("Параметры")) {
    FLayout = new QVBoxLayout(this);
}

QList<QComboBox*> TfmTwoChannelParams::KeptLists() const {
    // The level is missing here because it is a text and has to be kept as one. The zero positions
    // are missing because the sweep window fills them from the plot before it opens the dialog.
    // The pointers are null until CreateCommonGroups has run.
    return {cbMode, cbFreq, cbSignalType, cbChStartup, cbStartupPos};
}

void TfmTwoChannelParams::CreateCommonGroups(int timeItems) {
    auto* general = new QGroupBox(QStringLiteral(" &Общие "), this);
    general->setObjectName(QStringLiteral("gbGeneral"));
    auto* generalForm = new QFormLayout(general);
    cbMode = List(general, "cbMode",
                  {QStringLiteral("АВТО"), QStringLiteral("ЖДУЩИЙ"), QStringLiteral("ОДНОКРАТНЫЙ")}, 0);
    const QStringList times = {QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.5"),
                               QStringLiteral("1"),   QStringLiteral("2"),   QStringLiteral("5"),
                               QStringLiteral("10"),  QStringLiteral("20"),  QStringLiteral("50"),
                               QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("500")};
    // With timeItems 9 the list ends at "50"; a number above 12 gives the whole list.
    cbFreq = List(general, "cbFreq", times.mid(0, timeItems), 0);
    generalForm->addRow(QStringLiteral("&Режим работы :"), cbMode);
    generalForm->addRow(QStringLiteral("Р&азвертка, мс/дел :"), cbFreq);
    FLayout->addWidget(general);

    auto* startup = new QGroupBox(QStringLiteral(" &Условия запуска "), this);
    startup->setObjectName(QStringLiteral("gbStartup"));
    auto* startupForm = new QFormLayout(startup);
    cbChStartup = List(startup, "cbChStartup", {QStringLiteral("Канал №1"), QStringLiteral("Канал №2")}, 0);
    // The list has no items, so the level lives in the edit line and is read with currentText, not
    // by index.
    cbStartupLevel = List(startup, "cbStartupLevel", {}, -1, true);
    // The level is a text: what is typed stays out of the list's items, a refused text too.
    cbStartupLevel->setInsertPolicy(QComboBox::NoInsert);
    cbStartupLevel->setEditText(QStringLiteral("0"));
    cbSignalType =
        List(startup, "cbSignalType", {QStringLiteral("ВОЗРАСТАНИЕ"), QStringLiteral("УБЫВАНИЕ")}, 0);
    QStringList positions;
    for (int i = 0; i <= 9; ++i) positions << QString::number(i);
    cbStartupPos = List(startup, "cbStartupPos", positions, 0);
    startupForm->addRow(QStringLiteral("&Канал для запуска :"), cbChStartup);
    startupForm->addRow(QStringLiteral("&Уровень запуска, В :"), cbStartupLevel);
    startupForm->addRow(QStringLiteral("&Характер сигнала :"), cbSignalType);
    startupForm->addRow(QStringLiteral("&Положение на экране :"), cbStartupPos);
    FLayout->addWidget(startup);
}

QGroupBox* TfmTwoChannelParams::CreateChannelsGroup() {
    auto* channels = new QGroupBox(QStringLiteral(" &Каналы "), this);
    channels->setObjectName(QStringLiteral("gbChannels"));
    chChannel0 = Check(channels, "chChannel0", QStringLiteral("Канал №1"), true);
    chChannel1 = Check(channels, "chChannel1", QStringLiteral("Канал №2"), true);
    return channels;
}

void TfmTwoChannelParams::CreateChannelDisplay(QGroupBox* channels) {
    chDrawSignal0 = Check(channels, "chDrawSignal0", QString(), true);
    chDrawSignal1 = Check(channels, "chDrawSignal1", QString(), true);
    QStringList zeros;
    // Index and position run in opposite directions: index 0 is "5", index 10 is "-5". Index 5 is
    // therefore "0", the middle of the screen, and is the one chosen at the start.
    for (int i = 5; i >= -5; --i) zeros << QString::number(i);
    cbZeroPosition0 = List(channels, "cbZeroPosition0", zeros, 5);
    cbZeroPosition1 = List(channels, "cbZeroPosition1", zeros, 5);
    chDrawZeroLine0 = Check(channels, "chDrawZeroLine0", QString(), true);
    chDrawZeroLine1 = Check(channels, "chDrawZeroLine1", QString(), true);
}

std::optional<tTypedNumber> TfmTwoChannelParams::LevelField() const {
    // Without a range bbOKClick accepts whatever text the level box holds; a dialog that knows its
    // limits overrides this.
    return std::nullopt;
}

void TfmTwoChannelParams::AddButtons() {
    // The base call comes first because bbOK is connected right after it.
    TOkCancelDialog::AddButtons(FLayout, false);
    connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
}

void TfmTwoChannelParams::bbOKClick() {
    const std::optional<tTypedNumber> level = LevelField();
    if (level && !level->Confirm(cbStartupLevel->lineEdit())) return;
    accept();
}
