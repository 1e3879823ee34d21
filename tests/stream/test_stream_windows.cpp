// The stream windows in-process, against a relay that answers from a script: what each sends to its
// sensor, how it plots, marks, exports and writes into the processing table.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolButton>
#include <deque>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FrameworkTestSupport.h"
#include "LabMessages.h"
#include "MemoryProcessTable.h"
#include "TfmF727.h"
#include "TfmF729.h"
#include "TfmG947.h"
#include "TfmL747.h"
#include "TfmQ947.h"
#include "TfmS947.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tAutoAdd.h"
#include "tDriveBar.h"
#include "tMarkedPoints.h"
#include "tTypedCommandText.h"

namespace {

using Points = std::vector<std::pair<double, double>>;
using Sent = std::vector<std::pair<QString, int>>;

Points PointsOf(const Tsp_XYDataSeries* line) {
    Points p;
    for (int i = 0; i < line->Count(); ++i) p.emplace_back(line->X(i), line->Y(i));
    return p;
}

// The text with the decimal commas between digits in the locale's separator.
QString Dec(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("(\\d),(\\d)")),
                        QStringLiteral("\\1") + QLocale().decimalPoint() + QStringLiteral("\\2"));
}

// A window of class W for a sensor of the model, with an owner standing in for the main window.
template <class W>
struct Window {
    explicit Window(const QString& model, std::map<QString, QString> replies = {}) {
        relay.Replies = {{QStringLiteral("MIN_FREQ=?"), QStringLiteral("20000")},
                         {QStringLiteral("MAX_FREQ=?"), QStringLiteral("1000000")},
                         {QStringLiteral("MIN_VALUE=?"), QStringLiteral("0")},
                         {QStringLiteral("MAX_VALUE=?"), QStringLiteral("100")}};
        for (auto& [k, v] : replies) relay.Replies[k] = v;
        owner.SetRow(0, model);
        w = new W(&owner);
        w->ShowRowCaption(0, model);
        w->FNotifyClose = false;
    }
    ~Window() { delete w; }
    void Add(std::vector<double> values, int channel = 0) { w->AddValues(&values, channel, 0); }
    // A measurement of the values, block by block.
    void Measure(const std::vector<std::vector<double>>& blocks) {
        w->OnMeasureStart();
        for (const auto& b : blocks) Add(b);
        w->OnMeasureStop();
    }
    Sent TakeSent() { return std::exchange(relay.Sent, {}); }

    ScriptedAnswerer answers;
    ScriptedRelay relay;
    TestOwner owner;
    W* w = nullptr;
};

class MarkingSite : public tMarkedPoints {
public:
    explicit MarkingSite(int mode) : mode_(mode) { SetInstance(this); }
    ~MarkingSite() override { SetInstance(nullptr); }
    int DataEntryMode() const override { return mode_; }
    bool TakeSavePoint(double* x, uint8_t, int) override {
        *x = abscissa;
        return std::exchange(pressed, false);
    }
    double abscissa = 0;
    bool pressed = false;

private:
    int mode_;
};

}  // namespace

// The temperature window starts the sensor at 12 bit after the framework's set-up, and each pick of
// the resolution list sends its index.
TEST(TemperatureWindow, InitAndResolution) {
    Window<TfmF727> win(QStringLiteral("F727"));
    EXPECT_EQ(win.w->FMinFreq, 35000);
    EXPECT_EQ(win.w->FMaxFreq, 1000000);
    win.w->Init();
    const Sent sent = win.TakeSent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], (std::pair<QString, int>{QStringLiteral("FREQ=35000"), 0}));
    EXPECT_EQ(sent.back(), (std::pair<QString, int>{QStringLiteral("MODE=3"), 0}));
    EXPECT_EQ(win.w->cbMode->currentText(), QStringLiteral("12 Бит"));
    // The sensor's range does not reach this window.
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Max(), 100);
    for (const auto& [item, command] :
         std::vector<std::pair<int, const char*>>{{0, "MODE=0"}, {3, "MODE=3"}, {1, "MODE=1"}}) {
        win.w->cbMode->setCurrentIndex(item);
        emit win.w->cbMode->activated(item);
        EXPECT_EQ(win.TakeSent(), (Sent{{QString::fromLatin1(command), 0}}));
    }
    win.w->cbModeChange(win.w);  // not a list: nothing
    EXPECT_TRUE(win.TakeSent().empty());
}

// Averages of N samples at the middle of their intervals; other channels change nothing; leftovers of
// a run are dropped at the next start; the export always has its caption line.
TEST(TemperatureWindow, AveragesAndExports) {
    Window<TfmF727> win(QStringLiteral("F727"));
    win.w->edAVG->setText(QStringLiteral("5"));
    win.w->OnMeasureStart();
    EXPECT_FALSE(win.w->cbMode->isEnabled());
    win.Add({1, 2, 3, 4, 5, 6, 7});
    win.Add({9, 9, 9}, 1);
    ASSERT_EQ(win.w->Line0->Count(), 1);
    EXPECT_NEAR(win.w->Line0->X(0), 0.0875, 1e-12);
    EXPECT_EQ(win.w->Line0->Y(0), 3);
    EXPECT_EQ(win.w->stbData->currentMessage(), Dec(QStringLiteral("t, °C = 3")));
    win.w->OnMeasureStop();
    EXPECT_TRUE(win.w->cbMode->isEnabled());
    QStringList lines;
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("t, с\tt, °C"), Dec(QStringLiteral("0,0875\t3"))}));
    win.w->OnMeasureStart();
    win.Add({10, 10, 10, 10, 10});
    ASSERT_EQ(win.w->Line0->Count(), 1);
    EXPECT_NEAR(win.w->Line0->X(0), 0.0875, 1e-12);
    win.w->OnMeasureStop();
    // The readout of a left click; other buttons do nothing.
    win.w->Markers.MouseUpAt(mbRight, 0);
    EXPECT_TRUE(win.w->lbData->isHidden());
    win.w->Markers.MouseUpAt(mbLeft, 5);
    EXPECT_EQ(win.w->lbData->text(), Dec(QStringLiteral(" t, с = 0,0875\r\n t, °C = 10")));
    EXPECT_TRUE(win.w->LineMarker0->Visible());
    // The table names the temperature column as the axis does once the sensor has named it; the
    // export keeps its header.
    bool handled = false;
    win.w->OnGetCaption(QStringLiteral("CAPTION=?"), QStringLiteral("Температура"), handled);
    win.w->OnGetUnits(QStringLiteral("UNITS=?"), QStringLiteral("°C"), handled);
    QStringList table;
    ASSERT_TRUE(win.w->TableLines(table));
    EXPECT_EQ(table, (QStringList{QStringLiteral("t, с\tТемпература, °C"), Dec(QStringLiteral("0,0875\t10"))}));
    lines.clear();
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines.first(), QStringLiteral("t, с\tt, °C"));
}

// Zoom steps undone one per double click on every axis; without history nothing changes.
TEST(TemperatureWindow, ZoomHistory) {
    Window<TfmF727> win(QStringLiteral("F727"));
    Tsp_Axis* bottom = win.w->Plot0->BottomAxis();
    win.w->Plot0DblClick();
    EXPECT_EQ(bottom->Max(), 20);
    bool canZoom = true;
    win.w->Plot0->OnAxisZoom(bottom, canZoom);
    bottom->SetMinMax(5, 10);
    win.w->Plot0->OnAxisZoom(bottom, canZoom);
    bottom->SetMinMax(6, 7);
    win.w->Plot0DblClick();
    EXPECT_EQ(bottom->Min(), 5);
    win.w->Plot0DblClick();
    EXPECT_EQ(bottom->Min(), 0);
    EXPECT_EQ(bottom->Max(), 20);
}

// The averaging window takes the sensor's range; a reply that is no number raises and keeps it.
TEST(AveragingWindow, SensorRange) {
    Window<TfmF729> win(QStringLiteral("F729"), {{QStringLiteral("MIN_VALUE=?"), QStringLiteral(" -10,5 ")},
                                                 {QStringLiteral("MAX_VALUE=?"), QStringLiteral("60.25")}});
    win.w->Init();
    EXPECT_EQ(win.w->FMinY, -10.5);
    EXPECT_EQ(win.w->FMaxY, 60.25);
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Min(), -10.5);
    bool handled = false;
    EXPECT_THROW(win.w->OnGetMaxValue(QStringLiteral("MAX_VALUE=?"), QStringLiteral("abc"), handled),
                 EConvertError);
    EXPECT_EQ(win.w->FMaxY, 60.25);
}

// Points by the data-entry mode: by press the newest point follows the value until "Запомнить"; with
// an entered abscissa only pressed points; each completed average shows in the status bar.
TEST(AveragingWindow, DataEntryModes) {
    {
        MarkingSite site(1);
        Window<TfmF729> win(QStringLiteral("F729"));
        win.w->OnMeasureStart();
        site.abscissa = 1;
        win.Add({10, 11});
        site.pressed = true;
        site.abscissa = 2;
        win.Add({12, 13});
        EXPECT_EQ(PointsOf(win.w->Line0), (Points{{1, 11}, {2, 13}}));
    }
    {
        MarkingSite site(3);
        Window<TfmF729> win(QStringLiteral("F729"));
        win.w->OnMeasureStart();
        win.Add({10, 11});
        EXPECT_EQ(win.w->Line0->Count(), 0);
        EXPECT_EQ(win.w->stbData->currentMessage(), Dec(QStringLiteral("t, °C = 11")));
        site.pressed = true;
        site.abscissa = 4;
        win.Add({12, 13});
        EXPECT_EQ(PointsOf(win.w->Line0), (Points{{4, 12}}));
    }
}

// Markers only after a measurement; the add button and the synchronised add write the moving
// marker's sample, the button also tells the main window.
TEST(AveragingWindow, MarkersAndAdding) {
    Window<TfmQ947> win(QStringLiteral("Q947"));
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Caption(), QStringLiteral("m, г"));
    double v = 0;
    EXPECT_FALSE(win.w->GetLastValue(0, &v));
    win.w->FFreq = 1000000;
    win.w->OnMeasureStart();
    win.Add({1, 2, 3, 4, 5});
    win.w->Plot0MouseUp(mbLeft, 0, 0);
    EXPECT_FALSE(win.w->LineMarker0->Visible());
    win.w->AddToProcess();
    EXPECT_TRUE(win.w->FMarkedPoints.empty());
    win.w->OnMeasureStop();
    EXPECT_TRUE(win.w->GetLastValue(7, &v));
    EXPECT_EQ(v, 5);
    LabMessages messages;
    messages.Take();
    win.w->Markers.MouseUpAt(mbLeft, 2.4);
    EXPECT_EQ(win.w->LineMarker0->Tag(), 2);
    win.w->bb0Click();
    win.w->AddToProcess();
    EXPECT_EQ(win.w->FMarkedPoints, (std::vector<int>{2, 2}));
    std::vector<uint32_t> kinds;
    for (const auto& m : messages.Take()) kinds.push_back(m.message);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{WM_LAB_LINE_MARKER_MOVED, WM_LAB_POINT_ADDED}));
    QStringList lines;
    win.w->FMarkedPoints = {3, 1, 3};
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("t, с\tm, г"), Dec(QStringLiteral("1,5\t2")),
                                  Dec(QStringLiteral("3,5\t4")), Dec(QStringLiteral("3,5\t4"))}));
}

// Continuing the curve keeps the points and pages the X axis; new points follow the kept ones.
TEST(AveragingWindow, ContinuesTheCurve) {
    Window<TfmF729> win(QStringLiteral("F729"));
    win.w->FFreq = 1000000;
    win.Measure({{1, 2, 3}});
    win.owner.ContinuesCurve = true;
    for (int i = 0; i < 9; ++i) win.w->Line0->AddXY(20 + 3 * i, i);
    win.w->OnMeasureStart();
    EXPECT_EQ(win.w->Line0->Count(), 12);
    EXPECT_EQ(win.w->Plot0->BottomAxis()->Min(), 40);
    EXPECT_EQ(win.w->Plot0->BottomAxis()->Max(), 60);
    win.Add({7});
    EXPECT_EQ(win.w->Line0->X(12), 12.5);
    win.w->OnMeasureStop();
    win.owner.ContinuesCurve = false;
    win.w->OnMeasureStart();
    EXPECT_EQ(win.w->Line0->Count(), 0);
    EXPECT_EQ(win.w->Plot0->BottomAxis()->Min(), 0);
}

// Automatic adding after every block of channel 0: each new point once, a block that completed no
// average adds no row.
TEST(AveragingWindow, AutoAddEveryBlock) {
    MemoryProcessTable site({QStringLiteral("_T_F729"), QStringLiteral("_F729")}, 1);
    tAutoAdd::Option = [](QWidget*) { return true; };
    Window<TfmF729> win(QStringLiteral("F729"));
    win.w->FExperimentSensor = QStringLiteral("F729");
    win.w->FFreq = 1000000;
    win.w->edAVG->setText(QStringLiteral("2"));
    win.w->OnMeasureStart();
    win.Add({1});  // no point yet: nothing written
    win.Add({3});
    win.Add({5});  // no new average: nothing more
    win.Add({5}, 1);
    tAutoAdd::Option = nullptr;
    TJvMemoryData* table = site.Table();
    ASSERT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->StoredValue(0, 1).toDouble(), 2);
    EXPECT_FALSE(win.w->LineMarker0->Visible());
}

// Blocks stand for 0.1 s: the first point at 0, each further one N samples later.
TEST(SyringeWindow, BlocksCountATenthOfASecond) {
    struct Case {
        const char* name;
        int count;
        std::vector<std::vector<double>> blocks;
        std::vector<double> xs;
    } cases[] = {
        {"N = 1, blocks of 4", 1, {{1, 2, 3, 4}}, {0, 0.025, 0.05, 0.075}},
        {"N = 10, blocks of 5",
         10,
         {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
         {0, 0.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window<TfmL747> win(QStringLiteral("L747"));
        win.w->edAVG->setText(QString::number(c.count));
        win.Measure(c.blocks);
        ASSERT_EQ(win.w->Line0->Count(), int(c.xs.size()));
        for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(win.w->Line0->X(int(i)), c.xs[i], 1e-12);
    }
    Window<TfmL747> win(QStringLiteral("L747"));
    win.Measure({{2, 4}});
    QStringList lines;
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines.front(), QStringLiteral("t, с\tV, мл"));
    EXPECT_EQ(lines.size(), 3);
}

// The zero, the plunger toggles on the 50 ms timer (fired by hand here) and the diameter query; a
// typed control character is refused with a message.
TEST(SyringeWindow, ToolBar) {
    Window<TfmL747> win(QStringLiteral("L747"));
    win.w->Drive->ToolButton1->click();
    EXPECT_EQ(win.TakeSent(), (Sent{{QStringLiteral("ZERO"), 0}}));
    EXPECT_EQ(win.w->Drive->tm->Interval(), 50);
    win.w->Drive->ToolButton2->click();
    EXPECT_TRUE(win.w->Drive->tm->Enabled());
    win.w->Drive->tm->Trigger();
    win.w->Drive->tm->Trigger();
    win.w->Drive->ToolButton3->click();  // raises "v"
    EXPECT_FALSE(win.w->Drive->ToolButton2->isChecked());
    EXPECT_TRUE(win.w->Drive->tm->Enabled());
    win.w->Drive->tm->Trigger();
    win.w->OnMeasureStart();  // the tool bar stays usable while measuring
    win.w->Drive->ToolButton3->click();
    EXPECT_FALSE(win.w->Drive->tm->Enabled());
    win.w->Drive->tmTimer();
    EXPECT_EQ(win.TakeSent(),
              (Sent{{QStringLiteral("DOWN"), 0}, {QStringLiteral("DOWN"), 0}, {QStringLiteral("UP"), 0}}));

    win.answers.AnswerText(QStringLiteral("12,5"));
    win.w->ToolButton4->click();
    win.answers.Cancel();
    win.w->ToolButton4->click();
    win.answers.AnswerText(QStringLiteral("12\r\nZERO"));
    win.w->ToolButton4->click();
    EXPECT_EQ(win.TakeSent(), (Sent{{QStringLiteral("DIAMETER=12,5"), 0}}));
    // A text that is no diameter is refused naming the field, and asked again.
    const auto& calls = win.answers.Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].caption, QStringLiteral("Ввод данных"));
    EXPECT_EQ(calls[0].text, QStringLiteral("Введите диаметр шприца, мм"));
    EXPECT_EQ(calls[0].value, QStringLiteral("10"));
    EXPECT_TRUE(calls[3].text.startsWith(QStringLiteral("Поле \"Диаметр шприца, мм\": значение \"12")))
        << calls[3].text.toStdString();
    EXPECT_TRUE(calls[3].text.endsWith(QStringLiteral("Введите число от 1 до 100.")));
}

// A run locks every action of the window's action lists, the plot's zooming and panning and the
// controls that set how the sensor measures; the stop gives all of them back.
template <class W>
void ExpectRunLock(const QString& model, std::initializer_list<const char*> controls) {
    SCOPED_TRACE(model.toStdString());
    Window<W> win(model);
    auto expectUsable = [&](bool usable) {
        for (TActionList* list : win.w->template findChildren<TActionList*>())
            for (QAction* a : list->Actions())
                EXPECT_EQ(a->isEnabled(), usable) << a->objectName().toStdString();
        EXPECT_EQ(win.w->Plot0->Zoom(), usable ? zpdBoth : zpdNone);
        EXPECT_EQ(win.w->Plot0->Pan(), usable ? zpdBoth : zpdNone);
        for (const char* name : controls) {
            auto* control = win.w->template findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(control->isEnabled(), usable) << name;
        }
    };
    win.w->OnMeasureStart();
    expectUsable(false);
    win.w->OnMeasureStop();
    expectUsable(true);
}

TEST(StreamWindows, RunLocksActionsZoomAndSettings) {
    ExpectRunLock<TfmF727>(QStringLiteral("F727"), {"edAVG", "cbMode"});
    ExpectRunLock<TfmF729>(QStringLiteral("F729"), {"edAVG"});
    ExpectRunLock<TfmG947>(QStringLiteral("G947"), {"edAVG", "cbMeasure", "cbType"});
    ExpectRunLock<TfmS947>(QStringLiteral("S947"), {"edAVG"});
    ExpectRunLock<TfmL747>(QStringLiteral("L747"), {"edAVG"});
}

TEST(TypedCommandText, ControlCharacters) {
    const std::pair<const char*, bool> cases[] = {{"12,5", false}, {"", false},   {"abc def", false},
                                                  {"1\t2", true},  {"1\r", true}, {"\x7f", true}};
    for (const auto& [text, control] : cases)
        EXPECT_EQ(tTypedCommandText::HasControlCharacter(QString::fromLatin1(text)), control) << text;
}

// The unit: asked at Init with a one-byte reply; a one-letter answer selects it, reads the five ranges
// anew in order and sets the caption; other answers keep the list but still read the ranges.
TEST(RotationWindow, UnitAnswers) {
    Window<TfmG947> win(QStringLiteral("G947"), {{QStringLiteral("MEASURE=?"), QStringLiteral("R")}});
    win.w->Init();
    Sent sent = win.TakeSent();
    const Sent tail(sent.end() - 7, sent.end());
    EXPECT_EQ(tail, (Sent{{QStringLiteral("FREQ=20000"), 0},
                          {QStringLiteral("MEASURE=?"), 1},
                          {QStringLiteral("MIN_VALUE=?"), 39},
                          {QStringLiteral("MAX_VALUE=?"), 39},
                          {QStringLiteral("MIN_FREQ=?"), 39},
                          {QStringLiteral("MAX_FREQ=?"), 39},
                          {QStringLiteral("FREQ=?"), 39}}));
    EXPECT_EQ(win.w->cbMeasure->currentText(), QStringLiteral("Радианы в секунду"));
    EXPECT_EQ(win.w->cbMeasure->itemText(0), QStringLiteral("Обороты в секунду"));
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Caption(), QStringLiteral("w, рад/с"));
    bool handled = false;
    win.w->OnSetMeasure(QStringLiteral("MEASURE=N"), QStringLiteral("NN"), handled);
    EXPECT_EQ(win.w->cbMeasure->currentIndex(), 1);
    EXPECT_EQ(win.TakeSent().size(), 5u);
    win.w->OnSetMeasure(QStringLiteral("MEASURE=N"), QStringLiteral("N"), handled);
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Caption(), QStringLiteral("n, 1/с"));
    handled = false;
    win.w->OnSetType(QStringLiteral("TYPE=T"), QStringLiteral("T"), handled);
    EXPECT_EQ(win.w->cbType->currentIndex(), 1);
    EXPECT_FALSE(handled);
}

// The experiment's RadiansPerSecond presets the unit before the framework's part.
TEST(RotationWindow, ExperimentPresetsTheUnit) {
    const std::pair<QStringList, const char*> cases[] = {
        {{QStringLiteral("RadiansPerSecond=1")}, "MEASURE=R"},
        {{}, "MEASURE=N"},
        {{QStringLiteral("RadiansPerSecond=2")}, "MEASURE=N"},
    };
    for (const auto& [params, command] : cases) {
        Window<TfmG947> win(QStringLiteral("G947"));
        tMySensor sensor;
        sensor.Params = params;
        sensor.Freq = 40000;
        win.w->InitExperiment(sensor);
        const Sent sent = win.TakeSent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), (std::pair<QString, int>{QString::fromLatin1(command), 1}));
        EXPECT_EQ(win.w->FFreq, 40000);
    }
}

// Markers after a measurement: the left readout relative to the static marker, the second line
// cleared; the add button posts nothing; the export's caption follows the unit.
TEST(RotationWindow, MarkersAddingExport) {
    Window<TfmG947> win(QStringLiteral("G947"), {{QStringLiteral("MEASURE=?"), QStringLiteral("N")}});
    win.w->Init();
    win.w->FFreq = 1000000;
    win.Measure({{1, 2, 3, 4}});
    win.w->Line1->AddXY(0, 0);
    LabMessages messages;
    messages.Take();
    win.w->Markers.MouseUpAt(mbRight, 1.4);
    EXPECT_EQ(win.w->Line1->Count(), 0);
    win.w->Markers.MouseUpAt(mbLeft, 3.5);
    EXPECT_EQ(win.w->lbData->text(), Dec(QStringLiteral(" dt, с = 2,0\r\n n, 1/с = 4")));
    win.w->bb0Click();
    EXPECT_EQ(win.w->FMarkedPoints, std::vector<int>{3});
    EXPECT_EQ(messages.Take().size(), 2u);  // the two markers, no point-added notice
    QStringList lines;
    win.w->FMarkedPoints.clear();
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines.front(), QStringLiteral("t, с\tn, 1/с"));
    EXPECT_EQ(lines.size(), 5);
    win.w->OnMeasureStart();
    EXPECT_FALSE(win.w->cbMeasure->isEnabled());
    EXPECT_EQ(win.w->StaticMarker0->Tag(), 1);  // kept
}

// After 40 points the moving marker's sample is the newest, so the add button writes point 39.
TEST(HumidityWindow, AddButtonWritesTheNewestPoint) {
    MemoryProcessTable site({QStringLiteral("_T_S947"), QStringLiteral("_S947")}, 1);
    Window<TfmS947> win(QStringLiteral("S947"));
    win.w->FExperimentSensor = QStringLiteral("S947");
    win.w->FFreq = 1000000;
    std::vector<std::vector<double>> blocks;
    for (int i = 0; i < 40; ++i) blocks.push_back({double(i)});
    win.Measure(blocks);
    EXPECT_EQ(site.Table()->RecordCount(), 0);
    EXPECT_EQ(win.w->LineMarker0->Tag(), 39);
    LabMessages messages;
    messages.Take();
    win.w->bb0Click();
    ASSERT_EQ(site.Table()->RecordCount(), 1);
    EXPECT_EQ(site.Table()->StoredValue(0, 1).toDouble(), 39);
    EXPECT_EQ(site.Table()->StoredValue(0, 0).toDouble(), 39.5);
    ASSERT_EQ(messages.Take().size(), 1u);
    win.w->SyncLineMarker(win.w->LineMarker0);  // the framework's empty operation
    QStringList lines;
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines.front(), QStringLiteral("t, с\tRH, %"));
    EXPECT_EQ(lines.size(), 41);
}

// Automatic adding writes each new point after its block; a block without a new average adds no row.
TEST(HumidityWindow, AutoAdd) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        MemoryProcessTable site({QStringLiteral("_T_S947"), QStringLiteral("_S947")}, 1);
        tAutoAdd::Option = [on](QWidget*) { return on; };
        Window<TfmS947> win(QStringLiteral("S947"));
        win.w->FExperimentSensor = QStringLiteral("S947");
        win.w->FFreq = 1000000;
        win.w->edAVG->setText(QStringLiteral("2"));
        win.w->OnMeasureStart();
        win.Add({1});
        win.Add({3, 5});
        win.Add({6});
        win.Add({7}, 1);
        tAutoAdd::Option = nullptr;
        EXPECT_EQ(site.Table()->RecordCount(), on ? 2 : 0);
    }
}
