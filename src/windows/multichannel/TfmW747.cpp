#include "TfmW747.h"

#include <QTableWidget>

#include "TValueListEditor.h"

namespace {

const std::vector<TfmCombinedSensor::tFixedChannel>& Channels() {
    static const std::vector<TfmCombinedSensor::tFixedChannel> table = {
        {"Температура", "", -20, 110, 0, Qt::red},
        {"Давление", "", 0, 200, 1, Qt::blue},
        {"Кислотность (pH)", "", 0, 12, 2, QColor(0, 128, 0)},
        {"Освещенность", "", 0, 200000, 3, QColor(255, 0, 255)},
        {"Отн. влажность", "", 0, 100, 4, QColor(128, 128, 0)},
    };
    return table;
}

constexpr int kIlluminance = 3;

}  // namespace

TfmW747::TfmW747(QWidget* owner) : TfmCombinedSensor(owner, Channels(), kIlluminance) {
    setObjectName(QStringLiteral("fmW747"));
    // The value list's own rows stand until the shown channels rebuild them.
    static const char* const keys[] = {"Температура, °С", "Давление, кПа", "Кислотность (pH)",
                                       "Освещенность, лк", "Отн. влажность, %"};
    vleData->setRowCount(0);
    for (const char* key : keys) {
        const int row = vleData->rowCount();
        vleData->setRowCount(row + 1);
        vleData->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(key)));
        vleData->setItem(row, 1, new QTableWidgetItem(QString()));
    }
}

TfmW747::~TfmW747() = default;
