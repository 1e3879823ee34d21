/*
 * Builds a range page that starts on the first item and, having no settings name, is skipped by
 * LoadSettings.
 */
#include "TfrF547Settings.h"

TfrF547Settings::TfrF547Settings(QWidget* parent)
    : TfrRangeSettings(
          parent, {QStringLiteral("до 100 °C"), QStringLiteral("до 400°C"), QStringLiteral("до 1000 °C")}, 0,
          QStringLiteral("SCOPE"), QString()) {
    setObjectName(QStringLiteral("frF547Settings"));
}
