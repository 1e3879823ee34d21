/*
 * Turns the oscilloscope's settings into a sampling plan and the command texts that carry it to
 * the sensor. Lookup picks a table row by time per division and a column by channel count and
 * trigger mode, then takes the samples per division from the table or works them out from the time
 * text. Plan calls Lookup first and adds commands only once it has succeeded, so a failed plan
 * holds none.
 */
#include "tScopePeriodTable.h"

#include <cmath>

#include "Utils.h"

namespace {

// Per time-per-division item: the period and the fixed samples per division (0: ten periods of the
// division's length) for two channels in automatic or waiting mode, two in single mode, one in
// automatic or waiting mode and one in single mode.
struct tRow {
    int p[4];
    int n[4];
};
// Rows follow the index of the time per division, and the text of that item must agree with its
// row, because a 0 in n makes Lookup calculate from the text.
constexpr tRow kRows[tScopePeriodTable::kItems] = {
    {{10, 10, 10, 10}, {10, 0, 10, 0}},          // 0.1
    {{10, 10, 10, 10}, {20, 0, 20, 0}},          // 0.2
    {{10, 10, 20, 10}, {0, 0, 0, 50}},           // 0.5
    {{50, 10, 50, 10}, {0, 0, 0, 125}},          // 1
    {{100, 20, 100, 20}, {0, 0, 0, 0}},          // 2
    {{200, 50, 200, 50}, {0, 0, 0, 0}},          // 5
    {{500, 100, 500, 100}, {0, 0, 0, 0}},        // 10
    {{1000, 200, 1000, 200}, {0, 0, 0, 0}},      // 20
    {{2000, 500, 2000, 500}, {0, 0, 0, 0}},      // 50
    {{5000, 1000, 5000, 1000}, {0, 0, 0, 0}},    // 100
    {{10000, 2000, 10000, 2000}, {0, 0, 0, 0}},  // 200
    {{20000, 5000, 20000, 5000}, {0, 0, 0, 0}},  // 500
};

}  // namespace

bool tScopePeriodTable::Lookup(int timePerCell, const QString& msText, int activeChannels, bool single,
                               int& period, int& perDivision) {
    // The period gets its default even when the index is refused, while perDivision is then left
    // as the caller set it.
    period = 20;
    if (timePerCell < 0 || timePerCell >= kItems) return false;
    // Two channels in single mode give column 1, one channel in single mode column 3. A count of
    // zero falls in with one channel.
    const int column = (activeChannels == 2 ? 0 : 2) + (single ? 1 : 0);
    period = kRows[timePerCell].p[column];
    perDivision = kRows[timePerCell].n[column];
    if (perDivision) return true;
    double ms = 0;
    // The text is read only when the table fixes no sample count. For "5" with two channels in
    // automatic mode the period is 200, so 5 × 1000 / 200 gives 25 samples per division.
    if (!TryStrToFloatAnySep(msText.trimmed(), &ms) || ms <= 0) return false;
    // The guard keeps a product such as 0.1 × 1000 from truncating one short.
    perDivision = static_cast<int>(std::trunc(ms * 1000.0 / period + 1e-9));
    return perDivision > 0;
}

bool tScopePeriodTable::Plan(const tScopeSetup& s, tScopePlan& plan) {
    plan = tScopePlan();
    const int active = (s.Channel0 ? 1 : 0) + (s.Channel1 ? 1 : 0);
    int p = 20, n = 0;
    if (!Lookup(s.TimePerCell, s.TimePerCellText, active, s.Mode == 2, p, n)) return false;
    // Channel 0 is bit 0 and channel 1 is bit 1, so both together send 3.
    const int mask = 2 * (s.Channel1 ? 1 : 0) + (s.Channel0 ? 1 : 0);
    plan.Period = p;
    plan.PerDivision = n;
    // At 25 samples per division this is 251: ten divisions have eleven edges, and the last one
    // needs its own sample.
    plan.PacketSize = static_cast<unsigned>(10 * n + 1);
    plan.Commands << QStringLiteral("CHANNELS=%1").arg(mask) << QStringLiteral("FREQ=%1").arg(p)
                  << QStringLiteral("PACKET_SIZE=%1").arg(plan.PacketSize);
    // Automatic mode sends no direction or level; the typed level is handed back unchanged.
    if (s.Mode == 0) {
        plan.HistorySize = 0;
        plan.Commands << QStringLiteral("START_CHANNEL=N") << QStringLiteral("HISTORY_SIZE=0");
        plan.StartLevel = s.StartLevel;
        return true;
    }
    // A trigger three divisions from the left at 25 samples per division asks for 75 samples
    // before it.
    plan.HistorySize = s.StartPosition * n;
    bool ok = false;
    int level = s.StartLevel.trimmed().toInt(&ok);
    // 2048 is the code that tScopeVolts::PlotValue draws exactly on the channel's zero line.
    if (!ok) level = 2048;
    plan.StartLevel = QString::number(level);
    plan.Commands << QStringLiteral("HISTORY_SIZE=%1").arg(plan.HistorySize)
                  << QStringLiteral("START_CHANNEL=%1").arg(s.StartChannel)
                  << (s.SignalType == 0 ? QStringLiteral("DIRECTION=U") : QStringLiteral("DIRECTION=D"))
                  << QStringLiteral("START_LEVEL=%1").arg(level);
    return true;
}
