// The processing window's actions on its table, its statistics table and its charts: dropping a
// record by the table mode, adding a statistics record from the table or from a fitted curve's
// coefficients, exporting a grid as text and a page or plot as a picture, the chart legends, and the
// decimal separator and Enter key in the table grid.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QTabWidget>

#include "ActionList.h"
#include "Cp1251.h"
#include "DBGridEhExport.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "FormulaEvaluator.h"
#include "NumberFormat.h"
#include "TDBGridEh.h"
#include "TField.h"
#include "TJvMemoryData.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfmProcess.h"
#include "TfrProcessCheck.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tChartLegend.h"
#include "tDecimalPoint.h"

namespace {

const QString kExportTitle = QStringLiteral("Экспорт данных");

bool IsLime(const TfrProcessCheck* f) {
    return f->IsRight();
}

bool IsLinked(const TfrProcessCheck* f) {
    return f->LinkedColumn != nullptr;
}

// A statistics field computed from its name as the formula; false when the formula does not check out.
bool EvaluateFieldName(const QString& name, const QByteArray& variables, double* value) {
    QByteArray formula = cp1251::Encode(name);
    if (CheckFormula(formula.data(), variables.constData()) != 0) return false;
    // The evaluator changes the text it reads: it gets a fresh copy.
    formula = cp1251::Encode(name);
    *value = EvaluateFormula(formula.data(), variables.constData());
    return true;
}

// Grid keys: Enter posts an edited record.
class tGridKeys : public QObject {
public:
    tGridKeys(TfmProcess* owner) : QObject(owner), owner_(owner) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return owner_->dbgeTableEnter();
        return false;
    }

private:
    TfmProcess* owner_;
};

}  // namespace

std::function<void()> TfmProcess::ErrorBeep = [] { QApplication::beep(); };
std::function<void(TfmProcess*)> TfmProcess::RecordDropped;

void TfmProcess::CreateTableActions() {
    auto on = [this](QAction* action, std::function<void()> run) {
        alMain->SetExecute(action, [run](QAction*) { run(); });
    };
    auto always = [this](QAction* action) {
        alMain->SetUpdate(action, [](QAction* a) { a->setEnabled(true); });
    };
    on(acTableDropRecord, [this] { acTableDropRecordExecute(); });
    alMain->SetUpdate(acTableDropRecord, [this](QAction* a) { a->setEnabled(jvmdTable->RecordCount() > 0); });
    on(acTableExportTable, [this] { ExportGridText(dbgeTable); });
    on(acTableExportPicture, [this] { ExportControlPicture(pcProcess); });
    on(acTableAddStat, [this] { acTableAddStatExecute(); });
    on(acStatDropRecord, [this] {
        if (jvmdStat->RecordCount() > 0) jvmdStat->Delete();
    });
    alMain->SetUpdate(acStatDropRecord, [this](QAction* a) { a->setEnabled(jvmdStat->RecordCount() > 0); });
    on(acStatExportTable, [this] { ExportGridText(dbgeStat); });
    on(acStatExportPicture, [this] { ExportControlPicture(dbgeStat); });
    on(acChartExportPicture, [this] {
        if (auto* plot = ChartControl<Tsp_XYPlot>("Plot", ActiveChart())) ExportControlPicture(plot);
    });
    on(acChartAddStat, [this] { acChartAddStatExecute(); });
    alMain->SetUpdate(acChartAddStat, [this](QAction* a) {
        // (the table page names no chart: nothing to look for)
        const auto* line = ChartControl<Tsp_XYLine>("Line", ActiveChart());
        a->setEnabled(line && line->Count() > 0);
    });
    for (QAction* a : {acTableExportTable, acTableExportPicture, acTableAddStat, acStatExportTable,
                       acStatExportPicture, acChartExportPicture})
        always(a);
}

void TfmProcess::InstallGridKeys() {
    dbgeTable->installEventFilter(new tGridKeys(this));
    // A typed '.' or ',' becomes the decimal separator, on the grid and in an open cell editor alike.
    dbgeTable->OnKeyPress = [](TDBGridEh*, QChar& key) {
        if (key == u'.' || key == u',') key = DecimalSeparator();
    };
}

bool TfmProcess::dbgeTableEnter() {
    if (jvmdTable->State() != dsEdit && jvmdTable->State() != dsInsert) return false;
    jvmdTable->Post();
    return true;
}

// The chart whose commands the window offers: a chart page's own, the statistics page's source
// chart; the table page's tag holds the table's mode and names no chart.
int TfmProcess::ActiveChart() const {
    const auto* page = qobject_cast<const TTabSheet*>(pcProcess->currentWidget());
    return page && page != tsTable ? page->Tag - 1 : -1;
}

void TfmProcess::acTableDropRecordExecute() {
    if (jvmdTable->RecordCount() == 0) return;
    if (tsTable->Tag != TABLE_MODE_EDIT) {
        jvmdTable->Delete();
        if (RecordDropped) RecordDropped(this);
        return;
    }
    if (jvmdTable->Tag() == 0) {
        jvmdTable->Delete();
        return;
    }
    // A table of fixed rows keeps the row and loses its entered values.
    jvmdTable->Edit();
    for (int i = 0; i < jvmdTable->FieldCount(); ++i) {
        TField* f = jvmdTable->Fields(i);
        if (f->DataType() == ftString || f->DataType() == ftAutoInc || f->ReadOnly()) continue;
        f->Clear();
    }
    jvmdTable->Post();
}

bool TfmProcess::TableAddStatAllowed() const {
    bool ok = true;
    if (pnCheck->isHidden()) return ok;
    for (int i = 0; i < pnCheck->Tag; ++i) {
        const TfrProcessCheck* f = CheckFrame(i);
        if (f->Required)
            ok = ok && (IsLime(f) || jvmdStat->RecordCount() > 0 || IsLinked(f));
        else
            ok = ok || IsLime(f) || IsLinked(f);
    }
    return ok;
}

QString TfmProcess::TableValueVariables() {
    const tDecimalPoint point;
    QString text;
    auto addRecord = [&] {
        for (int i = 0; i < jvmdTable->FieldCount(); ++i) {
            const TField* f = jvmdTable->Fields(i);
            if (!f->IsNumeric()) continue;
            text += f->FieldName() + u'_' + QString::number(jvmdTable->RecNo()) + u'=' +
                    GetFieldValueText(f) + u';';
        }
    };
    if (tsTable->Tag == TABLE_MODE_EDIT && jvmdTable->Tag() > 1) {
        for (jvmdTable->First(); !jvmdTable->Eof(); jvmdTable->Next()) addRecord();
    } else if (jvmdTable->RecordCount() > 0) {
        addRecord();
    }
    return text;
}

void TfmProcess::acTableAddStatExecute() {
    QString variables =
        GetSourceVariables() + GetStatFooterVariables() + GetTempVariables() + GetTableFooterVariables();
    jvmdTable->DisableControls();
    const TBookmark mark = jvmdTable->GetBookmark();
    const bool ok = TableAddStatAllowed();
    if (ok) {
        variables += TableValueVariables();
        jvmdTable->GotoBookmark(mark);
    } else {
        ErrorBeep();
    }
    jvmdTable->EnableControls();
    jvmdTable->FreeBookmark(mark);
    if (!ok) return;

    const QByteArray list = cp1251::Encode(variables);
    jvmdStat->Append();
    {
        const tDecimalPoint point;
        for (int i = 0; i < jvmdStat->FieldCount(); ++i) {
            TField* f = jvmdStat->Fields(i);
            double value = 0;
            // Values from the table are kept in single precision.
            if (EvaluateFieldName(f->FieldName(), list, &value))
                f->SetAsFloat(static_cast<double>(static_cast<float>(value)));
        }
    }
    jvmdStat->Post();
    ShowPage(tsStat);
}

void TfmProcess::acChartAddStatExecute() {
    const int k = ActiveChart();
    const auto* holder = ChartControl<TValueListEditor>("CoeffHolder", k);
    if (!holder || holder->rowCount() == 0) return;
    const tDecimalPoint point;
    QString variables =
        GetSourceVariables() + GetStatFooterVariables() + GetTempVariables() + GetTableFooterVariables();
    for (int row = 0; row < holder->rowCount(); ++row) {
        const QTableWidgetItem* value = holder->item(row, 1);
        TfmProcess::AddVariable(variables, QStringLiteral("Chart%1_").arg(k), holder->Key(row),
                                value ? value->text() : QString());
    }
    const QByteArray list = cp1251::Encode(variables);
    TDataSetNotifyEvent scroll = std::move(jvmdTable->BeforeScroll);
    jvmdTable->BeforeScroll = nullptr;
    try {
        jvmdStat->Append();
    } catch (...) {
        jvmdTable->BeforeScroll = std::move(scroll);
        throw;
    }
    jvmdTable->BeforeScroll = std::move(scroll);
    for (int i = 0; i < jvmdStat->FieldCount(); ++i) {
        TField* f = jvmdStat->Fields(i);
        double value = 0;
        if (EvaluateFieldName(f->FieldName(), list, &value)) f->SetAsFloat(value);
    }
    jvmdStat->Post();
    ShowPage(tsStat);
}

void TfmProcess::ExportGridText(TDBGridEh* grid) {
    QString fileName;
    if (!SaveFileDialog(fileName, kExportTitle, QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)"),
                        QStringLiteral("txt")))
        return;
    // During a run the footers may wait for their next turn: the export holds every record written.
    if (grid == dbgeTable) RunHeldBackAfterPost(jvmdTable);
    SaveDBGridEhToExportFile(TDBGridEhExportAsText, grid, fileName, true);
}

void TfmProcess::ExportControlPicture(QWidget* control) {
    if (control) SaveWidgetPicture(control);
}

void TfmProcess::DrawChartLegend(Tsp_XYPlot* plot, TCanvas& canvas) {
    if (!plot) return;
    auto it = LegendPositions.find(plot);
    // The legend names the fitted curve with its equation: it shows also where the points fill every
    // corner of the plot.
    DrawChartLegendBox(plot, canvas, LegendCornerOf(it == LegendPositions.end() ? 0 : it->second), false,
                       tLegendCrowded::Least);
}
