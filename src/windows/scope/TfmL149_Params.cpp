#include "TfmL149_Params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfmL149_Params::TfmL149_Params(QWidget* owner) : TfmTwoChannelParams(owner, "fmL149_Params") {
    // This sensor's time base ends at 100 ms per division.
    CreateCommonGroups(10);

    QGroupBox* channels = CreateChannelsGroup();
    auto* grid = new QFormLayout(channels);
    chChannel0->setStyleSheet(QStringLiteral("color: red"));
    chChannel1->setStyleSheet(QStringLiteral("color: navy"));
    auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        return row;
    };
    grid->addRow(QString(), pair(chChannel0, chChannel1));
    CreateChannelDisplay(channels);
    grid->addRow(QStringLiteral("&Отображение сигнала :"), pair(chDrawSignal0, chDrawSignal1));
    grid->addRow(QStringLiteral("&Положение нулевой линии :"), pair(cbZeroPosition0, cbZeroPosition1));
    grid->addRow(QStringLiteral("Отображение &нулевой линии :"), pair(chDrawZeroLine0, chDrawZeroLine1));
    FLayout->addWidget(channels);
    AddButtons();
}
