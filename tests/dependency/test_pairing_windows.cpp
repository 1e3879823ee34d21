// The induction-versus-distance window and the two-temperature window, each in-process: how the
// first pairs its values and keeps its curves and colours, how the second orders and differences the
// processing table's temperature columns.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Dialogs.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "TField.h"
#include "TJvMemoryData.h"
#include "TfmBX.h"
#include "TfmMeasureMDI.h"
#include "TfmProcess.h"
#include "TfmTT.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tMarkedPlot.h"

namespace {

// NaN marks a field that is to stay empty. It compares unequal to itself, which is how Table skips
// such a field and how the increments test recognises the first record.
const double kEmpty = std::nan("");

// Collects the points in index order, so that one comparison checks the number, the order and the
// values of a curve's points.
std::vector<std::pair<double, double>> Points(const Tsp_XYLine* line) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < line->Count(); ++i) p.emplace_back(line->X(i), line->Y(i));
    return p;
}

// A processing window whose table holds the given float fields and records (NaN: empty).
std::unique_ptr<TfmProcess> Table(int fields, const std::vector<std::vector<double>>& records) {
    // The experiment describes its table as Name=value lines, the field count first and then a
    // name and a type per field. It has to be loaded before the records are appended, since they
    // address the fields by index.
    tMyExperiment e;
    e.ID = 1;
    e.Table << QStringLiteral("FieldCount=%1").arg(fields);
    for (int i = 0; i < fields; ++i)
        e.Table << QStringLiteral("Field%1_Name=F%1").arg(i) << QStringLiteral("Field%1_Type=FLOAT").arg(i);
    auto w = std::make_unique<TfmProcess>(nullptr);
    w->LoadExperiment(e);
    // A record may be shorter than the table: with 7 fields and 4 values, fields 4 to 6 are left
    // unset for the code under test to fill.
    for (const auto& r : records) {
        w->jvmdTable->Append();
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i] == r[i]) w->jvmdTable->SetFieldValue(int(i), r[i]);
        w->jvmdTable->Post();
    }
    return w;
}

QVariant At(TfmProcess& w, int record, int field) {
    return w.jvmdTable->StoredValue(record, field);
}

}  // namespace

// A point needs one unused value of each kind, whichever comes first. Distance 10 waits and pairs
// with induction 1; 2 then waits and is replaced by 3, so distance 20 pairs with 3.
TEST(InductionWindow, PairsTheLatestValuesOfEachKind) {
    TfmBX w(nullptr);
    w.SetDistance(10);
    w.SetInduction(1);
    w.SetInduction(2);
    w.SetInduction(3);
    w.SetDistance(20);
    EXPECT_EQ(Points(w.Line0), (std::vector<std::pair<double, double>>{{10, 1}, {20, 3}}));
}

// What the main window hands it after each run of values: every average the position window's line
// gained since, once and in order, as a distance; another model's window gives none.
TEST(InductionWindow, TakesThePositionWindowsNewAveragesOnce) {
    // A sensor window with a marked plot, as the position and temperature windows are.
    struct MarkedWindow : TfmMeasureMDI, tMarkedPlot {
        using TfmMeasureMDI::TfmMeasureMDI;
    };
    // The owner is declared before its child windows so that it is destroyed after them; a parent
    // destroyed first would delete children that live on the stack.
    QWidget owner;
    MarkedWindow position(&owner);
    MarkedWindow other(&owner);
    std::map<TfmMeasureMDI*, Tsp_XYLine*> lines;
    for (auto [window, model] : {std::pair{&position, "L947"}, std::pair{&other, "F747"}}) {
        window->ShowRowCaption(0, QString::fromLatin1(model));
        lines[window] = new Tsp_XYLine(window);
        lines[window]->setObjectName(QStringLiteral("Line0"));
        window->Line0 = lines[window];
    }
    TfmBX w(nullptr);
    // Two averages arrive in one take and are handed over in order, so 20 replaces 10 as the
    // waiting distance and induction 5 makes the point (20, 5).
    lines[&position]->AddXY(1, 10);
    lines[&position]->AddXY(2, 20);
    w.TakeValuesOf(&position);
    w.SetInduction(5);
    // Nothing new: the distance already paired is not given again.
    w.TakeValuesOf(&position);
    // If this window's 99 were taken, the next induction would make the point (99, 6). Instead 6
    // waits for the position window's next average, 30.
    lines[&other]->AddXY(1, 99);
    w.TakeValuesOf(&other);
    w.SetInduction(6);
    lines[&position]->AddXY(3, 30);
    w.TakeValuesOf(&position);
    EXPECT_EQ(Points(w.Line0), (std::vector<std::pair<double, double>>{{20, 5}, {30, 6}}));
}

TEST(InductionWindow, CurvesPerRunAndTheirColours) {
    QChar separator = DecimalSeparator();
    SetDecimalSeparator(u'.');
    TfmBX w(nullptr);
    ScriptedAnswerer answers;
    // The answers are used up in this order: "abc" goes to the prompt, IDOK closes the refusal,
    // and the repeated prompt gets "2,5". The comma is accepted although the separator is set to a
    // point, and the legend reads Z=2.5.
    answers.AnswerText(QStringLiteral("abc"));
    answers.Answer(IDOK);
    answers.AnswerText(QStringLiteral("2,5"));
    w.OnMeasureStart();
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Ввод данных"));
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Введите Z-коодинату датчика:"));
    EXPECT_EQ(answers.Calls()[1].text,
              QStringLiteral("Поле \"Z-координата датчика\": значение \"abc\" не принято.\r\n"
                             "Введите число от -1000000000 до 1000000000."));
    EXPECT_EQ(answers.Calls()[1].caption, QStringLiteral("Внимание"));
    // The first run uses the design-time red curve.
    EXPECT_EQ(w.Plot0->SeriesCount(), 1);
    EXPECT_EQ(w.Line0->Legend(), QStringLiteral("Z=2.5"));
    w.SetDistance(1);
    w.SetInduction(2);

    answers.AnswerText(QStringLiteral("3"));
    w.OnMeasureStart();
    ASSERT_EQ(w.Plot0->SeriesCount(), 2);
    // The second run adds a green curve, because the first one already holds a point. This is the
    // colour that comes back when the curve is removed below.
    EXPECT_EQ(w.Line0->LineAttr().Color, QColor(0x00, 0xFF, 0x00));
    // A run whose curve stayed empty reuses it.
    answers.AnswerText(QStringLiteral("4"));
    w.OnMeasureStart();
    EXPECT_EQ(w.Plot0->SeriesCount(), 2);
    EXPECT_EQ(w.Line0->Legend(), QStringLiteral("Z=4.0"));
    w.SetDistance(3);
    w.SetInduction(4);
    // Each curve brings its own three columns, set side by side. The second group starts with 4.0
    // and not 3, as the run at Z=3 got no point and its curve went to the run at Z=4.
    EXPECT_EQ(w.ExportLines(),
              (QStringList{QStringLiteral("Z0, мм\tr0, мм\tB0, мТл\tZ1, мм\tr1, мм\tB1, мТл"),
                           QStringLiteral("2.5\t1.0\t2.00\t4.0\t3.0\t4.00")}));

    // Dropping a full curve empties it; a second drop removes it and frees its colour.
    const size_t free = w.FColors.size();
    w.tbDropLineClick();
    EXPECT_EQ(w.Plot0->SeriesCount(), 2);
    EXPECT_EQ(w.Line0->Count(), 0);
    w.tbDropLineClick();
    EXPECT_EQ(w.Plot0->SeriesCount(), 1);
    // The freed colour goes to the end of the list.
    EXPECT_EQ(w.FColors.size(), free + 1);
    EXPECT_EQ(w.FColors.back(), QColor(0x00, 0xFF, 0x00));
    SetDecimalSeparator(separator);
}

TEST(InductionWindow, TooManyCurvesStopTheStart) {
    TfmBX w(nullptr);
    ScriptedAnswerer answers;
    for (int run = 0; run < 10; ++run) {
        answers.AnswerText(QStringLiteral("1"));
        w.OnMeasureStart();
        // Each run must get a point, otherwise the next start would reuse the empty curve and the
        // count would never reach ten. The eleventh start then finds no room and throws.
        w.SetDistance(1);
        w.SetInduction(1);
    }
    EXPECT_EQ(w.Plot0->SeriesCount(), 10);
    answers.AnswerText(QStringLiteral("1"));
    EXPECT_THROW(w.OnMeasureStart(), Exception);
}

// Fields 2 and 3 hold the temperatures, 4 their difference, 5 and 6 the increments over the
// previous record. The increments come from the ordered values: record 2 turns 40, 10 into 10, 40,
// so they are 10-22=-12 and 40-25=15.
TEST(TwoTemperatureWindow, OrdersTheTemperaturesAndWritesDifferencesAndIncrements) {
    auto w = Table(7, {{1, 1, 30, 20}, {2, 2, 25, 22}, {3, 3, 40, 10}});
    TfmTT::UpdateProcessTable(w.get());
    const struct {
        int record;
        double t1, t2, difference, increment1, increment2;
    } expected[] = {{0, 20, 30, 10, kEmpty, kEmpty}, {1, 22, 25, 3, 2, -5}, {2, 10, 40, 30, -12, 15}};
    for (const auto& e : expected) {
        EXPECT_EQ(At(*w, e.record, 2).toDouble(), e.t1) << e.record;
        EXPECT_EQ(At(*w, e.record, 3).toDouble(), e.t2) << e.record;
        EXPECT_EQ(At(*w, e.record, 4).toDouble(), e.difference) << e.record;
        if (e.increment1 != e.increment1) {
            EXPECT_FALSE(At(*w, e.record, 5).isValid());
            EXPECT_FALSE(At(*w, e.record, 6).isValid());
        } else {
            EXPECT_EQ(At(*w, e.record, 5).toDouble(), e.increment1) << e.record;
            EXPECT_EQ(At(*w, e.record, 6).toDouble(), e.increment2) << e.record;
        }
    }
}

// Five fields leave no place for the increments in fields 5 and 6. The refusal has to come before
// any record is changed: 30, 20 must not be left reordered as 20, 30.
TEST(TwoTemperatureWindow, AShortTableIsRefusedAndLeftAsItIs) {
    auto w = Table(5, {{1, 1, 30, 20, 0}});
    EXPECT_THROW(TfmTT::UpdateProcessTable(w.get()), Exception);
    EXPECT_EQ(At(*w, 0, 2).toDouble(), 30);
    EXPECT_EQ(At(*w, 0, 3).toDouble(), 20);
}

TEST(TwoTemperatureWindow, LegendsOnlyForALineHoldingTheMarkedIndex) {
    TfmTT w(nullptr);
    w.Line0->AddXY(0, 20);
    w.Line0->AddXY(1, 21.25);
    w.Line1->AddXY(0, 30);
    // The tag is the index of the marked point, the position its abscissa. Line0 has a point 1,
    // whose 21.25 is shown rounded up to 21.3; Line1 ends at point 0, so its legend stays empty.
    w.LineMarker0->SetTag(1);
    w.LineMarker0->SetPosition(1);
    w.UpdateLegends();
    EXPECT_EQ(w.Line0->Legend(),
              QStringLiteral("t1,°C=21") + DecimalSeparator() + QStringLiteral("3  t, с=1"));
    EXPECT_TRUE(w.Line1->Legend().isEmpty());
    EXPECT_EQ(w.ExportLines().size(), 2);
}
