#include "TfrU949Settings.h"

#include <QComboBox>

TfrU949Settings::TfrU949Settings(QWidget* parent) : TfrSettings(parent) {
    setObjectName(QStringLiteral("frU949Settings"));
    cbRange = AddCombo(QStringLiteral("Диапазон :"), "cbRange",
                       {QStringLiteral("0..2 мСм/см"), QStringLiteral("0..10 мСм/см")}, 0);
}

void TfrU949Settings::GetQueryScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    lines->append(QStringLiteral("1,RANGE=?"));
}

void TfrU949Settings::SaveState() {
    savedRange_ = cbRange->currentIndex();
}

void TfrU949Settings::RestoreState() {
    SelectItem(cbRange, savedRange_);
}

void TfrU949Settings::GetApplyScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    if (cbRange->currentIndex() >= 0)
        lines->append(QStringLiteral("0,RANGE=") + QString::number(cbRange->currentIndex()));
    lines->append(QStringLiteral("39,MIN_VALUE=?"));
    lines->append(QStringLiteral("39,MAX_VALUE=?"));
}

bool TfrU949Settings::ParseReply(const QString& request, const QString& reply) {
    if (request != u"RANGE=?" || reply.size() != 1) return false;
    const QChar c = reply.at(0);
    SelectItem(cbRange, c.isDigit() ? c.digitValue() : 0);
    return false;
}
