/*
 * Handles the signal type by hand beside the index choices kept by TfrSettings: the overrides
 * treat cbSignal themselves and pass the rest to the base. The script builders put the signal's
 * lines first and append the base's lines after them, so V673's range follows the signal. Applying
 * throws when a choice is missing.
 */
#include "TfrV6UUSettings.h"

#include <QComboBox>

#include "Exceptions.h"
#include "StringList.h"
#include "Utils.h"
#include "StringTable.h"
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
    // The base fills a list of its own, so the VOLTAGE line already written stays whatever the
    // base does to the list it gets.
    QStringList choices;
    TfrSettings::GetQueryScript(&choices);
    lines->append(choices);
}

void TfrV6UUSettings::SaveState() {
    savedSignal_ = cbSignal->currentIndex();
    TfrSettings::SaveState();
}

void TfrV6UUSettings::RestoreState() {
    SelectItem(cbSignal, savedSignal_);
    TfrSettings::RestoreState();
}

void TfrV6UUSettings::GetApplyScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    const QString command = tVoltageKind::Command(cbSignal->currentIndex());
    // The list is already cleared here, so a caller that catches the exception holds no old
    // script.
    if (command.isEmpty()) throw Exception(LoadStr(6378));
    lines->append(QStringLiteral("0,") + command);
    lines->append(QStringLiteral("39,MIN_VALUE=?"));
    lines->append(QStringLiteral("39,MAX_VALUE=?"));
    QStringList choices;
    TfrSettings::GetApplyScript(&choices);
    lines->append(choices);
}

void TfrV6UUSettings::LoadSettings(const QStringList& values) {
    const int kind = tVoltageKind::Item(strlist::Value(values, QStringLiteral("Voltage")));
    // A negative item leaves the combo on its current choice.
    if (kind >= 0) cbSignal->setCurrentIndex(kind);
    TfrSettings::LoadSettings(values);
}

bool TfrV6UUSettings::ParseReply(const QString& request, const QString& reply) {
    if (request == u"VOLTAGE=?") tVoltageKind::Select(cbSignal, reply);
    return TfrSettings::ParseReply(request, reply);
}

TfrV673Settings::TfrV673Settings(QWidget* parent) : TfrV6UUSettings(parent) {
    setObjectName(QStringLiteral("frV673Settings"));
    cbRange = AddIndexChoice(QStringLiteral("&Диапазон :"), "cbRange",
                             {QStringLiteral("-15..+15B"), QStringLiteral("-10..+10B"),
                              QStringLiteral("-5..+5B"), QStringLiteral("-2..+2B")},
                             -1, QStringLiteral("RANGE"), QStringLiteral("Range"));
    // The limits are asked again after the range line, because the pair written with the signal
    // comes before the new range is set.
    FApplyQueries = {QStringLiteral("39,MIN_VALUE=?"), QStringLiteral("39,MAX_VALUE=?")};
}

void TfrV673Settings::GetApplyScript(QStringList* lines) {
    if (!lines) return;
    // The base leaves out the line of an index choice without a selection, so without this test
    // the script would set the signal and silently omit the range.
    if (cbRange->currentIndex() < 0) throw Exception(LoadStr(6379));
    TfrV6UUSettings::GetApplyScript(lines);
}
