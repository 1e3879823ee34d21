#pragma once
// The data channel test over the connected devices: each device runs up to the given number of
// passes and stops at its first failing one; the report names every failing device with its pass and
// what went wrong.
#include <QString>
#include <QStringList>
#include <functional>

struct tChannelTestReport {
    QString Text;
    QString Caption;
    unsigned Flags = 0;  // icon and style of the box that shows it
};

class tChannelTest {
public:
    // One pass of one device: empty when it passed, else what went wrong.
    using PassRunner = std::function<QString(int device, int pass)>;

    // names are the devices' display names in device order.
    static tChannelTestReport Run(const QStringList& names, int passes, const PassRunner& run);
};
