/*
 * Supplies the shared motion window with acceleration texts; the function that builds them is
 * static and takes the class name as a parameter, so it can run before the base object is
 * constructed.
 */
#include "TfmR747.h"
#include "StringTable.h"

tMotionTexts TfmR747::AccelerometerTexts(const char* className) {
    return {className,
            QStringLiteral("a, м/с^2"),
            LoadStr(5373),
            {QStringLiteral("ax, м/с^2 = "), QStringLiteral("ay, м/с^2 = "), QStringLiteral("az, м/с^2 = "),
             QStringLiteral("a, м/с^2 = ")},
            {QStringLiteral("ax, м/с^2"), QStringLiteral("ay, м/с^2"), QStringLiteral("az, м/с^2"),
             QStringLiteral("a, м/с^2")},
            true,
            true};
}

TfmR747::TfmR747(QWidget* owner) : TfmMotionSensor(owner, AccelerometerTexts("TfmR747")) {
    setObjectName(QStringLiteral("fmR747"));
}

TfmR747::~TfmR747() = default;
