#pragma once
// A pressure or rate window on an owner that stands in for the main window, its commands answered
// from a script: what a sensor without a caption of its own answers when the window opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "ActionList.h"
#include "Dialogs.h"
#include "FrameworkTestSupport.h"
#include "Sleeper.h"
#include "Tsp_XYLine.h"

class NoSleep : public tSleeper {
public:
    NoSleep() { SetDeviceSleeper(this); }
    ~NoSleep() override { SetDeviceSleeper(nullptr); }
    void Sleep(int) override {}
};

template <class W>
struct TestWindow {
    explicit TestWindow(const QString& model) {
        const std::pair<const char*, const char*> replies[] = {
            {"MIN_FREQ=?", "20000"}, {"MAX_FREQ=?", "1000000"}, {"FREQ=?", "20000"},
            {"MIN_VALUE=?", "0"},    {"MAX_VALUE=?", "100"},    {"ADC_REF", "3.3"},
            {"ADC_DROP", "4096"},    {"MODE=?", "L"},           {"TABLE=?", "B"}};
        for (const auto& [request, reply] : replies)
            relay.Replies[QString::fromLatin1(request)] = QString::fromLatin1(reply);
        owner.SetRow(0, model);
        w = new W(&owner);
        w->ShowRowCaption(0, model);
        w->FNotifyClose = false;
        w->Tag = 0;
    }
    ~TestWindow() { delete w; }
    // Shown and laid out, so the plots have their size.
    void Show() {
        owner.resize(900, 700);
        owner.show();
        w->show();
        w->resize(700, 600);
        QApplication::processEvents();
    }
    void Add(std::vector<double> values) { w->AddValues(&values, 0, 0); }
    std::vector<std::pair<double, double>> Points(const Tsp_XYLine* line) const {
        std::vector<std::pair<double, double>> p;
        for (int i = 0; i < line->Count(); ++i) p.emplace_back(line->X(i), line->Y(i));
        return p;
    }

    NoSleep noSleep;
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    TestOwner owner;
    W* w = nullptr;
};
