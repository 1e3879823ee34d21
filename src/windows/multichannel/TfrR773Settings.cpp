/*
 * Builds a page with two independent index choices and the four limit queries that follow them in
 * the apply script.
 */
#include "TfrR773Settings.h"

#include <QComboBox>

TfrR773Settings::TfrR773Settings(QWidget* parent) : TfrSettings(parent) {
    setObjectName(QStringLiteral("frR773Settings"));
    // The item's position is what gets sent, so the order is fixed: choosing the 8g item yields
    // "0,ACC_RANGE=2".
    cbAccRange = AddIndexChoice(QStringLiteral("Ускорение :"), "cbAccRange",
                                {QStringLiteral("±19.6 м/с^2 (2g)"), QStringLiteral("±39.2 м/с^2 (4g)"),
                                 QStringLiteral("±78.4 м/с^2 (8g)"), QStringLiteral("±156.8 м/с^2 (16g)")},
                                -1, QStringLiteral("ACC_RANGE"), QStringLiteral("AccelRange"));
    cbGyroRange = AddIndexChoice(
        QStringLiteral("Угловая скорость :"), "cbGyroRange",
        {QStringLiteral("±2.18 рад/с"), QStringLiteral("±4.36 рад/с"), QStringLiteral("±8.72 рад/с"),
         QStringLiteral("±17.4 рад/с"), QStringLiteral("±34.8 рад/с")},
        -1, QStringLiteral("GYRO_RANGE"), QStringLiteral("GyroRange"));
    // GetApplyScript puts these after the range lines, so the limits are asked once the new ranges
    // have been sent. They are asked even when neither list has a choice.
    for (const char* q : {"ACC_MIN_VALUE", "ACC_MAX_VALUE", "GYRO_MIN_VALUE", "GYRO_MAX_VALUE"})
        FApplyQueries.append(QStringLiteral("39,") + QLatin1String(q) + QStringLiteral("=?"));
}
