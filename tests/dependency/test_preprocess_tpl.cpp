// The main window's dependency window on its own: what its range labels hold, the legends and markers
// it shows, the text it exports and the zooms it undoes.
#include <gtest/gtest.h>

#include <QTest>

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "Cp1251.h"
#include "Dialogs.h"
#include "NamedControl.h"
#include "NumberFormat.h"
#include "TJvLabel.h"
#include "TfmPreProcessSetup.h"
#include "TfmPreProcessTpl.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// Gives each test a fresh window and a decimal point as the separator. The old separator is read
// when the fixture is built, before SetUp changes it, and TearDown puts it back even after a
// failed assertion.
struct Tpl : ::testing::Test {
    TfmPreProcessTpl w{nullptr};
    QChar separator = DecimalSeparator();
    void SetUp() override { SetDecimalSeparator(u'.'); }
    void TearDown() override { SetDecimalSeparator(separator); }

    // Finds one of the window's own lines by its object name.
    Tsp_XYLine* Line(const char* name) { return NamedControl<Tsp_XYLine>(&w, QString::fromLatin1(name)); }
    // A normalised curve as the main window sets one up: its label "<caption> ( min .. max )".
    Tsp_XYLine* Curve(Tsp_XYLine* line, int tag, QString caption, const QString& range) {
        // The caption's spaces become no-break spaces, so that the first ordinary space is the one
        // before the range. Without this "Сила тока, мА" would fall apart into several words.
        caption.replace(u' ', QChar(0xA0));
        auto* label = new TJvLabel(caption + range, &w);
        // The equal tag ties the line to its label: the range is asked for by tag, and the line's
        // values are percentages of that range.
        label->SetTag(tag);
        line->SetTag(tag);
        w.Plot0->LeftAxis()->SetNoTicksLabel(true);
        return line;
    }
};

}  // namespace

TEST_F(Tpl, CaptionSymbolIsTheFirstWordBeforeItsComma) {
    const struct {
        // The symbol ends at a comma or a space, whichever comes first, and leading spaces are
        // skipped: "  T,°C x" gives "T". An empty caption gives an empty symbol.
        const char* caption;
        const char* symbol;
    } cases[] = {{"U, В", "U"}, {"t, с", "t"}, {"p", "p"}, {"  T,°C x", "T"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TfmPreProcessTpl::CaptionSymbol(QString::fromUtf8(c.caption)), QString::fromUtf8(c.symbol))
            << c.caption;
}

TEST_F(Tpl, RangeLabelKeepsACaptionWithSpacesAsOneNameAndItsRange) {
    Tsp_XYLine* line =
        Curve(Line("Line0"), 3, QStringLiteral("Сила тока, мА"), QStringLiteral(" ( -2,5 .. 7.25 )"));
    // Both decimal signs are read from the label, the comma in -2,5 and the point in 7.25,
    // whatever the separator in force.
    double min = 0, max = 0;
    EXPECT_TRUE(w.GetSeriesRange(3, &min, &max));
    EXPECT_DOUBLE_EQ(min, -2.5);
    EXPECT_DOUBLE_EQ(max, 7.25);
    QString name = QStringLiteral("Сила тока, мА");
    name.replace(u' ', QChar(0xA0));
    EXPECT_EQ(w.GetSeriesCaption(line), name);
    // 50 is half of the span from -2.5 to 7.25, so the value is -2.5 + 0.5 * 9.75 = 2.375. An
    // index past the last point and a null line both give 0.
    line->AddXY(1, 50);
    EXPECT_DOUBLE_EQ(w.GetSeriesValue(line, 0), 2.375);
    EXPECT_EQ(w.GetSeriesValue(line, 1), 0);
    EXPECT_EQ(w.GetSeriesValue(nullptr, 0), 0);
}

TEST_F(Tpl, UnreadableRangeKeepsTheGivenLimitsAndDenormalisesOnTheDefault) {
    Tsp_XYLine* line = Curve(Line("Line0"), 5, QStringLiteral("X"), QStringLiteral(" ( a .. 3 )"));
    // One unreadable limit spoils the pair: the 3 could be read, yet max keeps its -1 too. The
    // value is then worked out as if the range were 0 to 100, so 40 stays 40.
    double min = -1, max = -1;
    EXPECT_FALSE(w.GetSeriesRange(5, &min, &max));
    EXPECT_EQ(min, -1);
    EXPECT_EQ(max, -1);
    line->AddXY(0, 40);
    EXPECT_DOUBLE_EQ(w.GetSeriesValue(line, 0), 40);
}

TEST_F(Tpl, MeasureStartNamesTheCurvesAndClearsThem) {
    w.Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    Tsp_XYLine* line = Curve(Line("Line0"), 1, QStringLiteral("U, В"), QStringLiteral(" ( 0 .. 5 )"));
    // The start has to cope with a line that no longer exists, so one is removed before it.
    delete Line("Line1");
    line->AddXY(1, 2);
    w.OnMeasureStart();
    // The legend is built from the symbols of the two captions, U from the curve's label and t
    // from the bottom axis. The export button is off from the start of a run to its stop.
    EXPECT_EQ(line->Legend(), QStringLiteral("Зависимость U(t)"));
    EXPECT_EQ(line->Count(), 0);
    EXPECT_FALSE(w.tbExportTable->isEnabled());
    w.OnMeasureStop();
    EXPECT_TRUE(w.tbExportTable->isEnabled());
}

TEST_F(Tpl, EqualDistancesMarkTheEarlierPointAndTheLegendShowsTheReadout) {
    w.resize(500, 400);
    w.Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    w.Plot0->LeftAxis()->SetCaption(QStringLiteral("U, В"));
    w.Plot0->BottomAxis()->SetMinMax(0, 10);
    Tsp_XYLine* line0 = Line("Line0");
    for (double x : {2.0, 4.0, 6.0}) line0->AddXY(x, x * 10);
    // The click falls midway between the points at 4 and 6. The assertion makes sure that the
    // pixel maps back to 5 exactly; otherwise one point would be nearer and the tie would not be
    // tested.
    const int between = w.Plot0->BottomAxis()->PixelFromValue(5.0);
    ASSERT_NEAR(w.Plot0->BottomAxis()->ValueFromPixel(between), 5.0, 1e-9);
    w.Plot0MouseUp(Qt::LeftButton, between);
    EXPECT_EQ(w.LineMarker0->Tag(), 1);
    EXPECT_TRUE(w.LineMarker0->Visible());
    EXPECT_EQ(line0->Legend(), QStringLiteral("U, В=40.000    t, с=4.000"));
    // The right button sets the static marker, here on point 0 at abscissa 2. The moving marker
    // stays at 4, so the legend keeps the value 40 and shows the distance 4-2=2.
    w.Plot0MouseUp(Qt::RightButton, w.Plot0->BottomAxis()->PixelFromValue(2.0));
    EXPECT_EQ(w.StaticMarker0->Tag(), 0);
    // With the static marker the abscissa's part is the distance between the markers, named so.
    EXPECT_EQ(line0->Legend(), QStringLiteral("U, В=40.000    dt, с=2.000"));
    // The static marker after the moving one: the distance is never below zero.
    QTest::mouseClick(w.Plot0, Qt::RightButton, {},
                      QPoint(w.Plot0->BottomAxis()->PixelFromValue(6.0), w.Plot0->height() / 2));
    EXPECT_EQ(line0->Legend(), QStringLiteral("U, В=40.000    dt, с=2.000"));
}

// A row per point of the longest curve; the shorter curve's cells past its last point stay empty.
TEST_F(Tpl, NormalisedExportRunsToTheLongestCurve) {
    w.Plot0->BottomAxis()->SetCaption(QStringLiteral("T, °C"));
    Tsp_XYLine* a = Curve(Line("Line0"), 0, QStringLiteral("m, г"), QStringLiteral(" ( 0 .. 200 )"));
    Tsp_XYLine* b = Curve(Line("Line1"), 257, QStringLiteral("p"), QStringLiteral(" ( 10 .. 20 )"));
    // The points are percentages and the export writes real values: 50 on 0 .. 200 becomes
    // 100.000, and 50 on 10 .. 20 becomes 15.000.
    a->AddXY(1, 50);
    a->AddXY(2, 100);
    a->AddXY(3, 0);
    b->AddXY(1, 0);
    b->AddXY(2, 50);
    const QStringList lines = w.ExportLines();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("T, °C\t0:m,\u00A0г\t1:p"),
                                  QStringLiteral("1.000\t100.000\t10.000"),
                                  QStringLiteral("2.000\t200.000\t15.000"),
                                  QStringLiteral("3.000\t0.000\t")}));
    // The status line takes the last point of each curve by itself: m from its third point, p from
    // its second, next to the longest curve's last abscissa 3.
    w.ShowLastValues();
    EXPECT_EQ(w.State()[QStringLiteral("status")].toString(),
              QStringLiteral("T, °C=3.000 m,\u00A0г=0.000 p=15.000"));
}

// A curve without a point (its sensor gave no value) keeps its column empty: the other curves' points
// are all written, at their own abscissas.
TEST_F(Tpl, ACurveWithoutPointsLeavesTheOthersInTheExport) {
    w.Plot0->BottomAxis()->SetCaption(QStringLiteral("T, °C"));
    Curve(Line("Line0"), 0, QStringLiteral("m, г"), QStringLiteral(" ( 0 .. 200 )"));
    Tsp_XYLine* b = Curve(Line("Line1"), 257, QStringLiteral("p"), QStringLiteral(" ( 10 .. 20 )"));
    b->AddXY(1, 0);
    b->AddXY(2, 50);
    // The abscissas 1 and 2 can only come from the second curve here. The first curve's cell is
    // empty, but its tab remains, so the columns keep their places.
    EXPECT_EQ(w.ExportLines(),
              (QStringList{QStringLiteral("T, °C\t0:m,\u00A0г\t1:p"), QStringLiteral("1.000\t\t10.000"),
                           QStringLiteral("2.000\t\t15.000")}));
}

// A curve shorter than the marked point (its sensor's window closed during the run) has no value there:
// its legend names it alone and keeps no value of an earlier marking.
TEST_F(Tpl, ACurveShorterThanTheMarkShowsNoOldValue) {
    w.resize(500, 400);
    w.Plot0->BottomAxis()->SetCaption(QStringLiteral("T, °C"));
    // The fixed limits keep abscissas 2 and 3 inside the plot, so that the clicks land on it.
    w.Plot0->BottomAxis()->SetMinMax(0, 4);
    Tsp_XYLine* a = Curve(Line("Line0"), 0, QStringLiteral("m, г"), QStringLiteral(" ( 0 .. 200 )"));
    Tsp_XYLine* b = Curve(Line("Line1"), 257, QStringLiteral("p"), QStringLiteral(" ( 10 .. 20 )"));
    for (double x : {1.0, 2.0, 3.0}) a->AddXY(x, 50);
    for (double x : {1.0, 2.0}) b->AddXY(x, 50);
    QTest::mouseClick(w.Plot0, Qt::LeftButton, {},
                      QPoint(w.Plot0->BottomAxis()->PixelFromValue(2.0), w.Plot0->height() / 2));
    // Point 1 exists in both curves; 50 on 10 .. 20 gives 15. The next click marks point 2, which
    // the shorter curve lacks, and its legend goes back to the form set at a run's start.
    EXPECT_EQ(b->Legend(), QStringLiteral("p=15.000    T, °C=2.000"));
    QTest::mouseClick(w.Plot0, Qt::LeftButton, {},
                      QPoint(w.Plot0->BottomAxis()->PixelFromValue(3.0), w.Plot0->height() / 2));
    EXPECT_EQ(a->Legend(), QStringLiteral("m,\u00A0г=100.000    T, °C=3.000"));
    EXPECT_EQ(b->Legend(), QStringLiteral("Зависимость p(T)"));
}

TEST_F(Tpl, PlainExportAndStatusLine) {
    w.Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    w.Plot0->LeftAxis()->SetCaption(QStringLiteral("U, В"));
    // Without a range label the values are written as they are, and the headings come from the
    // captions of the axes.
    Line("Line0")->AddXY(0.5, 1.25);
    EXPECT_EQ(w.ExportLines(), (QStringList{QStringLiteral("t, с\tU, В"), QStringLiteral("0.500\t1.250")}));
    w.ShowLastValues();
    EXPECT_EQ(w.State()[QStringLiteral("status")].toString(), QStringLiteral("t, с=0.500 U, В=1.250"));

    QTemporaryDir dir;
    ScriptedAnswerer answers;
    const QString file = dir.filePath(QStringLiteral("dep.txt"));
    // The scripted text stands for the file name chosen in the save dialog. The file is expected
    // in code page 1251 with CRLF line ends.
    answers.AnswerText(file);
    w.tbExportTable->click();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), cp1251::Encode(QStringLiteral("t, с\tU, В\r\n0.500\t1.250\r\n")));
    answers.Cancel();
    w.tbExportTable->click();  // nothing written, nothing raised
}

TEST_F(Tpl, ZoomsAreUndoneOneByOneAndAllAtTheNextStart) {
    Tsp_Axis* left = w.Plot0->LeftAxis();
    left->SetMinMax(0, 100);
    for (int step = 1; step <= 3; ++step) {
        bool can = true;
        // The handler is called before the limits change, so it stores those still in force. After
        // three steps the history holds 0..100, 1..99 and 2..98, while the axis shows 3..97.
        w.Plot0->OnAxisZoom(left, can);
        left->SetMinMax(step, 100 - step);
    }
    // With the flag already false the zoom will not take place, so nothing is added to the history
    // and its depth stays 3.
    bool refused = false;
    w.Plot0->OnAxisZoom(left, refused);
    EXPECT_EQ(w.AxisHistoryDepth(left), 3);
    // A double click takes back only the latest zoom, from 3..97 to 2..98. The next start goes
    // straight to the oldest limits, 0..100, and empties the history.
    w.Plot0DblClick();
    EXPECT_EQ(left->Min(), 2);
    w.OnMeasureStart();
    EXPECT_EQ(left->Min(), 0);
    EXPECT_EQ(left->Max(), 100);
    EXPECT_EQ(w.AxisHistoryDepth(left), 0);
}

// The number that ends the scripted path is taken as the index of the chosen item. A cancelled
// dialog gives -1, since 0 is a valid choice.
TEST(PreProcessSetup, ScriptedAnswerChoosesByIndexOrCancels) {
    ScriptedAnswerer answers;
    const QStringList items{QStringLiteral("a (x)"), QStringLiteral("b (y)")};
    answers.AnswerText(QStringLiteral("/tmp/1"));
    EXPECT_EQ(ShowDependencySetupDialog(nullptr, items, 0, false), 1);
    answers.AnswerText(QStringLiteral("/tmp/1"));
    EXPECT_EQ(ShowDependencySetupDialog(nullptr, items, 0, true), 0);  // the syringe's plot stays
    answers.Cancel();
    EXPECT_EQ(ShowDependencySetupDialog(nullptr, items, 0, false), -1);
    EXPECT_EQ(answers.Calls().back().caption, QStringLiteral("Настройка"));
}
