// The chart commands of the processing window that compute from the chart's points: the fitted curve
// with its legend, coefficient list and deviations, and the area with its hatch.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <limits>
#include <optional>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "ProcessTestSupport.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfrProcessCheck.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tLegendBox.h"

namespace {

// One chart of the table's X and Y over 0..10, with the given curve types and further keys; a check
// whose answer is the fitted A.
std::unique_ptr<TfmProcess> ChartWindow(const QStringList& functions, const QStringList& keys,
                                        const std::vector<std::pair<double, double>>& points) {
    ProcessSections s;
    s.process = QStringList{"tsTable.TabVisible=TRUE",
                            "tsChart.TabVisible=TRUE",
                            "ChartCount=1",
                            "Chart0_Points_X=X",
                            "Chart0_Points_Y=Y",
                            "Chart0_X_Min=0",
                            "Chart0_X_Max=10",
                            "Chart0_UseInterval=1",
                            "Chart0_ShowDelta=TRUE",
                            "Chart0_CalcSum=1",
                            QStringLiteral("Chart0_FunctionCount=%1").arg(functions.size())};
    for (int k = 0; k < functions.size(); ++k)
        s.process << QStringLiteral("Chart0_Function%1=%2").arg(k).arg(functions[k]);
    s.process << keys;
    s.table = FloatFields({"X", "Y"}) << "CheckValuesCount=1"
                                      << "CheckValues0_Func=:Chart0_A";
    auto w = LoadProcess(s);
    for (const auto& [x, y] : points) AddRecord(w->jvmdTable, {x, y});
    w->pcProcess->setCurrentWidget(w->tsChart);
    return w;
}

template <class T>
T* Part(const TfmProcess& w, const char* name) {
    return qobject_cast<T*>(w.FindComponentByName(QString::fromLatin1(name)));
}

QString Coefficient(const TfmProcess& w, const char* name) {
    return Part<TValueListEditor>(w, "CoeffHolder0")->Value(QString::fromLatin1(name));
}

bool Enabled(TfmProcess& w, const char* action) {
    w.alMain->updateAll();
    return w.Action(QString::fromLatin1(action))->isEnabled();
}

}  // namespace

TEST(ProcessFit, CurveOverTheWholeAxisWithLegendCoefficientsAndDeviations) {
    auto w = ChartWindow({"Y=A·X+B", "Y=A·X"}, {}, {{1, 5}, {2, 7}, {3, 9}});
    ASSERT_TRUE(Enabled(*w, "acChartCalcCoeff"));
    ASSERT_TRUE(w->alMain->Execute(w->Action("acChartCalcCoeff")));

    const auto* line = Part<Tsp_XYLine>(*w, "Line0");
    ASSERT_EQ(line->Count(), 100);
    EXPECT_EQ(line->X(0), 0);
    EXPECT_DOUBLE_EQ(line->Y(0), 3);
    EXPECT_NEAR(line->X(99), 9.9, 1e-12);
    EXPECT_EQ(line->Legend(), "Y=2.00·X+3.00");
    EXPECT_EQ(Coefficient(*w, "A"), "2.00");
    EXPECT_EQ(Coefficient(*w, "dA"), "0");
    EXPECT_EQ(Coefficient(*w, "B"), "3.00");
    EXPECT_EQ(Coefficient(*w, "dB"), "0");
    EXPECT_EQ(Part<QLabel>(*w, "lbDelta0")->text(), " dA=0 dB=0");
    // Formulas see the coefficients: the check's expected value follows the next row change.
    EXPECT_TRUE(w->ChartCoefficientVariables().contains("Chart0_A=2.00;"));
    w->jvdsTableDataSetScrolled();
    EXPECT_EQ(w->CheckFrame(0)->edCheck->text(), "2");

    // Another curve type clears the drawn curve.
    auto* type = Part<QComboBox>(*w, "FuncType0");
    type->setCurrentIndex(1);
    emit type->activated(1);
    EXPECT_EQ(line->Count(), 0);
    EXPECT_TRUE(Part<QLabel>(*w, "lbDelta0")->text().isEmpty());
    EXPECT_TRUE(Enabled(*w, "acChartCalcCoeff"));
    // New points clear the curve as well.
    ASSERT_TRUE(w->alMain->Execute(w->Action("acChartCalcCoeff")));
    EXPECT_EQ(line->Legend(), "Y=3.29·X");
    AddRecord(w->jvmdTable, {4, 11});
    EXPECT_EQ(line->Count(), 0);
    EXPECT_TRUE(Enabled(*w, "acChartCalcCoeff"));
}

// The table page's tag holds the table's mode: in APPEND mode (1) it must not stand for the first
// chart, whose commands are neither offered nor carried out while the table is shown.
TEST(ProcessFit, TheTablePageOffersNoChartsCommands) {
    auto w = ChartWindow({"Y=A·X+B"}, {"tsTable.Mode=APPEND"}, {{1, 5}, {2, 7}, {3, 9}});
    ASSERT_EQ(w->Mode(), TABLE_MODE_APPEND);
    w->pcProcess->setCurrentWidget(w->tsTable);
    EXPECT_FALSE(Enabled(*w, "acChartCalcCoeff"));
    EXPECT_FALSE(Enabled(*w, "acChartCalcSum"));
    w->acChartCalcCoeffExecute();
    EXPECT_EQ(Part<Tsp_XYLine>(*w, "Line0")->Count(), 0);

    w->pcProcess->setCurrentWidget(w->tsChart);
    EXPECT_TRUE(Enabled(*w, "acChartCalcCoeff"));
    EXPECT_TRUE(Enabled(*w, "acChartCalcSum"));
}

// The fit is offered whenever the chart has a curve type and two points at least in its interval,
// whether a curve is drawn or not, and after the interval has moved. The interval's button opens
// nothing: its hint says what it does.
TEST(ProcessFit, FitOfferedWhileTheIntervalHoldsTwoPoints) {
    auto w = ChartWindow({"Y=A·X+B"}, {}, {{1, 5}, {2, 7}, {3, 9}, {4, 11}});
    auto* begin = Part<Tsp_LineMarker>(*w, "bMarker0");
    auto* end = Part<Tsp_LineMarker>(*w, "eMarker0");
    struct Case {
        const char* name;
        std::optional<double> from, to;  // the markers shown there; none: hidden
        bool fit;                        // whether a fit runs first
        bool offered;
    };
    const Case cases[] = {
        {"no interval set: all points", {}, {}, false, true},
        {"a curve drawn", {}, {}, true, true},
        {"the interval moved over two points after the fit", 1.5, 3.5, false, true},
        {"the interval moved over one point", 2.5, 3.5, false, false},
        {"the end alone, left of all but one point", {}, 1.5, false, false},
        {"the begin alone, two points right of it", 2.5, {}, true, true},
        {"markers the wrong way round over three points", 3.5, 0.5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin->SetVisible(c.from.has_value());
        end->SetVisible(c.to.has_value());
        if (c.from) begin->SetPosition(*c.from);
        if (c.to) end->SetPosition(*c.to);
        if (c.fit) {
            ASSERT_TRUE(w->alMain->Trigger(w->Action("acChartCalcCoeff")));
        }
        EXPECT_EQ(Enabled(*w, "acChartCalcCoeff"), c.offered);
    }
    // Without a curve type there is nothing to fit.
    begin->SetVisible(false);
    end->SetVisible(false);
    Part<QComboBox>(*w, "FuncType0")->setCurrentIndex(-1);
    EXPECT_FALSE(Enabled(*w, "acChartCalcCoeff"));

    const auto* interval = w->findChild<QToolButton*>(QStringLiteral("tbChartInterval"));
    ASSERT_NE(interval, nullptr);
    EXPECT_TRUE(interval->isCheckable());
    EXPECT_EQ(interval->text(), QStringLiteral("&Интервал..."));
    EXPECT_TRUE(interval->toolTip().startsWith(QStringLiteral("Выбор интервала для аппроксимации\n")));
    EXPECT_TRUE(interval->toolTip().contains(QStringLiteral("левая кнопка мыши")));
}

TEST(ProcessFit, UnknownCurveAndTooFewDataLeaveTheCoefficients) {
    auto w = ChartWindow({"Y=A·X+B", "Y=C·X"}, {"Chart0_Function1_InvX=:X", "Chart0_Function1_InvY=:Y"},
                         {{1, 5}, {2, 7}, {3, 9}});
    ASSERT_TRUE(w->alMain->Trigger(w->acChartCalcCoeff));
    auto* line = Part<Tsp_XYLine>(*w, "Line0");
    ASSERT_EQ(line->Count(), 100);

    // A label of no rule whose curve formula is missing: an error, and the chart as it was.
    Part<QComboBox>(*w, "FuncType0")->setCurrentIndex(1);
    try {
        w->acChartCalcCoeffExecute();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Неизвестный тип кривой.");
    }
    EXPECT_EQ(line->Count(), 100);
    EXPECT_EQ(line->Legend(), "Y=2.00·X+3.00");
    EXPECT_EQ(Coefficient(*w, "A"), "2.00");

    // One point between the markers: the straight line cannot be fitted; the curve series empties,
    // the coefficients stay.
    Part<QComboBox>(*w, "FuncType0")->setCurrentIndex(0);
    Part<Tsp_LineMarker>(*w, "bMarker0")->SetPosition(2.5);
    ScriptedAnswerer boxes;
    // The handler itself: with one point in the interval the action is not offered.
    w->acChartCalcCoeffExecute();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text,
              "Невозможно вычислить коэффициенты кривой.\r\nПричина: Недостаточно данных.");
    EXPECT_EQ(boxes.Calls()[0].caption, "Внимание");
    EXPECT_EQ(boxes.Calls()[0].flags, unsigned(MB_LAB_STYLE | MB_ICONWARNING));
    EXPECT_EQ(line->Count(), 0);
    EXPECT_TRUE(line->Legend().isEmpty());
    EXPECT_EQ(Coefficient(*w, "A"), "2.00");
}

TEST(ProcessFit, AreaWithItsHatchAndTheSumKeptByALaterFit) {
    auto w = ChartWindow({"Y=A·X+B"}, {}, {{0, 0}, {1, 2}, {2, 2}});
    ASSERT_TRUE(Enabled(*w, "acChartCalcSum"));
    ASSERT_TRUE(w->alMain->Execute(w->Action("acChartCalcSum")));
    auto* line = Part<Tsp_XYLine>(*w, "Line0");
    EXPECT_EQ(line->Count(), 24);
    EXPECT_EQ(line->Legend(), "Площадь = 3.00");
    EXPECT_EQ(Coefficient(*w, "Sum"), "3.00");
    // The fit stays offered over the hatch, as the area does.
    EXPECT_TRUE(Enabled(*w, "acChartCalcCoeff"));
    EXPECT_TRUE(Enabled(*w, "acChartCalcSum"));

    // The end marker between two points: only the first segment counts.
    Part<Tsp_LineMarker>(*w, "eMarker0")->SetPosition(1.5);
    ASSERT_TRUE(w->alMain->Trigger(w->acChartCalcSum));
    EXPECT_EQ(line->Legend(), "Площадь = 1.00");
    EXPECT_EQ(line->Count(), 12);

    ASSERT_TRUE(w->alMain->Trigger(w->acChartCalcCoeff));
    EXPECT_EQ(Coefficient(*w, "Sum"), "1.00");
    EXPECT_EQ(Coefficient(*w, "A"), "2.00");
    EXPECT_TRUE(w->ChartCoefficientVariables().startsWith("Chart0_Sum=1.00;Chart0_A=2.00;"));
}

TEST(ProcessFit, StrokesPerSegmentFromTheChartsKey) {
    for (const auto& [key, points] : std::vector<std::pair<QString, int>>{{"", 24},
                                                                          {"Chart0_SumIntervalCount=0", 24},
                                                                          {"Chart0_SumIntervalCount=-1", 24},
                                                                          {"Chart0_SumIntervalCount=1", 8}}) {
        auto w = ChartWindow({}, key.isEmpty() ? QStringList{} : QStringList{key}, {{0, 0}, {1, 2}, {2, 2}});
        ASSERT_TRUE(w->alMain->Trigger(w->acChartCalcSum));
        EXPECT_EQ(Part<Tsp_XYLine>(*w, "Line0")->Count(), points) << key.toStdString();
    }
}

TEST(ProcessFit, AreaOfOnePointWarns) {
    auto w = ChartWindow({}, {}, {{0, 1}});
    EXPECT_FALSE(Enabled(*w, "acChartCalcSum"));
    ScriptedAnswerer boxes;
    w->acChartCalcSumExecute();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, "Невозможно площадь под кривой.\r\nПричина: Недостаточно данных.");
    EXPECT_EQ(boxes.Calls()[0].caption, "Внимание");
    EXPECT_TRUE(Coefficient(*w, "Sum").isEmpty());
}

TEST(ProcessFit, PointsOfNoNumberTakeNoPart) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto w = ChartWindow({"Y=A·X+B"}, {}, {{0, 0}, {1, 2}, {2, 2}});
    auto* points = Part<Tsp_XYLine>(*w, "Points0");
    auto* line = Part<Tsp_XYLine>(*w, "Line0");
    points->AddXY(3, nan);
    points->AddXY(nan, 1);
    points->AddXY(4, std::numeric_limits<double>::infinity());
    ASSERT_TRUE(w->alMain->Trigger(w->acChartCalcSum));
    EXPECT_EQ(line->Legend(), "Площадь = 3.00");
    EXPECT_EQ(Coefficient(*w, "Sum"), "3.00");
    line->Clear();
    ASSERT_TRUE(w->alMain->Trigger(w->acChartCalcCoeff));
    EXPECT_EQ(Coefficient(*w, "A"), "1.00");

    // One finite point among points of no number: the area warns as the fit does, and stores nothing.
    auto one = ChartWindow({"Y=A·X+B"}, {}, {{0, 1}});
    auto* onePoints = Part<Tsp_XYLine>(*one, "Points0");
    onePoints->AddXY(nan, 2);
    onePoints->AddXY(2, nan);
    ScriptedAnswerer boxes;
    ASSERT_TRUE(one->alMain->Trigger(one->acChartCalcSum));
    // Not offered for one point: a press does nothing, and the handler itself warns.
    EXPECT_FALSE(one->alMain->Trigger(one->acChartCalcCoeff));
    one->acChartCalcCoeffExecute();
    ASSERT_EQ(boxes.Calls().size(), 2u);
    EXPECT_EQ(boxes.Calls()[0].text, "Невозможно площадь под кривой.\r\nПричина: Недостаточно данных.");
    EXPECT_EQ(boxes.Calls()[1].text,
              "Невозможно вычислить коэффициенты кривой.\r\nПричина: Недостаточно данных.");
    EXPECT_TRUE(Coefficient(*one, "Sum").isEmpty());
    EXPECT_TRUE(Part<Tsp_XYLine>(*one, "Line0")->Legend().isEmpty());
}

// Points in every corner of the plot leave the legend no free corner; the fitted curve's equation is
// in it, so it stands where it covers least: on the screen and in the page's picture the report takes.
TEST(ProcessFit, TheEquationShowsWhenThePointsFillEveryCorner) {
    std::vector<std::pair<double, double>> points;
    for (double x : {0.2, 9.8})
        for (double y : {0.2, 9.8}) points.emplace_back(x, y);
    for (int i = 1; i < 20; ++i) points.emplace_back(i * 0.5, i * 0.5);
    auto w = ChartWindow({"Y=A·X+B"}, {}, points);
    w->resize(800, 600);
    w->show();
    QApplication::processEvents();
    ASSERT_TRUE(w->alMain->Execute(w->Action("acChartCalcCoeff")));
    auto* plot = Part<Tsp_XYPlot>(*w, "Plot0");
    ASSERT_TRUE(plot->LeftAxis()->Max() < 10.5 && plot->BottomAxis()->Max() < 10.5);
    const QImage shown = plot->GrabBitmap();
    const QRect box = tLegendBox::ShownAt(plot);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(QColor(shown.pixel(box.right() - 2, box.bottom() - 1)), QColor(192, 192, 192));
    // The box names both series: the points and the fitted line with its equation.
    EXPECT_TRUE(Part<Tsp_XYLine>(*w, "Line0")->Legend().startsWith("Y="));
    w->SnapshotActivePage();
    const auto& pictures = w->PageSnapshots();
    ASSERT_FALSE(pictures.empty());
    const QImage& picture = pictures.back().second;
    const QPoint at = plot->mapTo(w.get(), QPoint(box.right() - 2, box.bottom() - 1));
    EXPECT_EQ(QColor(picture.pixel(at)), QColor(192, 192, 192));
}
