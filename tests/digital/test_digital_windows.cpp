// The two-state windows on a scripted relay: their commands and replies, their step lines and counts,
// markers, exports, the pulse counter's own stop and its count distribution.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "../framework/FrameworkTestSupport.h"
#include "ActionList.h"
#include "Dialogs.h"
#include "LabMessages.h"
#include "SeparatorScope.h"
#include "TColumnEh.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TestFolder.h"
#include "TfmG547.h"
#include "TfmG577.h"
#include "TfmG577Process.h"
#include "TfmG746.h"
#include "TfmG747.h"
#include "TfmG749.h"
#include "TfmTable.h"
#include "Tsp_LineMarker.h"
#include "Tsp_SpectrLines.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

using Values = std::vector<double>;

// The owner standing in for the main window, which counts the stops asked of it (Stops).
class Owner : public TestOwner {
public:
    Owner() { resize(900, 700); }
};

// A window of class W on row `row` with model code `model`, initialised through the relay.
template <class W>
W* Open(Owner& owner, ScriptedRelay& relay, const char* model, int row = 0) {
    owner.SetRow(row, QString::fromLatin1(model));
    auto* w = new W(&owner);
    w->Tag = row;
    w->ShowRowCaption(row, QLatin1String(model));
    w->FNotifyClose = false;
    w->Init();
    (void)relay;
    return w;
}

Values Repeat(double v, int n) {
    return Values(static_cast<size_t>(n), v);
}

Values Join(std::initializer_list<Values> parts) {
    Values all;
    for (const Values& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

void Feed(TfmMeasureMDI* w, Values values, int channel = 0) {
    w->AddValues(&values, static_cast<unsigned char>(channel), 0);
}

// The sensors answer the base queries; the decimal separator is the comma.
struct WindowFixture : ::testing::Test {
    WindowFixture() {
        relay.Replies["MIN_FREQ=?"] = "100";
        relay.Replies["MAX_FREQ=?"] = "100000";
        relay.Replies["FREQ=?"] = "500";
    }
    SeparatorScope comma{u','};
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    Owner owner;
};

// ---- one-channel window ----

TEST_F(WindowFixture, G747AsksTheViewAndFollowsItsAcknowledgement) {
    relay.Replies["VIEW=?"] = QStringLiteral("P");
    auto* w = Open<TfmG747>(owner, relay, "G747");
    EXPECT_EQ(SentCommands(relay).mid(SentCommands(relay).size() - 1), QStringList({"VIEW=? 1"}));
    EXPECT_EQ(w->sbSignal->text(), "P");
    EXPECT_FALSE(w->sbSignal->isChecked());

    struct Case {
        const char* reply;
        const char* caption;
    };
    // "VIEW=N" acknowledged empty (a directly attached sensor) leaves the caption; through a hub the
    // caption follows.
    const Case cases[] = {{"", "P"}, {"CONNECT: Ok.                           ", "N"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        w->sbSignal->setText("P");
        w->sbSignal->setChecked(true);
        relay.Replies["VIEW=N"] = QString::fromLatin1(c.reply);
        w->sbSignalClick();
        EXPECT_EQ(relay.Sent.back().first, "VIEW=N");
        EXPECT_EQ(relay.Sent.back().second, 0);
        EXPECT_EQ(w->sbSignal->text(), c.caption);
    }
    EXPECT_TRUE(answers.Calls().empty());
}

// The time axis spans the window's own 5 s whether or not a window settings file is there: without
// one, with one that has no section for the window, and with a bad span in its section, whose note
// names the 5 s used. A span the file gives is taken.
TEST_F(WindowFixture, G747KeepsItsOwnTimeSpanWhateverTheSettingsFile) {
    TestFolder folder;
    const struct {
        const char* what;
        const char* ini;  // nullptr: no file
        double span;
        const char* note;  // the box's text, nullptr: none
    } cases[] = {
        {"no file", nullptr, 5, nullptr},
        {"no section for it", "[F727_00000001]\r\nDeltaX=30\r\n", 5, nullptr},
        {"a span of its own", "[G747_]\r\nDeltaX=12\r\n", 12, nullptr},
        {"a bad span", "[G747_]\r\nDeltaX=0\r\n", 5,
         "Файл \"tarvel.ini\", раздел [G747_], ключ DeltaX: значение \"0\" вне допустимых пределов "
         "1..86400, использовано 5. Исправьте значение в файле."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(folder.Path(QStringLiteral("tarvel.ini")));
        if (c.ini) folder.Write(QStringLiteral("tarvel.ini"), c.ini);
        answers.Clear();
        auto* w = Open<TfmG747>(owner, relay, "G747");
        EXPECT_EQ(w->FMaxX - w->FMinX, c.span);
        EXPECT_EQ(w->Plot0->BottomAxis()->Max() - w->Plot0->BottomAxis()->Min(), c.span);
        EXPECT_EQ(answers.Texts(), c.note ? QStringList{QString::fromUtf8(c.note)} : QStringList());
        if (QMdiSubWindow* sub = w->SubWindow())
            delete sub;
        else
            delete w;
    }
}

TEST_F(WindowFixture, G747ParsesThreeSamplesAByteAndReportsTheLostSensor) {
    auto* w = Open<TfmG747>(owner, relay, "G747", 2);
    w->FFreq = 100;
    w->OnMeasureStart();
    QCoreApplication::sendPostedEvents();
    LabMessages messages;
    w->ParseData({0x5C, 0xF6, 0x7C, 0xF7, 0x0C});
    // 1, 0, 1, 1, 1, 1: two points at 0, the edges at dt and 2dt, the run to 5dt.
    const double dt = 100e-6;
    ASSERT_EQ(w->Line0->Count(), 6);
    EXPECT_NEAR(w->Line0->X(5), 5 * dt, 1e-12);
    EXPECT_EQ(w->Line0->Y(5), 1);
    const auto got = messages.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, uint32_t(WM_LAB_SENSOR_LOST));
    EXPECT_EQ(got[0].wParam, 2);
    // At 500 us the same byte is one sample.
    w->FFreq = 500;
    w->OnMeasureStart();
    w->ParseData({0x5C});
    EXPECT_EQ(w->Line0->Count(), 2);
    EXPECT_EQ(w->Line0->Y(0), 1);
}

TEST_F(WindowFixture, G747MarkersAndExport) {
    auto* w = Open<TfmG747>(owner, relay, "G747");
    owner.show();
    w->FFreq = 100000;  // 0.1 s a sample
    w->OnMeasureStart();
    Feed(w, {0, 0, 1, 1, 1, 0, 0, 1});
    w->OnMeasureStop();
    QStringList lines;
    w->ExportToList(&lines);
    const QString y = w->Plot0->LeftAxis()->Caption();
    // The first point, every change at its time with its new state, the last point.
    EXPECT_EQ(lines, QStringList({"t, с\t" + y, "0,0\t0", "0,1\t1", "0,4\t0", "0,6\t1", "0,7\t1"}));

    Tsp_Axis* x = w->Plot0->BottomAxis();
    w->Plot0MouseUp(mbRight, x->PixelFromValue(0.1));
    w->Plot0MouseUp(mbLeft, x->PixelFromValue(0.41));
    EXPECT_TRUE(w->LineMarker0->Visible());
    EXPECT_TRUE(w->StaticMarker0->Visible());
    // Of the two points of an edge, equally near, the first wins.
    EXPECT_EQ(w->StaticMarker0->Tag(), 1);  // (0.1, 0)
    EXPECT_EQ(w->LineMarker0->Tag(), 3);    // (0.4, 1)
    EXPECT_EQ(w->lbX0->text(), " dt, с = 0,3");
    lines.clear();
    w->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({"t, с\t" + y, "0,1\t0", "0,1\t1", "0,4\t1"}));

    // A right click on the left axis area zeroes the static marker and shows the moving one's time.
    QCoreApplication::sendPostedEvents();
    LabMessages messages;
    w->Plot0MouseUp(mbRight, x->PixelFromValue(0) - 5);
    EXPECT_FALSE(w->StaticMarker0->Visible());
    EXPECT_EQ(w->lbX0->text(), "t, с = 0,4");
    // A left click there hides and zeroes both and empties the readout.
    w->Plot0MouseUp(mbLeft, x->PixelFromValue(0) - 5);
    EXPECT_FALSE(w->LineMarker0->Visible());
    EXPECT_EQ(w->LineMarker0->Position(), 0);
    EXPECT_TRUE(w->lbX0->isHidden());
    EXPECT_EQ(messages.Take().size(), 3u);

    // The time between the markers, whichever is set first and whichever stands to the left.
    struct Case {
        TMouseButton first;
        double at;
        TMouseButton second;
        double then;
        const char* readout;
    } cases[] = {
        {mbLeft, 0.1, mbRight, 0.41, " dt, с = 0,3"},
        {mbRight, 0.41, mbLeft, 0.1, " dt, с = 0,3"},
        {mbLeft, 0.41, mbRight, 0.1, " dt, с = 0,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readout);
        w->Plot0MouseUp(mbLeft, x->PixelFromValue(0) - 5);
        w->Plot0MouseUp(c.first, x->PixelFromValue(c.at));
        w->Plot0MouseUp(c.second, x->PixelFromValue(c.then));
        EXPECT_EQ(w->lbX0->text(), QString::fromUtf8(c.readout));
    }
    owner.hide();
}

// ---- dose rate ----

TEST_F(WindowFixture, G547HighsOfWholeMultiplesOf25msCountInFull) {
    auto* w = Open<TfmG547>(owner, relay, "G547");
    w->FFreq = 100;
    w->OnMeasureStart();
    struct Case {
        const char* what;
        int highSamples;
        int count;  // the rise and the fall together
    };
    const Case cases[] = {{"24.9 ms", 249, 1}, {"25 ms", 250, 2}, {"50 ms", 500, 3}, {"60 ms", 600, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->FPulseCount = 0;
        Feed(w, Join({Repeat(0, 37), Repeat(1, c.highSamples), Repeat(0, 11)}));
        EXPECT_EQ(w->FPulseCount, c.count);
    }
}

TEST_F(WindowFixture, G547OnePointPer40Seconds) {
    auto* w = Open<TfmG547>(owner, relay, "G547");
    w->FFreq = 15625;  // 1/64 s: sample times are exact
    w->OnMeasureStart();
    // Twelve short pulses in the first 40 s (2560 samples); nothing is added until a sample lies beyond.
    // The sample at 40 s itself closes nothing.
    Values first = Repeat(0, 2561);
    for (int k = 0; k < 12; ++k) first[100 + 200 * k] = 1;
    Feed(w, first);
    EXPECT_EQ(w->Line1->Count(), 0);
    Feed(w, {0});
    ASSERT_EQ(w->Line1->Count(), 1);
    EXPECT_EQ(w->Line1->X(0), 20);
    EXPECT_EQ(w->Line1->Y(0), 12);
    EXPECT_EQ(w->Plot0->BottomAxis()->Min(), 40);
    EXPECT_EQ(w->Plot0->BottomAxis()->Max(), 80);
    // Stopped after 100 s of stream: the points at 20 and 60; the last 20 s are not added.
    Feed(w, Repeat(0, 6400 - 2562));
    w->OnMeasureStop();
    ASSERT_EQ(w->Line1->Count(), 2);
    EXPECT_EQ(w->Line1->X(1), 60);
    EXPECT_EQ(w->Line1->Y(1), 0);
    QStringList lines;
    w->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({"t, с\tD, мкР/ч", "20,0\t12", "60,0\t0"}));
}

// ---- pulse counter ----

TEST_F(WindowFixture, G577CountsRisingEdgesPerPeriod) {
    auto* w = Open<TfmG577>(owner, relay, "G577");
    w->FFreq = 15625;
    w->OnMeasureStart();
    // Period 10 s (640 samples): 25 pulses in it.
    Values samples = Repeat(0, 641);
    for (int k = 0; k < 25; ++k) samples[5 + 25 * k] = 1;
    Feed(w, samples);
    EXPECT_EQ(w->Line1->Count(), 0);
    EXPECT_EQ(w->Plots->stbData->currentMessage(), "Импульсов за период :25");
    Feed(w, {0});
    ASSERT_EQ(w->Line1->Count(), 1);
    EXPECT_EQ(w->Line1->X(0), 10);
    EXPECT_EQ(w->Line1->Y(0), 25);
    EXPECT_EQ(w->Plot0->BottomAxis()->Min(), 10);
    EXPECT_EQ(w->Plot0->BottomAxis()->Max(), 20);
    EXPECT_EQ(owner.Stops, 0);
    // A high that lasts into the next period counts once, in the period of its rise.
    Feed(w, Join({Repeat(1, 700), Repeat(0, 200)}));
    ASSERT_EQ(w->Line1->Count(), 2);
    EXPECT_EQ(w->Line1->Y(1), 1);
    EXPECT_EQ(w->FPulseCount, 0);
}

TEST_F(WindowFixture, G577StopsItselfInTheBlockOfThePeriodThatEndsTheRun) {
    auto* w = Open<TfmG577>(owner, relay, "G577");
    w->lbePeriod->setText("1");
    w->lbeCount->setText("3");
    w->FFreq = 15625;
    w->OnMeasureStart();
    int blocks = 0;
    while (w->Line1->Count() < 3 && blocks < 100) {
        EXPECT_EQ(owner.Stops, 0);
        Feed(w, Repeat(blocks % 2, 40));
        ++blocks;
    }
    EXPECT_EQ(w->Line1->Count(), 3);
    EXPECT_EQ(owner.Stops, 1);
    // The upper plot shows the last period of the raw line.
    const double last = w->Line0->X(w->Line0->Count() - 1);
    EXPECT_EQ(w->Plot0->BottomAxis()->Max(), last);
    EXPECT_EQ(w->Plot0->BottomAxis()->Min(), last - 1);
    // The run's stop is asked for once.
    Feed(w, Repeat(0, 200));
    EXPECT_EQ(owner.Stops, 1);
}

TEST_F(WindowFixture, G577ExportsGroupSumsAndTheTableWithFooters) {
    auto* w = Open<TfmG577>(owner, relay, "G577");
    w->lbeInterval->setText("2");
    for (int k = 0; k < 5; ++k) w->Line1->AddXY(10 * (k + 1), std::vector<int>{4, 6, 5, 5, 9}[k]);
    QStringList lines;
    w->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({"Номер\tОтсчетов за период", "1\t10", "2\t10"}));

    QString caption;
    QStringList footers;
    QTimer::singleShot(0, [&] {
        auto* table = qobject_cast<TfmTable*>(QApplication::activeModalWidget());
        if (!table) return;
        caption = table->windowTitle();
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < table->DBGridEh1->Columns(c)->FooterCount(); ++f)
                footers << table->DBGridEh1->Columns(c)->Footers(f).Value;
        table->accept();
    });
    EXPECT_TRUE(w->alTools->Trigger(w->acToolsTable));
    EXPECT_EQ(caption, "G577 - Таблица");
    EXPECT_EQ(footers, QStringList({"Среднее", "СКО", "10,0", "0,000"}));
}

TEST_F(WindowFixture, G577CountsChartSpansSixPeriodsUpToTheLargestPeriod) {
    auto* w = Open<TfmG577>(owner, relay, "G577");
    for (const QString period : {"1", "3600"}) {
        answers.AnswerText(period);
        w->sbEditPeriodClick();
        const double p = period.toDouble();
        EXPECT_EQ(w->Plot0->BottomAxis()->Max(), p);
        EXPECT_EQ(w->Plot1->BottomAxis()->Max(), 6 * p) << period.toStdString();
        EXPECT_EQ(w->FMaxX, 6 * p);
    }
    // A period past an hour is told and asked again.
    answers.AnswerText("3601");
    answers.Answer(IDOK);
    answers.AnswerText("7");
    w->sbEditPeriodClick();
    EXPECT_EQ(w->lbePeriod->text(), "7");
}

TEST_F(WindowFixture, G577PeriodDialogAcceptsWholeNumbersOfAtLeastOne) {
    auto* w = Open<TfmG577>(owner, relay, "G577");
    answers.AnswerText("0");
    answers.Answer(IDOK);
    answers.AnswerText("2.5");
    answers.Answer(IDOK);
    answers.AnswerText("5");
    w->sbEditPeriodClick();
    EXPECT_EQ(answers.Calls().size(), 5u);
    EXPECT_EQ(answers.Calls()[0].text, "Введите период измерений, с:");
    EXPECT_EQ(answers.Calls()[0].caption, "Ввод данных");
    EXPECT_EQ(w->lbePeriod->text(), "5");
    EXPECT_EQ(w->Plot1->BottomAxis()->Max(), 30);
    EXPECT_EQ(w->FMaxX, 30);
    // Cancel keeps the setting.
    answers.Cancel();
    w->sbCountClick();
    EXPECT_EQ(w->lbeCount->text(), "400");
}

TEST_F(WindowFixture, G577ProcessFillsTheHistogramsByTurns) {
    auto* w = Open<TfmG577>(owner, relay, "G577");
    TfmG577Process* p = w->FProcessWindow;
    for (int k = 0; k < 4; ++k) w->Line1->AddXY(k + 1, std::vector<int>{3, 5, 5, 7}[k]);
    auto run = [&] {
        QTimer::singleShot(0, p, [p] { p->reject(); });
        EXPECT_TRUE(w->alTools->Trigger(w->acToolsProcess));
    };
    run();
    ASSERT_EQ(p->jvmdTable->RecordCount(), 3);
    QStringList rows;
    for (int r = 0; r < 3; ++r)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(p->jvmdTable->StoredValue(r, 0).toInt())
                    .arg(p->jvmdTable->StoredValue(r, 1).toInt())
                    .arg(p->jvmdTable->StoredValue(r, 2).toDouble());
    EXPECT_EQ(rows, QStringList({"3 1 25", "5 2 50", "7 1 25"}));
    ASSERT_EQ(p->hist0->Count(), 3);
    EXPECT_EQ(p->hist0->X(0), 3.5);
    EXPECT_EQ(p->hist0->X(2), 7.5);
    EXPECT_EQ(p->lm0->Position(), 5.5);
    EXPECT_EQ(p->hist0->Legend(), "Среднее = 5,0");
    // The last bar (7 to 8) shows: the axis ends at 8 with a tick per unit.
    EXPECT_EQ(p->Plot0->BottomAxis()->Max(), 8);
    EXPECT_EQ(p->Plot0->BottomAxis()->TicksCount(), 9);
    EXPECT_EQ(p->FCurrentHistogram, p->hist1);

    // The second run fills hist1 at its own multiplier and keeps hist0.
    w->lbeInterval->setText("4");
    w->Line1->Clear();
    for (int k = 0; k < 8; ++k) w->Line1->AddXY(k + 1, 3);
    run();
    EXPECT_EQ(p->hist0->Count(), 3);
    ASSERT_EQ(p->hist1->Count(), 1);
    EXPECT_EQ(p->hist1->X(0), 12.5);
    EXPECT_EQ(p->Plot0->TopAxis()->Max(), 4 * p->Plot0->BottomAxis()->Max());
    EXPECT_EQ(p->FCurrentHistogram, p->hist0);
    // A stop clears both histograms; the table keeps the last run.
    w->OnMeasureStop();
    EXPECT_EQ(p->hist0->Count() + p->hist1->Count(), 0);
    EXPECT_EQ(p->jvmdTable->RecordCount(), 1);
}

TEST(G577Process, AxisUnitsShowTheLastBarAndAnAllZeroRun) {
    EXPECT_EQ(TfmG577Process::AxisUnits(0), 1);
    EXPECT_EQ(TfmG577Process::AxisUnits(0.5), 1);
    EXPECT_EQ(TfmG577Process::AxisUnits(7.5), 8);
    EXPECT_EQ(TfmG577Process::AxisUnits(3.125), 4);
    EXPECT_EQ(TfmG577Process::AxisUnits(-0.5), 1);
    // The top of int and one unit past it.
    EXPECT_EQ(TfmG577Process::AxisUnits(2147483647.0), 2147483647LL);
    EXPECT_EQ(TfmG577Process::AxisUnits(2147483647.5), 2147483648LL);
}

TEST(G577Process, AxisTicksOnePerUnitWhileReadable) {
    struct Case {
        double max;
        int ticks;
    } cases[] = {{1, 2}, {8, 9}, {20, 20}, {29, 20}, {100, 15}, {10000000, 6}, {6 * 2147483648.0, 5}};
    for (const Case& c : cases) EXPECT_EQ(TfmG577Process::AxisTicks(c.max), c.ticks) << c.max;
}

TEST(G577Process, AxisLabelsStayFewAtAnyCount) {
    struct Case {
        int count;
        QList<double> ticks;
    } cases[] = {
        {3, {0, 1, 2, 3, 4}},
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {9999999, {0, 2e6, 4e6, 6e6, 8e6, 1e7}},
        {2147483647, {0, 5e8, 1e9, 1.5e9, 2e9}},
    };
    for (const Case& c : cases) {
        TfmG577Process p(nullptr);
        p.LoadCounts(
            {"N\tCount", QStringLiteral("1\t%1").arg(c.count), QStringLiteral("2\t%1").arg(c.count)});
        EXPECT_EQ(p.Plot0->BottomAxis()->Max(), c.count + 1.0);
        const Tsp_Axis::TTicks ticks = p.Plot0->BottomAxis()->Ticks();
        EXPECT_EQ(ticks.Values, c.ticks) << c.count;
        // small counts keep their whole-number labels, one per unit
        if (c.count < 100) {
            for (double v : ticks.Values) EXPECT_EQ(ticks.Label(v), QString::number(v));
        }
    }
}

// ---- four channels ----

TEST_F(WindowFixture, G746InitShowsTheSensorsOfTheMaskAndTheSettings) {
    relay.Replies["SENSORS=?"] = QString(QChar(5));
    relay.Replies["POWER=?"] = "1";
    relay.Replies["COOPERATIVE=?"] = "B";
    relay.Replies["SENSOR_TYPE=?"] = "1";
    auto* w = Open<TfmG746>(owner, relay, "G746");
    const QStringList sent = SentCommands(relay);
    const QStringList own = {"SENSORS=? 1", "POWER=? 1", "COOPERATIVE=? 1"};
    EXPECT_EQ(sent.mid(sent.indexOf("SENSORS=? 1"), 3), own);
    EXPECT_TRUE(sent.contains("VIEW=? 1"));
    EXPECT_TRUE(sent.contains("SENSOR_TYPE=? 1"));
    std::vector<bool> shown;
    for (int n = 0; n < 4; ++n) shown.push_back(w->tb[n]->isChecked() && w->Line[n]->Active());
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(w->acPower->isChecked());
    EXPECT_EQ(w->cbSensorType->currentIndex(), 1);
    // "VIEW=?" answered with nothing shows "?".
    EXPECT_EQ(w->sbSignal->text(), "?");

    for (const char* key : {"POWER=?", "COOPERATIVE=?", "SENSOR_TYPE=?"}) relay.Replies.erase(key);
    auto* two = Open<TfmG749>(owner, relay, "G749", 1);
    shown.clear();
    for (int n = 0; n < 4; ++n) shown.push_back(!two->Plot[n]->isHidden());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join(" | ").toStdString();
}

TEST_F(WindowFixture, G746MagnetCommandsRefusedShowTheBox) {
    auto* w = Open<TfmG746>(owner, relay, "G746");
    struct Case {
        const char* reply;
        bool box;
    };
    const Case cases[] = {
        {"", false}, {"CONNECT: Ok.                           ", false}, {"ERROR: No magnet", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        answers.Clear();
        relay.Replies["POWER=1"] = QString::fromLatin1(c.reply);
        relay.Replies["POWER=0"] = QString::fromLatin1(c.reply);
        w->acPower->trigger();
        EXPECT_TRUE(relay.Sent.back().first.startsWith("POWER="));
        ASSERT_EQ(answers.Calls().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(answers.Calls()[0].text, "Изменение состояния магнита окончилось неудачей.");
            EXPECT_EQ(answers.Calls()[0].caption, "Внимание");
        }
    }
}

TEST_F(WindowFixture, G746StartSendsTheMagnetChoiceAndStopReadsThePowerBack) {
    auto* w = Open<TfmG746>(owner, relay, "G746");
    const char* want[] = {"AUTO_POWER=0", "AUTO_POWER=1", "AUTO_POWER=I", "AUTO_POWER=N"};
    for (int i = 0; i < 4; ++i) {
        w->cbAutoPower->setCurrentIndex(i);
        w->OnMeasureStart();
        EXPECT_EQ(relay.Sent.back(), std::make_pair(QString::fromLatin1(want[i]), 0));
        EXPECT_FALSE(w->cbAutoPower->isEnabled());
        EXPECT_FALSE(w->acToolsExport->isEnabled());
        w->OnMeasureStop();
        EXPECT_EQ(relay.Sent.back(), std::make_pair(QStringLiteral("POWER=?"), 1));
        EXPECT_TRUE(w->acToolsExport->isEnabled());
    }
}

// A run stops the zooming and panning of the time plots; the stop gives it back in their own
// directions (along time for the state plots, both ways for the counts plot).
TEST_F(WindowFixture, RunLocksZoomAndGivesBackItsDirections) {
    auto* g746 = Open<TfmG746>(owner, relay, "G746");
    auto* g747 = Open<TfmG747>(owner, relay, "G747", 1);
    auto* g547 = Open<TfmG547>(owner, relay, "G547", 2);
    const struct {
        TfmMeasureMDI* window;
        Tsp_XYPlot* plot;
        TZoomPanDirection free;
    } cases[] = {{g746, g746->Plot[0], zpdHorizontal},
                 {g747, g747->Plot0, zpdHorizontal},
                 {g547, g547->Plot1, zpdBoth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window->objectName().toStdString());
        c.window->OnMeasureStart();
        EXPECT_EQ(c.plot->Zoom(), zpdNone);
        EXPECT_EQ(c.plot->Pan(), zpdNone);
        EXPECT_FALSE(c.window->acToolsExport->isEnabled());
        c.window->OnMeasureStop();
        EXPECT_EQ(c.plot->Zoom(), c.free);
        EXPECT_EQ(c.plot->Pan(), c.free);
        EXPECT_TRUE(c.window->acToolsExport->isEnabled());
    }
}

TEST_F(WindowFixture, G746CooperativeModeFromTheSensorAndFromTheScenario) {
    relay.Replies["COOPERATIVE=?"] = "A";
    auto* w = Open<TfmG746>(owner, relay, "G746");
    EXPECT_TRUE(w->tbCooperative->isChecked());
    EXPECT_TRUE(w->tbCharts->isHidden());
    std::vector<bool> shown;
    for (int n = 0; n < 4; ++n) shown.push_back(w->tb[n]->isChecked());
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false}));
    QStringList sent = SentCommands(relay);
    EXPECT_EQ(sent.mid(sent.indexOf("COOPERATIVE=? 1") + 1, 2),
              QStringList({"MIN_FREQ=? 39", "MAX_FREQ=? 39"}));

    // In the cooperative mode bit 4 goes to channel 0 alone, whatever bits 5 and 7 say.
    w->OnMeasureStart();
    w->ParseData({0x3C, 0xAC, 0x9C});
    EXPECT_EQ(w->Line[0]->Count(), 4);
    EXPECT_EQ(w->Line[1]->Count() + w->Line[2]->Count() + w->Line[3]->Count(), 0);
    w->OnMeasureStop();
    QStringList lines;
    w->ExportToList(&lines);
    EXPECT_EQ(lines.value(0), "t, с\tСостояние");
    EXPECT_EQ(lines.size(), 5);

    // A scenario without "Cooperative" puts the separate mode back: "COOPERATIVE=B" and the sensors.
    relay.Sent.clear();
    relay.Replies["SENSORS=?"] = QString(QChar(15));
    tMySensor sensor;
    sensor.Name = "G746";
    sensor.Freq = 500;
    sensor.MaxX = 20;
    w->InitExperiment(sensor);
    sent = SentCommands(relay);
    EXPECT_EQ(sent.mid(0, 4),
              QStringList({"COOPERATIVE=B 0", "MIN_FREQ=? 39", "MAX_FREQ=? 39", "SENSORS=? 1"}));
    EXPECT_FALSE(w->tbCooperative->isChecked());
    EXPECT_FALSE(w->tbCharts->isHidden());
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(w->tb[n]->isChecked()) << n;
    // "Cooperative=1" switches it on again.
    relay.Sent.clear();
    sensor.Params = QStringList({"Cooperative=1"});
    w->InitExperiment(sensor);
    EXPECT_EQ(SentCommands(relay).value(0), "COOPERATIVE=A 0");
    EXPECT_TRUE(w->tbCharts->isHidden());
}

TEST_F(WindowFixture, G746ParsesPairsByBit7AndExportsEveryEdge) {
    auto* w = Open<TfmG746>(owner, relay, "G746");
    w->FFreq = 100000;
    w->OnMeasureStart();
    // Bits 4 and 5 without bit 7, then bit 7 with bit 4.
    w->ParseData({0x3C, 0x9C});
    EXPECT_EQ(w->Line[0]->Y(0), 1);
    EXPECT_EQ(w->Line[1]->Y(0), 1);
    EXPECT_EQ(w->Line[2]->Y(0), 1);
    EXPECT_EQ(w->Line[3]->Y(0), 0);
    // Channels 0 and 1 fall at the same instant; channel 2 keeps its state, 3 rises later.
    w->ParseData({0x3C, 0x9C, 0x3C, 0x9C, 0x0C, 0x9C, 0x0C, 0xBC, 0x0C, 0xBC});
    w->OnMeasureStop();
    QStringList lines;
    w->ExportToList(&lines);
    // Each edge time twice where two channels change at once; every channel's state from its first
    // point at or after that time.
    EXPECT_EQ(lines,
              QStringList({"t, с\tДатчик №1\tДатчик №2\tДатчик №3\tДатчик №4", "0,0\t1\t1\t1\t0",
                           "0,2\t1\t1\t1\t0", "0,2\t1\t1\t1\t0", "0,3\t0\t0\t1\t0", "0,5\t0\t0\t1\t1"}));
}

}  // namespace
