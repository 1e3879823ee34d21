// The photometer and air-quality windows in-process: three lines as received (the photometer's in D
// or A), the readiness question by the device's date, the status and readout texts of the active
// lines, the export of marked samples or of those between the markers, the tuning request, the ADC
// answers, and the air-quality window's legend box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "Exceptions.h"
#include "LabMessages.h"
#include "PositionTestSupport.h"
#include "TfmR140.h"
#include "TfmU076.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// The three lines filled with n samples each, 1 s apart; line i holds 10·i + sample index.
template <class W>
void Fill(Window<W>& win, int n0, int n1, int n2) {
    win.w->FFreq = 1000000;
    win.w->OnMeasureStart();
    for (int ch = 0; ch < 3; ++ch) {
        std::vector<double> v;
        for (int j = 0; j < (ch == 0 ? n0 : ch == 1 ? n1 : n2); ++j) v.push_back(10 * ch + j);
        win.Add(v, ch);
    }
    win.w->OnMeasureStop();
}

void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// The export's rows as their first cells (the sample's time).
std::vector<int> Rows(const QStringList& lines) {
    std::vector<int> rows;
    for (qsizetype i = 1; i < lines.size(); ++i)
        rows.push_back(qRound(lines[i].section(u'\t', 0, 0).replace(u',', u'.').toDouble()));
    return rows;
}

}  // namespace

// A sample of channel 1 shown as absorption coefficient is 0.676 of it; channel 3 is ignored.
// Switching D → A → D rescales every stored point and the range and restores them; picking the
// quantity already shown changes nothing.
TEST(PhotometerWindow, QuantityAndRescaling) {
    Window<TfmR140> win(QStringLiteral("R140"));
    win.w->Init();
    EXPECT_EQ(win.w->FMaxY, 20);
    Choose(win.w->cbType, 1);
    EXPECT_DOUBLE_EQ(win.w->FMaxY, 20 * 0.676);
    win.w->OnMeasureStart();
    win.Add({0.5}, 1);
    win.Add({9}, 3);
    ASSERT_EQ(win.w->Line1->Count(), 1);
    EXPECT_DOUBLE_EQ(win.w->Line1->Y(0), 0.338);
    EXPECT_EQ(win.w->Line0->Count() + win.w->Line2->Count(), 0);
    EXPECT_EQ(win.w->stbData->currentMessage(), Dec(QStringLiteral("A[зел] = 0.338\t")));
    win.w->OnMeasureStop();
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Caption(), QStringLiteral("A"));
    Choose(win.w->cbType, 1);
    EXPECT_DOUBLE_EQ(win.w->Line1->Y(0), 0.338);
    Choose(win.w->cbType, 0);
    EXPECT_NEAR(win.w->Line1->Y(0), 0.5, 1e-12);
    EXPECT_NEAR(win.w->FMaxY, 20, 1e-12);
    EXPECT_EQ(win.w->Plot0->LeftAxis()->Caption(), QStringLiteral("D"));
    EXPECT_TRUE(win.w->stbData->currentMessage().isEmpty());
    EXPECT_EQ(win.w->LineName(win.w->Line2), QStringLiteral("D[син]"));
}

// Sensors dated from 28 September 2018 are asked; older ones start at once. Averaging is only kept,
// "1" for a dotted date and "10" otherwise.
TEST(PhotometerWindow, ReadinessByDeviceDate) {
    for (const auto& [date, answer, asked, ready] :
         std::vector<std::tuple<const char*, const char*, bool, bool>>{{"27.09.2018", "N", false, true},
                                                                       {"28.09.2018", "Y", true, true},
                                                                       {"28.09.2018", "N", true, false}}) {
        Window<TfmR140> win(QStringLiteral("R140"));
        win.w->FDateHasDots = true;
        win.w->SetDeviceDate(QString::fromLatin1(date));
        win.w->Init();
        EXPECT_EQ(win.w->edAVG->text(), QStringLiteral("1"));
        win.relay.Sent.clear();
        win.Reply(QStringLiteral("READY=?"), {QString::fromLatin1(answer)});
        EXPECT_EQ(win.w->IsReadyToStart(), ready) << date << answer;
        EXPECT_EQ(win.relay.Count(QStringLiteral("READY=?")), asked ? 1 : 0) << date;
    }
    Window<TfmR140> win(QStringLiteral("R140"));
    win.w->Init();
    EXPECT_EQ(win.w->edAVG->text(), QStringLiteral("10"));
}

// Rows between the markers, from the reference to the end, from the start to the moving marker, or
// the marked samples once each in order (the marks left sorted); the caption names the active lines.
TEST(PhotometerWindow, Export) {
    Window<TfmR140> win(QStringLiteral("R140"));
    Fill(win, 10, 10, 10);
    QStringList lines;
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines.front(), QStringLiteral("t, с\tD[кр]\tD[зел]\tD[син]\t"));
    EXPECT_EQ(lines[4], Dec(QStringLiteral("3.0\t3\t13\t23\t")));
    struct Case {
        int fixed, moving;  // -1: hidden
        std::vector<int> rows;
    };
    for (const Case& c : {Case{3, 7, {3, 4, 5, 6, 7}}, Case{3, -1, {3, 4, 5, 6, 7, 8, 9}},
                          Case{-1, 7, {0, 1, 2, 3, 4, 5, 6, 7}}}) {
        win.w->StaticMarker0->SetVisible(c.fixed >= 0);
        win.w->StaticMarker0->SetTag(c.fixed);
        win.w->LineMarker0->SetVisible(c.moving >= 0);
        win.w->LineMarker0->SetTag(c.moving);
        lines.clear();
        win.w->ExportToList(&lines);
        EXPECT_EQ(Rows(lines), c.rows) << c.fixed << ' ' << c.moving;
    }
    win.w->FMarkedPoints = {5, 2, 5};
    lines.clear();
    win.w->ExportToList(&lines);
    EXPECT_EQ(Rows(lines), (std::vector<int>{2, 5}));
    EXPECT_EQ(win.w->FMarkedPoints, (std::vector<int>{2, 5, 5}));
}

// Clicks after a measurement: the readout of every active line, the reference marker, and the reset
// of the reference by a right click in the margin; the tuning button asks the main window to tune.
TEST(PhotometerWindow, MarkersAndTuning) {
    Window<TfmR140> win(QStringLiteral("R140"));
    Fill(win, 10, 10, 10);
    LabMessages messages;
    win.w->MouseUpAt(mbLeft, 4.2);
    EXPECT_EQ(win.w->lbData->text(),
              Dec(QStringLiteral("D[кр] = 4\r\nD[зел] = 14\r\nD[син] = 24\r\nt, с = 4.0")));
    EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("D[кр] = 4\tD[зел] = 14\tD[син] = 24\t"));
    win.w->MouseUpAt(mbRight, 1);
    EXPECT_EQ(win.w->lbData->text(),
              Dec(QStringLiteral("D[кр] = 4\r\nD[зел] = 14\r\nD[син] = 24\r\nt, с = 4.0\r\ndt, с = 3.0")));
    win.w->MouseUpAt(mbRight, win.w->Plot0->BottomAxis()->Min() - 1);
    EXPECT_FALSE(win.w->StaticMarker0->Visible());
    EXPECT_EQ(win.w->lbData->text(),
              Dec(QStringLiteral("D[кр] = 4\r\nD[зел] = 14\r\nD[син] = 24\r\nt, с = 4.0")));
    win.w->bbSetup->click();
    std::vector<LabMessages::Message> got = messages.Take();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, WM_LAB_LINE_MARKER_MOVED);
    EXPECT_EQ(got[3].message, WM_LAB_TUNE_SENSOR);
    EXPECT_EQ(got[3].wObject, win.w);
    EXPECT_EQ(got[3].lParam, 300);
}

// A marker set by following another window's reads, as a click does, every active line that has a
// sample at that time; the interval only once the static marker follows too.
TEST(PhotometerWindow, FollowedMarkersReadEveryLine) {
    Window<TfmR140> photometer(QStringLiteral("R140"));
    Fill(photometer, 10, 10, 10);
    Window<TfmU076> air(QStringLiteral("U076"));
    Fill(air, 6, 3, 6);
    const struct {
        TfmDatMeasureMDI* w;
        QString lines;
    } cases[] = {
        {photometer.w, QStringLiteral("D[кр] = 5\r\nD[зел] = 15\r\nD[син] = 25\r\n")},
        // The second line ended before the marked time.
        {air.w, QStringLiteral("PM 1, мкг/м^3 = 5\r\nPM 10, мкг/м^3 = 25\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w->objectName().toStdString());
        Tsp_LineMarker other(nullptr);
        other.SetPosition(5.2);
        c.w->SyncLineMarker(&other);
        const auto* readout = c.w->findChild<QLabel*>(QStringLiteral("lbData"));
        EXPECT_EQ(readout->text(), Dec(c.lines + QStringLiteral("t, с = 5.0")));
        other.SetPosition(1.9);
        c.w->SyncStaticMarker(&other);
        EXPECT_EQ(readout->text(), Dec(c.lines + QStringLiteral("t, с = 5.0\r\ndt, с = 3.0")));
    }
}

// The ADC answers are kept; one that is no number raises the handler's error and keeps the value.
TEST(PhotometerWindow, AdcAnswers) {
    Window<TfmR140> win(QStringLiteral("R140"));
    bool handled = false;
    win.w->OnGetAdcRef(QStringLiteral("ADC_REF"), QStringLiteral(" 5,0 "), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(win.w->FAdcRef, 5.0);
    try {
        win.w->OnGetAdcDrop(QStringLiteral("ADC_DROP"), QStringLiteral("abc"), handled);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TfmR140::OnGetAdcDrop:\r\n -> \"ADC_DROP\"\r\n <- \"abc\""));
    }
    EXPECT_EQ(win.w->FAdcDrop, 4096.0);
}

// The air-quality sensor is asked for its ADC values at the start; values of channel 1 at 1 s are
// drawn at 0, 1, 2 s and a channel beyond 2 is dropped; with only PM 2.5 active the status and the
// export name it alone.
TEST(AirQualityWindow, ValuesStatusAndExport) {
    Window<TfmU076> win(QStringLiteral("U076"));
    win.Reply(QStringLiteral("ADC_REF"), {QStringLiteral("3.0")});
    win.w->Init();
    const auto sent = win.relay.Sent;
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], (std::pair<QString, int>{QStringLiteral("ADC_REF"), 39}));
    EXPECT_EQ(sent.back(), (std::pair<QString, int>{QStringLiteral("ADC_DROP"), 39}));
    EXPECT_EQ(win.w->FAdcRef, 3.0);
    win.w->FFreq = 1000000;
    win.w->OnMeasureStart();
    win.Add({5, 6, 7}, 1);
    win.Add({1}, 3);
    ASSERT_EQ(win.w->Line1->Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(win.w->Line1->X(i), i);
    win.w->Line0->SetActive(false);
    win.w->Line2->SetActive(false);
    win.Add({8}, 1);
    EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("PM 2.5, мкг/м^3 = 8\t"));
    win.w->OnMeasureStop();
    win.w->FMarkedPoints = {3, 1, 3};
    QStringList lines;
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines.front(), QStringLiteral("t, с\tPM 2.5, мкг/м^3\t"));
}

// Lines of unequal length: a row past a shorter line leaves its cell empty, and its readout has no
// line for it.
TEST(AirQualityWindow, UnequalLines) {
    Window<TfmU076> win(QStringLiteral("U076"));
    Fill(win, 6, 3, 6);
    win.w->FMarkedPoints = {5, 2, 5};
    QStringList lines;
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("t, с\tPM 1, мкг/м^3\tPM 2.5, мкг/м^3\tPM 10, мкг/м^3\t"),
                           Dec(QStringLiteral("2.0\t2\t12\t22\t")), Dec(QStringLiteral("5.0\t5\t\t25\t"))}));
    win.w->MouseUpAt(mbLeft, 5);
    EXPECT_EQ(win.w->lbData->text(),
              Dec(QStringLiteral("PM 1, мкг/м^3 = 5\r\nPM 10, мкг/м^3 = 25\r\nt, с = 5.0")));
    EXPECT_EQ(win.w->stbData->currentMessage(),
              Dec(QStringLiteral("PM 1, мкг/м^3 = 5\tPM 10, мкг/м^3 = 25\tt, с = 5.0")));
    // A right click keeps the readout as it was.
    win.w->MouseUpAt(mbRight, 2);
    EXPECT_TRUE(win.w->StaticMarker0->Visible());
    EXPECT_TRUE(win.w->lbData->text().startsWith(QStringLiteral("PM 1, мкг/м^3 = 5\r\n")));
}

// The silver legend box stands over the plot only while a line holds points.
TEST(AirQualityWindow, LegendBox) {
    Window<TfmU076> win(QStringLiteral("U076"));
    win.owner.resize(900, 700);
    win.owner.show();
    if (QWidget* frame = win.w->parentWidget()) frame->resize(700, 500);
    win.w->show();
    QCoreApplication::processEvents();
    ASSERT_GT(win.w->Plot0->height(), 100);
    auto silver = [&] {
        const QImage image = win.w->Plot0->GrabBitmap();
        const QRect field = win.w->Plot0->FieldRect();
        return image.pixelColor(field.left() + 8, field.top() + 8) == QColor(192, 192, 192);
    };
    EXPECT_FALSE(silver());
    Fill(win, 3, 3, 3);
    EXPECT_TRUE(silver());
}
