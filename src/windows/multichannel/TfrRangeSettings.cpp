/*
 * Builds the pages that differ mainly in their list of ranges. The shared constructor registers
 * the list as an index choice and sets the limit queries, and each page passes its items in the
 * order of the indexes the sensor uses.
 */
#include "TfrRangeSettings.h"

#include <QCheckBox>
#include <QComboBox>

TfrRangeSettings::TfrRangeSettings(QWidget* parent, const QStringList& ranges, int chosen, const QString& key,
                                   const QString& setting)
    : TfrSettings(parent) {
    cbRange = AddIndexChoice(QStringLiteral("Диапазон :"), "cbRange", ranges, chosen, key, setting);
    // This assigns the whole list, so a derived page that needs more queries has to append them
    // after this constructor.
    FApplyQueries = {QStringLiteral("39,MIN_VALUE=?"), QStringLiteral("39,MAX_VALUE=?")};
}

TfrD971Settings::TfrD971Settings(QWidget* parent)
    : TfrRangeSettings(parent, {QStringLiteral("0..500 кПа"), QStringLiteral("0..200 кПа")}) {
    // The wider range comes first here: index 0 is 0..500 and index 1 is 0..200.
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

// Both magnetic field pages come through this constructor, which gives each its own ranges and the
// same zero request. The object name is left to the public constructors.
TfrS072Settings::TfrS072Settings(QWidget* parent, const QStringList& ranges)
    : TfrRangeSettings(parent, ranges) {
    // Request lines come last in the apply script, so zeroing follows the range change and the
    // limit queries.
    chSetZero = AddRequestCheck(QStringLiteral("Установить ноль"), "chSetZero", QStringLiteral("0,ZERO"));
}

TfrS047Settings::TfrS047Settings(QWidget* parent)
    : TfrS072Settings(parent, {QStringLiteral("-40..+40 мТл"), QStringLiteral("-5..+5 мТл")}) {
    setObjectName(QStringLiteral("frS047Settings"));
}
