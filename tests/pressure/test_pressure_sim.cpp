// The pressure windows against simulated sensors behind a hub, their commands going through the real
// main window's relay: D747's ranges as its two calibration tables, and the blood pressure window's
// start-up (filter off, the table read into the program, the fixed axis, the millisecond period).
#include <QAction>
#include <QComboBox>
#include <algorithm>

#include "ActionList.h"
#include "CalibratedTestSupport.h"
#include "TfmD047.h"
#include "TfmD947.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"

namespace {

// A window of the class on the simulated sensor at the hub's port 0.
template <class W>
struct SimWindow {
    SimWindow(const QString& model, const std::string& keys) : site(keys, model) {
        site.window->FNotifyClose = false;
        delete site.window;
        site.window = nullptr;
        w = new W(site.main.get());
        w->ShowRowCaption(0, model);
        w->Tag = 0;
    }
    ~SimWindow() {
        w->FNotifyClose = false;
        delete w;
    }
    std::pair<double, double> YLimits() const {
        return {w->Plot0->LeftAxis()->Min(), w->Plot0->LeftAxis()->Max()};
    }
    SimSensorWindow site;
    W* w = nullptr;
};

TEST(PressureSim, RangeFollowsTheCalibrationTableBothWays) {
    SimWindow<TfmD947> m(QStringLiteral("D747"), "caption = P\nunits = кПа\n");
    m.w->Init();
    EXPECT_FALSE(m.w->cbRange->isHidden());
    EXPECT_EQ(m.YLimits(), std::make_pair(0.0, 200.0));
    // The user table chosen from the calibration tool bar.
    EXPECT_TRUE(m.w->alCalibrate->Execute(m.w->acTableUser));
    EXPECT_EQ(m.w->cbRange->currentText(), QStringLiteral("0..20 кПа"));
    EXPECT_EQ(m.YLimits(), std::make_pair(0.0, 20.0));
    // The range list chooses the base table.
    m.w->cbRange->setCurrentIndex(0);
    emit m.w->cbRange->activated(0);
    EXPECT_TRUE(m.w->acTableBase->isChecked());
    EXPECT_EQ(m.YLimits(), std::make_pair(0.0, 200.0));
    const auto sent = m.site.Commands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "TABLE=U"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "TABLE=B"), sent.end());
    EXPECT_TRUE(m.site.answers.Calls().empty()) << m.site.answers.Texts().join(u'|').toStdString();

    SimWindow<TfmD947> plain(QStringLiteral("D947"), "");
    plain.w->Init();
    EXPECT_TRUE(plain.w->cbRange->isHidden());
}

TEST(PressureSim, BloodPressureStartUp) {
    SimWindow<TfmD047> m(QStringLiteral("D047"), "caption = P\nunits = мм рт. ст.\nfreq = 20000\n");
    // As the main window tells it from the sensor list: a date with dots, table values in codes.
    m.w->FDateHasDots = true;
    m.w->Init();
    const auto sent = m.site.Commands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "FILTER=0"), sent.end());
    EXPECT_EQ(sent.back(), "FREQ=1000");
    EXPECT_EQ(m.w->cbInterpol->currentIndex(), TfmDatCMeasureMDI::kTableMode);
    EXPECT_EQ(m.w->FCalibration.size(), 2u);
    EXPECT_EQ(m.w->FFreq, 1000);
    EXPECT_EQ(m.YLimits(), std::make_pair(-30.0, 180.0));
    EXPECT_TRUE(m.w->cbInterpol->isHidden());
    EXPECT_FALSE(m.w->acToolsFreq->isVisible());
    EXPECT_TRUE(m.site.answers.Calls().empty()) << m.site.answers.Texts().join(u'|').toStdString();
    // Raw codes of a tenth of a millimetre from -50 come back as millimetres.
    EXPECT_NEAR(*m.w->TableToValue(1500), 100, 1e-9);
}

}  // namespace
