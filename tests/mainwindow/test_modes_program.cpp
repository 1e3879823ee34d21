// The data-entry modes in the real program, end to end against simulated sensors: a change to a
// marking mode closes the two-state sensor's window and unchecks its row (again when the row is ticked
// while the mode stands), the stream windows stay, the calibrated sensor's window takes the mode's
// caption and point markers (also when it is closed and opened again in that mode), and the state
// tells the mode.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\n";

// A hub with a voltage sensor on port 0, a two-state sensor on port 1 and a calibrated sensor on port 2.
const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 3\n"
    "[sensor]\nport = 0\nmodel = V647\nserial = 00000010\nwave = ramp\n"
    "[sensor]\nport = 1\nmodel = G747\nserial = 00000011\ncoding = digital\nwave = square\n"
    "[sensor]\nport = 2\nmodel = S747\nserial = 00000012\nwave = sine\n";

// The tags of the open windows, and which rows are checked.
std::vector<int> Tags(const QJsonObject& state) {
    std::vector<int> tags;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        tags.push_back(w[QStringLiteral("tag")].toInt());
    return tags;
}

// The bottom-axis caption of the window's plot Plot0 and whether its line Line0 shows its points.
std::pair<QString, bool> Look(const QJsonObject& state, int tag) {
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        if (w[QStringLiteral("tag")].toInt() != tag) continue;
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray()) {
            if (plot[QStringLiteral("name")].toString() != QLatin1String("Plot0")) continue;
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
                if (s[QStringLiteral("name")].toString() == QLatin1String("Line0"))
                    return {plot[QStringLiteral("bottom")].toString(), s[QStringLiteral("markers")].toBool()};
        }
    }
    ADD_FAILURE() << "no Plot0 with Line0 in window " << tag;
    return {};
}

std::vector<bool> Checked(const QJsonObject& state) {
    std::vector<bool> checked;
    for (const QJsonValue r : state[QStringLiteral("rows")].toArray())
        checked.push_back(r[QStringLiteral("checked")].toBool());
    return checked;
}

}  // namespace

TEST(ModesProgram, AMarkingModeClosesTheTwoStateWindowAndMarksTheCalibratedOne) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 check 1\n"
                    "+0 check 2\n"
                    "+0 wait idle\n"
                    "+0 state before.json\n"
                    "+0 mode 7\n"
                    "+0 mode 1\n"
                    // The two-state window closes; the wait gives the event loop the turn that frees it.
                    "+0 wait idle\n"
                    "+0 state marking.json\n"
                    // The calibrated window closed and opened again.
                    "+0 uncheck 2\n"
                    "+0 wait idle\n"
                    "+0 check 2\n"
                    "+0 wait idle\n"
                    // The two-state window's row ticked again: its window closes as at the mode's choice.
                    "+0 check 1\n"
                    "+0 wait idle\n"
                    "+0 state reopened.json\n"
                    "+0 mode 0\n"
                    "+0 state time.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 mode 7: no such mode")) << log.toStdString();
    EXPECT_TRUE(log.contains("Script: +0 mode 1: mode 1"));
    EXPECT_TRUE(log.contains("Script: +0 mode 0: mode 0"));

    const QJsonObject before = program.State("before.json");
    EXPECT_EQ(before[QStringLiteral("mode")].toInt(), 0);
    EXPECT_EQ(Tags(before), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Checked(before), (std::vector<bool>{true, true, true}));

    const QJsonObject marking = program.State("marking.json");
    EXPECT_EQ(marking[QStringLiteral("mode")].toInt(), 1);
    EXPECT_EQ(Tags(marking), (std::vector<int>{0, 2}));
    EXPECT_EQ(Checked(marking), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Look(marking, 2), std::make_pair(QStringLiteral("Номер"), true));

    // Opened again in the marking mode, the calibrated window plots by press as before: its caption
    // and point markers say so.
    const QJsonObject reopened = program.State("reopened.json");
    EXPECT_EQ(Tags(reopened), (std::vector<int>{0, 2}));
    EXPECT_EQ(Checked(reopened), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Look(reopened, 2), std::make_pair(QStringLiteral("Номер"), true));

    // Back against time: nothing reopens.
    const QJsonObject time = program.State("time.json");
    EXPECT_EQ(time[QStringLiteral("mode")].toInt(), 0);
    EXPECT_EQ(Tags(time), (std::vector<int>{0, 2}));
    EXPECT_EQ(Look(time, 2), std::make_pair(QStringLiteral("t, с"), false));
}

// Marking by press: "Удалить" takes the last kept point back and the next point's number with it; with
// no point kept it takes nothing, and the numbers stay where they are.
TEST(ModesProgram, ADropWithNoPointKeptLeavesTheNumbers) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 wait idle\n"
                    "+0 mode 1\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmV647 1\n"
                    "+0 action acMeasureSavePoint\n"
                    "+0 wait points TfmV647 2\n"
                    "+0 action acMeasureDropPoint\n"
                    "+0 action acMeasureDropPoint\n"
                    "+1500 state dropped.json\n"
                    "+0 action acMeasureSavePoint\n"
                    "+0 wait points TfmV647 2\n"
                    "+1500 state kept.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_EQ(log.count("Script: +0 action acMeasureDropPoint: done"), 2) << log.toStdString();
    // The first drop took the point 1 back, the second found none kept: the live point stands at 0.
    const QJsonObject dropped = LineOf(WindowOfTag(program.State("dropped.json"), 0));
    EXPECT_EQ(dropped[QStringLiteral("count")].toInt(), 1);
    EXPECT_EQ(dropped[QStringLiteral("last")][0].toDouble(), 0.0);
    // The next press keeps it and goes on at 1.
    const QJsonObject kept = LineOf(WindowOfTag(program.State("kept.json"), 0));
    EXPECT_EQ(kept[QStringLiteral("count")].toInt(), 2);
    EXPECT_EQ(kept[QStringLiteral("first")][0].toDouble(), 0.0);
    EXPECT_EQ(kept[QStringLiteral("last")][0].toDouble(), 1.0);
}
