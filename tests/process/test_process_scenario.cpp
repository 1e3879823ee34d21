// The shipped physics scenario with all five processing sections: read from its file, loaded into the
// processing window, and filled by a sensor window's point writer in the scenario's table mode.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <map>

#include "FrameworkTestSupport.h"
#include "NumberFormat.h"
#include "TDBGridEh.h"
#include "TPanel.h"
#include "TfmMeasureMDI.h"
#include "TfmProcess.h"
#include "TfrProcessCheck.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tScenarioReader.h"

namespace {

// As the program folder holds it (in Windows-1251).
tMyExperiment ShippedScenario() {
    std::map<int, tMyExperiment> experiments;
    tScenarioReader::LoadExperiment(experiments, 203,
                                    QStringLiteral(TARVEL_PROGRAM_DIR "/scenario/203scn.ini"));
    return experiments.at(203);
}

}  // namespace

TEST(ProcessScenario, ShippedScenarioShowsEveryPageAndFollowsWrittenPoints) {
    SetDecimalSeparator(u'.');
    const tMyExperiment e = ShippedScenario();
    ASSERT_EQ(e.Sensors.size(), 2u);
    TfmProcess w(nullptr);
    w.LoadExperiment(e);
    EXPECT_EQ(w.GetVisibleTabCount(), 6);  // source, intermediate, table, two charts, statistics
    EXPECT_EQ(w.Mode(), TABLE_MODE_APPEND);
    EXPECT_EQ(w.pcProcessTag, 3);
    EXPECT_EQ(w.pnCheck->Tag, 3);
    ASSERT_EQ(w.Linearizations.size(), 1u);

    // A sensor window of the scenario's voltage sensor writes three marked samples.
    TestOwner owner;
    owner.SetRow(0, QStringLiteral("V647"));
    auto* sensor = new TfmMeasureMDI(&owner);
    sensor->FNotifyClose = false;
    sensor->FExperimentSensor = QStringLiteral("V647");
    auto* line = new Tsp_XYLine(sensor);
    const double volts[] = {1.0, 2.0, 3.0};
    for (int k = 0; k < 3; ++k) line->AddXY(k * 0.5, volts[k]);
    auto* marker = new Tsp_LineMarker(sensor);
    auto* zero = new Tsp_LineMarker(sensor);
    for (int k = 0; k < 3; ++k) {
        marker->SetTag(k);
        sensor->AddPointToTable(nullptr, marker, zero, line, false, nullptr, nullptr);
    }

    // The stored starting row at the origin, then the written ones.
    TJvMemoryData* t = w.jvmdTable;
    ASSERT_EQ(t->RecordCount(), 4);
    const double all[] = {0.0, 1.0, 2.0, 3.0};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(t->StoredValue(r, 0).toInt(), r + 1);
        EXPECT_DOUBLE_EQ(t->StoredValue(r, 1).toDouble(), r == 0 ? 0 : (r - 1) * 0.5);
        EXPECT_DOUBLE_EQ(t->StoredValue(r, 3).toDouble(), all[r] / 10);           // I = U / R
        EXPECT_DOUBLE_EQ(t->StoredValue(r, 4).toDouble(), all[r] * all[r] / 10);  // P = U^2/R
    }
    EXPECT_EQ(w.dbgeTable->Columns(2)->Footers(0).Value, "1.500");
    EXPECT_EQ(w.dbgeTable->Columns(2)->Footers(1).Value, "0.5590");
    EXPECT_EQ(w.dbgeTable->Columns(3)->Footers(0).Value, "0.1500");
    EXPECT_EQ(w.dbgeTable->Columns(1)->Footers(0).Value, "Среднее");

    TfrProcessCheck* u = w.CheckFrame(0);
    EXPECT_EQ(u->edCheck->text(), "1.5");
    EXPECT_EQ(u->Color(), TfrProcessCheck::kYellow);
    u->edValue->setText("1,505");
    EXPECT_EQ(u->Color(), TfrProcessCheck::kLime);

    auto* volt = qobject_cast<Tsp_XYLine*>(w.FindComponentByName("Points0"));
    auto* current = qobject_cast<Tsp_XYLine*>(w.FindComponentByName("Points1"));
    ASSERT_EQ(volt->Count(), 4);
    ASSERT_EQ(current->Count(), 4);
    EXPECT_EQ(volt->X(0), 1.0);  // sorted by X, added from the largest
    EXPECT_DOUBLE_EQ(current->Y(0), 0.3);
    EXPECT_DOUBLE_EQ(w.PointErrors.at(1).at(0).second, 0.005);
    EXPECT_EQ(w.PointErrors.at(0).at(3), std::make_pair(0.1, 0.05));
    // The interval markers span the points.
    EXPECT_EQ(qobject_cast<Tsp_LineMarker*>(w.FindComponentByName("bMarker1"))->Position(), 0.0);
    EXPECT_EQ(qobject_cast<Tsp_LineMarker*>(w.FindComponentByName("eMarker1"))->Position(), 3.0);
    delete sensor;
}
