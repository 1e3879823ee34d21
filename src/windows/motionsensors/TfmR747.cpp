#include "TfmR747.h"

tMotionTexts TfmR747::AccelerometerTexts(const char* className) {
    // The readouts write the unit with a Latin "c", the export headers with a Cyrillic one.
    return {className,
            QStringLiteral("a, м/с^2"),
            QStringLiteral("Ускорение"),
            {QStringLiteral("ax, м/c^2 = "), QStringLiteral("ay, м/c^2 = "), QStringLiteral("az, м/c^2 = "),
             QStringLiteral("a, м/c^2 = ")},
            {QStringLiteral("ax, м/с^2"), QStringLiteral("ay, м/с^2"), QStringLiteral("az, м/с^2"),
             QStringLiteral("a, м/с^2")},
            true,
            true};
}

TfmR747::TfmR747(QWidget* owner) : TfmMotionSensor(owner, AccelerometerTexts("TfmR747")) {
    setObjectName(QStringLiteral("fmR747"));
}

TfmR747::~TfmR747() = default;
