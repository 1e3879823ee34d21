#include "DeviceAccess.h"

#include <QMutex>
#include <cerrno>
#include <vector>

#include "LogFile.h"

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
    QString text = QStringLiteral("Нет прав доступа к измерительным устройствам: ") +
                   (serial + hid).join(QStringLiteral(", ")) + QStringLiteral(".\r\n");
    if (!serial.isEmpty())
        text += QStringLiteral("Последовательные порты и преобразователи FTDI (") +
                serial.join(QStringLiteral(", ")) +
                QStringLiteral(
                    ") открывают члены группы dialout: sudo usermod -aG dialout $USER, затем "
                    "войдите в систему заново; либо установите правило udev ") +
                rule + QStringLiteral(" (scripts/setup).\r\n");
    if (!hid.isEmpty())
        text += QStringLiteral("Датчики USB HID (") + hid.join(QStringLiteral(", ")) +
                QStringLiteral(") открываются после установки правила udev ") + rule +
                QStringLiteral(" (scripts/setup), затем переподключите датчик.\r\n");
    text.chop(2);
    return text;
}
