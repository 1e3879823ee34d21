/*
 * Logs a failed control lookup before throwing, so a caller that catches the exception cannot hide
 * it; a null window gives an empty owner name.
 */
#include "NamedControl.h"

#include <QtGlobal>

#include "Exceptions.h"
#include "LogFile.h"
#include "StringTable.h"

void NoSuchControl(const QObject* window, const QString& name) {
    const QString owner = window ? window->objectName() : QString();
    const QString fault = QStringLiteral("programming fault: %1 has no control named %2").arg(owner, name);
    LogLine(fault);
    qCritical("%s", qUtf8Printable(fault));
    throw Exception(LoadStr(6188).arg(name, owner));
}
