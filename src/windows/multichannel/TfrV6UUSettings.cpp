#include "TfrV6UUSettings.h"

#include <QComboBox>

#include "Exceptions.h"
#include "StringList.h"
#include "Utils.h"
#include "tVoltageKind.h"

TfrV6UUSettings::TfrV6UUSettings(QWidget* parent) : TfrSettings(parent) {
    setObjectName(QStringLiteral("frV6UUSettings"));
    cbSignal = AddCombo(QStringLiteral("Тип сигнала :"), "cbSignal",
                        {QStringLiteral("Постоянный ток"), QStringLiteral("Переменный ток")}, 0);
}

void TfrV6UUSettings::GetQueryScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    lines->append(QStringLiteral("1,VOLTAGE=?"));
}

void TfrV6UUSettings::SaveState() {
    savedSignal_ = cbSignal->currentIndex();
}

void TfrV6UUSettings::RestoreState() {
    SelectItem(cbSignal, savedSignal_);
}

void TfrV6UUSettings::GetApplyScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    const QString command = tVoltageKind::Command(cbSignal->currentIndex());
    if (command.isEmpty()) throw Exception(QStringLiteral("Unknown signal type"));
    lines->append(QStringLiteral("0,") + command);
    lines->append(QStringLiteral("39,MIN_VALUE=?"));
    lines->append(QStringLiteral("39,MAX_VALUE=?"));
}

void TfrV6UUSettings::LoadSettings(const QStringList& values) {
    const int kind = tVoltageKind::Item(strlist::Value(values, QStringLiteral("Voltage")));
    if (kind >= 0) cbSignal->setCurrentIndex(kind);
}

bool TfrV6UUSettings::ParseReply(const QString& request, const QString& reply) {
    if (request == u"VOLTAGE=?") tVoltageKind::Select(cbSignal, reply);
    return false;
}

TfrV673Settings::TfrV673Settings(QWidget* parent) : TfrV6UUSettings(parent) {
    setObjectName(QStringLiteral("frV673Settings"));
    cbRange = AddCombo(QStringLiteral("&Диапазон :"), "cbRange",
                       {QStringLiteral("-15..+15B"), QStringLiteral("-10..+10B"), QStringLiteral("-5..+5B"),
                        QStringLiteral("-2..+2B")},
                       -1);
}

void TfrV673Settings::GetQueryScript(QStringList* lines) {
    if (!lines) return;
    TfrV6UUSettings::GetQueryScript(lines);
    lines->append(QStringLiteral("1,RANGE=?"));
}

void TfrV673Settings::SaveState() {
    TfrV6UUSettings::SaveState();
    savedRange_ = cbRange->currentIndex();
}

void TfrV673Settings::RestoreState() {
    TfrV6UUSettings::RestoreState();
    SelectItem(cbRange, savedRange_);
}

void TfrV673Settings::GetApplyScript(QStringList* lines) {
    if (!lines) return;
    const int i = cbRange->currentIndex();
    if (i < 0 || i > 3) throw Exception(QStringLiteral("Unknown range"));
    TfrV6UUSettings::GetApplyScript(lines);
    lines->append(QStringLiteral("0,RANGE=") + QString::number(i));
    lines->append(QStringLiteral("39,MIN_VALUE=?"));
    lines->append(QStringLiteral("39,MAX_VALUE=?"));
}

void TfrV673Settings::LoadSettings(const QStringList& values) {
    TfrV6UUSettings::LoadSettings(values);
    SelectItem(cbRange, StrToIntDef(strlist::Value(values, QStringLiteral("Range")).trimmed(), 0));
}

bool TfrV673Settings::ParseReply(const QString& request, const QString& reply) {
    TfrV6UUSettings::ParseReply(request, reply);
    int index = 0;
    if (request == u"RANGE=?" && DigitIndex(reply, cbRange->count(), index)) SelectItem(cbRange, index);
    return false;
}
