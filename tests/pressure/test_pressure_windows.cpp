// The pressure and flow windows in-process: the exponential fit between the markers, the blood
// pressure window's deviation curve, export and readout, the flow window's zero and integral, the
// zero of D149 and the display ranges of D941.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "ActionList.h"
#include "Experiment.h"
#include "FormatFloat.h"
#include "FormatSignificant.h"
#include "NumberFormat.h"
#include "PressureTestSupport.h"
#include "TCanvas.h"
#include "TfmD047.h"
#include "TfmD147.h"
#include "TfmD149.h"
#include "TfmD941.h"
#include "TfmD947.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"

namespace {

const QString kNoData =
    QStringLiteral("Невозможно вычислить коэффициенты кривой.\r\nПричина: Недостаточно данных.");

using Curve = std::function<double(double)>;

struct FitCase {
    const char* name;
    std::vector<double> times;
    Curve curve;  // the line's values at those times
    int staticTag, movingTag;
    QString message;  // empty: the fit succeeds
    QString legend;
    double tau;
};

// The formula as the legend writes it, with three significant digits.
QString Formula(double yInf, double span, double tau) {
    return QStringLiteral("P = ") + FormatSignificant(3, yInf) + u'+' + FormatSignificant(3, span) +
           QStringLiteral("·exp(-t/") + FormatSignificant(3, tau) + u')';
}

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class ExponentialFit : public ::testing::TestWithParam<FitCase> {};

// The last point is the asymptote: 10 for both curves (exp(-20/2) is far below the tolerance).
const Curve kFalling = [](double t) { return t >= 20 ? 10 : 10 + 5 * std::exp(-t / 2); };
const Curve kRising = [](double t) { return t >= 20 ? 10 : 10 - 5 * std::exp(-t / 2); };
const std::vector<double> kTimes = {0, 1, 2, 3, 4, 5, 20};

TEST_P(ExponentialFit, FitsBetweenTheMarkersOrTellsWhy) {
    const FitCase& c = GetParam();
    TestWindow<TfmD947> win(QStringLiteral("D947"));
    win.w->OnMeasureStart();
    for (double t : c.times) win.w->Line0->AddXY(t, c.curve(t));
    win.w->OnMeasureStop();
    win.w->StaticMarker0->SetVisible(c.staticTag >= 0);
    win.w->StaticMarker0->SetTag(std::max(c.staticTag, 0));
    win.w->LineMarker0->SetVisible(c.movingTag >= 0);
    win.w->LineMarker0->SetTag(std::max(c.movingTag, 0));
    EXPECT_TRUE(win.w->alCalc->Trigger(win.w->acToolsHyperbol));
    if (!c.message.isEmpty()) {
        ASSERT_EQ(win.answers.Calls().size(), 1u);
        EXPECT_EQ(win.answers.Calls()[0].text, c.message);
        EXPECT_EQ(win.answers.Calls()[0].flags & 0xF0, unsigned(MB_ICONWARNING));
        EXPECT_EQ(win.w->Line1->Count(), 0);
        EXPECT_EQ(win.w->Line1->Legend(), QString());
        return;
    }
    EXPECT_TRUE(win.answers.Calls().empty()) << win.answers.Texts().join(u'|').toStdString();
    EXPECT_EQ(win.w->Line1->Legend(), c.legend);
    const int a = std::min(c.staticTag, c.movingTag), b = std::max(c.staticTag, c.movingTag);
    ASSERT_EQ(win.w->Line1->Count(), b - a + 1);
    for (int i = a; i <= b; ++i) {
        const double t = c.times[i];
        EXPECT_NEAR(win.w->Line1->X(i - a), t, 1e-12);
        // The curve over the whole interval, the asymptote's point included.
        EXPECT_NEAR(win.w->Line1->Y(i - a),
                    10 + (c.curve(c.times[a]) - 10) * std::exp(-(t - c.times[a]) / c.tau), 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExponentialFit,
    ::testing::Values(
        FitCase{"falling", kTimes, kFalling, 0, 5, {}, Formula(10, 5, 2), 2},
        FitCase{"rising", kTimes, kRising, 0, 5, {}, Formula(10, -5, 2), 2},
        // The markers in either order; the interval starts later.
        FitCase{"from the second point", kTimes, kFalling, 4, 1, {}, Formula(10, 5 * std::exp(-0.5), 2), 2},
        // The last point has r = 0 and is left out of the fit, not out of the curve.
        FitCase{"ending at the last point", kTimes, kFalling, 0, 6, {}, Formula(10, 5, 2), 2},
        FitCase{"one point", kTimes, kFalling, 3, 3, kNoData, {}, 0},
        // The first value equals the asymptote: no ratios at all.
        FitCase{"first value at the asymptote",
                {0, 1, 2},
                [](double t) { return t == 1 ? 12 : 10; },
                0,
                2,
                kNoData,
                {},
                0},
        FitCase{"no markers",
                kTimes,
                kFalling,
                -1,
                -1,
                QStringLiteral("Выберите интервал для проведения экспоненты"),
                {},
                0},
        FitCase{"one marker",
                kTimes,
                kFalling,
                2,
                -1,
                QStringLiteral("Выберите интервал для проведения экспоненты"),
                {},
                0},
        FitCase{"empty line",
                {},
                kFalling,
                0,
                0,
                QStringLiteral("Недостаточно данных для проведения экспоненты"),
                {},
                0}));

// The fit is offered after a measurement only, and its formula stands in the legend box.
TEST(PressureWindow, FitToolAfterAMeasurementAndTheLegendBoxDrawn) {
    TestWindow<TfmD947> win(QStringLiteral("D947"));
    win.w->OnMeasureStart();
    EXPECT_TRUE(win.w->tlbCalc->isHidden());
    for (double t : kTimes) win.w->Line0->AddXY(t, kFalling(t));
    win.w->OnMeasureStop();
    EXPECT_FALSE(win.w->tlbCalc->isHidden());
    EXPECT_TRUE(win.w->acToolsHyperbol->isEnabled());

    // The window's draw-end handler on a white picture of the plot's size: the silver pixels where
    // the box stands, 6 pixels into the field.
    win.w->Plot0->resize(500, 300);
    auto silverInBoxCorner = [&win] {
        QImage image(win.w->Plot0->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            TCanvas canvas(painter);
            win.w->Plot0DrawEnd(canvas);
        }
        const QPoint corner = win.w->Plot0->FieldRect().topLeft() + QPoint(6, 6);
        int silver = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 300; ++x)
                if (image.pixelColor(corner + QPoint(x, y)) == QColor(192, 192, 192)) ++silver;
        return silver;
    };
    // Line0 has no legend text: no box.
    EXPECT_EQ(silverInBoxCorner(), 0);
    win.w->StaticMarker0->SetVisible(true);
    win.w->StaticMarker0->SetTag(0);
    win.w->LineMarker0->SetVisible(true);
    win.w->LineMarker0->SetTag(5);
    EXPECT_TRUE(win.w->alCalc->Trigger(win.w->acToolsHyperbol));
    EXPECT_GT(silverInBoxCorner(), 100);

    // A new measurement drops the fit.
    win.w->OnMeasureStart();
    EXPECT_EQ(win.w->Line1->Count(), 0);
    EXPECT_EQ(win.w->Line1->Legend(), QString());
}

// ---- blood pressure ----

struct BloodPressure : TestWindow<TfmD047> {
    BloodPressure() : TestWindow<TfmD047>(QStringLiteral("D047")) {
        w->FFreq = 1000;
        w->cbInterpol->setCurrentIndex(0);
        w->OnMeasureStart();
        // Samples counting up from 100: point k (from 0) averages 100 + 20k .. 100 + 20k + 19.
        std::vector<double> samples;
        for (int i = 0; i < 20 * 600; ++i) samples.push_back(100 + i);
        for (size_t from = 0; from < samples.size(); from += 700) {
            std::vector<double> block(samples.begin() + from,
                                      samples.begin() + std::min(samples.size(), from + 700));
            Add(block);
        }
        w->OnMeasureStop();
    }
};

TEST(BloodPressureWindow, PointsRelativeToTheFirstAndTheDeviationFromTheMovingMean) {
    BloodPressure win;
    const auto line = win.Points(win.w->Line0);
    ASSERT_EQ(line.size(), 600u);
    // A point every 0.02 s, the first at 0.01 s; the first point is the zero.
    EXPECT_NEAR(line[0].first, 0.01, 1e-12);
    EXPECT_NEAR(line[0].second, 0, 1e-9);
    EXPECT_NEAR(line[1].first, 0.03, 1e-12);
    EXPECT_NEAR(line[599].second, 20 * 599, 1e-6);
    // The first deviation point comes with the 500th pressure point, 25 points back, at 9.51 s; on a
    // straight line the point lies half a step above the 50-point mean: 10 × 10.
    const auto deviation = win.Points(win.w->Line1);
    ASSERT_EQ(deviation.size(), 101u);
    EXPECT_NEAR(deviation[0].first, 9.51, 1e-9);
    for (const auto& [x, y] : deviation) EXPECT_NEAR(y, 100, 1e-6) << x;
    EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("P, мм рт. ст. = 11980"));
}

TEST(BloodPressureWindow, ExportPairsTheDeviationWithItsPressurePoint) {
    BloodPressure win;
    QStringList lines;
    win.w->ExportToList(&lines);
    ASSERT_EQ(lines.size(), 601);
    EXPECT_EQ(lines[0], QStringLiteral("t, с\tP, мм рт. ст.\tdP, мм рт. ст."));
    EXPECT_EQ(lines[1], QStringLiteral("0") + DecimalSeparator() + QStringLiteral("01\t0\t"));
    int withDeviation = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        ASSERT_EQ(cells.size(), 3) << i;
        if (!cells[2].isEmpty()) {
            ++withDeviation;
            EXPECT_GE(i - 1, 475) << "a deviation before the 476th point";
            EXPECT_EQ(cells[2], QStringLiteral("100"));
        }
    }
    EXPECT_EQ(withDeviation, 101);
}

TEST(BloodPressureWindow, ClickReadsTheDeviationAndTheAxisStaysFixed) {
    BloodPressure win;
    win.Show();
    win.w->Plot0->BottomAxis()->SetMinMax(0, 12);
    const int x = win.w->Plot0->BottomAxis()->PixelFromValue(10);
    LabMessages posted;
    win.w->Plot0MouseUp(mbLeft, x, 100);
    // The deviation written as the export writes it.
    const QString hundred = QStringLiteral("100");
    EXPECT_TRUE(win.w->lbData->text().startsWith(QStringLiteral("dP, мм рт. ст. = ") + hundred +
                                                 QStringLiteral("\r\nP, мм рт. ст. = ")))
        << win.w->lbData->text().toStdString();
    EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("dP, мм рт. ст. = ") + hundred);
    // Both the base's and the deviation's marker notice.
    EXPECT_EQ(posted.Take().size(), 2u);

    win.w->OnReply(QStringLiteral("MIN_VALUE=?"), QStringLiteral("5"), true);
    win.w->OnReply(QStringLiteral("MAX_VALUE=?"), QStringLiteral("300"), true);
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Min(), -30);
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Max(), 180);
}

// The markers' readout, placed by clicks on the plot, leads with the deviation measured at the
// marked pressure point (not the deviation point nearest to the click) and keeps it once the static
// marker stands; the time between the markers is named only while the static marker shows. Where
// the marked point has no deviation (the curve's first 10 s, its last 25 points) no deviation is
// named.
TEST(BloodPressureWindow, TheReadoutGivesTheDeviationAtTheMarkedPoint) {
    TestWindow<TfmD047> win(QStringLiteral("D047"));
    win.w->FFreq = 1000;
    win.w->cbInterpol->setCurrentIndex(0);
    win.w->OnMeasureStart();
    // A bending curve, so that each deviation point differs from its neighbours.
    std::vector<double> samples;
    for (int k = 0; k < 600; ++k) samples.insert(samples.end(), 20, 100 + 0.05 * k * k);
    win.Add(samples);
    win.w->OnMeasureStop();
    ASSERT_EQ(win.w->Line1->Count(), 101);
    win.Show();
    Tsp_XYPlot* plot = win.w->Plot0;
    plot->BottomAxis()->SetMinMax(0, 12);

    const Tsp_XYLine* line = win.w->Line0;
    const Tsp_XYLine* deviation = win.w->Line1;
    const QString y = win.w->FFormatY;
    const QString x = win.w->FFormatX;
    // The readout at the moving marker's point, written out here from the lines.
    auto expected = [&]() {
        const int j = win.w->LineMarker0->Tag();
        QString text;
        for (int k = 0; k < deviation->Count(); ++k)
            if (std::abs(deviation->X(k) - line->X(j)) < 1e-9)
                text = QStringLiteral("dP, мм рт. ст. = ") + FormatFloat(y, deviation->Y(k)) + QStringLiteral("\r\n");
        text += QStringLiteral("P, мм рт. ст. = ") + FormatFloat(y, line->Y(j)) + QStringLiteral("\r\nt, с = ") +
                FormatFloat(x, line->X(j));
        if (win.w->StaticMarker0->Visible())
            text += QStringLiteral("\r\ndt, с = ") +
                    FormatFloat(x, std::abs(line->X(j) - win.w->StaticMarker0->Position()));
        return text;
    };
    struct Step {
        const char* name;
        Qt::MouseButton button;
        double t;            // where the click lands; below 0: in the margin left of the plot
        bool withDeviation;  // the readout names a deviation
        bool withInterval;   // ... and the time between the markers
    } steps[] = {
        {"left within the curve", Qt::LeftButton, 10.3, true, false},
        {"right: the static marker", Qt::RightButton, 11, true, true},
        {"left before the curve starts", Qt::LeftButton, 5.1, false, true},
        {"left after its last point", Qt::LeftButton, 11.9, false, true},
        {"left within it again", Qt::LeftButton, 10.7, true, true},
        {"right in the margin: the static marker gone", Qt::RightButton, -1, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int px = step.t < 0 ? 2 : plot->BottomAxis()->PixelFromValue(step.t);
        QTest::mouseClick(plot, step.button, {}, QPoint(px, 100));
        const QString shown = win.w->lbData->text();
        EXPECT_EQ(shown.toStdString(), expected().toStdString());
        EXPECT_EQ(shown.startsWith(QStringLiteral("dP, мм рт. ст. = ")), step.withDeviation) << shown.toStdString();
        EXPECT_EQ(shown.contains(QStringLiteral("dt, с = ")), step.withInterval) << shown.toStdString();
    }
}

// A larger averaging count from the settings file: no deviation point before 50 points exist.
TEST(BloodPressureWindow, LargeAveragingCountWaitsForFiftyPoints) {
    TestWindow<TfmD047> win(QStringLiteral("D047"));
    win.w->FFreq = 1000;
    win.w->cbInterpol->setCurrentIndex(0);
    win.w->edAVG->setText(QStringLiteral("500"));
    win.w->OnMeasureStart();
    std::vector<double> samples(500 * 60, 1.0);
    win.Add(samples);
    ASSERT_EQ(win.w->Line0->Count(), 60);
    // 10 s are reached at the 20th point, the mean only at the 50th.
    ASSERT_EQ(win.w->Line1->Count(), 11);
    EXPECT_NEAR(win.w->Line1->X(0), win.w->Line0->X(25), 1e-9);
}

// ---- flow and pressure with a zero ----

TEST(FlowWindow, ZeroFromTheFirstSampleUnlessTheScenarioSaysNo) {
    struct Case {
        QStringList params;
        double lastY;
    } cases[] = {{{}, 3}, {{QStringLiteral("Zero=1")}, 3}, {{QStringLiteral("Zero=0")}, 5}};
    for (const Case& c : cases) {
        TestWindow<TfmD147> win(QStringLiteral("D147"));
        tMySensor sensor;
        sensor.Name = QStringLiteral("D147");
        sensor.Params = c.params;
        sensor.Min = 0;
        sensor.Max = 10;
        win.w->InitExperiment(sensor);
        win.w->OnMeasureStart();
        win.Add({2, 3, 4});
        win.Add({5});
        ASSERT_EQ(win.w->Line0->Count(), 4);
        EXPECT_DOUBLE_EQ(win.w->Line0->Y(3), c.lastY) << c.params.join(u',').toStdString();
    }
}

TEST(FlowWindow, IntegralOverTheWholeIntervalBetweenTheMarkers) {
    TestWindow<TfmD147> win(QStringLiteral("D147"));
    win.w->OnMeasureStart();
    for (int i = 0; i <= 5; ++i) win.w->Line0->AddXY(i, i == 5 ? 100 : 2);
    win.w->OnMeasureStop();
    win.w->alCalc->updateAll();
    EXPECT_FALSE(win.w->acToolsIntegral->isEnabled());
    win.w->LineMarker0->SetVisible(true);
    win.w->LineMarker0->SetTag(4);
    win.w->StaticMarker0->SetVisible(true);
    win.w->StaticMarker0->SetTag(1);
    win.w->alCalc->updateAll();
    ASSERT_TRUE(win.w->acToolsIntegral->isEnabled());
    EXPECT_TRUE(win.w->alCalc->Execute(win.w->acToolsIntegral));
    // Pairs 1-2, 2-3 and 3-4: 2 × 3 s.
    const auto sum = win.Points(win.w->Line1);
    ASSERT_EQ(sum.size(), 3u);
    EXPECT_DOUBLE_EQ(sum[0].first, 1.5);
    EXPECT_DOUBLE_EQ(sum[0].second, 2);
    EXPECT_DOUBLE_EQ(sum[2].first, 3.5);
    EXPECT_DOUBLE_EQ(sum[2].second, 6);
    EXPECT_EQ(win.w->Line1->Legend(), QStringLiteral("Площадь = 6"));
    EXPECT_FALSE(win.w->acToolsHyperbol->isVisible());
}

TEST(PressureZeroWindow, ZeroOnlyWithTheButtonDownAndClearedAtEachStart) {
    TestWindow<TfmD149> win(QStringLiteral("D149"));
    win.w->OnMeasureStart();
    EXPECT_FALSE(win.w->sbZero->isEnabled());
    win.Add({2, 3});
    EXPECT_DOUBLE_EQ(win.w->Line0->Y(1), 3);
    win.w->OnMeasureStop();
    win.w->sbZero->setChecked(true);
    win.w->OnMeasureStart();
    win.Add({2, 3});
    EXPECT_DOUBLE_EQ(win.w->Line0->Y(1), 1);
    // Raw ADC output is never shifted.
    win.w->OnMeasureStop();
    win.w->cbInterpol->setCurrentIndex(2);
    win.w->OnMeasureStart();
    win.Add({2, 3});
    EXPECT_DOUBLE_EQ(win.w->Line0->Y(1), 3);
}

TEST(PressureDisplayRangeWindow, RangesSetTheAxisExceptInRawOutput) {
    TestWindow<TfmD941> win(QStringLiteral("D941"));
    win.w->Init();
    EXPECT_FALSE(win.w->cbRange->isHidden());
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Max(), 500);
    win.relay.Sent.clear();
    win.w->cbRange->setCurrentIndex(0);
    emit win.w->cbRange->activated(0);
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Max(), 200);
    EXPECT_TRUE(win.relay.Sent.empty());
    // Raw ADC output: the sensor's range stays.
    win.relay.Replies[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("4095");
    win.w->cbInterpol->setCurrentIndex(2);
    emit win.w->cbInterpol->activated(2);
    win.w->OnReply(QStringLiteral("MODE=A"), QStringLiteral("A"), true);
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Max(), 4095);
    win.w->cbRange->setCurrentIndex(1);
    emit win.w->cbRange->activated(1);
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Max(), 4095);
    win.w->OnMeasureStart();
    EXPECT_FALSE(win.w->cbRange->isEnabled());
}

}  // namespace
