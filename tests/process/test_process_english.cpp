// The processing window in English mode: its caption, pages, tool buttons, tips, parameter lists and
// every action speak English; what the experiment names (its fields, its charts) stays as written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>

#include "ActionList.h"
#include "EnglishMode.h"
#include "ProcessTestSupport.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfmLinearization.h"
#include "TfmProcessExt.h"
#include "TfmProcessSpring.h"
#include "WhenModal.h"

TEST(ProcessEnglish, EveryTextOfTheWindowIsEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    // Every page, the table's answer checks, a fitted chart and the statistics; the experiment's own
    // names in Latin letters.
    QStringList process{"tsSourceData.TabVisible=TRUE",
                        "tsTempData.TabVisible=TRUE",
                        "tsTable.TabVisible=TRUE",
                        "tsChart.TabVisible=TRUE",
                        "tsStat.TabVisible=TRUE",
                        "ChartCount=2",
                        "Chart0_Name=Plot A",
                        "Chart0_Points_X=X",
                        "Chart0_Points_Y=Y",
                        "Chart0_FunctionCount=1",
                        "Chart0_Function0=Line",
                        "Chart1_Name=Plot B",
                        "Chart1_Points_X=X",
                        "Chart1_Points_Y=Y",
                        "UseAutoAdd=TRUE",
                        "StatChart=1"};
    QStringList table = FloatFields({"X", "Y"});
    table << QStringLiteral("CheckValuesCount=1");
    auto w = LoadProcess({process, table, FloatFields({"A", "B"}), {"m=1"}, {"k=2"}});
    w->show();
    QApplication::processEvents();
    ASSERT_EQ(w->GetVisibleTabCount(), 6);
    const QStringList russian = RussianTexts(w.get());
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
    // The pages and the parameter lists' columns read as an English reader expects.
    EXPECT_EQ(w->pcProcess->tabText(w->pcProcess->indexOf(w->tsTable)), QStringLiteral("Table"));
    EXPECT_EQ(w->vleSource->horizontalHeaderItem(0)->text(), QStringLiteral("Parameter"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Processing"));
}

// The windows with a second table take the processing window's texts and their own second table's.
TEST(ProcessEnglish, TheSecondTableWindowsTakeTheProcessingWindowsTextsAndTheirOwn) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    tMyExperiment e;
    e.Process = {QStringLiteral("tsTable.TabVisible=TRUE")};
    e.Table = FloatFields({"X"});
    const auto check = [&e](TfmProcessTwoTables* w) {
        w->LoadExperiment(e);
        w->show();
        QApplication::processEvents();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Processing")) << w->objectName().toStdString();
        EXPECT_EQ(w->Action(QStringLiteral("acTableDropRecord"))->text(),
                  QStringLiteral("&Delete record..."));
        EXPECT_EQ(w->acTableExportTable1->text(), QStringLiteral("Export &table"));
        EXPECT_EQ(w->acTableExportTable1->toolTip(), QStringLiteral("Export the data to Excel"));
    };
    TfmProcessExt ext(nullptr);
    check(&ext);
    TfmProcessSpring spring(nullptr);
    check(&spring);
}

// The second tables' column titles (the oscillation periods', the intervals') and the linearization
// dialog a column's title button opens; the linearizations' names are the experiment's own.
TEST(ProcessEnglish, TheSecondTablesAndTheLinearizationDialogSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    tMyExperiment e;
    e.Process = {QStringLiteral("tsTable.TabVisible=TRUE")};
    e.Table = FloatFields({"X"});
    TfmProcessSpring spring(nullptr);
    TfmProcessExt ext(nullptr);
    for (TfmProcessTwoTables* w :
         {static_cast<TfmProcessTwoTables*>(&spring), static_cast<TfmProcessTwoTables*>(&ext)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->LoadExperiment(e);
        w->show();
        w->pcProcess->setCurrentWidget(w->tsTable2);
        QApplication::processEvents();
        const QStringList russian = RussianTexts(w);
        EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
        w->hide();
    }
    EXPECT_EQ(spring.dbgeTable1->ColumnByFieldName(QStringLiteral(":_T_Q747/:K"))->Title().Caption,
              QStringLiteral("Period T, s"));

    QStringList table = FloatFields({"N", "_Linearization1"});
    table << "_Linearization1_Count=2"
          << "_Linearization1_0_Function=:N"
          << "_Linearization1_0_Caption=x"
          << "_Linearization1_1_Function=1/:N"
          << "_Linearization1_1_Caption=1/x";
    auto w = LoadProcess({{QStringLiteral("tsTable.TabVisible=TRUE")}, table});
    w->show();
    QString title;
    QStringList russian;
    WhenModal<TfmLinearization>([&](TfmLinearization* d) {
        title = d->windowTitle();
        russian = RussianTexts(d);
        d->reject();
    });
    w->dbgeTableTitleBtnClick(w->dbgeTable->Columns(1));
    EXPECT_EQ(title, QStringLiteral("Linearization type"));
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

// A chart's area, worked out as a person asks for it: the legend shows the program's word in English
// and the number as worked out; the legend the line keeps, which the state carries, stays as the
// program writes it, and a return to Russian shows that again.
TEST(ProcessEnglish, TheAreasLegendShowsItsWordInTheLanguageInUse) {
    auto w = LoadProcess({QStringList{"tsTable.TabVisible=TRUE", "tsChart.TabVisible=TRUE", "ChartCount=1",
                                      "Chart0_Points_X=X", "Chart0_Points_Y=Y", "Chart0_X_Min=0",
                                      "Chart0_X_Max=10", "Chart0_CalcSum=1"},
                          FloatFields({"X", "Y"})});
    for (const std::vector<double>& point : {std::vector<double>{0, 0}, {1, 2}, {2, 2}})
        AddRecord(w->jvmdTable, point);
    w->pcProcess->setCurrentWidget(w->tsChart);
    w->show();
    QApplication::processEvents();
    const auto* line = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Line0")));
    ASSERT_NE(line, nullptr);
    {
        EnglishMode english;
        ASSERT_TRUE(english.Active());
        w->alMain->updateAll();
        ASSERT_TRUE(w->alMain->Trigger(w->acChartCalcSum));
        EXPECT_EQ(line->ShownLegend(), QStringLiteral("Area = 3.00"));
        EXPECT_EQ(line->Legend(), QStringLiteral("Площадь = 3.00"));
        const QStringList russian = RussianTexts(w.get()).filter(QStringLiteral(" legend: "));
        EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
    }
    EXPECT_EQ(line->ShownLegend(), QStringLiteral("Площадь = 3.00"));
    EXPECT_EQ(line->Legend(), QStringLiteral("Площадь = 3.00"));
}
