/*
 * Runs the devices one after another through the caller's pass function, gathers one report part
 * per failing device, and picks the information or warning box by whether any part was gathered.
 */
#include "tChannelTest.h"

#include "Dialogs.h"
#include "StringTable.h"

tChannelTestReport tChannelTest::Run(const QStringList& names, int passes, const PassRunner& run) {
    QString report;
    // The pass at which the last device's run ended: its failing pass, or the number of passes.
    int lastPass = 0;
    for (int d = 0; d < names.size(); ++d) {
        QString part;
        int pass = 0;
        for (; pass < passes; ++pass) {
            const QString result = run(d, pass);
            if (result.isEmpty()) continue;
            part = LoadStr(6189) + names[d] + LoadStr(6190) + QString::number(pass) + QStringLiteral("\r\n") +
                   result;
            break;
        }
        report += part;
        lastPass = pass;
    }
    // An empty report means that no pass failed, so lastPass equals passes, or 0 without devices.
    if (report.isEmpty())
        return {LoadStr(6191).arg(lastPass), LoadStr(20002), MB_ICONINFORMATION | MB_LAB_STYLE};
    return {LoadStr(6192).arg(lastPass) + report, LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE};
}
