/*
 * Hands the shared accelerometer-gyroscope window its six channel texts, accelerations first and
 * rates after them; ChannelTexts is static, so it can be called before the base object exists.
 */
#include "TfmR773.h"

tAccGyroTexts TfmR773::ChannelTexts() {
    const std::array<QString, 6> labels = {QStringLiteral("ax, м/с^2 = "), QStringLiteral("ay, м/с^2 = "),
                                           QStringLiteral("az, м/с^2 = "), QStringLiteral("wx, рад/с = "),
                                           QStringLiteral("wy, рад/с = "), QStringLiteral("wz, рад/с = ")};
    // One set of labels fills the first two members.
    return {labels,
            labels,
            {QStringLiteral("ax, м/с^2"), QStringLiteral("ay, м/с^2"), QStringLiteral("az, м/с^2"),
             QStringLiteral("wx, рад/с"), QStringLiteral("wy, рад/с"), QStringLiteral("wz, рад/с")}};
}

TfmR773::TfmR773(QWidget* owner) : TfmAccGyroSensor(owner, ChannelTexts()) {
    setObjectName(QStringLiteral("fmR773"));
}

TfmR773::~TfmR773() = default;
