// The calibrated F747 windows of the real main window feed its two-temperature window when that is the
// main window's dependency window: each window's new points go to the curve of its channel row.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QString>
#include <memory>
#include <vector>

#include "FormatFloat.h"
#include "TestFolder.h"
#include "TfmCalibratedSensor.h"
#include "TfmMain.h"
#include "TfmTT.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// A window in table mode whose codes read as a tenth of themselves, a point per sample.
TfmCalibratedSensor* TableWindow(TfmMain* main, int row, const QString& model) {
    auto* w = new TfmCalibratedSensor(main);
    w->Tag = row;
    w->ShowRowCaption(row, model);
    w->FNotifyClose = false;
    w->cbInterpol->setCurrentIndex(TfmDatCMeasureMDI::kTableMode);
    w->FCalibration = {{0, 0.0}, {1000, 100.0}};
    w->FCalMin = 0;
    w->FCalMax = 100;
    w->FFreq = 20000;
    w->FDeflection = 1000;
    return w;
}

// A run of values, then the main window's road into its dependency window, as after a packet.
void Add(TfmMain* main, TfmCalibratedSensor* w, std::vector<double> codes) {
    w->AddValues(&codes, 0, 0);
    main->FeedDependencyWindow(w);
}

std::vector<double> Ys(const Tsp_XYLine* line) {
    std::vector<double> ys;
    for (int i = 0; i < line->Count(); ++i) ys.push_back(line->Y(i));
    return ys;
}

}  // namespace

TEST(TwoTemperatureFeed, F747WindowsFeedTheMainWindowsTwoTemperatureWindow) {
    const TestFolder folder;
    folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\n");
    auto main = std::make_unique<TfmMain>(nullptr, 1);
    main->Sleep = [](int) {};
    auto* tt = new TfmTT(main.get());
    main->PreProcessWindow = tt;
    TfmCalibratedSensor* first = TableWindow(main.get(), 0, QStringLiteral("F747"));
    TfmCalibratedSensor* second = TableWindow(main.get(), 1, QStringLiteral("F747"));
    TfmCalibratedSensor* other = TableWindow(main.get(), 2, QStringLiteral("F047"));

    Add(main.get(), first, {200, 300});
    ASSERT_EQ(Ys(first->Line0), (std::vector<double>{20, 30}));
    EXPECT_EQ(Ys(tt->Line0), (std::vector<double>{20, 30}));
    EXPECT_EQ(tt->Line0->X(1), first->Line0->X(1));
    EXPECT_EQ(tt->LineMarker0->Tag(), 1);
    EXPECT_EQ(tt->LineMarker0->Position(), first->Line0->X(1));
    EXPECT_EQ(tt->Line0->Legend(),
              QStringLiteral("t1,°C=") + FormatFloat(QStringLiteral("0.0"), 30) + QStringLiteral("  t, с=0"));

    // Another row's window feeds the second curve; a window of another model feeds nothing.
    Add(main.get(), second, {400, 500});
    Add(main.get(), other, {600, 700});
    EXPECT_EQ(Ys(tt->Line1), (std::vector<double>{40, 50}));
    EXPECT_EQ(tt->Line1->Legend(),
              QStringLiteral("t2,°C=") + FormatFloat(QStringLiteral("0.0"), 50) + QStringLiteral("  t, с=0"));

    // Only the points the curve lacks are copied.
    Add(main.get(), first, {500, 700});
    ASSERT_EQ(first->Line0->Count(), 4);
    EXPECT_EQ(Ys(tt->Line0), (std::vector<double>{20, 30, 50, 70}));
    EXPECT_EQ(tt->LineMarker0->Tag(), 3);

    // While another window, or none, is the dependency window, the two-temperature window hears nothing.
    main->PreProcessWindow = nullptr;
    Add(main.get(), first, {100, 100});
    EXPECT_EQ(first->Line0->Count(), 6);
    EXPECT_EQ(tt->Line0->Count(), 4);
}
