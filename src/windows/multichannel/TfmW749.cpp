/*
 * Supplies the shared multichannel window with a fixed table of four channels that carry their own
 * units. Changing the channel also refreshes the calibration actions.
 */
#include "TfmW749.h"

#include <QLabel>

#include "TValueListEditor.h"

namespace {

const std::vector<TfmMultiChannel::tFixedChannel>& W749Channels() {
    static const std::vector<TfmMultiChannel::tFixedChannel> table = {
        {"Температура", "°С", -20, 110, 0, Qt::red},
        {"Кислотность (pH)", "", 0, 12, 2, QColor(0, 128, 0)},
        {"Освещенность", "лк", 0, 200000, 3, QColor(255, 0, 255)},
        {"Отн. влажность", "%", 0, 100, 4, QColor(128, 128, 0)},
    };
    return table;
}

// This is the row's position counted from 0, not the fifth field of the row, which is 3 for
// illuminance.
constexpr int kW749Illuminance = 2;

}  // namespace

TfmW749::TfmW749(QWidget* owner) : TfmMultiChannel(owner, W749Channels(), kW749Illuminance) {
    setObjectName(QStringLiteral("fmW749"));
    lb1 = new QLabel(Panel1);
    lb1->setObjectName(QStringLiteral("lb1"));
    // The value list's rows name the channels with their built-in units.
    ShowValueRows(false);
}

TfmW749::~TfmW749() = default;

void TfmW749::cbChannelChange() {
    // The base goes first, so the calibration actions are updated after it has handled the new
    // channel.
    TfmMultiChannel::cbChannelChange();
    UpdateCalibrationActions();
}
