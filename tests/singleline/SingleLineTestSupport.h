#pragma once
// The single-line, sub-channel and rig windows on a test owner with a scripted relay, and a main
// window stand-in for the data-entry modes.
#include <QLineEdit>
#include <vector>

#include "Dialogs.h"
#include "FrameworkTestSupport.h"
#include "Sleeper.h"
#include "Tsp_XYLine.h"
#include "tMarkedPoints.h"

// The values a line holds, in order.
inline std::vector<double> Ys(const Tsp_XYLine* line) {
    std::vector<double> v;
    for (int i = 0; i < line->Count(); ++i) v.push_back(line->Y(i));
    return v;
}

// The commands a relay was given, from the one numbered `from` on.
inline std::vector<QString> Sent(const ScriptedRelay& relay, size_t from = 0) {
    std::vector<QString> v;
    for (size_t i = from; i < relay.Sent.size(); ++i) v.push_back(relay.Sent[i].first);
    return v;
}

template <class W>
struct SingleLineBench {
    explicit SingleLineBench(const QString& model) {
        owner.SetRow(0, model);
        owner.resize(900, 700);
        // The sensor's frequencies and range, as every sensor answers them.
        relay.Replies[QStringLiteral("MIN_FREQ=?")] = QStringLiteral("1000");
        relay.Replies[QStringLiteral("MAX_FREQ=?")] = QStringLiteral("1000000");
        relay.Replies[QStringLiteral("FREQ=?")] = QStringLiteral("100000");
        relay.Replies[QStringLiteral("MIN_VALUE=?")] = QStringLiteral("0");
        relay.Replies[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("100");
        window = new W(&owner);
        window->Tag = 0;
        window->ShowRowCaption(0, model);
    }
    ~SingleLineBench() { window->FNotifyClose = false; }
    // Starts a run with the averaging count and the sampling period (microseconds).
    void Start(const QString& count, int period = 100000) {
        window->FFreq = period;
        window->edAVG->setText(count);
        window->OnMeasureStart();
    }
    void Add(unsigned char channel, std::vector<double> values) { window->AddValues(&values, channel, 0); }
    ScriptedAnswerer answers;
    TestOwner owner;
    ScriptedRelay relay;
    W* window = nullptr;
};

// The main window's data-entry mode and its "Запомнить" presses.
class ScriptedEntryModes : public tMarkedPoints {
public:
    ScriptedEntryModes() { tMarkedPoints::SetInstance(this); }
    ~ScriptedEntryModes() override { tMarkedPoints::SetInstance(nullptr); }
    int DataEntryMode() const override { return Mode; }
    bool TakeSavePoint(double* x, uint8_t, int) override {
        *x = SavePointX;
        return std::exchange(Pressed, false);
    }
    // A press of "Запомнить" with the abscissa entered.
    void Press(double x) {
        SavePointX = x;
        Pressed = true;
    }
    int Mode = 0;
    double SavePointX = 0;
    bool Pressed = false;
};

class NoSleeps : public tSleeper {
public:
    NoSleeps() { SetDeviceSleeper(this); }
    ~NoSleeps() override { SetDeviceSleeper(nullptr); }
    void Sleep(int ms) override { Slept.push_back(ms); }
    std::vector<int> Slept;
};
