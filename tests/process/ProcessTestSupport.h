#pragma once
// Processing windows loaded from small experiments written for the case a test shows.
#include <QStringList>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "Experiment.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TfmProcess.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

// What an empty cell of a numeric field reads as.
inline const double kEmpty = std::numeric_limits<double>::quiet_NaN();

struct ProcessSections {
    QStringList process{}, table{}, statistic{}, source{}, temp{};
};

inline std::unique_ptr<TfmProcess> LoadProcess(const ProcessSections& s, int id = 1) {
    tMyExperiment e;
    e.ID = id;
    e.Process = s.process;
    e.Table = s.table;
    e.Statistic = s.statistic;
    e.SourceData = s.source;
    e.TempData = s.temp;
    auto w = std::make_unique<TfmProcess>(nullptr);
    w->LoadExperiment(e);
    return w;
}

// [Table] lines of FLOAT fields with the given names, all visible.
inline QStringList FloatFields(const QStringList& names) {
    QStringList lines{QStringLiteral("FieldCount=%1").arg(names.size())};
    for (int i = 0; i < names.size(); ++i)
        lines << QStringLiteral("Field%1_Name=%2").arg(i).arg(names[i])
              << QStringLiteral("Field%1_Type=FLOAT").arg(i) << QStringLiteral("Field%1_Visible=TRUE").arg(i);
    return lines;
}

// Appends a record of values (NaN: left empty) in field order and posts it.
inline void AddRecord(TJvMemoryData* t, const std::vector<double>& values) {
    t->Append();
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == values[i]) t->SetFieldValue(int(i), values[i]);
    t->Post();
}

// The points of chart `chart` (its series "Points<chart>"), X and Y as the series reads them.
inline std::vector<std::pair<double, double>> PointsOf(TfmProcess& w, int chart) {
    auto* s = qobject_cast<Tsp_XYLine*>(w.FindComponentByName(QStringLiteral("Points%1").arg(chart)));
    std::vector<std::pair<double, double>> xy;
    for (int k = 0; s && k < s->Count(); ++k) xy.emplace_back(s->X(k), s->Y(k));
    return xy;
}

inline QString Footer(TDBGridEh* grid, int column, int footer) {
    return grid->Columns(column)->Footers(footer).Value;
}
