#include "TfmR773.h"

tAccGyroTexts TfmR773::ChannelTexts() {
    // The accelerations' labels write the unit with a Latin "c", their export columns with a Cyrillic
    // one; the rates use the Cyrillic letter in both.
    const std::array<QString, 6> labels = {QStringLiteral("ax, м/c^2 = "), QStringLiteral("ay, м/c^2 = "),
                                           QStringLiteral("az, м/c^2 = "), QStringLiteral("wx, рад/с = "),
                                           QStringLiteral("wy, рад/с = "), QStringLiteral("wz, рад/с = ")};
    return {labels,
            labels,
            {QStringLiteral("ax, м/с^2"), QStringLiteral("ay, м/с^2"), QStringLiteral("az, м/с^2"),
             QStringLiteral("wx, рад/с"), QStringLiteral("wy, рад/с"), QStringLiteral("wz, рад/с")}};
}

TfmR773::TfmR773(QWidget* owner) : TfmAccGyroSensor(owner, ChannelTexts()) {
    setObjectName(QStringLiteral("fmR773"));
}

TfmR773::~TfmR773() = default;
