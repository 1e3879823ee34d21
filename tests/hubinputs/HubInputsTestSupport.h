#pragma once
// What the tests of these windows share: the main window's side of the data-entry modes, and a relay
// that answers the sensor's queries.
#include <deque>
#include <utility>
#include <vector>

#include "FrameworkTestSupport.h"
#include "Sleeper.h"
#include "tMarkedPoints.h"

// The mode, and a queue of answers to "is a press pending?" with the abscissa each one gives; without
// a queued answer no press is pending and the abscissa is `Abscissa`.
class MarkingSite : public tMarkedPoints {
public:
    explicit MarkingSite(int mode) : mode_(mode) { SetInstance(this); }
    ~MarkingSite() override { SetInstance(nullptr); }
    int DataEntryMode() const override { return mode_; }
    bool TakeSavePoint(double* x, uint8_t, int) override {
        ++Asked;
        if (Answers.empty()) {
            *x = Abscissa;
            return false;
        }
        const auto [pending, at] = Answers.front();
        Answers.pop_front();
        *x = at;
        return pending;
    }
    std::deque<std::pair<bool, double>> Answers;
    double Abscissa = 0;
    int Asked = 0;

private:
    int mode_;
};

class NoSleep : public tSleeper {
public:
    NoSleep() { SetDeviceSleeper(this); }
    ~NoSleep() override { SetDeviceSleeper(nullptr); }
    void Sleep(int) override {}
};

using Points = std::vector<std::pair<double, double>>;

template <class Line>
Points PointsOf(const Line* line) {
    Points p;
    for (int i = 0; i < line->Count(); ++i) p.emplace_back(line->X(i), line->Y(i));
    return p;
}

inline void ExpectPoints(const Points& got, const Points& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-9) << "x of point " << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << "y of point " << i;
    }
}
