// The stream windows: both symbol codings, the window bases that decode them, the Y axis rule,
// the settings keys and averaging count, the shared dialogs, and a simulated sensor's counting stream.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>

#include "ActionList.h"
#include "AppParams.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "EventCount.h"
#include "Exceptions.h"
#include "FrameworkTestSupport.h"
#include "IniFile.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "NumberFormat.h"
#include "SimSensor.h"
#include "TColumnEh.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TestFolder.h"
#include "TfmBinMeasureMDI.h"
#include "TfmDatMeasureMDI.h"
#include "TfmData.h"
#include "TfmLimits.h"
#include "TfmPlainBinStream.h"
#include "TfmPlainDatStream.h"
#include "TfmSetFreq.h"
#include "TfmTable.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tScenarioReader.h"
#include "tStatusLine.h"
#include "tStreamDecoder.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Values = std::vector<double>;

// Records the decoder's notices.
struct Notices {
    QStringList errors;
    int lost = 0;
    // Both functions capture the address of this object, so it has to stay in place and outlive
    // the decode call that receives them. Each error text is kept in order, while lost sensors are
    // only counted.
    tStreamDecoder::tNotices Get() {
        return {[this](const QString& t) { errors << t; }, [this] { ++lost; }};
    }
};

// A state byte has bits 2 and 3 both set. Bit 6 picks the pair of channels, 0 and 1 when clear or
// 2 and 3 when set, and bits 4 and 5 are the states of the lower and the higher channel of that
// pair. So 0x1C gives channel 0 a 1 and channel 1 a 0, and 0x7C gives channels 2 and 3 a 1 each.
// One byte therefore lengthens two of the four lists.
TEST(StreamDecoder, DigitalStates) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::array<Values, 4> values;
        QStringList errors;
        // In the control bytes row each 0xF6 raises one notice, hence 2. 0xF4 passes without a
        // value or a notice, and 0xF7 ends the run, so the 0x1C behind it adds nothing.
        int lost;
    };
    const Case cases[] = {
        {"pairs", {0x1C, 0x2C, 0x4C, 0x7C}, {{{1, 0}, {0, 1}, {0, 1}, {0, 1}}}, {}, 0},
        {"bits 0, 1, 7 unread", {0x8F, 0xCF}, {{{0}, {0}, {0}, {0}}}, {}, 0},
        {"0xFC to 0xFF are states", {0xFC, 0xFF}, {{{}, {}, {1, 1}, {1, 1}}}, {}, 0},
        {"empty run", {}, {}, {}, 0},
        {"control bytes", {0x1C, 0xF4, 0xF6, 0x2C, 0xF6, 0xF7, 0x1C}, {{{1, 0}, {0, 1}, {}, {}}}, {}, 2},
        {"unknown bytes",
         {0xF0, 0x00, 0x1C, 0xF5, 0xFB},
         {{{1}, {0}, {}, {}}},
         {"Binary parser error: Unknown data symbol (0xF0).",
          "Binary parser error: Unknown data symbol (0x00).",
          "Binary parser error: Unknown data symbol (0xF5).",
          "Binary parser error: Unknown data symbol (0xFB)."},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Notices n;
        tStreamDecoder::tStateValues got;
        tStreamDecoder::DecodeStates(c.bytes.data(), c.bytes.size(), got, n.Get());
        // The lists are compared whole, so an extra value fails as surely as a wrong one. Rows
        // that name fewer than four lists expect the remaining channels to be empty.
        for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(got[ch], c.values[ch]) << "channel " << ch;
        EXPECT_EQ(n.errors, c.errors);
        EXPECT_EQ(n.lost, c.lost);
    }
}

// Bytes are read high half first. Halves 0 to 9 are digits, A is minus, B the point, C the end of
// a value, and E plus. A high half of D selects the channel named by the low half, and a high half
// of F makes the whole byte a control byte. So 0x12 0x3B 0x45 0xC0 reads 1, 2, 3, point, 4, 5,
// end: 123.45.
TEST(StreamDecoder, NibbleDecimal) {
    struct Case {
        const char* what;
        int channelIn;
        Bytes bytes;
        std::map<int, Values> values;
        // The channel is passed in and handed back changed, which lets a selection outlast the run
        // that made it. 0xD3 leaves 3 here, and a run without a select byte leaves the channel it
        // came with, as the row starting on 5 shows.
        int channelOut;
        QStringList errors;
        int lost;
    };
    const QString unknown = QStringLiteral("Data parser error: Unknown data symbol (0x%1).");
    // The limit is nine digits on each side of the point, with leading zeros before the point left
    // out. 1234567890 is dropped with one notice, and the 7 after it is still decoded. A trailing
    // zero after the point does count, so .1234567890 is dropped too. Eighty nines without an end
    // half give neither a value nor a notice, because a value is judged when it ends.
    const QString tooLong = QStringLiteral("Data parser error: Value of more than nine digits dropped.");
    const Case cases[] = {
        {"value with point", 0, {0x12, 0x3B, 0x45, 0xC0}, {{0, {123.45}}}, 0, {}, 0},
        {"minus", 5, {0xA1, 0x5C}, {{5, {-15}}}, 5, {}, 0},
        {"select then value", 0, {0xD3, 0x7C}, {{3, {7}}}, 3, {}, 0},
        {"end alone", 0, {0xC0}, {{0, {0.0}}}, 0, {}, 0},
        {"end in high half skips the low", 0, {0x1C, 0x5C}, {{0, {1, 5}}}, 0, {}, 0},
        {"plus after minus", 0, {0xA1, 0xE2, 0xC0}, {{0, {12}}}, 0, {}, 0},
        {"second point changes nothing", 0, {0x1B, 0x2B, 0x3C}, {{0, {1.23}}}, 0, {}, 0},
        {"low D is logged, digit kept", 0, {0x5D, 0xC0}, {{0, {5}}}, 0, {unknown.arg("D")}, 0},
        {"low F is logged", 0, {0x1F, 0x2C}, {{0, {12}}}, 0, {unknown.arg("F")}, 0},
        {"cut off by the end of the run", 0, {0x12}, {}, 0, {}, 0},
        {"select drops a value begun", 0, {0x12, 0xD1, 0x3C}, {{1, {3}}}, 1, {}, 0},
        {"sensor lost mid-run", 0, {0x1C, 0xF6, 0x2C, 0xF6}, {{0, {1, 2}}}, 0, {}, 2},
        {"end byte stops", 0, {0x1C, 0xF7, 0x2C}, {{0, {1}}}, 0, {}, 0},
        {"empty read ignored", 0, {0x1F4 & 0xFF, 0x1C}, {{0, {1}}}, 0, {}, 0},
        {"unknown control bytes",
         0,
         {0xF0, 0xFB, 0x1C},
         {{0, {1}}},
         0,
         {unknown.arg("F0"), unknown.arg("FB")},
         0},
        {"channels", 0, {0xD0, 0x1C, 0xDF, 0x2C, 0xD0, 0x3C}, {{0, {1, 3}}, {15, {2}}}, 0, {}, 0},
        {"nine digits each side",
         0,
         {0x99, 0x99, 0x99, 0x99, 0x9B, 0x12, 0x34, 0x56, 0x78, 0x9C},
         {{0, {999999999.123456789}}},
         0,
         {},
         0},
        {"leading zeros do not count",
         0,
         {0x00, 0x01, 0x23, 0x45, 0x67, 0x89, 0xC0},
         {{0, {123456789}}},
         0,
         {},
         0},
        {"ten digits before the point",
         0,
         {0x12, 0x34, 0x56, 0x78, 0x90, 0xC0, 0x7C},
         {{0, {7}}},
         0,
         {tooLong},
         0},
        {"ten digits after the point",
         0,
         {0xB1, 0x23, 0x45, 0x67, 0x89, 0x0C, 0x7C},
         {{0, {7}}},
         0,
         {tooLong},
         0},
        {"far too long", 0, Bytes(40, 0x99), {}, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Notices n;
        tStreamDecoder::tDecimalValues got;
        int channel = c.channelIn;
        tStreamDecoder::DecodeDecimal(c.bytes.data(), c.bytes.size(), channel, got, n.Get());
        // All sixteen channels are checked, and one absent from the expected map must have
        // received nothing. The size is asserted first because the loop below indexes both lists.
        for (int ch = 0; ch < 16; ++ch) {
            const Values want = c.values.count(ch) ? c.values.at(ch) : Values{};
            ASSERT_EQ(got[ch].size(), want.size()) << "channel " << ch;
            for (size_t i = 0; i < want.size(); ++i) EXPECT_DOUBLE_EQ(got[ch][i], want[i]);
        }
        EXPECT_EQ(channel, c.channelOut);
        EXPECT_EQ(n.errors, c.errors);
        EXPECT_EQ(n.lost, c.lost);
    }
    // Negative zero keeps its sign.
    tStreamDecoder::tDecimalValues got;
    int channel = 0;
    // The halves are A and C, a minus followed at once by the end, with no digit between. An
    // ordinary comparison treats -0.0 and 0.0 as equal, so the sign bit has to be read by itself.
    const Bytes negZero{0xAC};
    tStreamDecoder::DecodeDecimal(negZero.data(), negZero.size(), channel, got, {});
    ASSERT_EQ(got[0].size(), 1u);
    EXPECT_TRUE(std::signbit(got[0][0]));
}

// The debug log on for a test's life.
class TestLog {
public:
    // The -LOG switch is set before the log object is built, so it is already in force whenever
    // the log looks at it. The previous global pointer is kept so that the destructor can put it
    // back.
    explicit TestLog(const TestFolder& folder) : path_(folder.Path(QStringLiteral("tarvel.log"))) {
        tAppParams::GetInstance().SetArguments({QStringLiteral("-LOG")});
        log_ = std::make_unique<tLogFile>(path_);
        previous_ = LogFile;
        LogFile = log_.get();
    }
    // The global pointer is restored in the body, before the member that owns the log is
    // destroyed, so it is never left pointing at a dead object. The argument list is emptied, not
    // returned to what it was before.
    ~TestLog() {
        LogFile = previous_;
        tAppParams::GetInstance().SetArguments({});
    }
    // Flushing first brings text still held by the log into the file that is then read back. If
    // the file can't be opened the result is an empty string, which makes a search for an expected
    // message fail.
    QString Text() const {
        log_->Flush();
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? cp1251::Decode(f.readAll()) : QString();
    }

private:
    QString path_;
    std::unique_ptr<tLogFile> log_;
    tLogFile* previous_ = nullptr;
};

// Records every AddValues call.
template <class Base>
class Recorder : public Base {
public:
    using Base::Base;
    // The base method is not called, so the values reach neither the lines nor the status text;
    // tests that need real curves open the window classes directly. The list is copied because the
    // caller passes only a pointer to it.
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override {
        Calls.push_back({channel, *values, zero});
        // Repainting is held back while values are added (up to four lines).
        for (Tsp_XYLine* l : this->template findChildren<Tsp_XYLine*>())
            Locked.push_back(l->LockInvalidate());
    }
    struct Call {
        int channel;
        Values values;
        int zero;
    };
    std::vector<Call> Calls;
    // Holds one entry for each line on each AddValues call, appended until a test clears it. Four
    // calls with one line give four entries, as does one call with four lines.
    std::vector<bool> Locked;
};

class DatRecorder : public Recorder<TfmDatMeasureMDI> {
public:
    using Recorder::Recorder;
    // The call is counted and then passed on, so the value window still gets its text when a
    // recorder is used.
    void RefreshDataWindow() override {
        ++Refreshes;
        Recorder::RefreshDataWindow();
    }
    int Refreshes = 0;
};

struct StreamWindowTest : ::testing::Test {
    TestFolder folder;
    ScriptedAnswerer answers;
    TestOwner owner;
    ScriptedRelay relay;
    // Opens a window the way the tests need it: the owner's row for the tag is filled in before
    // the window is built, and the close notice is switched off. The tag doubles as the number
    // that the window's messages carry. A test ends by deleting the window's sub window, which
    // takes the window with it.
    template <class W>
    W* Open(int tag, const QString& model = QStringLiteral("T045")) {
        owner.SetRow(tag, model);
        auto* w = new W(&owner);
        w->Tag = tag;
        w->ShowRowCaption(tag, model);
        w->FNotifyClose = false;
        return w;
    }
};

}  // namespace

TEST_F(StreamWindowTest, BinaryWindowHandsAllFourChannelsInReverseOrder) {
    auto* w = Open<Recorder<TfmBinMeasureMDI>>(2);
    EXPECT_EQ(w->FFormatY, "0");
    auto* line = new Tsp_XYLine(w);
    (void)line;
    TestLog log(folder);
    LabMessages messages;
    // 0x1C sets channel 0 to 1 and channel 1 to 0, 0x7C sets channels 2 and 3 to 1, 0xF6 reports a
    // lost sensor, and 0xF0 goes to the log. Neither of the last two disturbs the values around
    // it.
    w->ParseData({0x1C, 0xF6, 0x7C, 0xF0});
    ASSERT_EQ(w->Calls.size(), 4u);
    const int order[] = {3, 2, 1, 0};
    const Values want[] = {{1}, {1}, {0}, {1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w->Calls[i].channel, order[i]);
        EXPECT_EQ(w->Calls[i].values, want[i]);
        EXPECT_EQ(w->Calls[i].zero, 0);
    }
    EXPECT_EQ(w->Locked, std::vector<bool>(4, true));
    // The hold on repainting lasts only while the values are handed over. A line left locked after
    // the run would stop showing its changes.
    EXPECT_FALSE(line->LockInvalidate());
    auto got = messages.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_LAB_SENSOR_LOST);
    // The message carries the window's tag, 2 here, which is how the receiver can tell which
    // sensor was lost.
    EXPECT_EQ(got[0].wParam, 2);
    EXPECT_EQ(got[0].lParam, 0);
    EXPECT_TRUE(log.Text().contains("Binary parser error: Unknown data symbol (0xF0)."));

    w->Calls.clear();
    // Unlike the decimal window below, this one calls AddValues for all four channels on each run,
    // whether or not a channel has values. The line bookkeeping test further down relies on that
    // to get four calls out of an empty run.
    w->ParseData({});
    EXPECT_EQ(w->Calls.size(), 4u);  // empty lists too
    delete w->SubWindow();
}

TEST_F(StreamWindowTest, DecimalWindowKeepsItsChannelAndLocksFewLines) {
    auto* w = Open<DatRecorder>(1);
    for (int i = 0; i < 4; ++i) new Tsp_XYLine(w);
    LabMessages messages;
    w->ParseData({0xD3, 0x7C, 0xD1, 0x12});  // the cut-off value is dropped
    // Only channels that received a value are handed on, so a single call comes out of a run that
    // selected two channels. With four lines on the window that one call leaves four entries in
    // Locked.
    ASSERT_EQ(w->Calls.size(), 1u);
    EXPECT_EQ(w->Calls[0].channel, 3);
    EXPECT_EQ(w->Calls[0].values, Values{7});
    EXPECT_EQ(w->FChannel, 1);
    EXPECT_EQ(w->Locked, std::vector<bool>(4, true));
    // This run starts on channel 1, remembered from the 0xD1 before it, so the 5 belongs there. It
    // is 5 and not 125: the digits 1 and 2 cut off at the end of the last run are not carried
    // over.
    w->ParseData({0x5C, 0xD0, 0x6C});
    ASSERT_EQ(w->Calls.size(), 3u);
    EXPECT_EQ(w->Calls[1].channel, 0);  // ascending channel order
    EXPECT_EQ(w->Calls[2].channel, 1);
    EXPECT_EQ(w->Calls[2].values, Values{5});
    EXPECT_EQ(w->Refreshes, 2);

    // With five lines nothing is held back; an empty run calls no AddValues but still refreshes.
    new Tsp_XYLine(w);
    w->Calls.clear();
    w->Locked.clear();
    // One call with five lines gives five entries, all false, since five is above the limit of
    // four up to which repainting is held back.
    w->ParseData({0x1C});
    EXPECT_EQ(w->Locked, std::vector<bool>(5, false));
    w->ParseData({});
    EXPECT_EQ(w->Calls.size(), 1u);
    EXPECT_EQ(w->Refreshes, 4);

    // Start selects channel 0 again.
    w->OnMeasureStart();
    EXPECT_EQ(w->FChannel, 0);
    // The averaging count is read when a measurement starts, so its field is closed to editing
    // until the measurement stops.
    EXPECT_FALSE(w->edAVG->isEnabled());
    w->OnMeasureStop();
    EXPECT_TRUE(w->edAVG->isEnabled());

    w->ParseData({0xF6, 0xF6});
    // Each 0xF6 posts a message of its own; two in one run are not merged.
    EXPECT_EQ(messages.Take().size(), 2u);
    delete w->SubWindow();
}

TEST_F(StreamWindowTest, HeldBackLinesFollowTheLinesMadeAndDestroyed) {
    // The window keeps its list of lines from one run of values to the next; each change must reach
    // it: a line of its own, one made under one of its widgets and put on a plot, one under a widget
    // and on no plot, and each of them destroyed.
    auto* w = Open<Recorder<TfmBinMeasureMDI>>(2);
    auto* plot = new Tsp_XYPlot(w);
    auto* own = new Tsp_XYLine(w);
    auto* loose = new Tsp_XYLine(w->cbMDI);
    // An empty run still makes four AddValues calls, so each line must leave four true entries.
    // The recorder finds the lines by searching the widget tree itself, while the flags come from
    // the window's own list. A line the window has missed therefore shows up as false instead of
    // going unnoticed.
    auto run = [w](size_t lines) {
        w->Locked.clear();
        w->ParseData({});
        EXPECT_EQ(w->Locked, std::vector<bool>(4 * lines, true)) << lines << " lines";
    };
    run(2);
    auto* deep = new Tsp_XYLine(w->cbMDI);
    // Putting the line on a plot is a separate step from creating it under a widget, and the
    // window's list has to be right after both.
    deep->SetPlot(plot);
    run(3);
    delete loose;  // on no plot and not the window's own child
    run(2);
    delete deep;
    run(1);
    delete own;
    run(0);
    new Tsp_XYLine(w);
    run(1);
    delete w->SubWindow();
}

TEST_F(StreamWindowTest, AdjustYAxisKeepsTheValueVisible) {
    struct Case {
        const char* what;
        bool autoMin, autoMax;
        double y;
        double min, max;
        bool axisAutoMin, axisAutoMax;
    };
    // The axis starts at 0..100, so a quarter of its span is 25. A value of 110 is less than a
    // quarter above the top and moves the axis by 25, to 25..125. A value of 130 is further out
    // and is put in the middle, 130 - 50 to 130 + 50. Below the bottom the move is one quarter
    // however far the value lies, so -60 gives -25..75 as -10 does.
    const Case cases[] = {
        {"small overshoot shifts", false, false, 110, 25, 125, false, false},
        {"large overshoot centres", false, false, 130, 80, 180, false, false},
        {"below shifts by a quarter", false, false, -10, -25, 75, false, false},
        {"far below shifts by a quarter only", false, false, -60, -25, 75, false, false},
        {"inside stays", false, false, 50, 0, 100, false, false},
        {"auto max switches the axis's own", false, true, 500, 0, 100, false, true},
        {"auto max, below widens down", false, true, -1, -25, 100, false, false},
        {"auto min, small overshoot widens up", true, false, 110, 0, 125, false, false},
        {"auto min, large overshoot to y + q", true, false, 200, 0, 225, false, false},
        {"auto min, below switches the axis's own", true, false, -1, 0, 100, true, false},
    };
    auto* w = Open<TfmDatMeasureMDI>(0);
    auto* plot = new Tsp_XYPlot(w);
    auto* line = new Tsp_XYLine(w);
    line->SetPlot(plot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->SetYLimits(0, 100);
        Tsp_Axis* a = plot->LeftAxis();
        a->SetAutoMin(false);
        a->SetAutoMax(false);
        // The axis is put back along with the window's limits, because one window and one plot
        // serve all the cases and each case moves the axis.
        a->SetMinMax(0, 100);
        // Triggering the action flips it, so it is triggered only when its state differs from the
        // wanted one. The state left by the previous case would otherwise be inverted instead of
        // set.
        if (w->acFixMinY->isChecked() != c.autoMin) w->acFixMinY->trigger();
        if (w->acFixMaxY->isChecked() != c.autoMax) w->acFixMaxY->trigger();
        ASSERT_EQ(w->FAutoMinY, c.autoMin);
        ASSERT_EQ(w->FAutoMaxY, c.autoMax);
        w->AdjustYAxis(line, c.y);
        EXPECT_EQ(a->AutoMin(), c.axisAutoMin);
        EXPECT_EQ(a->AutoMax(), c.axisAutoMax);
        // Once the axis chooses an end by itself its numbers depend on the data, so only the fixed
        // cases are compared with the table.
        if (!c.axisAutoMin && !c.axisAutoMax) {
            EXPECT_DOUBLE_EQ(a->Min(), c.min);
            EXPECT_DOUBLE_EQ(a->Max(), c.max);
        }
        // Moving the axis to follow a value is a change of view only. The limits belong to the
        // user's settings and must not drift with the data.
        EXPECT_EQ(w->FMinY, 0);  // the limits stay
        EXPECT_EQ(w->FMaxY, 100);
    }
    w->AdjustYAxis(nullptr, 1000);  // no series, no axis: nothing
    delete w->SubWindow();
}

TEST_F(StreamWindowTest, SettingsKeys) {
    struct Case {
        const char* what;
        const char* section;  // the window's section in the file; null: no file at all
        double minY, maxY;    // limits before Init
        double wantMin, wantMax;
        bool avgTicked;
        const char* average;
    };
    // MinY=10 with no DeltaY keeps the span of 100 and gives 10..110. MinY=-5 with DeltaY=20 gives
    // -5..15. The fractional MinY=2.5 is not accepted, and the window's own 0.7 and 100.7 come
    // back as the whole numbers 0 and 100, since these two keys hold integers.
    const Case cases[] = {
        {"no file", nullptr, 0, 100, 0, 100, true, "1"},
        {"MinY without DeltaY keeps the span", "MinY=10\r\n", 0, 100, 10, 110, true, "1"},
        {"MinY not an integer", "MinY=2.5\r\n", 0.7, 100.7, 0, 100, true, "1"},
        {"all keys", "MinY=-5\r\nDeltaY=20\r\nIsAverage=0\r\nAverage=4\r\n", 0, 100, -5, 15, false, "4"},
        {"bad average takes its default", "Average=x\r\nIsAverage=y\r\n", 0, 100, 0, 100, true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is shared by all the cases, so the file of the previous one has to go first;
        // otherwise the case with no file would read old keys. The section name is the model and
        // the serial number joined by an underscore.
        QFile::remove(folder.Path("tarvel.ini"));
        if (c.section) folder.Write("tarvel.ini", QByteArray("[T045_7]\r\n") + c.section);
        auto* w = Open<TfmDatMeasureMDI>(3);
        w->SetSerialNumber("7");
        w->SetYLimits(c.minY, c.maxY);
        // The box is ticked beforehand so that a missing or unreadable IsAverage is seen to leave
        // it ticked, while IsAverage=0 is seen to clear it.
        w->chAVG->setChecked(true);
        w->Init();
        EXPECT_DOUBLE_EQ(w->FMinY, c.wantMin);
        EXPECT_DOUBLE_EQ(w->FMaxY, c.wantMax);
        EXPECT_EQ(w->chAVG->isChecked(), c.avgTicked);
        EXPECT_EQ(w->edAVG->text(), c.average);
        EXPECT_TRUE(w->chAVG->isHidden());
        delete w->SubWindow();
    }

    // Saving writes the four keys beside the base's, only with the switch.
    for (bool withSwitch : {false, true}) {
        folder.Write("tarvel.ini", "[T045_7]\r\nMinY=1\r\n");
        tAppParams::GetInstance().SetArguments(withSwitch ? QStringList{"-SAVE_SENSOR_SETTINGS"}
                                                          : QStringList{});
        auto* w = Open<TfmDatMeasureMDI>(3);
        w->SetSerialNumber("7");
        // The limits are stored without their fractions: -2.5 is written as MinY=-2, and the span
        // up to 40.2 as DeltaY=42. The old MinY=1 is replaced, not kept beside the new key.
        w->SetYLimits(-2.5, 40.2);
        w->edAVG->setText("3");
        w->chAVG->setChecked(false);
        w->SaveSettings();
        EXPECT_EQ(folder.Read("tarvel.ini"),
                  withSwitch ? "[T045_7]\r\nMinY=-2\r\nDeltaY=42\r\nIsAverage=0\r\nAverage=3\r\n"
                               "Freq=100\r\nMinX=0\r\nDeltaX=20\r\n"
                             : "[T045_7]\r\nMinY=1\r\n");
        delete w->SubWindow();
    }
    // The argument list is a process-wide singleton, so the switch would stay on for the tests
    // that run afterwards.
    tAppParams::GetInstance().SetArguments({});
}

// A settings file the program refuses (a pipe) is named in one box however many windows open, and
// each window still completes its start with its defaults.
TEST_F(StreamWindowTest, ARefusedSettingsFileIsAnnouncedOnceAndEveryWindowStarts) {
    QFile::remove(folder.Path("tarvel.ini"));
    // An ordinary open of a pipe for reading waits until someone opens it for writing, and nobody
    // does here. The program has to recognise the pipe before opening it, or Init would never
    // return.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("tarvel.ini")).constData(), 0600), 0);
    ScriptedAnswerer answers;
    for (int serial = 1; serial <= 4; ++serial) {
        SCOPED_TRACE(serial);
        auto* w = Open<TfmDatMeasureMDI>(3);
        // Each window gets its own serial number and so looks for its own section. The single box
        // must therefore come from remembering the file, not the section.
        w->SetSerialNumber(QString::number(serial));
        w->SetYLimits(0, 100);
        EXPECT_NO_THROW(w->Init());
        EXPECT_DOUBLE_EQ(w->FMinY, 0);
        EXPECT_DOUBLE_EQ(w->FMaxY, 100);
        EXPECT_EQ(w->edAVG->text(), "1");
        delete w->SubWindow();
    }
    // The relay answers the windows' own queries with nothing; of the settings file one box tells.
    const QStringList told = answers.Texts().filter(folder.Path("tarvel.ini"));
    ASSERT_EQ(told.size(), 1) << answers.Texts().join("|").toStdString();
    EXPECT_TRUE(told[0].contains("\"" + folder.Path("tarvel.ini") + "\" не является обычным файлом"))
        << told[0].toStdString();
    QFile::remove(folder.Path("tarvel.ini"));
}

TEST_F(StreamWindowTest, ExperimentBindingAndDescriptor) {
    auto* w = Open<TfmDatMeasureMDI>(0);
    tMySensor s;
    s.Name = "T045";
    s.Min = -10;
    s.Max = 50;
    s.FormatY = "0.0";
    s.Params = QStringList{"Average=5"};
    w->InitExperiment(s);
    EXPECT_EQ(w->edAVG->text(), "5");
    EXPECT_EQ(w->FMinY, -10);
    EXPECT_EQ(w->FMaxY, 50);
    // Binding a sensor without an Average parameter sets the count back to 1. The 5 from the
    // earlier binding must not linger in the window.
    s.Params.clear();
    w->InitExperiment(s);
    EXPECT_EQ(w->edAVG->text(), "1");

    // The separator is fixed because the descriptor writes numbers as text, and the expected
    // strings below contain a point.
    SetDecimalSeparator(u'.');
    TIniFile ini(folder.Path("scenario.ini"));
    w->WriteDescriptor(&ini, "Sensor0");
    EXPECT_EQ(ini.ReadString("Sensor0", "FormatY", ""), "0.0");
    // The limits are written in the sensor's own FormatY, so -10 becomes -10.0 under the format
    // 0.0. Parameters such as Average go to a separate section, named after the sensor with
    // _Params added.
    EXPECT_EQ(ini.ReadString("Sensor0", "Min", ""), "-10.0");
    EXPECT_EQ(ini.ReadString("Sensor0", "Max", ""), "50.0");
    EXPECT_EQ(ini.ReadString("Sensor0_Params", "Average", ""), "1");
    delete w->SubWindow();
}

// A scenario sensor that gives no Min or Max leaves that end of the window's own range, rather than
// clipping the curve to 0..0.
TEST_F(StreamWindowTest, ScenarioRangeKeepsTheWindowsOwnEndsWhereItGivesNone) {
    auto* w = Open<TfmDatMeasureMDI>(0);
    struct Case {
        const char* section;
        double min, max;
    } cases[] = {
        {"Name=T045\r\n", -3, 7},
        {"Name=T045\r\nMax=20\r\n", -3, 20},
        {"Name=T045\r\nMin=-1\r\n", -1, 7},
        {"Name=T045\r\nMin=abc\r\nMax=5\r\n", -3, 5},
        {"Name=T045\r\nMin=1,5\r\nMax=2.5\r\n", 1.5, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        folder.Write("scenario.ini", QByteArray("[Sensor0]\r\n") + c.section);
        // A fresh sensor is used for each case, so an end given by one section can't pass for an
        // end given by the next.
        tMySensor s;
        tScenarioReader::LoadSensor(TIniFile(folder.Path("scenario.ini")), "Sensor0", s);
        // The window's own range is set again each time because the previous binding has replaced
        // it. An unreadable Min counts as not given, so Min=abc with Max=5 yields -3..5. Both
        // separators are read: 1,5 and 2.5 yield 1.5..2.5.
        w->SetYLimits(-3, 7);
        w->InitExperiment(s);
        EXPECT_DOUBLE_EQ(w->FMinY, c.min);
        EXPECT_DOUBLE_EQ(w->FMaxY, c.max);
    }
    delete w->SubWindow();
}

TEST_F(StreamWindowTest, AveragingCountMustBeAWholeNumberAboveZero) {
    struct Case {
        const char* text;
        bool ready;
    };
    const Case cases[] = {{"1", true}, {"12", true},   {"0", false}, {"-3", false},
                          {"", false}, {"2.5", false}, {"x", false}};
    auto* w = Open<TfmDatMeasureMDI>(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w->edAVG->setText(c.text);
        EXPECT_EQ(w->IsReadyToStart(), c.ready);
    }
    // A start that gets past the check anyway changes nothing before it fails.
    w->edAVG->setText("x");
    // Channel 4 is a marker. A successful start selects channel 0, so finding 4 after the
    // exception shows that the count is converted before anything is changed, and the field still
    // being enabled shows the same.
    w->FChannel = 4;
    EXPECT_THROW(w->OnMeasureStart(), EConvertError);
    EXPECT_TRUE(w->edAVG->isEnabled());
    EXPECT_EQ(w->FChannel, 4);
    w->edAVG->setText("3");
    w->OnMeasureStart();
    // A start loads the countdown with the entered number and clears the sum, so the first average
    // covers exactly the values that follow it.
    EXPECT_EQ(w->FAverageLeft, 3);
    EXPECT_EQ(w->FAverageSum, 0);
    delete w->SubWindow();
}

TEST_F(StreamWindowTest, ValueWindowShowsOneLinePerField) {
    auto* w = Open<TfmDatMeasureMDI>(0);
    w->sbShowClick();
    ASSERT_NE(w->FDataWindow, nullptr);
    EXPECT_TRUE(w->FDataWindow->isVisible());
    w->stbData->showMessage("T=20.5\tU=3");
    // An empty run is enough to carry the status text over, because the decimal window refreshes
    // its value window on each run. The TAB between two fields becomes a line break.
    w->ParseData({});
    EXPECT_EQ(w->FDataWindow->lbData->text(), "T=20.5\r\nU=3");
    // The button toggles: a second press hides the window but keeps the object, so the pointer
    // stays valid for the check below.
    w->sbShowClick();
    EXPECT_FALSE(w->FDataWindow->isVisible());
    delete w->SubWindow();
}

TEST_F(StreamWindowTest, YLimitsDialog) {
    SetDecimalSeparator(u'.');
    auto* w = Open<TfmDatMeasureMDI>(0);
    w->SetYLimits(0, 100);
    struct Step {
        const char* low;
        const char* high;
        bool ok;  // OK pressed (else Cancel)
    };
    // Each run: what the dialog offered, then the scripted input.
    QString caption, offeredLow, offeredHigh;
    std::vector<Step> steps;
    auto drive = [&] {
        // The dialog is modal and Execute returns only after it closes, so the script has to be
        // queued beforehand. The zero timer fires inside the dialog's own event loop. The captured
        // variables belong to the test body, which is still waiting in Execute at that moment.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfmLimits*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            caption = d->windowTitle();
            offeredLow = d->lbeLow->text();
            offeredHigh = d->lbeHigh->text();
            for (const Step& s : steps) {
                d->lbeLow->setText(s.low);
                d->lbeHigh->setText(s.high);
                if (s.ok)
                    d->bbOK->click();
                else
                    d->bbCancel->click();
            }
        });
    };
    // The stray comma in 1,5, gets the first OK refused, and the dialog stays open for the second
    // step. That one also uses a comma, in -5,5, and is accepted as -5.5.
    steps = {{"1,5,", "2", true}, {"-5,5", "20", true}};  // the first is refused, the second taken
    drive();
    w->alYAxis->Execute(w->acChangeYLimits);
    EXPECT_EQ(caption, "Ось  Y");
    EXPECT_EQ(offeredLow, "0");
    EXPECT_EQ(offeredHigh, "100");
    EXPECT_EQ(w->FMinY, -5.5);
    EXPECT_EQ(w->FMaxY, 20);
    steps = {{"1", "2", false}};
    drive();
    w->alYAxis->Execute(w->acChangeYLimits);
    EXPECT_EQ(w->FMinY, -5.5);
    // One box in total: the refused input caused it, and neither the accepted values nor Cancel
    // added another.
    EXPECT_EQ(answers.Calls().size(), 1u);
    delete w->SubWindow();
}

TEST_F(StreamWindowTest, LimitsDialogChecks) {
    SetDecimalSeparator(u'.');
    struct Case {
        const char* low;
        const char* high;
        const char* message;  // null: accepted
        const char* focus;
    };
    // Each field is first read as a number from -1000000000 to 1000000000, and only then are the
    // two compared. The low end must be strictly below the high one, so 1,5 against 1.5 is refused
    // as equal. An order error puts the focus on the low field, a bad number on the field that
    // holds it.
    const Case cases[] = {
        {"1", "2", nullptr, nullptr},
        {"5", "5", "Нижний предел должен быть меньше верхнего.", "lbeLow"},
        {"6", "5", "Нижний предел должен быть меньше верхнего.", "lbeLow"},
        {"abc", "5",
         "Поле \"Нижний предел\": значение \"abc\" не принято.\r\nВведите число от -1000000000 до "
         "1000000000.",
         "lbeLow"},
        {"1", "", "Поле \"Верхний предел\" не заполнено.\r\nВведите число от -1000000000 до 1000000000.",
         "lbeHigh"},
        // either decimal separator, whatever the locale's
        {"1,5", "2", nullptr, nullptr},
        {"1", "8,5", nullptr, nullptr},
        {"1,5", "1.5", "Нижний предел должен быть меньше верхнего.", "lbeLow"},
        {"1,5,", "2",
         "Поле \"Нижний предел\": значение \"1,5,\" не принято.\r\nВведите число от -1000000000 до "
         "1000000000.",
         "lbeLow"},
        // what an axis holds, both ends included; beyond it, however far, the interval is told
        {"-1000000000", "1e9", nullptr, nullptr},
        {"1e300", "5",
         "Поле \"Нижний предел\": значение \"1e300\" не принято.\r\nВведите число от -1000000000 до "
         "1000000000.",
         "lbeLow"},
        {"1", "1e999",
         "Поле \"Верхний предел\": значение \"1e999\" не принято.\r\nВведите число от -1000000000 до "
         "1000000000.",
         "lbeHigh"},
        {"-1000000000,5", "5",
         "Поле \"Нижний предел\": значение \"-1000000000,5\" не принято.\r\nВведите число от -1000000000 до "
         "1000000000.",
         "lbeLow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low + std::string("|") + c.high);
        // The recorded boxes are cleared for each case, so the count of one below refers to this
        // input alone.
        answers.Clear();
        TfmLimits d(nullptr);
        d.show();
        d.activateWindow();
        d.lbeLow->setText(c.low);
        d.lbeHigh->setText(c.high);
        d.bbOKClick();
        if (!c.message) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_TRUE(answers.Calls().empty());
            continue;
        }
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].text, c.message);
        EXPECT_EQ(answers.Calls()[0].caption, "Внимание");
        EXPECT_EQ(answers.Calls()[0].flags, MB_ICONWARNING | MB_LAB_STYLE);
        QWidget* focus = d.findChild<QLineEdit*>(c.focus);
        // Either test of the focus will do. The dialog remembers which child was given the focus
        // even when its window isn't the active one, whereas hasFocus needs an active window.
        EXPECT_TRUE(focus == d.focusWidget() || focus->hasFocus());
    }
}

TEST(SetFreqDialog, NarrowsToTheSensorsPeriods) {
    struct Case {
        int period, maxPeriod, minPeriod;
        const char* first;
        const char* last;
        int count;
        const char* selected;  // "" when none
    };
    // The periods are in milliseconds, the maximum before the minimum, and the list shows seconds:
    // 100 appears as 0.1. The counts fit steps of 1, 2 and 5, which give 10 entries from 0.1 to
    // 100 and 21 from 0.001 to 5000. A period that is not in the list, such as 150, selects
    // nothing, and a maximum below the minimum leaves the list empty.
    const Case cases[] = {
        {100, 100000, 100, "0.1", "100", 10, "0.1"}, {150, 100000, 100, "0.1", "100", 10, ""},
        {10000, 10000, 10000, "10", "10", 1, "10"},  {1, 5000000, 1, "0.001", "5000", 21, "0.001"},
        {5000, 1000, 2000, nullptr, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        TfmSetFreq d(nullptr, c.period, c.maxPeriod, c.minPeriod);
        ASSERT_EQ(d.cbTimeout->count(), c.count);
        if (c.count) {
            EXPECT_EQ(d.cbTimeout->itemText(0), c.first);
            EXPECT_EQ(d.cbTimeout->itemText(c.count - 1), c.last);
        }
        EXPECT_EQ(d.cbTimeout->currentText(), c.selected);
        // With nothing selected there is no text to convert, so GetPeriod throws and never returns
        // a made-up period.
        if (*c.selected)
            EXPECT_EQ(d.GetPeriod(), c.period);
        else
            EXPECT_THROW(d.GetPeriod(), EConvertError);
    }
    TfmSetFreq d(nullptr, 100, 100000, 100);
    d.cbTimeout->setCurrentText("0.2");
    d.cbTimeout->setCurrentIndex(1);
    // The second entry is 0.2 seconds and comes back as 200 milliseconds, so the result follows
    // the selection and not the period given to the constructor.
    EXPECT_EQ(d.GetPeriod(), 200);
}

TEST(TableDialog, ColumnsValuesAndFooters) {
    SetDecimalSeparator(u'.');
    TfmTable t({"t, с\tU, В\tt, с\tU, В\tt, с", "1\t2\t3", "2\t\t4\t5\t6", "3"});
    TJvMemoryData* d = t.mteData;
    ASSERT_EQ(d->FieldCount(), 5);
    // Field names have to be unique, so a repeated title gets a number counted separately for each
    // title: the second t, с becomes t, с (1) and the third t, с (2).
    const char* names[] = {"t, с", "U, В", "t, с (1)", "U, В (1)", "t, с (2)"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d->Fields(i)->FieldName(), names[i]);
    ASSERT_EQ(d->RecordCount(), 3);
    EXPECT_EQ(d->StoredValue(0, 2).toDouble(), 3);
    EXPECT_FALSE(d->StoredValue(0, 3).isValid());  // fewer values leave the rest empty
    EXPECT_FALSE(d->StoredValue(1, 1).isValid());  // an empty value stays empty
    EXPECT_EQ(d->StoredValue(1, 4).toDouble(), 6);
    EXPECT_EQ(t.DBGridEh1->ColumnCount(), 5);
    EXPECT_TRUE(t.DBGridEh1->ReadOnly());

    // Keys are built from the column and footer numbers, and a column without keys gets no
    // footers. The type is matched without regard to case and stored in capitals, which is why
    // both avg and Err_Sqr are given in other forms here.
    TfmTable::SetupFooters(t.DBGridEh1,
                           {"FooterRowCount=2", "Field0_FooterCount=2", "Field0_Footer0_Type=avg",
                            "Field0_Footer0_DisplayFormat=0.00", "Field0_Footer1_Type=Err_Sqr",
                            "Field0_Footer1_DisplayFormat=0.0000", "Field1_FooterCount=1",
                            "Field1_Footer0_Type=AVG", "Field1_Footer0_DisplayFormat=0.0"});
    EXPECT_EQ(t.DBGridEh1->FooterRowCount(), 2);
    TColumnEh* c0 = t.DBGridEh1->Columns(0);
    ASSERT_EQ(c0->FooterCount(), 2);
    EXPECT_EQ(c0->Footers(0).FieldName, "AVG");
    EXPECT_EQ(c0->Footers(1).FieldName, "ERR_SQR");
    EXPECT_EQ(t.DBGridEh1->Columns(2)->FooterCount(), 0);
    TfmTable::UpdateFooters(t.DBGridEh1, d);
    // Column 0 holds 1, 2 and 3, so the mean is 6 / 3 = 2. The squared deviations 1, 0 and 1 are
    // divided by the number of values, 3, and not by 2. Each result is formatted by its own
    // DisplayFormat.
    EXPECT_EQ(c0->Footers(0).Value, "2.00");
    EXPECT_EQ(c0->Footers(1).Value, "0.8165");                    // sqrt(2/3)
    EXPECT_EQ(t.DBGridEh1->Columns(1)->Footers(0).Value, "2.0");  // the empty cell is skipped
    // If the update switches off the controls bound to the data while it reads the records, they
    // must be on again afterwards, or the grid would stop following the data.
    EXPECT_FALSE(d->ControlsDisabled());

    // Values 1, 2, 3 with a gap: mean 2, root mean square deviation sqrt(2/3).
    TfmTable empty({"a\tb"});
    EXPECT_EQ(empty.mteData->FieldCount(), 2);
    EXPECT_EQ(empty.mteData->RecordCount(), 0);
    TfmTable::SetupFooters(empty.DBGridEh1,
                           {"FooterRowCount=1", "Field0_FooterCount=1", "Field0_Footer0_Type=AVG"});
    // With no records there is nothing to average, and the footer stays blank instead of showing a
    // zero or a division by zero.
    TfmTable::UpdateFooters(empty.DBGridEh1, empty.mteData);
    EXPECT_EQ(empty.DBGridEh1->Columns(0)->Footers(0).Value, "");

    // Text that is not a number and a row with more values than the header has columns are both
    // errors, unlike a short row, which just leaves cells empty.
    EXPECT_THROW(TfmTable({"a", "x"}), EConvertError);
    EXPECT_THROW(TfmTable({"a", "1\t2"}), EListError);
}

// A header with a column without a title, or with titles that differ in case alone, opens as a table
// all the same, each column titled as the header gives it, its values in their places.
TEST(TableDialog, ColumnsWithoutTitlesOpen) {
    SetDecimalSeparator(u'.');
    struct Case {
        const char* header;
        const char* titles;  // '|' between
    };
    const Case cases[] = {
        {"t, с\t\tU, В", "t, с||U, В"},  // an empty title between two
        {"\tU, В", "|U, В"},             // the first one empty
        {"t, с\t \t\t", "t, с| |"},      // a blank one and an empty one (the TAB after the last ends it)
        {"t, с\t\t\t#3", "t, с|||#3"},   // two empty ones, and a title like the names given them
        {"T, K\tt, k", "T, K|t, k"},     // titles alike but for case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const QString header = QString::fromUtf8(c.header);
        // The titles are parted by bars, so there is one column more than there are bars. The same
        // number then sizes the row of values, which keeps the two in step.
        const int columns = static_cast<int>(QString::fromUtf8(c.titles).count(u'|')) + 1;
        QStringList row;
        // Each column gets a value of its own, 1 for the first, 2 for the second and so on, so
        // values that landed under the wrong column would be noticed.
        for (int i = 0; i < columns; ++i) row << QString::number(i + 1);
        std::unique_ptr<TfmTable> t;
        ASSERT_NO_THROW(t = std::make_unique<TfmTable>(QStringList{header, row.join(u'\t')}));
        ASSERT_EQ(t->mteData->FieldCount(), columns);
        QStringList titles;
        for (int i = 0; i < t->DBGridEh1->ColumnCount(); ++i)
            titles << t->DBGridEh1->Columns(i)->Title().Caption;
        EXPECT_EQ(titles.join(u'|').toStdString(), c.titles);
        for (int i = 0; i < columns; ++i) EXPECT_EQ(t->mteData->StoredValue(0, i).toDouble(), i + 1) << i;
    }
}

TEST_F(StreamWindowTest, CountingSensorReachesThePlainWindowsWholly) {
    // A simulated three-channel sensor counting its samples, streamed run by run as the measurement
    // timer hands them on, with sensor-lost bytes and empty reads between runs.
    sim::SensorConfig config;
    config.channels = 3;
    config.wave = "count";
    config.offset = 0;
    config.decimals = 0;
    config.freq = 1000;
    sim::SimSensor sensor(config);
    sensor.StartStream();
    auto* w = Open<TfmPlainDatStream>(0);
    w->FFreq = 1000;
    w->OnMeasureStart();
    for (int run = 1; run <= 50; ++run) {
        std::string bytes;
        // The time passed in is the running total, not the length of the step. With one sample for
        // each 1000 units, a step of 7000 yields about seven samples per channel, and fifty runs
        // about 350, against the 340 demanded below.
        sensor.TakeSamples(uint64_t(run) * 7000, bytes);
        // 0xF4 is the byte the decoder skips, so adding it to each run must leave the counting
        // sequence untouched.
        bytes.push_back(char(0xF4));
        w->ParseData(Bytes(bytes.begin(), bytes.end()));
    }
    for (int ch = 0; ch < 3; ++ch) {
        Tsp_XYLine* line = w->findChild<Tsp_XYLine*>("Line" + QString::number(ch));
        ASSERT_NE(line, nullptr);
        ASSERT_GE(line->Count(), 340);
        for (int i = 0; i < line->Count(); ++i) {
            // The sensor sends 0, 1, 2 and so on, so each point's value equals its index. A lost,
            // doubled or misplaced sample anywhere breaks the equality from that point on. The X
            // step of 0.001 follows from the frequency of 1000.
            ASSERT_EQ(line->Y(i), i) << "channel " << ch;
            ASSERT_DOUBLE_EQ(line->X(i), i * 0.001);
        }
        double last = -1;
        EXPECT_TRUE(w->GetLastValue(ch, &last));
        EXPECT_EQ(last, line->Count() - 1);
    }
    EXPECT_TRUE(w->stbData->currentMessage().startsWith("0: "));
    delete w->SubWindow();

    sim::SensorConfig states;
    states.coding = "digital";
    states.wave = "count";
    states.freq = 1000;
    sim::SimSensor gate(states);
    gate.StartStream();
    auto* b = Open<TfmPlainBinStream>(1);
    b->OnMeasureStart();
    for (int run = 1; run <= 20; ++run) {
        std::string bytes;
        gate.TakeSamples(uint64_t(run) * 5000, bytes);
        b->ParseData(Bytes(bytes.begin(), bytes.end()));
    }
    for (Tsp_XYLine* line : b->Lines) {
        ASSERT_GE(line->Count(), 99);
        // A state has only two values, so the count appears as 0, 1, 0, 1. Twenty runs of 5000
        // units bring about 100 samples, and each line must hold at least 99 of them.
        for (int i = 0; i < line->Count(); ++i) ASSERT_EQ(line->Y(i), i % 2);
    }
    delete b->SubWindow();
}

namespace {

// The bar drawn into an image of the given pixel ratio, as the screen shows it.
QImage Drawn(QWidget& bar, qreal ratio) {
    // The image has the widget's size times the ratio in real pixels. Setting the ratio on it lets
    // the widget go on painting in its own logical units.
    QImage image((QSizeF(bar.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Magenta serves as a marker: a pixel that one bar leaves unpainted and the other paints will
    // differ in the comparison.
    image.fill(Qt::magenta);
    bar.render(&image);
    return image;
}

}  // namespace

// A window's status line shows its message with the pixels a plain status bar gives it: a value after
// its caption drawn from kept glyphs (the caption's advance ending inside a pixel too), any other text
// as the bar draws it.
TEST(StatusLine, ShowsThePixelsOfAPlainStatusBar) {
    struct Case {
        const char* text;
        bool composed;
    };
    const std::vector<Case> cases = {
        {"t, °C = 60", true},
        {"Температура = -12345", true},
        {"U, В = 1.5E+3", true},
        {"p, кПа = 101,325", true},
        {"42", true},
        {"1) t, °C = 7", true},
        {"T=20.5\tU=3", false},  // two values a tab apart
        {"x=5", false},          // a value that is not set apart from its caption
        {"нет данных", false},
        {"", false},
    };
    QFont hinted = QApplication::font();
    hinted.setHintingPreference(QFont::PreferFullHinting);
    QFont unhinted = QApplication::font();
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    unhinted.setPointSizeF(10.5);
    QFont bold = QApplication::font();
    bold.setBold(true);
    bold.setPixelSize(17);
    bool inside = false;  // some caption ends inside a pixel
    for (const QFont& font : {QApplication::font(), hinted, unhinted, bold}) {
        // At a width of 90 the longer texts no longer fit, so the same messages also take the path
        // where the bar draws itself.
        for (const int width : {320, 90}) {
            for (const qreal ratio : {1.0, 2.0}) {
                for (const Case& c : cases) {
                    const QString text = QString::fromUtf8(c.text);
                    SCOPED_TRACE((text + u' ' + font.toString() + u' ' + QString::number(width) + u' ' +
                                  QString::number(ratio))
                                     .toStdString());
                    QStatusBar plain;
                    tStatusLine line;
                    // The cast gives both pointers one type, as the list needs. Both bars get the
                    // same font, size and message, so any difference in pixels comes from how they
                    // draw.
                    for (QStatusBar* bar : {&plain, static_cast<QStatusBar*>(&line)}) {
                        bar->setSizeGripEnabled(false);
                        bar->setAutoFillBackground(true);
                        bar->setFont(font);
                        bar->resize(width, bar->sizeHint().height());
                        bar->showMessage(text);
                    }
                    EXPECT_TRUE(Drawn(line, ratio) == Drawn(plain, ratio));
                    // The value begins after the last space. For 42 there is no space, lastIndexOf
                    // gives -1, and the value begins at 0 with an empty caption before it.
                    const qsizetype at = text.lastIndexOf(u' ') + 1;
                    // A message is composed from kept glyphs only when the whole of it fits, with
                    // 18 pixels of the width set aside. At a width of 90 the text must be narrower
                    // than 72.
                    const bool fits = QFontMetrics(font).horizontalAdvance(text) < width - 18;
                    EXPECT_EQ(line.LastPaintComposed(), c.composed && fits);
                    const qreal advance = QFontMetricsF(font).horizontalAdvance(text.left(at));
                    if (c.composed && fits && advance != std::floor(advance)) inside = true;
                }
            }
        }
    }
    // This guards the test itself. If no font gave a caption with a fractional width, the hardest
    // placement of the value would never have been compared.
    EXPECT_TRUE(inside);
    // Widgets on the bar: the bar draws itself (their frames, the message's room).
    QStatusBar plain;
    tStatusLine line;
    for (QStatusBar* bar : {&plain, static_cast<QStatusBar*>(&line)}) {
        bar->setSizeGripEnabled(false);
        bar->addPermanentWidget(new QLabel(QStringLiteral("12:00"), bar));
        bar->resize(300, bar->sizeHint().height());
        bar->show();
        bar->showMessage(QStringLiteral("t, °C = 60"));
    }
    EXPECT_TRUE(Drawn(line, 1) == Drawn(plain, 1));
    EXPECT_FALSE(line.LastPaintComposed());
}

// A new value after the caption the status line shows repaints only the part of the line the values
// take; the screen then shows the line as it draws itself whole (a new caption, another text included).
TEST_F(StreamWindowTest, ANewValueRepaintsOnlyTheValuesPartOfTheStatusLine) {
    auto* w = Open<DatRecorder>(0);
    owner.show();
    w->SubWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    tStatusLine* line = w->stbData;
    // The filter only notes the rectangle of each paint event. Returning false lets the event go
    // on to the line, which still has to draw itself.
    struct PaintRects : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
            return false;
        }
        std::vector<QRect> rects;
    } paints;
    line->installEventFilter(&paints);
    // What the screen shows of the line against the line drawn whole.
    auto shownAsDrawn = [&] {
        // The line's place is taken relative to the owner, since the grab covers part of the
        // owner's window. Both pictures are brought to one pixel format, so they can differ only
        // in what is drawn.
        const QPoint at = line->mapTo(&owner, QPoint(0, 0));
        const QImage screen = owner.screen()
                                  ->grabWindow(owner.winId(), at.x(), at.y(), line->width(), line->height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage whole = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return !screen.isNull() && screen == whole;
    };
    // The parts of the line repainted for the text.
    auto show = [&](const QString& text) {
        paints.rects.clear();
        line->ShowMessage(text);
        EXPECT_EQ(line->currentMessage(), text);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !paints.rects.empty(); })) << text.toStdString();
        QCoreApplication::processEvents();
        // The list is copied before the pictures are compared. Grabbing the line draws it whole,
        // which sends it another paint event, and that full rectangle must not count as a repaint
        // caused by the text.
        const std::vector<QRect> repainted = paints.rects;
        EXPECT_TRUE(shownAsDrawn()) << text.toStdString();
        return repainted;
    };
    const QString caption = QStringLiteral("t, °C");
    show(caption + QStringLiteral(" = 60"));
    EXPECT_TRUE(line->LastPaintComposed());
    // The text starts 6 pixels from the left edge, so this is where the caption ends. A repaint
    // for a new value must begin to the right of it.
    const int captionEnd = 6 + line->fontMetrics().horizontalAdvance(caption);
    // The values change in length on purpose. Going from 100000 to 7 leaves old digits behind
    // unless the repainted part also covers the width of the longer value.
    for (const char* value : {"61", "-1.5", "100000", "7", "1.5E+3"}) {
        for (const QRect& r : show(caption + QStringLiteral(" = ") + QLatin1String(value)))
            EXPECT_GT(r.left(), captionEnd) << value;
    }
    // Another caption, another kind of text, and a value after them again: the whole message.
    for (const QString& text :
         {QStringLiteral("U, В = 3"), QStringLiteral("нет данных"), QStringLiteral("U, В = 4")}) {
        // A repaint starting at 6, where the text starts, takes in the caption too. That is
        // required once the caption changes, or once the text before or after has no caption and
        // value to compare.
        EXPECT_EQ(show(text).front().left(), 6) << text.toStdString();
    }
    line->removeEventFilter(&paints);
    delete w->SubWindow();
}

// A run of values that brings no new value to show leaves the status line as it is: nothing repaints.
TEST_F(StreamWindowTest, AnUnchangedStatusLineIsNotRepainted) {
    auto* w = Open<DatRecorder>(0);
    owner.show();
    w->SubWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    EventCount paints(QEvent::Paint);
    w->stbData->showMessage(QStringLiteral("t, °C = 60"));
    // The line has to be visible and its pending paints done before counting starts; otherwise the
    // paint for the first message would be counted against the runs below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->stbData->visibleRegion().isEmpty(); }));
    QCoreApplication::processEvents();
    w->stbData->installEventFilter(&paints);
    // The recorder keeps values from reaching the window, so neither run changes the message. Both
    // still go through the refresh that follows a run, and that refresh is what must not repaint
    // the line.
    w->ParseData({});
    w->ParseData({0x1C});
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    // A new text repaints it.
    w->stbData->showMessage(QStringLiteral("t, °C = 61"));
    // This also shows that the filter sees paint events at all, without which the zero above would
    // prove nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }));
    w->stbData->removeEventFilter(&paints);
    delete w->SubWindow();
}
