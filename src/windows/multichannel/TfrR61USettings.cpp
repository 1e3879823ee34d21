/*
 * Builds a page with one request tick and no index choices, so GetQueryScript leaves its list
 * untouched.
 */
#include "TfrR61USettings.h"

TfrR61USettings::TfrR61USettings(QWidget* parent) : TfrSettings(parent) {
    setObjectName(QStringLiteral("frR61USettings"));
    chNeedSetup =
        AddRequestCheck(QStringLiteral("Необходима настройка"), "chNeedSetup", QStringLiteral("-1,TUNING"));
}
