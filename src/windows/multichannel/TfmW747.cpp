/*
 * Supplies the shared multichannel window with a fixed table of five channels and the position of
 * the illuminance channel in it. The base constructor takes both; afterwards only the object name
 * and the starting rows of the value list are set here.
 */
#include "TfmW747.h"

#include "TValueListEditor.h"

namespace {

const std::vector<TfmMultiChannel::tFixedChannel>& W747Channels() {
    // Built on the first call and kept for the life of the program, so the reference handed to the
    // base does not dangle.
    static const std::vector<TfmMultiChannel::tFixedChannel> table = {
        {"Температура", "", -20, 110, 0, Qt::red},
        {"Давление", "", 0, 200, 1, Qt::blue},
        {"Кислотность (pH)", "", 0, 12, 2, QColor(0, 128, 0)},
        {"Освещенность", "", 0, 200000, 3, QColor(255, 0, 255)},
        {"Отн. влажность", "", 0, 100, 4, QColor(128, 128, 0)},
    };
    return table;
}

// Position in the table counted from 0; it must follow the illuminance row if rows are added or
// moved.
constexpr int kW747Illuminance = 3;

}  // namespace

TfmW747::TfmW747(QWidget* owner) : TfmMultiChannel(owner, W747Channels(), kW747Illuminance) {
    setObjectName(QStringLiteral("fmW747"));
    // The value list's own rows stand until the shown channels rebuild them.
    vleData->SetKeys({QStringLiteral("Температура, °С"), QStringLiteral("Давление, кПа"),
                      QStringLiteral("Кислотность (pH)"), QStringLiteral("Освещенность, лк"),
                      QStringLiteral("Отн. влажность, %")},
                     QList<bool>(5, true));
}

TfmW747::~TfmW747() = default;
