#pragma once
// Device nodes that exist but that the user may not open (the system refused with "permission
// denied"), noted by the transports as they open them, so detection can say which nodes lack access
// and how to grant it, rather than that nothing was found.
#include <QString>
#include <QStringList>

class tDeviceAccess {
public:
    enum class tKind { Serial, Hid };
    // Notes a node once when opening it failed with error (an errno) for want of permission; other
    // errors are not noted.
    static void Refused(const QString& node, tKind kind, int error);
    // Forgets the nodes noted so far.
    static void Clear();
    static QStringList Nodes();
    // The text shown for the nodes noted so far; empty when there are none.
    static QString Message();
};
