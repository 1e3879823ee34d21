// The hub analog-input window: the model table's conversions and ranges, the reading modes and their
// re-queries, averaging, the placement of points by the data-entry mode, markers, export, the
// correction box and the writes into the processing table.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "ActionList.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "HubInputsTestSupport.h"
#include "MemoryProcessTable.h"
#include "TJvMemoryData.h"
#include "TfmCalibratedSensor.h"
#include "TfmDatAMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

struct Window {
    explicit Window(const QString& model, const QString& mode = QStringLiteral("L")) {
        const std::pair<const char*, const char*> replies[] = {
            {"MIN_FREQ=?", "1000"}, {"MAX_FREQ=?", "1000000"}, {"FREQ=?", "100000"},
            {"MIN_VALUE=?", "-5"},  {"MAX_VALUE=?", "4096"},   {"ADC_REF", "2.5"},
            {"ADC_DROP", "1024"},   {"CAPTION=?", "Вход"},     {"UNITS=?", "В"}};
        for (const auto& [request, reply] : replies)
            relay.Replies[QString::fromLatin1(request)] = QString::fromUtf8(reply);
        relay.Replies[QStringLiteral("MODE=?")] = mode;
        owner.SetRow(0, model);
        w = new TfmDatAMeasureMDI(&owner);
        w->ShowRowCaption(0, model);
        w->FNotifyClose = false;
        w->Init();
    }
    ~Window() { delete w; }
    void Add(std::vector<double> values, int channel = 0) { w->AddValues(&values, channel, 0); }
    QStringList Sent() const {
        QStringList s;
        for (const auto& [command, length] : relay.Sent) s << command;
        return s;
    }

    NoSleep noSleep;
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    TestOwner owner;
    TfmDatAMeasureMDI* w = nullptr;
};

}  // namespace

TEST(HubAnalogInput, InitReadsTheHubAndTheModel) {
    Window win(QStringLiteral("S617-7"));
    const QStringList sent = win.Sent();
    const qsizetype ref = sent.indexOf(QStringLiteral("ADC_REF"));
    ASSERT_GE(ref, 0);
    EXPECT_EQ(sent.mid(ref), QStringList({"ADC_REF", "ADC_DROP", "MODE=?", "MIN_VALUE=?", "MAX_VALUE=?",
                                          "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"}));
    EXPECT_EQ(win.w->FAdcRef, 2.5);
    EXPECT_EQ(win.w->FAdcDrop, 1024);
    // The model's caption replaces the sensor's own; linear mode keeps the model's range.
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Caption(), QStringLiteral("V, мл"));
    EXPECT_EQ(win.w->Plot0->LeftAxis()->TicksCount(), 11);
    EXPECT_EQ(win.w->FMinY, 0);
    EXPECT_EQ(win.w->FMaxY, 1000);
    EXPECT_EQ(win.w->cbInterpol->currentIndex(), 0);
}

// Each model's conversion of an averaged reading, in linear mode and in ADC mode.
TEST(HubAnalogInput, ConversionsByModel) {
    struct Case {
        const char* model;
        const char* mode;
        double x, correction;
        double y;
        const char* status;
        double minY, maxY;
    };
    const Case cases[] = {
        {"S617-7", "L", 1, 0, 296.93281, "V, мл = 297", 0, 1000},
        {"S617-7", "L", 1, 10, 286.93281, "V, мл = 287", 0, 1000},
        // Plotted although above the range.
        {"S617-7", "L", 5, 0, 1073.71877, "V, мл = 1074", 0, 1000},
        {"S6177", "L", 1, 0, 296.93281, "V, мл = 297", 0, 1000},
        {"S647", "L", 1, 0, 44.07043, "V, мл = 44.1", 0, 200},
        {"S647", "L", 1, 2, 42.07043, "V, мл = 42.1", 0, 200},
        {"S617-9", "L", 1, 0, 23.6, "t, °C = 23.6", 0, 100},
        {"S6179", "L", 2, 0, 47.2, "t, °C = 47.2", 0, 100},
        {"D949", "L", 1, 0, 30.13718, "P, кПа = 30.1", -100, 100},
        // ADC mode: the raw average, the correction ignored, the device's range.
        {"S617-7", "A", 1, 10, 1, "V, мл = 1", -5, 4096},
        {"S647", "A", 2.25, 3, 2.25, "V, мл = 2.3", -5, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.mode + " x=" + std::to_string(c.x));
        Window win(QString::fromLatin1(c.model), QString::fromLatin1(c.mode));
        EXPECT_EQ(win.w->cbInterpol->currentIndex(), c.mode[0] == 'A' ? 1 : 0);
        EXPECT_EQ(win.w->FMinY, c.minY);
        EXPECT_EQ(win.w->FMaxY, c.maxY);
        win.w->FCorrection = c.correction;
        win.w->FFreq = 1000000;
        win.w->OnMeasureStart();
        win.Add({c.x});
        ASSERT_EQ(win.w->Line0->Count(), 1);
        EXPECT_NEAR(win.w->Line0->Y(0), c.y, 1e-9);
        EXPECT_EQ(win.w->stbData->currentMessage(), QString::fromUtf8(c.status));
    }
}

TEST(HubAnalogInput, ModeRepliesAndChanges) {
    Window win(QStringLiteral("D949"));
    const std::pair<const char*, int> replies[] = {{"A", 1}, {"L", 0}, {"AL", 0}, {"S", 0}, {"", 0}};
    win.w->cbInterpol->setCurrentIndex(0);
    for (const auto& [reply, index] : replies) {
        SCOPED_TRACE(reply);
        win.relay.Sent.clear();
        win.relay.Replies[QStringLiteral("MODE=?")] = QString::fromLatin1(reply);
        win.w->SendCommand(QStringLiteral("MODE=?"), 1);
        EXPECT_EQ(win.w->cbInterpol->currentIndex(), index);
        // Every reply re-reads the range and the sampling limits.
        EXPECT_EQ(win.Sent(), QStringList({"MODE=?", "MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?",
                                           "FREQ=?"}));
    }
    win.relay.Sent.clear();
    win.w->cbInterpol->setCurrentIndex(1);
    win.w->cbInterpolChange();
    EXPECT_EQ(win.Sent().value(0), QStringLiteral("MODE=A"));
    EXPECT_EQ(win.relay.Sent.front().second, 0);
    // ADC mode takes the device's range; a range reply that is no number is reported by name and sets
    // no limits.
    EXPECT_EQ(win.w->FMinY, -5);
    win.relay.Replies[QStringLiteral("MIN_VALUE=?")] = QStringLiteral("abc");
    win.w->SendCommand(QStringLiteral("MIN_VALUE=?"), 39);
    EXPECT_EQ(win.w->FMinY, -5);
    ASSERT_FALSE(win.answers.Calls().empty());
    EXPECT_TRUE(
        win.answers.Calls().back().text.startsWith(QStringLiteral("TfmDatAMeasureMDI::OnGetMinValue")));
    win.relay.Replies[QStringLiteral("ADC_REF")] = QStringLiteral("x");
    win.w->SendCommand(QStringLiteral("ADC_REF"), 39);
    EXPECT_EQ(win.w->FAdcRef, 2.5);
    EXPECT_TRUE(win.answers.Calls().back().text.startsWith(QStringLiteral("TfmDatAMeasureMDI::OnGetAdcRef")));
}

TEST(HubAnalogInput, AveragesAgainstTimeOnChannelZeroOnly) {
    Window win(QStringLiteral("S617-9"));
    win.w->FFreq = 100000;
    win.w->edAVG->setText(QStringLiteral("5"));
    win.w->OnMeasureStart();
    win.Add(std::vector<double>(17, 1.0));
    win.Add({9, 9, 9}, 1);
    ExpectPoints(PointsOf(win.w->Line0), {{0.25, 23.6}, {0.75, 23.6}, {1.25, 23.6}});
    EXPECT_EQ(win.w->LineMarker0->Tag(), 2);
}

// Each completed average is placed by the data-entry mode, which asks TakeSavePoint once per average.
TEST(HubAnalogInput, PointsPlacedByTheDataEntryMode) {
    struct Case {
        const char* what;
        int mode;
        std::vector<std::pair<bool, double>> answers;  // pending press?, abscissa; one per reading
        Points line;
    };
    // The readings 1, 2, 3, 4 are temperatures 23.6 times that.
    const Case cases[] = {
        {"by press: the last point follows until saved",
         1,
         {{false, 0}, {false, 0}, {true, 1}, {false, 1}},
         {{0, 2 * 23.6}, {1, 4 * 23.6}}},
        {"variable step: the same", 2, {{false, 5}, {false, 6}, {false, 7}, {false, 8}}, {{8, 4 * 23.6}}},
        {"entered abscissa: only saved points",
         3,
         {{false, 0}, {true, 2.5}, {false, 0}, {true, 4}},
         {{2.5, 2 * 23.6}, {4, 4 * 23.6}}},
        {"one quantity against another: nothing", 4, {}, {}},
        {"the other dependency mode: nothing", 5, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkingSite site(c.mode);
        site.Answers.assign(c.answers.begin(), c.answers.end());
        Window win(QStringLiteral("S617-9"));
        win.w->OnMeasureStart();
        for (double v : {1.0, 2.0, 3.0, 4.0}) win.Add({v});
        ExpectPoints(PointsOf(win.w->Line0), c.line);
        // The status line shows every value, plotted or not.
        EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("t, °C = 94.4"));
        EXPECT_EQ(site.Asked, c.mode >= 1 && c.mode <= 3 ? 4 : 0);
    }
}

TEST(HubAnalogInput, MarkersAndReadouts) {
    Window win(QStringLiteral("S617-9"));
    win.w->FFreq = 1000000;
    win.w->OnMeasureStart();
    // A click before the first stop does nothing: the add button is hidden.
    win.w->Plot0MouseUp(mbLeft, 10, 10);
    EXPECT_TRUE(win.w->lbData->isHidden());
    for (double v : {1.0, 2.0, 3.0, 4.0}) win.Add({v});
    win.w->OnMeasureStop();
    win.w->resize(800, 600);
    Tsp_Axis* bottom = win.w->Plot0->BottomAxis();
    bottom->SetMinMax(0, 10);
    win.w->Plot0MouseUp(mbRight, bottom->PixelFromValue(0.6), 10);
    EXPECT_EQ(win.w->StaticMarker0->Tag(), 0);
    // The hidden moving marker comes out on the first sample, where the static marker stands too.
    EXPECT_EQ(win.w->LineMarker0->Tag(), 0);
    EXPECT_EQ(win.w->lbData->text(), QStringLiteral("t, °C = 23.6\r\nt, с = 0.5\r\ndt, с = 0.0"));
    win.w->Plot0MouseUp(mbLeft, bottom->PixelFromValue(2.4), 10);
    EXPECT_EQ(win.w->LineMarker0->Tag(), 2);
    EXPECT_EQ(win.w->lbData->text(), QStringLiteral("t, °C = 70.8\r\nt, с = 2.5\r\ndt, с = 2.0"));
    EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("t, °C = 70.8"));
    const QString before = win.w->lbData->text();
    win.w->Plot0MouseUp(mbMiddle, bottom->PixelFromValue(0.5), 10);
    EXPECT_EQ(win.w->lbData->text(), before);

    // Another window's marker: the nearest point, ties to the lower index; a null source does nothing.
    Tsp_LineMarker other(nullptr);
    other.SetPosition(2.0);
    win.w->SyncLineMarker(&other);
    EXPECT_EQ(win.w->LineMarker0->Tag(), 1);
    win.w->SyncLineMarker(nullptr);
    EXPECT_EQ(win.w->LineMarker0->Tag(), 1);

    // Export: every point, the first column "t, с" whatever the mode.
    QStringList lines;
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({"t, с\tt, °C", "0.5\t23.6", "1.5\t47.2", "2.5\t70.8", "3.5\t94.4"}));
}

TEST(HubAnalogInput, EmptyLineClicksAndMarkerMessagesDoNothing) {
    Window win(QStringLiteral("S617-9"));
    win.w->OnMeasureStart();
    win.w->OnMeasureStop();
    win.w->Plot0MouseUp(mbLeft, 10, 10);
    Tsp_LineMarker other(nullptr);
    win.w->SyncStaticMarker(&other);
    EXPECT_TRUE(win.w->lbData->isHidden());
    EXPECT_FALSE(win.w->LineMarker0->Visible());
}

TEST(HubAnalogInput, CorrectionBox) {
    for (const char* model : {"S617-7", "S6177", "S647", "S617-9", "S6179", "D949"}) {
        Window win(QString::fromLatin1(model));
        win.w->alCorrection->updateAll();
        const QString m = QString::fromLatin1(model);
        EXPECT_EQ(win.w->acCalibrateCorrection->isEnabled(),
                  m == QLatin1String("S617-7") || m == QLatin1String("S6177") || m == QLatin1String("S647"))
            << model;
    }
    Window win(QStringLiteral("S617-7"));
    win.w->FCorrection = 12.4;
    // Confirmed unchanged: the correction as shown, rounded to the model's format.
    win.answers.AnswerText(QStringLiteral("12"));
    EXPECT_TRUE(win.w->alCorrection->Trigger(win.w->acCalibrateCorrection));
    ASSERT_EQ(win.answers.Calls().size(), 1u);
    EXPECT_EQ(win.answers.Calls()[0].caption, QStringLiteral("Ввод данных"));
    EXPECT_EQ(win.answers.Calls()[0].text, QStringLiteral("Введите коррекцию объема, мл:"));
    EXPECT_EQ(win.answers.Calls()[0].value, QStringLiteral("12"));
    EXPECT_EQ(win.w->FCorrection, 12);
    win.answers.AnswerText(QStringLiteral("not a number"));
    EXPECT_TRUE(win.w->alCorrection->Trigger(win.w->acCalibrateCorrection));
    EXPECT_EQ(win.w->FCorrection, 12);
    win.answers.Cancel();
    EXPECT_TRUE(win.w->alCorrection->Trigger(win.w->acCalibrateCorrection));
    EXPECT_EQ(win.w->FCorrection, 12);
}

// With the experiment's "UseAutoAdd" each run of values writes the newest point into the processing
// table; without it nothing is written.
TEST(HubAnalogInput, AutoAddWritesEachPoint) {
    for (bool autoAdd : {true, false}) {
        SCOPED_TRACE(autoAdd);
        // Field names drop the dash of a model code.
        MemoryProcessTable site({QStringLiteral("_T_S6179"), QStringLiteral("_S6179")}, 1);
        TfmCalibratedSensor::AutoAddOption = [autoAdd](QWidget*) { return autoAdd; };
        Window win(QStringLiteral("S617-9"));
        win.w->FExperimentSensor = QStringLiteral("S617-9");
        win.w->FFreq = 1000000;
        win.w->OnMeasureStart();
        for (double v : {1.0, 2.0, 3.0}) win.Add({v});
        TfmCalibratedSensor::AutoAddOption = nullptr;
        TJvMemoryData* table = site.Table();
        ASSERT_EQ(table->RecordCount(), autoAdd ? 3 : 0);
        for (int r = 0; r < table->RecordCount(); ++r)
            EXPECT_NEAR(table->StoredValue(r, 1).toDouble(), 23.6 * (r + 1), 1e-9);
        EXPECT_EQ(site.TableShows, 0);
    }
}

// An averaging count that is no whole number of at least 1 is refused before the start.
TEST(HubAnalogInput, AveragingCountBelowOneIsRefused) {
    Window win(QStringLiteral("S647"));
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"20", true}, {"0", false}, {"-3", false}, {"x", false}};
    for (const auto& [text, ready] : cases) {
        win.w->edAVG->setText(QString::fromLatin1(text));
        EXPECT_EQ(win.w->IsReadyToStart(), ready) << text;
    }
}
