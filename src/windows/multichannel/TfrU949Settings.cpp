/*
 * Selects the item of a two-item range list from the answer to RANGE=?: a digit goes through
 * SelectItem, so 1 picks 0..10 and 7 clears the selection.
 */
#include "TfrU949Settings.h"

#include <QComboBox>

TfrU949Settings::TfrU949Settings(QWidget* parent)
    : TfrRangeSettings(parent, {QStringLiteral("0..2 мСм/см"), QStringLiteral("0..10 мСм/см")}, 0,
                       QStringLiteral("RANGE"), QString()) {
    setObjectName(QStringLiteral("frU949Settings"));
}

bool TfrU949Settings::ParseReply(const QString& request, const QString& reply) {
    if (request != u"RANGE=?" || reply.size() != 1) return false;
    const QChar c = reply.at(0);
    SelectItem(cbRange, c.isDigit() ? c.digitValue() : 0);
    return false;
}
