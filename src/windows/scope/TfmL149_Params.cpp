/*
 * Lays the shared two-channel controls out as a form, channel 0 on the left and channel 1 on the
 * right of each row, and sets the range the start level is checked against.
 */
#include "TfmL149_Params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfmL149_Params::TfmL149_Params(QWidget* owner) : TfmTwoChannelParams(owner, "fmL149_Params") {
    // This sensor's time base ends at 100 ms per division.
    CreateCommonGroups(10);

    QGroupBox* channels = CreateChannelsGroup();
    auto* grid = new QFormLayout(channels);
    chChannel0->setStyleSheet(QStringLiteral("color: red"));
    chChannel1->setStyleSheet(QStringLiteral("color: navy"));
    // The row layout has no parent until addRow puts it into the form, which then owns it.
    auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        return row;
    };
    grid->addRow(QString(), pair(chChannel0, chChannel1));
    CreateChannelDisplay(channels);
    // Each row's caption underlines its key and takes the focus to the row's first control.
    auto row = [&](const QString& caption, QWidget* a, QWidget* b) {
        // QFormLayout sets no buddy for a caption whose field is a layout, so the label is made by
        // hand.
        auto* label = new QLabel(caption, channels);
        label->setBuddy(a);
        grid->addRow(label, pair(a, b));
    };
    row(QStringLiteral("&Отображение сигнала :"), chDrawSignal0, chDrawSignal1);
    row(QStringLiteral("&Положение нулевой линии :"), cbZeroPosition0, cbZeroPosition1);
    row(QStringLiteral("Отображение &нулевой линии :"), chDrawZeroLine0, chDrawZeroLine1);
    FLayout->addWidget(channels);
    AddButtons();
    NameRowCaptions(this);
}

// The level is typed as a code, not as a screen value: 2048 stands at 2048 / 4095 - 0.5, about
// 0.0001, when the channel's zero line is at 0.
std::optional<tTypedNumber> TfmL149_Params::LevelField() const {
    return tTypedNumber{QStringLiteral("Уровень запуска"), 0, 4095, 0};
}
