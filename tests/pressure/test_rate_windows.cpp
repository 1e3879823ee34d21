// The breathing and pulse rate windows in-process: the rate detection table on small recordings, the
// averaging interval and its dialogue, the value ranges, clicks and markers on both plots, the zoom
// undo of the rate plot, the pulse window's export, and the breathing window fed in blocks.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>

#include "NumberFormat.h"
#include "PressureTestSupport.h"
#include "TfmF647.h"
#include "TfmL647.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

struct DetectionCase {
    const char* name;
    bool pulse;
    Points before;  // points evaluated first (for the pulse window: ahead of its start)
    Points points;  // then these, evaluated once
    double periodStart;
    Points rates;  // Line1
};

void PrintTo(const DetectionCase& c, std::ostream* os) {
    *os << c.name;
}

// A downward crossing from hi to lo at each time, the signal resting at hi in between.
Points Crossings(std::initializer_list<double> times, double hi, double lo, double end) {
    Points p;
    for (double t : times) {
        p.emplace_back(t - 0.05, hi);
        p.emplace_back(t, lo);
        p.emplace_back(t + 0.05, hi);
    }
    p.emplace_back(end, hi);
    return p;
}

class RateDetection : public ::testing::TestWithParam<DetectionCase> {};

template <class W>
void Detect(const DetectionCase& c) {
    TestWindow<W> win(c.pulse ? QStringLiteral("L647") : QStringLiteral("F647"));
    win.w->OnMeasureStart();
    for (const Points* stage : {&c.before, &c.points}) {
        if (stage->empty()) continue;
        for (const auto& [x, y] : *stage) win.w->Line0->AddXY(x, y);
        win.w->DetectRates();
    }
    EXPECT_DOUBLE_EQ(win.w->FPeriodStart, c.periodStart);
    const Points rates = win.Points(win.w->Line1);
    ASSERT_EQ(rates.size(), c.rates.size());
    for (size_t i = 0; i < rates.size(); ++i) {
        EXPECT_NEAR(rates[i].first, c.rates[i].first, 1e-9);
        EXPECT_NEAR(rates[i].second, c.rates[i].second, 1e-9);
    }
}

TEST_P(RateDetection, CrossingsPeriodsAndRates) {
    if (GetParam().pulse)
        Detect<TfmL647>(GetParam());
    else
        Detect<TfmF647>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RateDetection,
    ::testing::Values(
        // Breathing: the level is the middle of 4 and 6 on the 0.1 grid, 50.
        DetectionCase{"breathing 5.2 then 5.0 crosses",
                      false,
                      {},
                      {{1, 4.0}, {2, 6.0}, {3, 5.2}, {4, 5.0}, {25, 5.5}},
                      4,
                      {}},
        DetectionCase{"breathing from the level itself does not cross",
                      false,
                      {},
                      {{1, 4.0}, {2, 5.0}, {3, 4.8}, {24, 6.0}, {25, 6.0}},
                      -1,
                      {}},
        DetectionCase{"breathing ignores 0.4 s and closes at 0.5 s",
                      false,
                      {},
                      {{0.9, 6}, {1.0, 4}, {1.3, 6}, {1.4, 4}, {1.45, 6}, {1.5, 4}, {1.6, 6}, {25, 6}},
                      -1,
                      {{1.0, 120}}},
        DetectionCase{"breathing measures alternate periods",
                      false,
                      {},
                      Crossings({1, 5, 9, 13}, 6, 4, 25),
                      -1,
                      {{1, 15}, {9, 15}}},
        DetectionCase{"breathing waits for 25 s", false, {}, Crossings({1, 5, 9, 13}, 6, 4, 24.9), -1, {}},
        // Pulse: the level is 70 % between 0 and 1; the scan starts with what arrives after 5.3 s.
        DetectionCase{"pulse counts the previous value at the level",
                      true,
                      {{0, 0.5}, {1, 0.5}},
                      {{5.5, 0}, {5.6, 0.5}, {5.7, 0.7}, {5.8, 0.5}, {6.0, 1}, {6.2, 1}},
                      5.8,
                      {}},
        DetectionCase{"pulse measures every period",
                      true,
                      {{0, 1}, {1, 1}},
                      Crossings({6.0, 6.8, 7.6}, 1, 0, 8),
                      7.6,
                      {{6.0, 75}, {6.8, 75}}},
        DetectionCase{"pulse ignores exactly 0.2 s",
                      true,
                      {{0, 1}, {1, 1}},
                      Crossings({6.0, 6.2, 6.8}, 1, 0, 8),
                      6.8,
                      {{6.0, 75}}},
        DetectionCase{"pulse waits for 5.3 s", true, {}, Crossings({1, 2, 3, 4}, 1, 0, 5.2), -1, {}},
        // Crossings that arrived before 5.3 s are not looked at afterwards.
        DetectionCase{"pulse ignores what came before its start",
                      true,
                      Crossings({1, 2, 3, 4}, 1, 0, 5.2),
                      {{5.4, 1}, {5.5, 1}},
                      -1,
                      {}}));

// Averaged rates: the periods that started within the interval before the newest one.
TEST(RateWindow, AveragedRateOverTheInterval) {
    TestWindow<TfmL647> win(QStringLiteral("L647"));
    win.w->OnMeasureStart();
    win.w->FRateInterval = 2;
    win.w->Line0->AddXY(0, 1);
    win.w->DetectRates();
    // Periods of 0.5 s from 6 s, then of 1 s from 8 s.
    for (const auto& [x, y] : Crossings({6.0, 6.5, 7.0, 7.5, 8.0, 9.0, 10.0}, 1, 0, 10.5))
        win.w->Line0->AddXY(x, y);
    win.w->DetectRates();
    const Points averaged = win.Points(win.w->Line2);
    // Rates 120 from the starts 6.0, 6.5, 7.0 and 7.5, then 60 from 8.0 and 9.0; every start lies
    // beyond the interval, so each rate brings an average.
    ASSERT_EQ(averaged.size(), 6u);
    EXPECT_NEAR(averaged[0].first, 6.0, 1e-9);
    EXPECT_NEAR(averaged[0].second, 120, 1e-9);
    // Start 8.0: the starts 6.0 .. 8.0 → (4 × 120 + 60) / 5.
    EXPECT_NEAR(averaged[4].first, 7.0, 1e-9);
    EXPECT_NEAR(averaged[4].second, 108, 1e-9);
    // Start 9.0: the starts 7.0 .. 9.0 → 120, 120, 60, 60.
    EXPECT_NEAR(averaged[5].first, 7.875, 1e-9);
    EXPECT_NEAR(averaged[5].second, 90, 1e-9);

    // No average while the period starts at or before the interval.
    TestWindow<TfmL647> early(QStringLiteral("L647"));
    early.w->OnMeasureStart();
    early.w->FRateInterval = 7;
    early.w->Line0->AddXY(0, 1);
    early.w->DetectRates();
    for (const auto& [x, y] : Crossings({6.0, 7.0, 8.0}, 1, 0, 8.5)) early.w->Line0->AddXY(x, y);
    early.w->DetectRates();
    EXPECT_EQ(early.w->Line1->Count(), 2);
    ASSERT_EQ(early.w->Line2->Count(), 0);
}

TEST(RateWindow, IntervalDialogue) {
    TestWindow<TfmF647> win(QStringLiteral("F647"));
    const QChar separator = DecimalSeparator();
    SetDecimalSeparator(u',');
    for (const char* typed : {"abc", "0.5", "121"}) {
        win.answers.AnswerText(QString::fromLatin1(typed));
        win.answers.Answer(IDOK);
    }
    win.answers.AnswerText(QStringLiteral("2,26"));
    win.w->sbAVG->click();
    const auto& calls = win.answers.Calls();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].kind, DialogCall::Input);
    EXPECT_EQ(calls[0].caption, QStringLiteral("Ввод данных"));
    EXPECT_EQ(calls[0].text, QStringLiteral("Введите интервал усреднения, с:"));
    EXPECT_EQ(calls[0].value, QStringLiteral("10"));
    const auto refusal = [](const char* typed) {
        return QStringLiteral(
                   "Поле \"Интервал, с\": значение \"%1\" не принято.\r\nВведите число от 1 до 120.")
            .arg(QString::fromLatin1(typed));
    };
    EXPECT_EQ(calls[1].text, refusal("abc"));
    EXPECT_EQ(calls[1].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(calls[1].flags, unsigned(MB_OK | MB_ICONWARNING | MB_LAB_STYLE));
    // Asked again with the text as typed.
    EXPECT_EQ(calls[2].value, QStringLiteral("abc"));
    EXPECT_EQ(calls[3].text, refusal("0.5"));
    EXPECT_EQ(calls[5].text, refusal("121"));
    EXPECT_DOUBLE_EQ(win.w->FRateInterval, 2.26);
    EXPECT_EQ(win.w->sbAVG->text(), QStringLiteral("Интервал, с=2.3"));
    EXPECT_EQ(DecimalSeparator(), u',');
    win.answers.Clear();
    win.w->sbAVG->click();  // cancelled
    ASSERT_EQ(win.answers.Calls().size(), 1u);
    EXPECT_EQ(win.answers.Calls()[0].value, QStringLiteral("2.3"));
    EXPECT_DOUBLE_EQ(win.w->FRateInterval, 2.26);
    SetDecimalSeparator(separator);
}

TEST(RateWindow, ValueRanges) {
    TestWindow<TfmF647> breathing(QStringLiteral("F647"));
    breathing.w->Init();
    EXPECT_EQ(breathing.w->Plot0->LeftAxis()->Min(), 16);
    EXPECT_EQ(breathing.w->Plot0->LeftAxis()->Max(), 24);
    EXPECT_EQ(breathing.w->Plot0->LeftAxis()->Caption(), QStringLiteral("dT, °C"));

    TestWindow<TfmL647> pulse(QStringLiteral("L647"));
    pulse.w->Init();
    EXPECT_EQ(pulse.w->Plot0->LeftAxis()->Min(), 0);
    EXPECT_EQ(pulse.w->Plot0->LeftAxis()->Max(), 1);
    EXPECT_EQ(pulse.w->Plot0->BottomAxis()->Max(), 5);
    pulse.w->cbInterpol->setCurrentIndex(2);
    pulse.w->OnReply(QStringLiteral("MIN_VALUE=?"), QStringLiteral("12"), true);
    pulse.w->OnReply(QStringLiteral("MAX_VALUE=?"), QStringLiteral("4095,5"), true);
    EXPECT_EQ(pulse.w->Plot0->LeftAxis()->Min(), 12);
    EXPECT_EQ(pulse.w->Plot0->LeftAxis()->Max(), 4095.5);
}

// The breathing window's detection starts at 25 s: a breathing wave of 5 s, fed in blocks.
TEST(RateWindow, BreathingFedInBlocks) {
    TestWindow<TfmF647> win(QStringLiteral("F647"));
    win.w->OnMeasureStart();
    EXPECT_EQ(win.w->Plot1->BottomAxis()->Min(), 25);
    EXPECT_EQ(win.w->Plot1->LeftAxis()->Max(), 30);
    // 20 ms samples, averaged by 2.
    for (int block = 0; block < 45 * 5; ++block) {
        std::vector<double> values;
        for (int i = 0; i < 10; ++i) {
            const double t = (block * 10 + i) * 0.02;
            values.push_back(20 + 2 * std::sin(2 * M_PI * t / 5));
        }
        win.Add(values);
        if (block == 0) {
            EXPECT_NEAR(win.w->Plot0->LeftAxis()->Min(), 16, 1e-9);
            EXPECT_NEAR(win.w->Plot0->LeftAxis()->Max(), 24, 1e-9);
        }
        if (win.w->Line0->X(win.w->Line0->Count() - 1) < 25) {
            ASSERT_EQ(win.w->Line1->Count(), 0);
        }
    }
    ASSERT_GE(win.w->Line1->Count(), 3);
    for (int i = 0; i < win.w->Line1->Count(); ++i) EXPECT_NEAR(win.w->Line1->Y(i), 12, 0.1);
    ASSERT_GE(win.w->Line2->Count(), 1);
    EXPECT_NEAR(win.w->Line2->Y(win.w->Line2->Count() - 1), 12, 0.1);
}

TEST(RateWindow, ClicksMarkersZoomUndoAndExport) {
    TestWindow<TfmL647> win(QStringLiteral("L647"));
    win.Show();
    win.w->OnMeasureStart();
    win.w->Line0->AddXY(0, 1);
    win.w->DetectRates();
    for (const auto& [x, y] : Crossings({6.0, 6.5, 7.0, 7.5, 8.0, 9.0, 10.0}, 1, 0, 10.5))
        win.w->Line0->AddXY(x, y);
    win.w->FRateInterval = 2;
    win.w->DetectRates();
    win.w->OnMeasureStop();
    ASSERT_EQ(win.w->Line2->Count(), 6);

    win.w->Plot1->BottomAxis()->SetMinMax(5, 10);
    Tsp_Axis* bottom = win.w->Plot1->BottomAxis();
    LabMessages posted;
    win.w->Plot1MouseUp(mbRight, bottom->PixelFromValue(6.5), 10);
    win.w->Plot1MouseUp(mbLeft, bottom->PixelFromValue(7.1), 10);
    EXPECT_TRUE(win.w->StaticMarker1->Visible());
    EXPECT_EQ(win.w->StaticMarker1->Tag(), 2);
    EXPECT_EQ(win.w->LineMarker1->Tag(), 4);
    EXPECT_EQ(win.w->lbData1->text(), QStringLiteral("Частота пульса, уд./мин = 108\r\nt, с = 7") +
                                          DecimalSeparator() + QStringLiteral("0\r\ndt, с = 0") +
                                          DecimalSeparator() + QStringLiteral("5"));
    EXPECT_FALSE(win.w->lbData1->isHidden());
    EXPECT_EQ(win.w->stbPanel1->text(), QStringLiteral("Частота пульса, уд./мин = 108"));
    EXPECT_EQ(posted.Take().size(), 2u);

    QStringList lines;
    win.w->ExportToList(&lines);
    // From the static marker's point to the moving marker's.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("t, с\tЧастота пульса, уд./мин"));
    EXPECT_EQ(lines[3], QStringLiteral("7") + DecimalSeparator() + QStringLiteral("0\t108"));

    // The value plot's click marks Line0.
    win.w->Plot0->BottomAxis()->SetMinMax(0, 11);
    win.w->Plot0MouseUp(mbLeft, win.w->Plot0->BottomAxis()->PixelFromValue(6.0), 10);
    EXPECT_EQ(win.w->Line0->X(win.w->LineMarker0->Tag()), 6.0);
    EXPECT_EQ(win.w->stbPanel0->text(), QStringLiteral("Значение = 0"));

    // Zoom undo of the rate plot.
    bool canZoom = true;
    win.w->Plot1->OnAxisZoom(bottom, canZoom);
    bottom->SetMinMax(6, 7);
    win.w->Plot1->OnDblClick(win.w->Plot1);
    EXPECT_EQ(bottom->Min(), 5);
    EXPECT_EQ(bottom->Max(), 10);
}

}  // namespace
