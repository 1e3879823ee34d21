#include "TfrR61USettings.h"

#include <QCheckBox>

TfrR61USettings::TfrR61USettings(QWidget* parent) : TfrSettings(parent) {
    setObjectName(QStringLiteral("frR61USettings"));
    chNeedSetup = AddCheck(QStringLiteral("Необходима настройка"), "chNeedSetup");
}

// The tick is a request, not a state: it is cleared whenever the dialog opens and on Cancel.
void TfrR61USettings::SaveState() {
    chNeedSetup->setChecked(false);
}

void TfrR61USettings::RestoreState() {
    chNeedSetup->setChecked(false);
}

void TfrR61USettings::GetApplyScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    if (chNeedSetup->isChecked()) lines->append(QStringLiteral("-1,TUNING"));
}
