#include "TfrR773Settings.h"

#include <QComboBox>

#include "StringList.h"
#include "Utils.h"

TfrR773Settings::TfrR773Settings(QWidget* parent) : TfrSettings(parent) {
    setObjectName(QStringLiteral("frR773Settings"));
    cbAccRange = AddCombo(QStringLiteral("Ускорение :"), "cbAccRange",
                          {QStringLiteral("±19.6 м/с^2 (2g)"), QStringLiteral("±39.2 м/с^2 (4g)"),
                           QStringLiteral("±78.4 м/с^2 (8g)"), QStringLiteral("±156.8 м/с^2 (16g)")},
                          -1);
    cbGyroRange =
        AddCombo(QStringLiteral("Угловая скорость :"), "cbGyroRange",
                 {QStringLiteral("±2.18 рад/с"), QStringLiteral("±4.36 рад/с"), QStringLiteral("±8.72 рад/с"),
                  QStringLiteral("±17.4 рад/с"), QStringLiteral("±34.8 рад/с")},
                 -1);
}

void TfrR773Settings::GetQueryScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    lines->append(QStringLiteral("1,ACC_RANGE=?"));
    lines->append(QStringLiteral("1,GYRO_RANGE=?"));
}

void TfrR773Settings::SaveState() {
    savedAcc_ = cbAccRange->currentIndex();
    savedGyro_ = cbGyroRange->currentIndex();
}

void TfrR773Settings::RestoreState() {
    SelectItem(cbAccRange, savedAcc_);
    SelectItem(cbGyroRange, savedGyro_);
}

void TfrR773Settings::GetApplyScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    if (cbAccRange->currentIndex() >= 0)
        lines->append(QStringLiteral("0,ACC_RANGE=") + QString::number(cbAccRange->currentIndex()));
    if (cbGyroRange->currentIndex() >= 0)
        lines->append(QStringLiteral("0,GYRO_RANGE=") + QString::number(cbGyroRange->currentIndex()));
    for (const char* q : {"ACC_MIN_VALUE", "ACC_MAX_VALUE", "GYRO_MIN_VALUE", "GYRO_MAX_VALUE"})
        lines->append(QStringLiteral("39,") + QLatin1String(q) + QStringLiteral("=?"));
}

void TfrR773Settings::LoadSettings(const QStringList& values) {
    SelectItem(cbAccRange, StrToIntDef(strlist::Value(values, QStringLiteral("AccelRange")).trimmed(), 0));
    SelectItem(cbGyroRange, StrToIntDef(strlist::Value(values, QStringLiteral("GyroRange")).trimmed(), 0));
}

bool TfrR773Settings::ParseReply(const QString& request, const QString& reply) {
    int index = 0;
    if (request == u"ACC_RANGE=?" && DigitIndex(reply, cbAccRange->count(), index))
        SelectItem(cbAccRange, index);
    if (request == u"GYRO_RANGE=?" && DigitIndex(reply, cbGyroRange->count(), index))
        SelectItem(cbGyroRange, index);
    return false;
}
