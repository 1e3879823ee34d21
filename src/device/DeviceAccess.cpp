/*
 * Collects the device nodes the system refused to open and turns them into one text telling the
 * user how to gain access. Refused adds a node, Nodes and Message read the list, and Clear empties
 * it for a new round. The list is shared by the whole process, so each of them takes the same
 * lock.
 */
#include "DeviceAccess.h"

#include <QMutex>
#include <cerrno>
#include <vector>

#include "LogFile.h"
#include "StringTable.h"

namespace {
struct tDenial {
    QString Node;
    tDeviceAccess::tKind Kind;
};
QMutex g_lock;
std::vector<tDenial> g_denials;

const char* const RULE_FILE = "70-tarvel.rules";
}  // namespace

void tDeviceAccess::Refused(const QString& node, tKind kind, int error) {
    if (error != EACCES && error != EPERM) return;
    {
        QMutexLocker lock(&g_lock);
        // A node already listed keeps the kind it was first noted with and is not logged again
        // until Clear.
        for (const tDenial& d : g_denials)
            if (d.Node == node) return;
        g_denials.push_back({node, kind});
    }
    LogLine(QStringLiteral("Permission denied: ") + node);
}

void tDeviceAccess::Clear() {
    QMutexLocker lock(&g_lock);
    g_denials.clear();
}

QStringList tDeviceAccess::Nodes() {
    QMutexLocker lock(&g_lock);
    QStringList nodes;
    for (const tDenial& d : g_denials) nodes << d.Node;
    return nodes;
}

QString tDeviceAccess::Message() {
    QMutexLocker lock(&g_lock);
    if (g_denials.empty()) return QString();
    QStringList serial, hid;
    for (const tDenial& d : g_denials) (d.Kind == tKind::Serial ? serial : hid) << d.Node;
    const QString rule = QString::fromLatin1(RULE_FILE);
    QString text = LoadStr(6145) + (serial + hid).join(QStringLiteral(", ")) + QStringLiteral(".\r\n");
    // The group, the command and the rule are names, the same in every language.
    const QString udev = QStringLiteral("udev");
    if (!serial.isEmpty())
        text += LoadStr(6146).arg(serial.join(QStringLiteral(", ")), QStringLiteral("dialout"),
                                  QStringLiteral("sudo usermod -aG dialout $USER"), udev, rule) +
                QStringLiteral("\r\n");
    if (!hid.isEmpty())
        text += LoadStr(6148).arg(hid.join(QStringLiteral(", ")), udev, rule) + QStringLiteral("\r\n");
    // Each part ends in "\r\n", so dropping two characters removes just the last line break.
    text.chop(2);
    return text;
}
