#include "TfrRangeSettings.h"

#include <QCheckBox>
#include <QComboBox>

#include "StringList.h"
#include "Utils.h"

TfrRangeSettings::TfrRangeSettings(QWidget* parent, const QStringList& ranges, int chosen)
    : TfrSettings(parent) {
    cbRange = AddCombo(QStringLiteral("Диапазон :"), "cbRange", ranges, chosen);
}

void TfrRangeSettings::GetQueryScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    lines->append(QStringLiteral("1,RANGE=?"));
}

void TfrRangeSettings::SaveState() {
    savedRange_ = cbRange->currentIndex();
}

void TfrRangeSettings::RestoreState() {
    SelectItem(cbRange, savedRange_);
}

void TfrRangeSettings::GetApplyScript(QStringList* lines) {
    if (!lines) return;
    lines->clear();
    if (cbRange->currentIndex() >= 0)
        lines->append(QStringLiteral("0,RANGE=") + QString::number(cbRange->currentIndex()));
    lines->append(QStringLiteral("39,MIN_VALUE=?"));
    lines->append(QStringLiteral("39,MAX_VALUE=?"));
}

void TfrRangeSettings::LoadSettings(const QStringList& values) {
    SelectItem(cbRange, StrToIntDef(strlist::Value(values, QStringLiteral("Range")).trimmed(), 0));
}

bool TfrRangeSettings::ParseReply(const QString& request, const QString& reply) {
    int index = 0;
    if (request == u"RANGE=?" && DigitIndex(reply, cbRange->count(), index)) SelectItem(cbRange, index);
    return false;
}

TfrD971Settings::TfrD971Settings(QWidget* parent)
    : TfrRangeSettings(parent, {QStringLiteral("0..500 кПа"), QStringLiteral("0..200 кПа")}) {
    setObjectName(QStringLiteral("frD971Settings"));
}

TfrU970Settings::TfrU970Settings(QWidget* parent)
    : TfrRangeSettings(parent, {QStringLiteral("0..0.2 мСм/см"), QStringLiteral("0..2 мСм/см"),
                                QStringLiteral("0..20 мСм/см")}) {
    setObjectName(QStringLiteral("frU970Settings"));
}

TfrG079Settings::TfrG079Settings(QWidget* parent)
    : TfrRangeSettings(parent, {QStringLiteral("0..1000 лк"), QStringLiteral("0..20000 лк"),
                                QStringLiteral("0..180000 лк")}) {
    setObjectName(QStringLiteral("frG079Settings"));
}

TfrS072Settings::TfrS072Settings(QWidget* parent)
    : TfrS072Settings(parent, {QStringLiteral("-80..+80 мТл"), QStringLiteral("-5..+5 мТл")}) {
    setObjectName(QStringLiteral("frS072Settings"));
}

TfrS072Settings::TfrS072Settings(QWidget* parent, const QStringList& ranges)
    : TfrRangeSettings(parent, ranges) {
    chSetZero = AddCheck(QStringLiteral("Установить ноль"), "chSetZero");
}

void TfrS072Settings::SaveState() {
    TfrRangeSettings::SaveState();
    chSetZero->setChecked(false);
}

void TfrS072Settings::RestoreState() {
    TfrRangeSettings::RestoreState();
    chSetZero->setChecked(false);
}

void TfrS072Settings::GetApplyScript(QStringList* lines) {
    if (!lines) return;
    TfrRangeSettings::GetApplyScript(lines);
    if (chSetZero->isChecked()) lines->append(QStringLiteral("0,ZERO"));
}

TfrS047Settings::TfrS047Settings(QWidget* parent)
    : TfrS072Settings(parent, {QStringLiteral("-40..+40 мТл"), QStringLiteral("-5..+5 мТл")}) {
    setObjectName(QStringLiteral("frS047Settings"));
}
