#include "TfrF547Settings.h"

#include <QComboBox>

TfrF547Settings::TfrF547Settings(QWidget* parent) : TfrSettings(parent) {
    setObjectName(QStringLiteral("frF547Settings"));
    cbRange =
        AddCombo(QStringLiteral("Диапазон :"), "cbRange",
                 {QStringLiteral("до 100 °C"), QStringLiteral("до 400°C"), QStringLiteral("до 1000 °C")}, 0);
}

void TfrF547Settings::GetQueryScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    lines->append(QStringLiteral("1,SCOPE=?"));
}

void TfrF547Settings::SaveState() {
    savedRange_ = cbRange->currentIndex();
}

void TfrF547Settings::RestoreState() {
    SelectItem(cbRange, savedRange_);
}

void TfrF547Settings::GetApplyScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    if (cbRange->currentIndex() >= 0)
        lines->append(QStringLiteral("0,SCOPE=") + QString::number(cbRange->currentIndex()));
    lines->append(QStringLiteral("39,MIN_VALUE=?"));
    lines->append(QStringLiteral("39,MAX_VALUE=?"));
}

bool TfrF547Settings::ParseReply(const QString& request, const QString& reply) {
    int index = 0;
    if (request == u"SCOPE=?" && DigitIndex(reply, cbRange->count(), index)) SelectItem(cbRange, index);
    return false;
}
