// The oscilloscope windows' rules on a scripted relay: the voltage sensor's start-up queries, replies
// and parameter steps, its sweeps; the two-channel oscilloscope's codes on screen and in the export,
// its normalised screen; the level view's answers and averaged points; the screens' fixed divisions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "FrameworkTestSupport.h"
#include "TfmL149.h"
#include "TfmL149_Params.h"
#include "TfmL199.h"
#include "TfmV949.h"
#include "TfmY747.h"
#include "TfmY747_Params.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// Each test builds one Bench: a window of type W on a scripted relay, driven through its public
// methods and then checked by its widgets and the requests sent. The members are ready before the
// constructor body runs, so the answers and the relay are already in place for whatever the window
// does while it is built.
template <class W>
struct Bench {
    explicit Bench(const QString& model) {
        // The model name goes into row 0 before the window is created on this owner, so it is
        // there for the window's constructor.
        owner.SetRow(0, model);
        window = new W(&owner);
        window->Tag = 0;
    }
    // The destructor body runs before any member is destroyed, so the flag is cleared while owner
    // and relay still exist.
    ~Bench() { window->FNotifyClose = false; }
    // The values are taken by copy, so the address passed on stays valid until AddValues returns
    // and the caller's vector is left alone.
    void Add(unsigned char channel, std::vector<double> values) { window->AddValues(&values, channel, 0); }
    // Gives only the request texts, without the reply lengths. Take Sent.size() before the step
    // under test as the start index; 0 also includes what was sent while the window was built.
    QStringList SentSince(size_t from) const {
        QStringList out;
        for (size_t i = from; i < relay.Sent.size(); ++i) out << relay.Sent[i].first;
        return out;
    }
    ScriptedAnswerer answers;  // error boxes are answered, never shown
    TestOwner owner;
    ScriptedRelay relay;
    W* window = nullptr;
};

QString Padded(const QString& text) {
    // Pads with spaces to 39 characters, the reply length most queries ask for: "3,0" gets 36
    // spaces. Longer text is not cut.
    return text.leftJustified(39, u' ');
}

TEST(Y747, InitAsksInOrderWithReplyLengths) {
    Bench<TfmY747> b(QStringLiteral("Y747"));
    b.relay.Replies = {{"ADC_REF", Padded("3,0")},
                       {"MIN_VALUE=?", Padded("-10")},
                       {"MAX_VALUE=?", Padded("10")},
                       {"FREQ=?", Padded("20")},
                       {"MINMAX 0", "-10,10"},
                       {"MINMAX 3", "None."},
                       {"MINMAX 5", "12"},
                       {"SCOPE=?", "0"},
                       {"MODE=?", "W"},
                       {"SAMPLE=?", Padded("100")}};
    const size_t from = b.relay.Sent.size();
    b.window->Init();
    // Only the last 16 requests are compared, with their order and reply lengths. Those Init sends
    // before them are not pinned down here; the size check below only proves that there are some.
    std::vector<std::pair<QString, int>> tail(b.relay.Sent.end() - 16, b.relay.Sent.end());
    const std::vector<std::pair<QString, int>> expected = {
        {"ADC_REF", 39},  {"ADC_DROP", 39},    {"SAMPLE=100", 0},  {"MINMAX 0", 39},
        {"MINMAX 1", 39}, {"MINMAX 2", 39},    {"MINMAX 3", 39},   {"MINMAX 4", 39},
        {"MINMAX 5", 39}, {"MINMAX 6", 39},    {"MINMAX 7", 39},   {"SCOPE=?", 1},
        {"MODE=?", 1},    {"THRESHOLD=?", 39}, {"DIRECTION=?", 1}, {"SAMPLE=?", 39}};
    EXPECT_EQ(tail, expected);
    EXPECT_GT(b.relay.Sent.size() - from, 16u);
    // The scripted "3,0" has a decimal comma and must still be read as 3.0.
    EXPECT_DOUBLE_EQ(b.window->FAdcRef, 3.0);
    // Of the eight MINMAX queries only number 0 has a scripted pair of limits. "None.", the single
    // number "12" and the unscripted ones must not add an item.
    ASSERT_EQ(b.window->cbScope->count(), 1);
    EXPECT_EQ(b.window->cbScope->itemText(0), QStringLiteral("0: [-10,10]"));
    EXPECT_EQ(b.window->FParams->cbMode->currentIndex(), 1);
}

TEST(Y747, ScopeAndFrequencyAnswers) {
    Bench<TfmY747> b(QStringLiteral("Y747"));
    b.window->cbScope->addItems({"0: [-10,10]", "4: [-2,2]", "2: [-3,3]"});
    bool handled = false;
    b.window->OnGetScope("SCOPE=?", "4", handled);
    // The answer is matched with the number before the colon, not with the position: "4" selects
    // the second item.
    EXPECT_EQ(b.window->cbScope->currentIndex(), 1);
    // Volts per division are a tenth of the range: [-2,2] spans 4, which gives 0.4.
    EXPECT_EQ(b.window->FParams->cbVoltPerDiv->currentText(), QStringLiteral("0.4"));
    b.window->OnGetScope("SCOPE=?", "2", handled);
    EXPECT_EQ(b.window->cbScope->currentIndex(), 2);
    // [-3,3] would need 0.6 per division, yet the box is expected to keep 0.4 although the range
    // itself has changed.
    EXPECT_EQ(b.window->FParams->cbVoltPerDiv->currentText(), QStringLiteral("0.4"));

    b.window->OnGetFreq("FREQ=?", Padded("1000"), handled);
    EXPECT_EQ(b.window->FParams->cbFreq->currentText(), QStringLiteral("10"));
    // The screen's width is a tenth of the answer: 1000 gives 100, that is ten divisions of 10.
    EXPECT_DOUBLE_EQ(b.window->GetXAxis(b.window->Line0)->Max(), 100.0);
    b.window->OnGetFreq("FREQ=?", Padded("300"), handled);
    EXPECT_EQ(b.window->FParams->cbFreq->currentText(), QStringLiteral("10"));
    // 300 gives a width of 30, so 3 per division. The box keeps its "10" while the screen takes
    // the new width, so the width must not be derived from the box.
    EXPECT_DOUBLE_EQ(b.window->FMaxX, 30.0);
    // A sweep length no item names keeps the last one.
    b.window->OnGetSample("SAMPLE=?", Padded("77"), handled);
    // A sweep has one value more than its length, because 100 steps have 101 end points.
    EXPECT_EQ(b.window->SweepValues(), 101);
}

// The mode is what the sensor answers to MODE=?, while freqIndex and level are what the test picks
// in the dialog. The lists name requests that must or must not follow.
struct ParamsCase {
    const char* mode;
    int freqIndex;
    const char* level;
    QStringList present, absent;
};

TEST(Y747, ParameterStepsOnOk) {
    const ParamsCase cases[] = {
        {"A",
         0,
         "1,5",
         {"FREQ=20", "THRESHOLD=1,5", "SCOPE=0", "DIRECTION=U", "SAMPLE=100", "HISTORY="},
         {"MODE=N", "MODE=W", "MODE=O"}},
        {"W", 7, "abc", {"FREQ=5000", "MODE=W", "MINMAX 7"}, {"THRESHOLD=abc"}},
    };
    // A new window for each case keeps the requests and dialog choices of one case out of the
    // next.
    for (const ParamsCase& c : cases) {
        Bench<TfmY747> b(QStringLiteral("Y747"));
        b.relay.Replies = {{"MIN_VALUE=?", Padded("-10")}, {"MAX_VALUE=?", Padded("10")},
                           {"SAMPLE=?", Padded("100")},    {"MODE=?", c.mode},
                           {"FREQ=?", Padded("20")},       {"SCOPE=?", "0"}};
        // The dialog is filled from the sensor first; the test then picks its choices.
        QTimer::singleShot(0, [&b, &c] {
            b.window->FParams->cbFreq->setCurrentIndex(c.freqIndex);
            b.window->FParams->edLevel->setText(QString::fromLatin1(c.level));
            b.window->FParams->accept();
        });
        const size_t from = b.relay.Sent.size();
        // Trigger stays inside the dialog until it is closed, which is why the timer had to be
        // queued beforehand: it fires in the dialog's own event loop and accepts it. Without it
        // the test would wait forever.
        EXPECT_TRUE(b.window->alTools->Trigger(b.window->acSetParams));
        const QStringList sent = b.SentSince(from);
        // The list is searched for whole strings, so "HISTORY=" matches only a request with
        // nothing after the equals sign. A level that is not a number, such as "abc", must leave
        // THRESHOLD unsent while the other steps still go out.
        for (const QString& s : c.present) EXPECT_TRUE(sent.contains(s)) << c.mode << " " << s.toStdString();
        for (const QString& s : c.absent) EXPECT_FALSE(sent.contains(s)) << c.mode << " " << s.toStdString();
    }
}

TEST(Y747, SweepsOfOneHundredAndOneValues) {
    Bench<TfmY747> b(QStringLiteral("Y747"));
    // Values of channel 1 must not count towards a sweep, even when there are enough for two.
    b.Add(1, std::vector<double>(300, 1.0));
    EXPECT_EQ(b.window->Line0->Count(), 0);
    b.Add(0, std::vector<double>(100, 1.0));
    EXPECT_EQ(b.window->Line0->Count(), 0);
    // The 101st value completes the sweep, which is drawn and leaves the buffer empty.
    b.Add(0, {2.0});
    EXPECT_EQ(b.window->Line0->Count(), 101);
    EXPECT_TRUE(b.window->FSamples.empty());
    b.Add(0, std::vector<double>(250, 3.0));
    // One call draws one sweep at most: 250 - 101 leaves 149 values waiting, although that is
    // enough for another sweep.
    EXPECT_EQ(b.window->FSamples.size(), 149u);
    EXPECT_EQ(b.window->LineMarker0->Tag(), 100);
    QStringList lines;
    b.window->ExportToList(&lines);
    EXPECT_EQ(lines.front(), QStringLiteral("t, мс\tU, В"));
    // One heading and 101 points.
    EXPECT_EQ(lines.size(), 102);
}

TEST(L149, CodesOnScreenAndInExport) {
    Bench<TfmL149> b(QStringLiteral("L149"));
    TfmL149_Params& p = *b.window->FParams;
    p.cbFreq->setCurrentIndex(3);           // 1 ms, both channels: 201 per packet
    p.cbZeroPosition1->setCurrentIndex(8);  // "-3"
    b.window->ApplyScopeSettings();
    ASSERT_EQ(b.window->FPacketSize, 201u);
    b.Add(0, std::vector<double>(201, 4095));
    EXPECT_EQ(b.window->Line0->Count(), 0);  // both buffers must be full
    b.Add(1, std::vector<double>(201, 4095));
    ASSERT_EQ(b.window->Line1->Count(), 201);
    EXPECT_NEAR(b.window->Line0->Y(0), 0.5, 1e-12);
    // Code 4095 is normalised to 4095 / 4095 - 0.5 = 0.5. The zero position "-3" then shifts the
    // second channel by three tenths of the screen, to 0.2.
    EXPECT_NEAR(b.window->Line1->Y(0), 0.2, 1e-12);
    QStringList lines;
    b.window->ExportToList(&lines);
    EXPECT_EQ(lines.front(), QStringLiteral("t, мс\tКанал1\tКанал2"));
    const QString half = FormatFloat(QStringLiteral("0.###"), 0.5);
    // The zero position moves only the picture: both channels are exported as 0.5, not as 0.5 and
    // 0.2.
    EXPECT_EQ(lines.at(1), FormatFloat(QStringLiteral("0.0###"), 0) + u'\t' + half + u'\t' + half);

    // Range answers never move the screen.
    bool handled = false;
    for (const char* rq : {"MIN_VALUE0=?", "MAX_VALUE0=?", "MIN_VALUE1=?", "MAX_VALUE1=?"}) {
        b.window->OnReply(QString::fromLatin1(rq), Padded("-7"), false);
        (void)handled;
    }
    // The limits asked for here must be ignored, since the lines are drawn in normalised units and
    // fit only a screen from -0.5 to 0.5.
    b.window->SetYLimits(-3, 9);
    EXPECT_DOUBLE_EQ(b.window->GetYAxis(b.window->Line0)->Min(), -0.5);
    EXPECT_DOUBLE_EQ(b.window->GetYAxis(b.window->Line0)->Max(), 0.5);
}

TEST(L149, SingleModeKeepsTheFirstSweepAndStopMarksTheTrigger) {
    Bench<TfmL149> b(QStringLiteral("L149"));
    TfmL149_Params& p = *b.window->FParams;
    p.cbMode->setCurrentIndex(2);
    p.cbFreq->setCurrentIndex(2);  // 0.5 ms
    // With the second channel off, a full buffer of channel 0 is enough to draw, unlike in the
    // test above.
    p.chChannel1->setChecked(false);
    p.cbStartupPos->setCurrentIndex(3);
    b.window->ApplyScopeSettings();
    b.window->OnMeasureStart();
    // FPacketSize depends on the settings, so it is read after ApplyScopeSettings. Each call
    // brings exactly one sweep.
    b.Add(0, std::vector<double>(b.window->FPacketSize, 100));
    b.Add(0, std::vector<double>(b.window->FPacketSize, 200));
    ASSERT_GT(b.window->Line0->Count(), 0);
    // The line still shows the first sweep: 100 / 4095 - 0.5 is about -0.476, where the second
    // would give about -0.451.
    EXPECT_NEAR(b.window->Line0->Y(0), 100 / 4095.0 - 0.5, 1e-12);
    b.window->OnMeasureStop();
    EXPECT_TRUE(b.window->StaticMarker0->Visible());
    EXPECT_DOUBLE_EQ(b.window->StaticMarker0->Position(), b.window->FHistorySize * b.window->FFreq * 0.001);
}

TEST(L149, CancelRestoresTheSettings) {
    Bench<TfmL149> b(QStringLiteral("L149"));
    TfmL149_Params& p = *b.window->FParams;
    // The changes are made while the dialog is open and then rejected, so the values checked
    // afterwards can only come from restoring the earlier settings.
    QTimer::singleShot(0, [&p] {
        p.cbMode->setCurrentIndex(1);
        p.cbStartupLevel->setEditText(QStringLiteral("100"));
        p.reject();
    });
    EXPECT_TRUE(b.window->alTools->Trigger(b.window->acToolsDumbProperties));
    EXPECT_EQ(p.cbMode->currentIndex(), 0);
    EXPECT_EQ(p.cbStartupLevel->currentText(), QStringLiteral("0"));
}

TEST(L199, LevelAnswers) {
    struct Case {
        QString reply;
        bool down, warned;
    };
    // The toggle goes down for the character with code 1 as well as for the digit "1". An unknown
    // single character raises a warning and stays unhandled, whereas a reply of two characters
    // counts as handled, with no warning and the toggle up.
    const Case cases[] = {{QString(QChar(1)), true, false},
                          {"1", true, false},
                          {"0", false, false},
                          {"x", false, true},
                          {"ab", false, false}};
    for (const Case& c : cases) {
        Bench<TfmL199> b(QStringLiteral("L199"));
        bool handled = false;
        b.window->OnSetLevel("LEVEL=1", c.reply, handled);
        EXPECT_EQ(b.window->Screen.sbLevel->isChecked(), c.down) << c.reply.toStdString();
        EXPECT_EQ(!b.answers.Calls().empty(), c.warned) << c.reply.toStdString();
        if (c.warned) {
            EXPECT_EQ(b.answers.Calls().front().text, QStringLiteral("Неизвестный ответ на LEVEL."));
            EXPECT_EQ(b.answers.Calls().front().caption, QStringLiteral("Внимание"));
        }
        EXPECT_EQ(handled, !c.warned);
    }
}

TEST(L199, LevelViewAveragesEachChannel) {
    Bench<TfmL199> b(QStringLiteral("L199"));
    b.relay.Replies = {{"FREQ=?", Padded("1000")}};
    b.window->Screen.sbLevel->setChecked(true);
    // setChecked does not emit Qt's clicked signal, so the click handler is called by hand after
    // the toggle is set.
    b.window->sbLevelClick();
    EXPECT_EQ(b.window->Plot0->BottomAxis()->Caption(), QStringLiteral("t, с"));
    EXPECT_TRUE(b.SentSince(0).contains(QStringLiteral("LEVEL=1")));
    b.window->edAVG->setText(QStringLiteral("10"));
    b.window->OnMeasureStart();
    std::vector<double> ten(10, 50.0), fifteen(15, 70.0);
    b.Add(0, ten);
    b.Add(1, fifteen);  // channel 1 completes its own average only
    b.Add(0, ten);
    ASSERT_EQ(b.window->Line0->Count(), 2);
    // A point stands in the middle of its average: ten values at FREQ 1000 cover 0.01 s, so the
    // points fall at 0.005 and 0.015. The channel 1 values arriving in between must not push
    // channel 0's time forward.
    EXPECT_DOUBLE_EQ(b.window->Line0->X(0), 0.005);
    EXPECT_DOUBLE_EQ(b.window->Line0->X(1), 0.015);
    EXPECT_DOUBLE_EQ(b.window->Line0->Y(1), 50.0);
    // Fifteen values make one average of ten; the other five do not make a point yet.
    ASSERT_EQ(b.window->Line1->Count(), 1);
    EXPECT_DOUBLE_EQ(b.window->Line1->Y(0), 70.0);
}

// Grid pixels along one line of the plot's field: a column at x for the bottom axis, a row at y for the
// left axis.
int GridPixels(const QImage& img, const QRect& f, const Tsp_Axis* axis, double at) {
    const int p = axis->PixelFromValue(at);
    int n = 0;
    if (axis->IsHorizontal()) {
        // The scan leaves out the first and last rows of the field, so its border is not counted.
        // Only pixels of exactly Qt::gray add one.
        for (int y = f.top() + 1; y < f.bottom(); ++y) n += img.pixelColor(p, y) == QColor(Qt::gray);
    } else {
        for (int x = f.left() + 1; x < f.right(); ++x) n += img.pixelColor(x, p) == QColor(Qt::gray);
    }
    return n;
}

// An oscilloscope's screen: both axes divided into ten equal parts whatever their limits, with a grid
// line on every inner division and none between them.
void ExpectTenDivisions(Tsp_XYPlot* plot, const char* window) {
    // Several windows share this helper, so the trace adds the window's name to each failure
    // message.
    SCOPED_TRACE(window);
    // Visible markers could cover grid pixels and spoil the counts below.
    for (int i = 0; i < plot->MarkerCount(); ++i) plot->Marker(i)->SetVisible(false);
    // the picture at a size of its own, out of the window's layout
    plot->parentWidget()->layout()->setEnabled(false);
    plot->resize(420, 320);
    const QImage img = plot->GrabBitmap();
    const QRect f = plot->FieldRect();
    // A failed ASSERT leaves only this helper, not the calling test. The minimum size keeps the
    // divisions wide enough, at least 15 pixels, to tell a grid line from the gap beside it.
    ASSERT_GT(f.width(), 200);
    ASSERT_GT(f.height(), 150);
    for (const Tsp_Axis* axis : {plot->BottomAxis(), plot->LeftAxis()}) {
        const double min = axis->Min(), max = axis->Max(), division = (max - min) / 10;
        const QList<double> ticks = axis->Ticks().Values;
        // Ten divisions have eleven ticks with both ends; the check must stop here on any other
        // count, because the loop indexes the list up to 10.
        ASSERT_EQ(ticks.size(), 11) << axis->Kind();
        const int length = axis->IsHorizontal() ? f.height() : f.width();
        for (int k = 0; k <= 10; ++k) {
            EXPECT_DOUBLE_EQ(ticks[k], min + (max - min) * k / 10) << axis->Kind() << " " << k;
            // The end ticks lie on the edge of the field, where there is no inner grid line to
            // look for.
            if (k == 0 || k == 10) continue;
            // A quarter of the length is enough, so a dashed line passes too. Halfway to the
            // previous division some gray is allowed, since the other axis's nine inner lines
            // cross there: about nine pixels, below the limit of 15 for a field 151 high.
            EXPECT_GT(GridPixels(img, f, axis, ticks[k]), length / 4) << axis->Kind() << " " << k;
            EXPECT_LT(GridPixels(img, f, axis, ticks[k] - division / 2), length / 10)
                << axis->Kind() << " " << k;
        }
    }
}

TEST(ScopeScreens, KeepTheirFixedDivisions) {
    {
        // 0.4 V and 3 ms per division: round steps would label 0.5 V and 5 ms
        Bench<TfmY747> b(QStringLiteral("Y747"));
        bool handled = false;
        b.window->OnGetFreq("FREQ=?", Padded("300"), handled);
        b.window->SetYLimits(-2, 2);
        ASSERT_DOUBLE_EQ(b.window->Plot0->BottomAxis()->Max(), 30.0);
        // This screen shows real volts, so its tick labels stay on, unlike the oscilloscope views
        // of L149 and L199 below.
        EXPECT_FALSE(b.window->Plot0->LeftAxis()->NoTicksLabel());
        ExpectTenDivisions(b.window->Plot0, "Y747");
    }
    {
        // one channel, single sweep, 1 ms per division: a screen of 12.5 ms
        Bench<TfmL149> b(QStringLiteral("L149"));
        TfmL149_Params& p = *b.window->FParams;
        p.cbMode->setCurrentIndex(2);
        p.cbFreq->setCurrentIndex(3);
        p.chChannel1->setChecked(false);
        b.window->ApplyScopeSettings();
        ASSERT_DOUBLE_EQ(b.window->Plot0->BottomAxis()->Max(), 12.5);
        EXPECT_TRUE(b.window->Plot0->LeftAxis()->NoTicksLabel());
        EXPECT_TRUE(b.window->Plot0->BottomAxis()->NoTicksLabel());
        ExpectTenDivisions(b.window->Plot0, "L149");
    }
    {
        // the level view is an ordinary meter with round steps; back in the oscilloscope view the
        // screen has its divisions again
        Bench<TfmL199> b(QStringLiteral("L199"));
        b.relay.Replies = {{"FREQ=?", Padded("1000")}};
        b.window->Screen.sbLevel->setChecked(true);
        b.window->sbLevelClick();
        // The same axis object is checked before and after the toggle, so switching views must
        // change the axis in place.
        Tsp_Axis* left = b.window->Plot0->LeftAxis();
        EXPECT_FALSE(left->NoTicksLabel());
        // Round steps of 10 give ten ticks here, not the eleven of a fixed screen.
        EXPECT_EQ(left->Ticks().Values, (QList<double>{20, 30, 40, 50, 60, 70, 80, 90, 100, 110}));
        b.window->Screen.sbLevel->setChecked(false);
        b.window->sbLevelClick();
        EXPECT_TRUE(left->NoTicksLabel());
        ExpectTenDivisions(b.window->Plot0, "L199");
    }
    {
        // codes 0 .. 4095 in ten cells of 409.5
        Bench<TfmV949> b(QStringLiteral("V949"));
        ASSERT_DOUBLE_EQ(b.window->Plot0->LeftAxis()->Max(), 4095.0);
        ExpectTenDivisions(b.window->Plot0, "V949");
    }
}

}  // namespace

// The oscilloscope view names its axes from the first showing on, whatever the sensor calls its
// quantity, and the level view's names go back to them when the toggle is raised again.
TEST(L199, OscilloscopeCaptionsFromTheStart) {
    Bench<TfmL199> b(QStringLiteral("L199"));
    Tsp_XYPlot* plot = b.window->Plot0;
    auto expectScope = [&](const char* when) {
        EXPECT_EQ(plot->BottomAxis()->Caption(), QStringLiteral("t, мс")) << when;
        EXPECT_EQ(plot->LeftAxis()->Caption(), QStringLiteral("Значение")) << when;
        EXPECT_TRUE(plot->BottomAxis()->NoTicksLabel()) << when;
        EXPECT_TRUE(plot->LeftAxis()->NoTicksLabel()) << when;
    };
    expectScope("created");
    // The replies are scripted only after the window is built, so Init is the first to meet them.
    // The sensor's own caption and units must not reach the axes.
    b.relay.Replies = {{"MIN_FREQ=?", Padded("10")},
                       {"MAX_FREQ=?", Padded("5000")},
                       {"FREQ=?", Padded("10")},
                       {"CAPTION=?", Padded("Уровень")},
                       {"UNITS=?", Padded("В")}};
    b.window->Init();
    expectScope("after Init");
    EXPECT_TRUE(b.answers.Calls().empty());

    b.window->Screen.sbLevel->setChecked(true);
    b.window->sbLevelClick();
    EXPECT_EQ(plot->BottomAxis()->Caption(), QStringLiteral("t, с"));
    EXPECT_EQ(plot->LeftAxis()->Caption(), QStringLiteral("д Б"));
    b.window->Screen.sbLevel->setChecked(false);
    b.window->sbLevelClick();
    expectScope("toggled down and up");
}
