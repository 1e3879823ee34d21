/*
 * Translates between voltage letters, item numbers and commands; Select puts a reply through Item.
 */
#include "tVoltageKind.h"

#include <QComboBox>

#include "Exceptions.h"
#include "StringTable.h"

int tVoltageKind::Item(const QString& letter) {
    if (letter == u"D") return 0;
    if (letter == u"A") return 1;
    return -1;
}

QString tVoltageKind::Command(int item) {
    if (item == 0) return QStringLiteral("VOLTAGE=D");
    if (item == 1) return QStringLiteral("VOLTAGE=A");
    return QString();
}

void tVoltageKind::Select(QComboBox* box, const QString& reply) {
    if (reply.size() != 1) return;
    const int item = Item(reply);
    // Raised before the box is touched, so a reply such as "d" leaves the old choice standing.
    if (item < 0) throw Exception(LoadStr(6239));
    box->setCurrentIndex(item);
}
