// The hub window after a stop: the vertical markers reading every shown channel at a sample, the
// horizontal ones reading a level or a difference in each channel's units (a motion block by its two
// groups), the markers of other windows followed without announcing, the export between the markers
// or at the marked samples, and the marked point of every bound channel written into the processing
// table in the channel's units; in English mode the table and the value list name the quantities the
// program names itself in English, those the device names as it writes them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <stdexcept>

#include "EnglishMode.h"
#include "FrameworkTestSupport.h"
#include "LabMessages.h"
#include "MemoryProcessTable.h"
#include "TValueListEditor.h"
#include "TableDialog.h"
#include "TfmMultiSensor.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tDecimalPoint.h"

namespace {

struct Ch {
    QString name, caption, units, hw;
    double min = 0, max = 100;
};

// A hub window whose channel table is laid down as the device would have described it.
class MarkedHub : public TfmMultiSensor {
public:
    using TfmMultiSensor::TfmMultiSensor;
    void Build(const std::vector<Ch>& list) {
        FChannels.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            tMultiSensorInfo r;
            r.Name = list[i].name;
            r.Caption = list[i].caption;
            r.Units = list[i].units;
            r.HwName = list[i].hw;
            r.Min = list[i].min;
            r.Max = list[i].max;
            if (i == 0) {
                r.Line = Line0;
                r.Label = lb0;
            } else {
                MakeChannelLine(r, static_cast<int>(i));
            }
            FChannels.push_back(r);
        }
        FillChannelControls({});
    }
};

struct Hub {
    explicit Hub(const std::vector<Ch>& channels) {
        owner.SetRow(0, QStringLiteral("LD47"));
        w = new MarkedHub(&owner);
        w->Tag = 0;
        w->FModelCode = QStringLiteral("LD47");
        w->resize(800, 500);
        w->Plot0->resize(600, 400);
        w->Build(channels);
        w->Plot0->BottomAxis()->SetMinMax(0, 20);
        // One percent a pixel, so that a click stands exactly on its level.
        w->Plot0->LeftAxis()->SetMinMax(0, w->Plot0->FieldRect().height() - 1);
        w->bb0->show();  // as after a stop
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
    }
    ~Hub() {
        w->FNotifyClose = false;
        delete w;
    }
    // Samples at x = 0, 2.5, 5, ... in the channel's units.
    void Fill(int channel, const std::vector<double>& values) {
        Tsp_XYLine* line = w->FChannels[static_cast<size_t>(channel)].Line;
        for (size_t i = 0; i < values.size(); ++i)
            line->AddXY(2.5 * static_cast<double>(i), w->ValueToPercent(values[i], channel));
    }
    void Hide(int channel) { w->chList->item(channel)->setCheckState(Qt::Unchecked); }
    void Click(Qt::MouseButton button, double x, double level = 50) {
        w->Plot0MouseUp(button, w->Plot0->BottomAxis()->PixelFromValue(x),
                        w->Plot0->LeftAxis()->PixelFromValue(level));
    }
    QString Label(int channel) const { return w->FChannels[static_cast<size_t>(channel)].Label->text(); }
    QString Readout() const { return w->lbData->text(); }

    tDecimalPoint point;
    TestOwner owner;
    MarkedHub* w;
};

const std::vector<Ch> kTwo = {{"Напряжение", "U", "В", "V673", -10, 10}, {"Датчик 1", "", "", "", 0, 200}};

const std::vector<Ch> kMotion = {
    {"Ускорение X", "ax", "м/с^2", "R773", -20, 20}, {"Ускорение Y", "ay", "м/с^2", "", -20, 20},
    {"Ускорение Z", "az", "м/с^2", "", -20, 20},     {"Угл. скорость X", "wx", "рад/с", "", -2, 2},
    {"Угл. скорость Y", "wy", "рад/с", "", -2, 2},   {"Угл. скорость Z", "wz", "рад/с", "", -2, 2},
    {"Освещенность", "E", "лк", "G079", 0, 20000}};

}  // namespace

TEST(MultichannelMarkers, VerticalMarkersReadEveryShownChannelInItsUnits) {
    Hub hub(kTwo);
    hub.Fill(0, {0, 1, 2, 3, 4, 5});
    hub.Fill(1, {0, 20, 40, 60, 80});  // one sample short: the stop fell between the two blocks
    LabMessages posted;

    struct Case {
        const char* what;
        Qt::MouseButton button;
        double x;
        QString readout, label0, label1;
    };
    const Case cases[] = {
        {"left on the third sample", Qt::LeftButton, 5.3, "U, В=2   \r\nДатчик 1=40   \r\nt, с = 5.0",
         "U, В=2   ", "Датчик 1=40   "},
        {"left past the short line's end", Qt::LeftButton, 12.5, "U, В=5   \r\nДатчик 1=   \r\nt, с = 12.5",
         "U, В=5   ", "Датчик 1=   "},
        // The moving marker stands at 12.5: the static one at 10 tells the distance.
        {"right on the sample at 10", Qt::RightButton, 9.9, " dt, с = 2.5", "U, В=5   ", "Датчик 1=   "},
        {"left after the static marker", Qt::LeftButton, 7.4,
         "U, В=3   \r\nДатчик 1=60   \r\nt, с = 7.5\r\ndt, с = 2.5", "U, В=3   ", "Датчик 1=60   "},
        {"middle button", Qt::MiddleButton, 2.5, "U, В=3   \r\nДатчик 1=60   \r\nt, с = 7.5\r\ndt, с = 2.5",
         "U, В=3   ", "Датчик 1=60   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub.Click(c.button, c.x);
        EXPECT_EQ(hub.Readout(), c.readout);
        EXPECT_EQ(hub.Label(0), c.label0);
        EXPECT_EQ(hub.Label(1), c.label1);
        EXPECT_TRUE(hub.w->lbData->isVisibleTo(hub.w));
    }
    EXPECT_EQ(hub.w->LineMarker0->Tag(), 3);
    EXPECT_EQ(hub.w->StaticMarker0->Tag(), 4);
    // Every placing click was announced, the middle button's not.
    const auto messages = posted.Take();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[2].message, WM_LAB_STATIC_MARKER_MOVED);
    EXPECT_EQ(messages[3].message, WM_LAB_LINE_MARKER_MOVED);

    // A hidden channel is neither read nor labelled; the markers stand on the first shown line.
    hub.Hide(0);
    hub.Click(Qt::LeftButton, 2.4);
    EXPECT_EQ(hub.Readout(), "Датчик 1=20   \r\nt, с = 2.5\r\ndt, с = 7.5");
    EXPECT_FALSE(hub.w->FChannels[0].Label->isVisibleTo(hub.w));
}

TEST(MultichannelMarkers, OtherWindowsMarkersAreFollowedWithoutAnnouncing) {
    Hub hub(kTwo);
    hub.Fill(0, {0, 1, 2, 3, 4, 5});
    hub.Fill(1, {0, 20, 40, 60, 80, 100});
    LabMessages posted;
    Tsp_LineMarker other(nullptr);
    hub.w->SyncLineMarker(nullptr);
    EXPECT_FALSE(hub.w->LineMarker0->Visible());
    other.SetPosition(7.0);
    hub.w->SyncLineMarker(&other);
    EXPECT_EQ(hub.w->LineMarker0->Position(), 7.5);
    EXPECT_EQ(hub.Readout(), "U, В=3   \r\nДатчик 1=60   \r\nt, с = 7.5");
    other.SetPosition(1.0);
    hub.w->SyncStaticMarker(&other);
    EXPECT_EQ(hub.w->StaticMarker0->Tag(), 0);
    EXPECT_TRUE(hub.w->StaticMarker0->Visible());
    EXPECT_EQ(hub.Readout(), " dt, с = 7.5");
    EXPECT_TRUE(posted.Take().empty());

    // Without a shown line nothing moves.
    Hub empty(kTwo);
    empty.w->SyncLineMarker(&other);
    empty.Click(Qt::LeftButton, 5);
    EXPECT_FALSE(empty.w->LineMarker0->Visible());
    EXPECT_TRUE(empty.Readout().isEmpty());
}

TEST(MultichannelMarkers, HorizontalMarkersReadLevelsAndDifferences) {
    struct Case {
        const char* what;
        std::vector<Ch> channels;
        std::vector<int> hidden;
        double staticLevel;  // < 0: the static marker stays hidden
        double level;        // the left click's
        QString readout;
    };
    const std::vector<Ch> scaled = {{"Сила", "F", "Н", "X1", 0, 200}, {"Датчик 1", "", "", "", 0, 10}};
    const Case cases[] = {
        {"one level", scaled, {}, -1, 70, "F, Н=140   \r\nДатчик 1=7   \r\n"},
        {"a difference", scaled, {}, 20, 70, " dF, Н=100   \r\n d=5   \r\n"},
        {"a log channel",
         {{"Освещенность", "E", "лк", "G079", 0, 20000}},
         {},
         -1,
         50,
         "E, лк=141.421   \r\n"},
        {"a motion block", kMotion, {6}, -1, 75, "a, м/с^2=10\r\nw, рад/с=1\r\n"},
        {"its difference", kMotion, {6}, 25, 75, " da, м/с^2=20\r\n dw, рад/с=2\r\n"},
        {"hidden acceleration", kMotion, {0, 1, 2}, -1, 75, "w, рад/с=1\r\nE, лк=1681.793   \r\n"},
        {"its difference", kMotion, {0, 1, 2}, 25, 75, " dw, рад/с=2\r\n dE, лк=1669.901   \r\n"},
        {"one rate axis shown", kMotion, {4, 5, 6}, 25, 75, " da, м/с^2=20\r\n dw, рад/с=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hub hub(c.channels);
        for (int h : c.hidden) hub.Hide(h);
        hub.w->sbMarker->setChecked(true);
        if (c.staticLevel >= 0) hub.Click(Qt::RightButton, 5, c.staticLevel);
        hub.Click(Qt::LeftButton, 5, c.level);
        EXPECT_EQ(hub.w->hLineMarker0->Position(), c.level);
        EXPECT_EQ(hub.Readout(), c.readout);
    }

    // The block's shown axes carry their own readings on their labels.
    Hub hub(kMotion);
    hub.Hide(0);
    hub.w->sbMarker->setChecked(true);
    hub.Click(Qt::LeftButton, 5, 75);
    EXPECT_EQ(hub.Label(1), "ay, м/с^2=10   ");
    EXPECT_EQ(hub.Label(3), "wx, рад/с=1   ");
    EXPECT_FALSE(hub.w->FChannels[0].Label->isVisibleTo(hub.w));
    // A click during a measurement does nothing.
    hub.w->bb0->hide();
    hub.Click(Qt::LeftButton, 5, 25);
    EXPECT_EQ(hub.w->hLineMarker0->Position(), 75);
}

// In English mode the readouts quote the quantities the program names itself (the time, a motion
// block's axes and magnitudes) as the plots show them, in English.
TEST(MultichannelMarkers, TheReadoutsQuoteTheProgramsQuantitiesInTheLanguageInUse) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    Hub hub(kMotion);
    // The motion block's quantities, as the window names them itself; the illuminance the device names.
    for (int i = 0; i < 6; ++i) hub.w->FChannels[static_cast<size_t>(i)].OwnCaption = true;
    hub.Hide(0);
    hub.w->sbMarker->setChecked(true);
    hub.Click(Qt::RightButton, 5, 25);
    hub.Click(Qt::LeftButton, 5, 75);
    EXPECT_EQ(hub.Readout(), " da, m/s^2=20\r\n dw, rad/s=2\r\n dE, лк=1669.901   \r\n");
    EXPECT_EQ(hub.Label(1), "ay, m/s^2=20   ");
    EXPECT_EQ(hub.Label(3), "wx, rad/s=2   ");
    hub.w->sbMarker->setChecked(false);
    hub.Fill(1, {0, 1, 2, 3});
    hub.Click(Qt::LeftButton, 5.3);
    EXPECT_TRUE(hub.Readout().endsWith(QStringLiteral("t, s = 5.0"))) << hub.Readout().toStdString();
}

// The motion block's quantities are the program's own, the illuminance the device's, whose name and
// caption the string table happens to hold too: the device's stay as written in the value list and in
// the table, while the export keeps every title as the program writes it.
TEST(MultichannelMarkers, TheTableAndTheValueListNameTheQuantitiesInTheLanguageInUse) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    Hub hub(kMotion);
    for (int i = 0; i < 6; ++i) {
        hub.w->FChannels[static_cast<size_t>(i)].OwnCaption = true;
        hub.w->FChannels[static_cast<size_t>(i)].OwnName = true;
    }
    hub.Hide(0);
    QStringList rows;
    for (int r = 0; r < hub.w->vleData->rowCount(); ++r) rows << hub.w->vleData->item(r, 0)->text();
    EXPECT_EQ(rows.join(u'|').toStdString(),
              "Acceleration Y, m/s^2|Acceleration Z, m/s^2|Angular velocity X, rad/s|"
              "Angular velocity Y, rad/s|Angular velocity Z, rad/s|Освещенность, лк");
    const QStringList titles =
        TableDialogTitles([&] { ASSERT_TRUE(hub.w->alTools->Trigger(hub.w->acToolsTable)); });
    EXPECT_EQ(titles.join(u'|').toStdString(),
              "t, s|ay, m/s^2|az, m/s^2|wx, rad/s|wy, rad/s|wz, rad/s|E, лк");
    QStringList lines;
    hub.w->ExportToList(&lines);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front().toStdString(),
              "t, с\tay, м/с^2\taz, м/с^2\twx, рад/с\twy, рад/с\twz, рад/с\tE, лк");
}

TEST(MultichannelMarkers, ExportRowsBetweenTheMarkersOrAtTheMarkedSamples) {
    struct Case {
        const char* what;
        int staticAt, movingAt;  // -1: hidden
        std::vector<int> marked;
        QStringList rows;
    };
    const QString header = QStringLiteral("t, с\tU, В\t");
    const Case cases[] = {
        {"every sample", -1, -1, {}, {header, "0.0\t0\t0", "2.5\t1\t20", "5.0\t2\t40", "7.5\t3\t"}},
        {"between the markers", 2, 1, {}, {header, "2.5\t1\t20", "5.0\t2\t40"}},
        {"the moving marker alone", -1, 1, {}, {header, "0.0\t0\t0", "2.5\t1\t20"}},
        {"marked samples in order", 0, 3, {3, 0, 2}, {header, "0.0\t0\t0", "5.0\t2\t40", "7.5\t3\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hub hub(kTwo);
        hub.Fill(0, {0, 1, 2, 3});
        hub.Fill(1, {0, 20, 40});
        if (c.staticAt >= 0) hub.Click(Qt::RightButton, 2.5 * c.staticAt);
        if (c.movingAt >= 0) hub.Click(Qt::LeftButton, 2.5 * c.movingAt);
        hub.w->FMarkedPoints = c.marked;
        QStringList lines;
        hub.w->ExportToList(&lines);
        EXPECT_EQ(lines, c.rows);
    }

    // Without samples and markers only the header; a hidden channel has no column.
    Hub hub(kTwo);
    hub.Hide(1);
    QStringList lines;
    hub.w->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({"t, с\tU, В"}));
}

TEST(MultichannelMarkers, BoundChannelsWriteTheirPointsInTheirUnits) {
    MemoryProcessTable site({"_T_LD47.X1", "_LD47.X1", "_AMP_LD47.X1"}, 1);
    Hub hub({{"Сила", "F", "Н", "X1", 0, 200}, {"Датчик 1", "", "", "X2", 0, 10}});
    hub.Fill(0, {0, 50, 100, 150});
    hub.Fill(1, {1, 2, 3, 4});
    LabMessages posted;
    hub.w->FChannels[0].ExperimentSensor = QStringLiteral("LD47.X1");
    hub.Click(Qt::RightButton, 2.5);
    hub.Click(Qt::LeftButton, 7.5);
    hub.w->sbMarker->setChecked(true);
    hub.Click(Qt::RightButton, 0, 20);
    hub.Click(Qt::LeftButton, 0, 70);
    posted.Take();

    hub.w->bb0->click();
    TJvMemoryData* table = site.Table();
    ASSERT_EQ(table->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(table->StoredValue(0, 0).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(table->StoredValue(0, 1).toDouble(), 150);
    EXPECT_DOUBLE_EQ(table->StoredValue(0, 2).toDouble(), 100);
    EXPECT_EQ(hub.w->hLineMarker0->Position(), 70);
    EXPECT_EQ(hub.w->hStaticMarker0->Position(), 20);
    const auto messages = posted.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_LAB_POINT_ADDED);
    EXPECT_EQ(messages[0].wParam, 0);

    // The levels come back also when writing fails.
    table->AfterPost = [](TJvMemoryData*) { throw std::runtime_error("full"); };
    EXPECT_THROW(hub.w->AddToProcess(), std::runtime_error);
    EXPECT_EQ(hub.w->hLineMarker0->Position(), 70);
    EXPECT_EQ(hub.w->hStaticMarker0->Position(), 20);

    // A hidden bound channel writes nothing.
    table->AfterPost = nullptr;
    const int before = table->RecordCount();
    hub.Hide(0);
    hub.w->AddToProcess();
    EXPECT_EQ(table->RecordCount(), before);
}

TEST(MultichannelMarkers, AMotionBlockWritesTheLevelDifferenceOncePerGroup) {
    // In the appending table mode a write without a difference fills the row left without one, so the
    // six writes (difference, -, -, difference, -, -) leave three rows, the first two with it.
    MemoryProcessTable site({"_T_LD47.R773", "_LD47.R773", "_AMP_LD47.R773"}, 1);
    Hub hub(kMotion);
    for (int c = 0; c < 6; ++c) hub.Fill(c, {0, 0.5 * (c + 1)});
    hub.w->FChannels[0].ExperimentSensor = QStringLiteral("LD47.R773");
    hub.Click(Qt::LeftButton, 2.5);
    hub.w->sbMarker->setChecked(true);
    hub.Click(Qt::RightButton, 0, 50);
    hub.Click(Qt::LeftButton, 0, 75);
    hub.w->AddToProcess();
    TJvMemoryData* table = site.Table();
    ASSERT_EQ(table->RecordCount(), 3);
    EXPECT_NEAR(table->StoredValue(0, 1).toDouble(), 0.5, 1e-9);  // ax
    EXPECT_NEAR(table->StoredValue(1, 1).toDouble(), 2.0, 1e-9);  // wx over az
    EXPECT_NEAR(table->StoredValue(2, 1).toDouble(), 3.0, 1e-9);  // wz over wy
    EXPECT_DOUBLE_EQ(table->StoredValue(0, 2).toDouble(), 10);    // a quarter of 40 m/s^2
    EXPECT_DOUBLE_EQ(table->StoredValue(1, 2).toDouble(), 1);     // a quarter of 4 rad/s
    EXPECT_TRUE(table->StoredValue(2, 2).isNull());
}
