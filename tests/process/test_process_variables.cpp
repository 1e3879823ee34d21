// The variables the processing window hands its formulas, the passes that compute the table's
// columns with them, and the chart commands: the cross-hair, the interval, the axis limits and the
// error bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <limits>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "ProcessTestSupport.h"
#include "SeparatorScope.h"
#include "TCanvas.h"
#include "TJvDataSource.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfmLimits.h"
#include "TfrProcessCheck.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {


// The lookup is repeated on every call, so a caller gets the part of the window it passes in and
// not one kept from an earlier window.
template <class T>
T* Component(TfmProcess& w, const QString& name) {
    return ExpectedControl<T>(w.FindComponentByName(name), &w, name);
}

}  // namespace

// Each row loads its own window, fills it if needed and compares the text of one builder. The
// sections go by position: process keys, table, statistics, source list, intermediate list. A
// value put in the wrong slot silently tests something else.
TEST(ProcessVariables, PiecesOfTheList) {
    // With a comma as the user's separator, the expected texts still have a point, as in 0.25 and
    // 1.5, so the builders must write numbers independently of this setting.
    const SeparatorScope comma(u',');
    struct Case {
        const char* what;
        ProcessSections sections;
        // Experiment 8 is the odd one: its intermediate names come out without the "Temp_" prefix,
        // "v=3;" where experiment 1 gives "Temp_v=3;".
        int id;
        // May be null. It runs after loading and before the piece is read, so records added here
        // count in the footers.
        std::function<void(TfmProcess&)> fill;
        std::function<QString(TfmProcess&)> piece;
        QString expected;
    };
    const auto source = [](TfmProcess& w) { return w.GetSourceVariables(); };
    const auto temp = [](TfmProcess& w) { return w.GetTempVariables(); };
    // The text footer yields no entry but keeps its place in the numbering, so the average is
    // Footer1 and not Footer0: (1 + 2) / 2 = 1.5.
    QStringList footed = FloatFields({"A"});
    footed << "FooterRowCount=2"
           << "Field0_FooterCount=2"
           << "Field0_Footer0_Type=TEXT"
           << "Field0_Footer0_Value=Среднее"
           << "Field0_Footer1_Type=AVG"
           << "Field0_Footer1_DisplayFormat=0.0";
    // Both footers sit under the third column, which gets 1 and 2.5. The mean is 1.75 and each
    // value is 0.75 away from it; the error is 0.75 / √2 = 0.530. The trailing zero shows that the
    // footer's display format shapes the variable's text.
    QStringList stat = FloatFields({"A", "B", "C"});
    stat << "FooterRowCount=2"
         << "Field2_FooterCount=2"
         << "Field2_Footer0_Type=AVG"
         << "Field2_Footer0_DisplayFormat=0.00"
         << "Field2_Footer1_Type=ERR_SQR"
         << "Field2_Footer1_DisplayFormat=0.000";
    // A source name ends at its comma, so "R, Ом" becomes Source_R. In the hidden page's row R is
    // set by hand as well, so the empty result is due to the page and not to an empty list.
    const std::vector<Case> cases = {
        {"source, a name with a unit",
         {{"tsSourceData.TabVisible=TRUE"}, {}, {}, {"R, Ом=0.25", "U=abc"}},
         1,
         nullptr,
         source,
         "Source_R=0.25;Source_U=abc;"},
        // A text holding the list's separator adds no entries: it is no number, and the entry after it
        // keeps its own value.
        {"source, a text holding ';' and '='",
         {{"tsSourceData.TabVisible=TRUE"}, {}, {}, {"x=a;Source_R=1000", "R, Ом=10", "y=b=2"}},
         1,
         nullptr,
         source,
         "Source_x=;Source_R=10;Source_y=b=2;"},
        {"source page hidden",
         {{}, {}, {}, {"R=1"}},
         1,
         [](TfmProcess& w) { w.vleSource->SetValue("R", "1"); },
         source,
         ""},
        {"intermediate",
         {{"tsTempData.TabVisible=TRUE"}, {}, {}, {}, {"v=3"}},
         1,
         nullptr,
         temp,
         "Temp_v=3;"},
        {"intermediate of experiment 8",
         {{"tsTempData.TabVisible=TRUE"}, {}, {}, {}, {"v=3"}},
         8,
         nullptr,
         temp,
         "v=3;"},
        {"table footers after a text footer",
         {{}, footed},
         1,
         [](TfmProcess& w) {
             AddRecord(w.jvmdTable, {1});
             AddRecord(w.jvmdTable, {2});
         },
         [](TfmProcess& w) { return w.GetTableFooterVariables(); },
         "Table_Field0_Footer1=1.5;"},
        {"statistics footers",
         {{"tsStat.TabVisible=TRUE"}, FloatFields({"X"}), stat},
         1,
         [](TfmProcess& w) {
             AddRecord(w.jvmdStat, {0, 0, 1});
             AddRecord(w.jvmdStat, {0, 0, 2.5});
         },
         [](TfmProcess& w) { return w.GetStatFooterVariables(); },
         "Stat_Field2_Footer0=1.75;Stat_Field2_Footer1=0.530;"},
    };
    for (const Case& c : cases) {
        auto w = LoadProcess(c.sections, c.id);
        if (c.fill) c.fill(*w);
        EXPECT_EQ(c.piece(*w), c.expected) << c.what;
        // The builders leave the user's separator as it was.
        EXPECT_EQ(DecimalSeparator(), u',');
    }
}

// The check formula reads the value as displayed, not as stored: 1.234 under "0.00" is 1.23, and
// 1.23 * 1000 gives 1230 where the stored value would give 1234.
TEST(ProcessVariables, RowValuesAsTheColumnShowsThem) {
    QStringList table = FloatFields({"A"});
    table << "Field0_DisplayFormat=0.00"
          << "CheckValuesCount=1"
          << "CheckValues0_Func=:A*1000";
    auto w = LoadProcess({{}, table});
    AddRecord(w->jvmdTable, {1.234});
    w->jvdsTableDataSetScrolled();
    EXPECT_EQ(w->CheckFrame(0)->edCheck->text(), "1230");
}

// The small table of a measured time, an entered K, their quotient and a linearisation of the time.
class ProcessPasses : public ::testing::TestWithParam<bool> {
protected:
    // Columns are addressed by index below: 0 the time, 1 K, 2 the quotient, 3 the linearisation,
    // 4 the source formula. LinkedColumn=2 ties the check to the quotient. The source page is
    // shown in both variants, because a hidden one contributes no Source_R for column 4.
    std::unique_ptr<TfmProcess> Load(bool tempPageVisible) {
        QStringList table = FloatFields({"_T_Q747", "K", ":_T_Q747/:K", "_Linearization1", ":Source_R*10"});
        table << "_Linearization1_Count=1"
              << "_Linearization1_0_Function=:_T_Q747*2"
              << "_Linearization1_0_Caption=2t"
              << "_Linearization1_Def=0"
              << "CheckValuesCount=1"
              << "CheckValues0_Func=:_T_Q747/:K"
              << "CheckValues0_LinkedColumn=2";
        QStringList process{"tsSourceData.TabVisible=TRUE"};
        if (tempPageVisible) process << "tsTempData.TabVisible=TRUE";
        return LoadProcess({process, table, {}, {"R=1.5"}, {"mine=1"}});
    }
    // "(none)" tells a name that is absent from one that is present with an empty value; the
    // first-row checks depend on that difference.
    static QString Temp(TfmProcess& w, const QString& name) {
        for (int r = 0; r < w.vleTemp->rowCount(); ++r)
            if (w.vleTemp->Key(r) == name) return w.vleTemp->item(r, 1)->text();
        return "(none)";
    }
};

TEST_P(ProcessPasses, RowsColumnsAndTheIntermediateList) {
    const bool tempPage = GetParam();
    auto w = Load(tempPage);
    TJvMemoryData* t = w->jvmdTable;
    // After this first record the list still describes the table as it was before it, so the 4 is
    // not yet seen as the first value.
    AddRecord(t, {4, 2});
    if (tempPage) {
        // The intermediate list belongs to the user while its page is shown.
        EXPECT_EQ(Temp(*w, "mine"), "1");
        EXPECT_EQ(Temp(*w, "_T_Q747_FIRST"), "(none)");
    } else {
        // An empty table has a first row of empty values and no last row.
        EXPECT_EQ(Temp(*w, "_T_Q747_FIRST"), "");
        EXPECT_EQ(Temp(*w, "_T_Q747_LAST"), "(none)");
        EXPECT_EQ(Temp(*w, "mine"), "(none)");
    }
    AddRecord(t, {9, 3});
    // The linearisation column follows every post; the checked column waits for its answer.
    EXPECT_EQ(t->StoredValue(0, 3).toDouble(), 8);
    EXPECT_EQ(t->StoredValue(1, 3).toDouble(), 18);
    // Both operands are there and 4 / 2 could be computed, but the column linked to the check must
    // stay unset until the answer is right.
    EXPECT_FALSE(t->StoredValue(0, 2).isValid());
    // Source_R * 10 = 1.5 * 10. This column has no check tied to it, so it is filled at once.
    EXPECT_EQ(t->StoredValue(1, 4).toDouble(), 15);

    t->First();
    // Entering edit mode brings the list up to date with the current row and the stored rows, so
    // the names are read only after it.
    t->Edit();
    if (!tempPage) {
        // The first row has no predecessor.
        EXPECT_EQ(Temp(*w, "_T_Q747_PREV"), "(none)");
        EXPECT_EQ(Temp(*w, "_T_Q747_FIRST"), "4");
        EXPECT_EQ(Temp(*w, "K_LAST"), "3");
        // A column whose name is a formula goes into the list by its index, here COL4, while K
        // keeps its own name.
        EXPECT_EQ(Temp(*w, "COL4_LAST"), "15");
    }
    t->Cancel();
    t->Last();
    t->Edit();
    if (!tempPage) {
        EXPECT_EQ(Temp(*w, "_T_Q747_PREV"), "4");
    }
    // While a record is edited, formulas without row values follow the parameters at once.
    w->vleSource->blockSignals(true);
    // With the list's signals blocked the window is not told of the new parameter, so the 20 below
    // has to come from the field change in the edited record.
    w->vleSource->item(0, 1)->setText("2");
    w->vleSource->blockSignals(false);
    // K already is 3 in this row; setting it again only triggers the computation, which now reads
    // Source_R as 2 and gives 2 * 10 = 20.
    t->SetFieldValue(1, 3.0);
    EXPECT_EQ(t->FieldValue(4).toDouble(), 20);
    t->Cancel();

    // The expected answer is the current row's quotient; once it is right the column fills in.
    TfrProcessCheck* check = w->CheckFrame(0);
    // The current row is still the last one, so the expected answer is 9 / 3 and not the first
    // row's 4 / 2.
    EXPECT_EQ(check->edCheck->text(), "3");
    check->edValue->setText("3");
    ASSERT_TRUE(check->IsRight());
    // One right answer fills the quotient in all stored rows, not just in the row it was given
    // for.
    EXPECT_EQ(t->StoredValue(0, 2).toDouble(), 2);
    EXPECT_EQ(t->StoredValue(1, 2).toDouble(), 3);
}

INSTANTIATE_TEST_SUITE_P(TempPage, ProcessPasses, ::testing::Bool());

class ProcessChartCommands : public ::testing::Test {
protected:
    // The window must be shown with the chart page current and its events processed before pixels
    // are computed, since the axes need their final size. A repeated call replaces the window and
    // looks the plot up again.
    void SetUp() override {
        QStringList process{"tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "ChartCount=1",
                            "Chart0_Points_X=X",       "Chart0_Points_Y=Y",       "Chart0_UseMarker=1",
                            "Chart0_UseInterval=1",    "Chart0_ManualLimits=1",   "Chart0_X_Caption=t",
                            "Chart0_Y_Caption=U",      "Chart0_X_Max=2",          "Chart0_Y_Min=5",
                            "Chart0_Y_Max=6"};
        w = LoadProcess({process, FloatFields({"X", "Y"})});
        w->resize(600, 500);
        w->show();
        w->pcProcess->setCurrentWidget(w->tsChart);
        QApplication::processEvents();
        plot = Component<Tsp_XYPlot>(*w, "Plot0");
    }
    // Pixels are whole numbers, so a position that goes through a click comes back slightly off;
    // hence the tolerance of 0.01 in the click tests.
    QPoint PixelOf(double x, double y) const {
        return {plot->BottomAxis()->PixelFromValue(x), plot->LeftAxis()->PixelFromValue(y)};
    }
    double MarkerAt(const char* name) { return Component<Tsp_LineMarker>(*w, name)->Position(); }

    std::unique_ptr<TfmProcess> w;
    // Not owned: it belongs to the window in w and is valid only until that window is replaced.
    Tsp_XYPlot* plot = nullptr;
};

TEST_F(ProcessChartCommands, CrossHairAndInterval) {
    const QPoint at = PixelOf(1.234, 5.678);
    w->Plot0MouseUp(plot, Qt::LeftButton, at.x(), at.y());
    EXPECT_EQ(Component<Tsp_XYLine>(*w, "Points0")->Legend(), "t=1.23     U=5.68");
    EXPECT_NEAR(MarkerAt("vMarker0"), 1.234, 0.01);
    EXPECT_NEAR(MarkerAt("hMarker0"), 5.678, 0.01);
    EXPECT_TRUE(Component<Tsp_LineMarker>(*w, "vMarker0")->Visible());

    auto* interval = w->tsChart->findChild<QToolButton*>("tbChartInterval");
    // The button changes what a click means: while it is down the left button sets the interval's
    // end and the right button its beginning, and the cross-hair is left alone.
    interval->setChecked(true);
    const QPoint end = PixelOf(1.5, 5.5), begin = PixelOf(0.5, 5.5);
    w->Plot0MouseUp(plot, Qt::LeftButton, end.x(), end.y());
    w->Plot0MouseUp(plot, Qt::RightButton, begin.x(), begin.y());
    EXPECT_NEAR(MarkerAt("eMarker0"), 1.5, 0.01);
    EXPECT_NEAR(MarkerAt("bMarker0"), 0.5, 0.01);
    // The cross-hair stays where it was.
    EXPECT_NEAR(MarkerAt("vMarker0"), 1.234, 0.01);
}

// A part of a shown chart that the window looks for by name and does not find is a fault that says
// which, not a click or a command that quietly does nothing: each renamed part makes the road that
// needs it raise an Exception naming it (and the chart's page, the plot and its commands stay).
TEST_F(ProcessChartCommands, ARenamedPartIsAFaultNamingIt) {
    const QPoint at = PixelOf(1.0, 5.5);
    // w and plot are members read when the function runs, so after each new SetUp it acts on the
    // new window. The point can be reused because every window is loaded and sized alike.
    const std::function<void()> click = [&] { w->Plot0MouseUp(plot, Qt::LeftButton, at.x(), at.y()); };
    const std::function<void()> commands = [&] { w->alMain->updateAll(); };
    const std::function<void()> state = [&] { w->State(); };
    const struct {
        const char* part;
        // Only a reference is kept, so the functions above must live as long as the table.
        const std::function<void()>& road;
    } cases[] = {{"tbChartInterval", click}, {"Points0", click},     {"vMarker0", click},
                 {"tlbChart0", click},       {"lbDelta0", commands}, {"bMarker0", state}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // A renamed part stays renamed, so each case needs a fresh window; otherwise an earlier
        // fault could hide the one under test.
        SetUp();
        auto* part = w->findChild<QObject*>(QString::fromLatin1(c.part));
        ASSERT_NE(part, nullptr);
        part->setObjectName(QStringLiteral("renamed"));
        // Stays empty if nothing is raised, and then the check for the part's name fails.
        QString message;
        try {
            c.road();
        } catch (const Exception& fault) {
            message = fault.Message();
        }
        EXPECT_TRUE(message.contains(QLatin1String(c.part))) << message.toStdString();
    }
}

TEST_F(ProcessChartCommands, AxisLimitsMoveTheIntervalOnlyForX) {
    const SeparatorScope comma(u',');
    ScriptedAnswerer boxes;
    QString caption, offered;
    auto answer = [&](const char* low, const char* high) {
        // The command blocks in the modal dialog, so the answer is queued before Execute and runs
        // from the dialog's own event loop. The two texts are captured by value because this
        // lambda outlives the call that queued it.
        QTimer::singleShot(0, [&, low, high] {
            auto* d = qobject_cast<TfmLimits*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            caption = d->windowTitle();
            offered = d->lbeLow->text() + "|" + d->lbeHigh->text();
            d->lbeLow->setText(low);
            d->lbeHigh->setText(high);
            d->bbOK->click();
        });
    };
    answer("0,25", "1,75");
    w->alMain->Execute(w->Action("acChartX"));
    EXPECT_TRUE(caption.endsWith(" X"));
    EXPECT_EQ(offered, "0|2");
    EXPECT_EQ(plot->BottomAxis()->Min(), 0.25);
    EXPECT_EQ(plot->BottomAxis()->Max(), 1.75);
    // Here the markers take the limits exactly, with no pixel conversion between, so equality is
    // tested without a tolerance.
    EXPECT_EQ(MarkerAt("bMarker0"), 0.25);
    EXPECT_EQ(MarkerAt("eMarker0"), 1.75);
    answer("5,5", "7");
    w->alMain->Execute(w->Action("acChartY"));
    EXPECT_TRUE(caption.endsWith(" Y"));
    EXPECT_EQ(plot->LeftAxis()->Min(), 5.5);
    EXPECT_EQ(MarkerAt("bMarker0"), 0.25);
    EXPECT_EQ(MarkerAt("eMarker0"), 1.75);
}

TEST_F(ProcessChartCommands, EqualPointsShareTheLaterPointsErrorBars) {
    auto* points = Component<Tsp_XYLine>(*w, "Points0");
    points->AddXY(1, 5.5);
    points->AddXY(1, 5.5);
    // Keyed by point index, with the errors in x and y. Drawing point 0 must use the later point's
    // 1 and not its own 0.2, which would give a bar from 0.9 to 1.1.
    w->PointErrors[0] = {{0, {0.2, 0}}, {1, {1, 0}}};
    QImage image(plot->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        TCanvas canvas(painter);
        canvas.Pen = QPen(Qt::black);
        w->Points0DrawCustomPoint(0, points, canvas, PixelOf(1, 5.5), 1, 5.5, 0);
    }
    // The bar is the error's whole length: from x - 0.5 to x + 0.5.
    const int row = PixelOf(1, 5.5).y();
    // Starting from opposite extremes makes both checks fail if nothing was drawn in the row.
    int left = image.width(), right = -1;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, row) != QColor(Qt::white)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_NEAR(left, PixelOf(0.5, 0).x(), 1);
    EXPECT_NEAR(right, PixelOf(1.5, 0).x(), 1);
}
