/*
 * Builds the channel part of a two-channel settings dialog and tells its base class which lists to
 * keep and how far the start level may go. The constructor places the shared groups first, then a
 * grid with a caption column and one column per channel, then the buttons. KeptLists and
 * LevelField read the lists made there, so they are of use only after construction.
 */
#include "TfmV949_Params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "tScopeVolts.h"

TfmV949_Params::TfmV949_Params(QWidget* owner) : TfmTwoChannelParams(owner, "fmV949_Params") {
    resize(521, 412);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    CreateCommonGroups(12);

    QGroupBox* channels = CreateChannelsGroup();
    auto* grid = new QGridLayout(channels);
    chChannel0->setAutoFillBackground(true);
    chChannel0->setStyleSheet(QStringLiteral("background: red"));
    chChannel1->setStyleSheet(QStringLiteral("background: navy; color: white"));
    // The position in this list matters as well as the text: LevelField passes the index to
    // tScopeVolts to get the range, so reordering the items would give wrong level limits.
    const QStringList gains = {QStringLiteral("0.3"), QStringLiteral("0.4"), QStringLiteral("1"),
                               QStringLiteral("5"), QStringLiteral("20")};
    cbGain0 = List(channels, "cbGain0", gains, 2);
    cbGain1 = List(channels, "cbGain1", gains, 2);
    CreateChannelDisplay(channels);
    // Channel 1's alternating item is spelt with three н, as the sensor's documents have it.
    cbSignalType0 =
        List(channels, "cbSignalType0", {QStringLiteral("Постоянный"), QStringLiteral("Переменнный")}, 0);
    cbSignalType1 =
        List(channels, "cbSignalType1", {QStringLiteral("Постоянный"), QStringLiteral("Переменный")}, 0);
    grid->addWidget(chChannel0, 0, 1);
    grid->addWidget(chChannel1, 0, 2);
    // Row 0 holds the two channel check boxes, so the captioned rows start at 1.
    int row = 1;
    // The caption's buddy is channel 0's control, so the letter after "&" moves the focus there.
    // The row counter is captured by reference and moves on with each call.
    auto addRow = [&](const QString& label, QWidget* a, QWidget* b) {
        auto* caption = new QLabel(label, channels);
        caption->setBuddy(a);
        grid->addWidget(caption, row, 0);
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
    FLayout->addWidget(channels);

    AddButtons();
    // This dialog's buttons show the style's icons instead of their captions.
    bbOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    bbOK->setText(QStringLiteral(" "));
    bbCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    bbCancel->setText(QStringLiteral(" "));
    NameRowCaptions(this);
}

// Adds to the base's lists instead of replacing them, so the shared ones stay kept.
QList<QComboBox*> TfmV949_Params::KeptLists() const {
    return TfmTwoChannelParams::KeptLists() +
           QList<QComboBox*>{cbSignalType0, cbSignalType1, cbGain0, cbGain1};
}

// Index 1 of the trigger list takes channel 1's sensitivity; any other index takes channel 0's.
// The limits are symmetric, from -range to range. When the sensitivity gives no positive range
// there is nothing to check against, and no field is returned.
std::optional<tTypedNumber> TfmV949_Params::LevelField() const {
    const double range = tScopeVolts::RangeOfSensitivity(
        (cbChStartup->currentIndex() == 1 ? cbGain1 : cbGain0)->currentIndex());
    if (range <= 0) return std::nullopt;
    return tTypedNumber{QStringLiteral("Уровень запуска"), -range, range, 4};
}
