// The marker readouts of windows of several families on a scripted relay, as a table of cases: after
// a measurement and an action the readout label and the status line tell of what the window shows,
// every number with the decimals of its format; and a window's table writes its numbers as its export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <functional>
#include <vector>

#include "Dialogs.h"
#include "FrameworkTestSupport.h"
#include "SeparatorScope.h"
#include "TJvMemoryData.h"
#include "TfmG947.h"
#include "TfmR747.h"
#include "TfmTable.h"
#include "TfmV047.h"
#include "TfmV0U9.h"
#include "TfmV647.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tStreamMarkers.h"

namespace {

// A window of class W for a sensor of the model, shown at a size where plot pixels read values, with
// an owner standing in for the main window.
template <class W>
struct Window {
    explicit Window(const QString& model, std::map<QString, QString> replies = {}) {
        relay.Replies = {{"MIN_FREQ=?", "1000"},  {"MAX_FREQ=?", "1000000"}, {"FREQ=?", "1000000"},
                         {"MIN_VALUE=?", "-100"}, {"MAX_VALUE=?", "100"},    {"ADC_REF", "3.3"},
                         {"ADC_DROP", "4096"},    {"RANGE=?", "1"},          {"MODE=?", "N"}};
        for (auto& [k, v] : replies) relay.Replies[k] = v;
        owner.resize(900, 700);
        owner.SetRow(0, model);
        w = new W(&owner);
        w->ShowRowCaption(0, model);
        w->Tag = 0;
        w->FModelCode = model;
        w->FNotifyClose = false;
        w->Init();
        owner.show();
        w->show();
        w->resize(800, 600);
        QCoreApplication::processEvents();
    }
    ~Window() { delete w; }
    // A measurement: each channel's values in one block.
    void Measure(const std::vector<std::vector<double>>& channels, int period = 1000000) {
        w->FFreq = period;
        w->OnMeasureStart();
        for (size_t c = 0; c < channels.size(); ++c) {
            std::vector<double> v = channels[c];
            w->AddValues(&v, static_cast<unsigned char>(c), 0);
        }
        w->OnMeasureStop();
        QCoreApplication::processEvents();
    }
    // A click on the plot at the value x of its bottom axis (or left of the axis, by 20 pixels).
    void Click(TMouseButton button, double x, bool leftOfAxis = false) {
        const Tsp_Axis* axis = w->Plot0->BottomAxis();
        const int pixel = leftOfAxis ? axis->PixelFromValue(axis->Min()) - 20 : axis->PixelFromValue(x);
        w->Plot0->OnMouseUp(w->Plot0, button, {}, pixel, 10);
    }
    // Another window's marker of that kind moved to x.
    void Follow(bool staticMarker, double x) {
        Tsp_LineMarker other(nullptr);
        other.SetPosition(x);
        if (staticMarker)
            w->SyncStaticMarker(&other);
        else
            w->SyncLineMarker(&other);
    }
    QString Readout() const { return w->lbData->isHidden() ? QStringLiteral("(hidden)") : w->lbData->text(); }
    QString Status() const { return w->stbData->currentMessage(); }
    QString XCaption() const { return w->Plot0->BottomAxis()->Caption(); }

    ScriptedAnswerer answers;
    ScriptedRelay relay;
    TestOwner owner;
    W* w = nullptr;
};

struct Shown {
    QString readout, status;
};

// The accelerometer after a run of four samples 0.01 s apart: ax -2.68 at 0.02 s, where the magnitude
// a is 2.68.
template <class Act>
Shown Accelerometer(Act act) {
    Window<TfmR747> win(QStringLiteral("R747"));
    win.Measure({{0.6, 3, -2.68, 1.5}, {0.8, 4, 0, 2}, {0, 0, 0, 0}}, 10000);
    win.w->Plot0->BottomAxis()->SetMinMax(0, 0.04);
    act(win);
    return {win.Readout(), win.Status()};
}

// The rotation sensor in revolutions a second after a run of four averages a second apart (0.5 s to
// 3.5 s); its readout gives the time, or the time between the markers, before the value. It follows
// no other window's static marker.
template <class Act>
Shown Rotation(Act act) {
    Window<TfmG947> win(QStringLiteral("G947"), {{"MEASURE=?", "N"}, {"MIN_VALUE=?", "0"}});
    win.Measure({{1, 2, 3, 4}});
    win.w->Plot0->BottomAxis()->SetMinMax(0, 4);
    act(win);
    return {win.Readout(), win.Status()};
}

// The voltage sensor after a run of four averages a second apart (0 s to 3 s); the time caption is the one
// its plot shows ("{t}" in the texts).
template <class Act>
Shown Voltage(Act act) {
    Window<TfmV647> win(QStringLiteral("V647"));
    win.Measure({{1.5, 2, 2.25, 3}});
    win.w->Plot0->BottomAxis()->SetMinMax(0, 4);
    act(win);
    return {win.Readout().replace(win.XCaption(), QStringLiteral("{t}")),
            win.Status().replace(win.XCaption(), QStringLiteral("{t}"))};
}

// The ion-selective window after a run of two averages, measuring the quantity the sensor tells
// (the electrode potential "E, мВ" unless told otherwise).
template <class Act>
Shown IonSelective(Act act, const char* quantity = "0", std::vector<double> values = {125.73, 118.5}) {
    Window<TfmV0U9> win(QStringLiteral("V079"),
                        {{"SENSOR0=?", quantity}, {"CAPTION0=?", "E"}, {"UNITS0=?", "мВ"}});
    win.Measure({values});
    win.w->Plot0->BottomAxis()->SetMinMax(0, 2);
    act(win);
    return {win.Readout().replace(win.XCaption(), QStringLiteral("{t}")),
            win.Status().replace(win.XCaption(), QStringLiteral("{t}"))};
}

// The two-channel ion meter after a run of two averages: the electrode voltage on the first channel,
// the nitrate activity, as the sensor sends it, on the second.
template <class Act>
Shown TwoChannelIon(Act act) {
    Window<TfmV047> win(QStringLiteral("V047"), {{"SENSOR0=?", "0"},
                                                 {"CAPTION0=?", "E"},
                                                 {"UNITS0=?", "мВ"},
                                                 {"SENSOR1=?", "6"},
                                                 {"CAPTION1=?", "a(N)"},
                                                 {"UNITS1=?", "моль/л"}});
    win.Measure({{125.73, 118.5}, {0.00001234, 0.0002}});
    win.w->Plot0->BottomAxis()->SetMinMax(0, 2);
    act(win);
    return {win.Readout().replace(win.XCaption(), QStringLiteral("{t}")),
            win.Status().replace(win.XCaption(), QStringLiteral("{t}"))};
}

}  // namespace

TEST(MarkerReadouts, EachActionLeavesTheReadoutOfWhatTheWindowShows) {
    SeparatorScope dot(u'.');
    using R = Window<TfmR747>;
    using G = Window<TfmG947>;
    using V = Window<TfmV647>;
    using I = Window<TfmV0U9>;
    using I2 = Window<TfmV047>;
    const QString acc2 = QStringLiteral(
        "ax, м/с^2 = -2.68\r\nay, м/с^2 = 0\r\naz, м/с^2 = 0\r\n"
        "a, м/с^2 = 2.68\r\n");
    const QString acc2Status =
        QStringLiteral("ax, м/с^2 = -2.68\tay, м/с^2 = 0\taz, м/с^2 = 0\ta, м/с^2 = 2.68\t");
    const QString acc1 = QStringLiteral(
        "ax, м/с^2 = 3\r\nay, м/с^2 = 4\r\naz, м/с^2 = 0\r\n"
        "a, м/с^2 = 5\r\n");
    const struct {
        const char* window;
        const char* action;
        std::function<Shown()> run;
        Shown expected;
    } cases[] = {
        {"R747",
         "marker moved from another window, no static marker",
         [] { return Accelerometer([](R& w) { w.Follow(false, 0.021); }); },
         {acc2 + "t, с = 0.02", acc2Status}},
        {"R747",
         "left click, no static marker",
         [] { return Accelerometer([](R& w) { w.Click(mbLeft, 0.02); }); },
         {acc2 + "t, с = 0.02", acc2Status}},
        {"R747",
         "left click, then a right click places the static marker",
         [] {
             return Accelerometer([](R& w) {
                 w.Click(mbLeft, 0.01);
                 w.Click(mbRight, 0.03);
             });
         },
         {acc1 + "t, с = 0.01\r\ndt, с = 0.02",
          QStringLiteral("ax, м/с^2 = 3\tay, м/с^2 = 4\taz, м/с^2 = 0\ta, м/с^2 = 5\t")}},
        {"R747",
         "static marker moved from another window",
         [] {
             return Accelerometer([](R& w) {
                 w.Click(mbLeft, 0.02);
                 w.Follow(true, 0.0);
             });
         },
         {acc2 + "t, с = 0.02\r\ndt, с = 0.02", acc2Status}},
        {"R747",
         "right click left of the axis takes the static marker away",
         [] {
             return Accelerometer([](R& w) {
                 w.Click(mbRight, 0.03);
                 w.Click(mbLeft, 0.02);
                 w.Click(mbRight, 0, true);
             });
         },
         {acc2 + "t, с = 0.02", acc2Status}},
        {"G947",
         "left click, no static marker",
         [] { return Rotation([](G& w) { w.Click(mbLeft, 2.4); }); },
         {" t, с = 2.5\r\n n, 1/с = 3", "n, 1/с = 3"}},
        {"G947",
         "marker moved from another window, no static marker",
         [] { return Rotation([](G& w) { w.Follow(false, 1.4); }); },
         {" t, с = 1.5\r\n n, 1/с = 2", "n, 1/с = 2"}},
        {"G947",
         "left click, then a right click places the static marker",
         [] {
             return Rotation([](G& w) {
                 w.Click(mbLeft, 3.5);
                 w.Click(mbRight, 1.5);
             });
         },
         {" dt, с = 2.0\r\n n, 1/с = 4", "n, 1/с = 4"}},
        // (the window's table is then the samples up to the marked one, 1.5 and 2: 2 reads "2.0", not
        // with the decimals of the later 2.25)
        {"V647",
         "left click, no static marker",
         [] { return Voltage([](V& w) { w.Click(mbLeft, 1.1); }); },
         {"Напряжение U, В = 2.0\r\n{t} = 1.0", "Напряжение U, В = 2.0"}},
        {"V647",
         "marker moved from another window, then a right click",
         [] {
             return Voltage([](V& w) {
                 w.Follow(false, 2.1);
                 w.Click(mbRight, 0.1);
             });
         },
         {"Напряжение U, В = 2.25\r\n{t} = 2.0\r\nd{t} = 2.0", "Напряжение U, В = 2.25"}},
        {"V079",
         "left click, no static marker",
         [] { return IonSelective([](I& w) { w.Click(mbLeft, 0.5); }); },
         {"E, мВ = 125.73\r\n{t} = 0.5", "E, мВ = 125.73"}},
        {"V079",
         "left click on an activity, which spans powers of ten",
         [] {
             return IonSelective([](I& w) { w.Click(mbLeft, 0.5); }, "2", {5.5, 4});
         },
         {"С(E), моль/л = 3.16E-06\r\n{t} = 0.5", "С(E), моль/л = 3.16E-06"}},
        {"V047",
         "left click, a voltage and an activity",
         [] { return TwoChannelIon([](I2& w) { w.Click(mbLeft, 0.5); }); },
         {"E, мВ = 125.73\r\na(N), моль/л = 1.23E-05\r\n{t} = 0.5",
          "E, мВ = 125.73\ta(N), моль/л = 1.23E-05"}},
        {"V079",
         "left click, then \"Концентрация\" chosen and the values given up",
         [] {
             return IonSelective([](I& w) {
                 w.Click(mbLeft, 0.5);
                 w.Click(mbRight, 1.5);
                 w.answers.Answer(IDYES);
                 w.w->cbCh0->setCurrentIndex(3);
                 emit w.w->cbCh0->activated(3);
             });
         },
         {"(hidden)", ""}},
        {"V079",
         "a new run after a left click",
         [] {
             return IonSelective([](I& w) {
                 w.Click(mbLeft, 0.5);
                 w.w->OnMeasureStart();
             });
         },
         {"(hidden)", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + ": " + c.action);
        const Shown shown = c.run();
        EXPECT_EQ(shown.readout.toStdString(), c.expected.readout.toStdString());
        EXPECT_EQ(shown.status.toStdString(), c.expected.status.toStdString());
    }
}

// V079's concentration reads with the decimals of its export column, the same number (it read
// "4.47E+02" where the export wrote 446.918521).
TEST(MarkerReadouts, TheIonSelectiveConcentrationReadsAsItsExportWritesIt) {
    SeparatorScope dot(u'.');
    Window<TfmV0U9> win(QStringLiteral("V079"),
                        {{"SENSOR0=?", "3"}, {"CAPTION0=?", "E"}, {"UNITS0=?", "мВ"}});
    ASSERT_EQ(win.w->cbCh0->currentIndex(), 3);
    win.Measure({{1.9, 1.6}});
    win.w->Plot0->BottomAxis()->SetMinMax(0, 2);
    win.Click(mbLeft, 0.5);
    QStringList lines;
    win.w->ExportToList(&lines);
    ASSERT_EQ(lines.size(), 3);
    const QString exported = lines[1].section(u'\t', 1);
    EXPECT_EQ(exported, QStringLiteral("446.92"));  // 10^-1.9 mol/l of 35.5 g/mol, in mg/l
    const QString readout = win.Readout().section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_TRUE(readout.endsWith(QStringLiteral(" = ") + exported)) << readout.toStdString();
    EXPECT_EQ(lines[2].section(u'\t', 1), QStringLiteral("891.72"));
}

// The table shows each number as the export wrote it: the times with their format's decimal zero.
TEST(MarkerReadouts, TheTableWritesTheNumbersAsTheExportDoes) {
    SeparatorScope comma(u',');
    Window<TfmV0U9> win(QStringLiteral("V079"),
                        {{"SENSOR0=?", "0"}, {"CAPTION0=?", "E"}, {"UNITS0=?", "мВ"}});
    win.Measure({{125.73, 118.5, 355}}, 40000000);
    QStringList lines;
    win.w->ExportToList(&lines);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("20,0\t125,73"));
    TfmTable table(lines);
    TJvMemoryData* data = table.mteData;
    ASSERT_EQ(data->RecordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const QStringList cells = lines[r + 1].split(u'\t');
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(data->Fields(c)->DisplayTextOf(data->StoredValue(r, c)).toStdString(),
                      cells[c].toStdString())
                << r << ' ' << c;
    }
    // A column whose texts no one format writes shows its numbers as they are.
    TfmTable mixed(QStringList{"a\tb", "1,50\t1E5", "2\t3"});
    EXPECT_EQ(mixed.mteData->Fields(0)->DisplayFormat(), QString());
    EXPECT_EQ(mixed.mteData->Fields(1)->DisplayFormat(), QString());
}
