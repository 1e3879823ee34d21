// The sixteen-channel force window: averaging per channel in the line's tag, the hidden fifteenth
// line, the export on the longest line with empty cells for shorter ones, and the cross-hair.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "Dialogs.h"
#include "HubInputsTestSupport.h"
#include "TfmX744.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

struct Force {
    Force() {
        relay.Replies[QStringLiteral("MODE=?")] = QStringLiteral("L");
        owner.SetRow(0, QStringLiteral("X744"));
        w = new TfmX744(&owner);
        w->ShowRowCaption(0, QStringLiteral("X744"));
        w->FNotifyClose = false;
        w->Init();
    }
    ~Force() { delete w; }
    void Add(int channel, std::vector<double> values) {
        w->AddValues(&values, static_cast<unsigned char>(channel), 0);
    }

    NoSleep noSleep;
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    TestOwner owner;
    TfmX744* w = nullptr;
};

}  // namespace

TEST(Force16, AveragesEachChannelInItsLine) {
    Force f;
    f.w->FFreq = 10000;
    f.w->edAVG->setText(QStringLiteral("4"));
    f.w->OnMeasureStart();
    f.Add(3, std::vector<double>(13, 2.0));
    f.Add(14, {1, 2, 3, 4});
    f.Add(16, {1, 2, 3, 4});  // no such line
    ExpectPoints(PointsOf(f.w->Lines[3]), {{0.02, 2}, {0.06, 2}, {0.10, 2}});
    EXPECT_EQ(f.w->Lines[3]->Tag(), 3);  // one sample of the next average in
    // Channel 14 is collected though not drawn.
    EXPECT_FALSE(f.w->Lines[14]->Active());
    ExpectPoints(PointsOf(f.w->Lines[14]), {{0.02, 2.5}});
    EXPECT_EQ(f.w->Lines[10]->LineAttr().Width, 1);
    EXPECT_EQ(f.w->Lines[9]->LineAttr().Width, 2);
}

TEST(Force16, ExportFollowsTheLongestLine) {
    Force f;
    f.w->FFreq = 1000000;
    f.w->OnMeasureStart();
    QStringList lines;
    f.w->ExportToList(&lines);
    EXPECT_TRUE(lines.isEmpty());
    f.Add(0, {1, 2});
    f.Add(14, {5, 6, 7});
    f.Add(15, {8});
    f.w->ExportToList(&lines);
    // Each channel's column carries the unit of the plot's caption "F, Н"; no TAB closes a line.
    QString header = QStringLiteral("t, с");
    for (int c = 0; c < 16; ++c) header += QStringLiteral("\tF") + QString::number(c) + QStringLiteral(", Н");
    const QString gap13 = QString(13, u'\t');
    EXPECT_EQ(lines, QStringList({header, QStringLiteral("0.5\t1") + gap13 + QStringLiteral("\t5\t8"),
                                  QStringLiteral("1.5\t2") + gap13 + QStringLiteral("\t6\t"),
                                  QStringLiteral("2.5\t") + gap13 + QStringLiteral("\t7\t")}));
}

// A left click puts the cross-hair at the sample nearest to it and reads what every channel measured
// then, each named with its unit as the export's columns are, and the time; a click on an empty plot
// and the other buttons read nothing.
TEST(Force16, CrossHairReadsTheMeasuredValuesOnTheLeftButtonOnly) {
    Force f;
    f.w->resize(800, 600);
    f.w->show();
    Tsp_Axis* bottom = f.w->Plot0->BottomAxis();
    Tsp_Axis* left = f.w->Plot0->LeftAxis();
    f.w->FFreq = 1000000;
    f.w->OnMeasureStart();  // it works while measuring too
    bottom->SetMinMax(0, 10);
    left->SetMinMax(0, 100);
    const int x = bottom->PixelFromValue(1.4), y = left->PixelFromValue(40);
    f.w->Plot0MouseUp(mbLeft, x, y);
    EXPECT_TRUE(f.w->lbData->isHidden());
    EXPECT_FALSE(f.w->pV->Visible());
    f.Add(0, {1, 2, 3});
    f.Add(5, {10, 20.25, 30});
    f.Add(14, {7});  // no sample at the marked time
    for (TMouseButton b : {mbRight, mbMiddle}) {
        f.w->Plot0MouseUp(b, x, y);
        EXPECT_TRUE(f.w->lbData->isHidden());
        EXPECT_FALSE(f.w->pV->Visible());
        EXPECT_FALSE(f.w->pH->Visible());
    }
    f.w->Plot0MouseUp(mbLeft, x, y);
    EXPECT_EQ(f.w->lbData->text(), QStringLiteral("F0, Н = 2\r\nF5, Н = 20.25\r\nt, с = 1.5"));
    EXPECT_TRUE(f.w->pV->Visible());
    EXPECT_EQ(f.w->pV->Position(), 1.5);
    EXPECT_TRUE(f.w->pH->Visible());
    EXPECT_NEAR(f.w->pH->Position(), 40, 1);
}
