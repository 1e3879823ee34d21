// The channel test's report: the failing pass of every device that fails, the pass at which the
// last device's run ended, and the box it is shown in.
#include <gtest/gtest.h>

#include <map>

#include "Dialogs.h"
#include "tChannelTest.h"

// Run takes the devices one after another and stops a device at its first failing pass, collecting
// that pass and its message. The number heading the report belongs to the last device: the pass it
// failed at, or the full count if it passed.
TEST(ChannelTest, ReportsTheFirstFailingPassOfEachDevice) {
    struct Case {
        const char* name;
        int passes;
        std::map<std::pair<int, int>, QString> failures;  // (device, pass) -> what went wrong
        QString text;
        bool failed;
        int runs;  // passes run over both devices
    };
    const QString mismatch = QStringLiteral("Ожидалось: 7 Получено: 8\r\n");
    // The runs add up per device: if B fails at pass 1 of 3, A runs 3 and B runs 2, which makes 5.
    // Where A fails at pass 0, its failure scripted for pass 1 must never be reached, so 1 + 3
    // makes 4.
    const std::vector<Case> cases = {
        {"all passed", 10, {}, QStringLiteral("Проходов 10:\r\nОшибок не обнаружено."), false, 20},
        {"second device fails its second pass",
         3,
         {{{1, 1}, mismatch}},
         QStringLiteral("Проход 1:\r\nУстройство:B\r\nПроход: 1\r\n") + mismatch,
         true,
         5},
        {"first device fails, the last one passes",
         3,
         {{{0, 0}, QStringLiteral("Send \"TEST\" failed.")}, {{0, 1}, mismatch}},
         QStringLiteral("Проход 3:\r\nУстройство:A\r\nПроход: 0\r\nSend \"TEST\" failed."),
         true,
         4},
        {"both fail",
         4,
         {{{0, 2}, mismatch}, {{1, 0}, mismatch}},
         QStringLiteral("Проход 0:\r\nУстройство:A\r\nПроход: 2\r\n") + mismatch +
             QStringLiteral("Устройство:B\r\nПроход: 0\r\n") + mismatch,
         true,
         4},
    };
    for (const Case& c : cases) {
        int runs = 0;
        const tChannelTestReport report =
            tChannelTest::Run({QStringLiteral("A"), QStringLiteral("B")}, c.passes, [&](int d, int p) {
                ++runs;
                const auto it = c.failures.find({d, p});
                // An empty string means the pass succeeded; any other text is the failure and goes
                // into the report as it is.
                return it == c.failures.end() ? QString() : it->second;
            });
        EXPECT_EQ(report.Text, c.text) << c.name;
        EXPECT_EQ(report.Caption, c.failed ? QStringLiteral("Внимание") : QStringLiteral("Информация"))
            << c.name;
        // One failing device is enough to turn the box into a warning.
        EXPECT_EQ(report.Flags, (c.failed ? MB_ICONWARNING : MB_ICONINFORMATION) | MB_LAB_STYLE) << c.name;
        EXPECT_EQ(runs, c.runs) << c.name;
    }
}
