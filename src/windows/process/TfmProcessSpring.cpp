// The processing window with the second table of oscillation periods: its page, table, grid with the
// mean period in the footer and tool bar, the table's commands, and the two commands that add to the
// statistics table.
#include "TfmProcessSpring.h"

#include <QAction>
#include <QBoxLayout>
#include <QTabWidget>
#include <QTableWidgetItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ActionList.h"
#include "Cp1251.h"
#include "FormulaEvaluator.h"
#include "NumberFormat.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "tActionToolBar.h"
#include "tDecimalPoint.h"
#include "tTableScope.h"

namespace {

// The field name doubles as its expression: the dt field `_T_Q747` divided by the count field `K`,
// so 12 s over 10 oscillations gives a period of 1.2 s. The same constant finds the grid column
// later, so both uses must keep the same spelling.
const QString kPeriod = QStringLiteral(":_T_Q747/:K");

}  // namespace

TfmProcessSpring::TfmProcessSpring(QWidget* owner) : TfmProcessTwoTables(owner) {
    setObjectName(QStringLiteral("fmProcessSpring"));
    // The table comes first: the page looks up grid columns by the field names defined here, and
    // its tool bar refers to the commands by name.
    CreateSecondTable();
    CreateSecondPage();
}

TfmProcessSpring::~TfmProcessSpring() = default;

void TfmProcessSpring::CreateSecondTable() {
    // The order of the fields matters. The labels below address them by position, and
    // acTableAddStat1Execute puts the same position into its variable names, so a field inserted
    // in the middle would rename the variables that statistics formulas refer to.
    CreateTable1([](TJvMemoryData* t) {
        t->AddFieldDef(QStringLiteral("N"), ftAutoInc);
        t->AddFieldDef(QStringLiteral("_T_Q747"), ftFloat);
        t->AddFieldDef(QStringLiteral("K"), ftInteger);
        t->AddFieldDef(kPeriod, ftFloat);
        t->Fields(0)->SetDisplayLabel(ActiveStrOf(QStringLiteral("Номер")));
        t->Fields(1)->SetDisplayLabel(ActiveStrOf(QStringLiteral("dt, с")));
        t->Fields(1)->SetDisplayFormat(QStringLiteral("0.000"));
        t->Fields(3)->SetDisplayLabel(ActiveStrOf(QStringLiteral("Период, с")));
        t->Fields(3)->SetDisplayFormat(QStringLiteral("0.000"));
    });
    AddCommands({
        {TARVEL_ACTION(TfmProcessTwoTables, acTableAddStat1), "&Добавить в статистику",
         "Добавить данные в статистику", [this] { acTableAddStat1Execute(); }},
        {TARVEL_ACTION(TfmProcessTwoTables, acTableFillInc), "Заполнить таблицу...", "",
         [this] { acTableFillIncExecute(); }},
        {TARVEL_ACTION(TfmProcessTwoTables, acTableExportTable1), "Экспорт &таблицы",
         "Экспортировать данные в Excel", [this] { acTableExportTable1Execute(); }},
        {TARVEL_ACTION(TfmProcessTwoTables, acTableExportPicture1), "Экспорт &изображения",
         "Экспортировать данные как изображение", [this] { acTableExportPicture1Execute(); }},
        {TARVEL_ACTION(TfmProcessTwoTables, acTableDropRecord1), "&Удалить запись...",
         "Удалить запись из таблицы данных", [this] { acTableDropRecord1Execute(); }},
        {TARVEL_ACTION(TfmProcessTwoTables, acTableClearTable1), "&Очистить...", "Очистить таблицу данных",
         [this] { acTableClearTable1Execute(); }},
    });
    // Only the commands that remove records depend on the table having any.
    for (QAction* a : {acTableDropRecord1, acTableClearTable1})
        alMain->SetUpdate(a, [this](QAction* action) { acTableDropRecord1Update(action); });

    // The main table's fill of "X" sits beside its fill of "Inc".
    QWidget* bar = tActionToolBar::Item(this, QStringLiteral("tlbTable"));
    auto* fill = new QToolButton(bar);
    fill->setObjectName(QStringLiteral("tbTableFillInc"));
    fill->setDefaultAction(acTableFillInc);
    fill->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The cast is unchecked, so the bar's layout has to be a box layout. Position 1 places the
    // button second in the bar.
    static_cast<QBoxLayout*>(bar->layout())->insertWidget(1, fill);
}

void TfmProcessSpring::CreateSecondPage() {
    QVBoxLayout* l = CreatePage2();
    dbgeTable1->ColumnByFieldName(QStringLiteral("K"))->Title().Caption = QStringLiteral("n");
    TColumnEh* period = dbgeTable1->ColumnByFieldName(kPeriod);
    period->Title().Caption = ActiveStrOf(QStringLiteral("Период T, с"));
    // The period is computed, never typed.
    period->SetReadOnly(true);
    dbgeTable1->SetFooterRowCount(1);
    // The footer is static text. jvmdTable1AfterPostDelete has it refreshed through UpdateFooters,
    // and acTableAddStat1Execute reads the resulting text from its Value.
    TColumnFooterEh& mean = period->AddFooter();
    mean.ValueType = fvtStaticText;
    mean.FieldName = QStringLiteral("AVG");
    mean.DisplayFormat = QStringLiteral("0.000");
    dbgeTable1->OnDrawColumnCell = [this](TDBGridEh* grid, TCanvas& canvas, const QRect& rect, int dataCol,
                                          TColumnEh* column, TGridDrawState state) {
        dbgeTableDrawColumnCell(grid, canvas, rect, dataCol, column, state);
    };
    dbgeTable1->OnKeyPress = [this](TDBGridEh*, QChar& key) { dbgeTable1KeyPress(key); };
    dbgeTable1->OnExit = [this](TDBGridEh*) { dbgeTable1Exit(); };

    // Each entry pairs a button's name with the name of its command; entries without "=" are the
    // separators.
    l->addWidget(CreateToolBar1(
        {QStringLiteral("tbTable1DropRecord=acTableDropRecord1"),
         QStringLiteral("tbTable1ClearTable=acTableClearTable1"), QStringLiteral("tbTable1Separator0"),
         QStringLiteral("tbTable1ExportTable=acTableExportTable1"),
         QStringLiteral("tbTable1ExportPicture=acTableExportPicture1"), QStringLiteral("tbTable1Separator1"),
         QStringLiteral("tbTable1AddStat=acTableAddStat1"), QStringLiteral("tbTable1Separator2"),
         QStringLiteral("tbTable1SavePoint=acTableSavePoint")}));
    l->addWidget(dbgeTable1, 1);
}

void TfmProcessSpring::FormShow() {
    // The base runs first, so whatever it shows on opening is overridden by the hiding below.
    TfmProcessTwoTables::FormShow();
    tActionToolBar::Item(this, QStringLiteral("tbTableFillIncNew"))->hide();
    acTableFillIncNew->setVisible(false);
    tActionToolBar::Item(this, QStringLiteral("tbTableSeparator4"))->hide();
}

void TfmProcessSpring::dbgeTable1KeyPress(QChar& key) {
    // Either key gives the current separator: where that is a comma, typing 1.25 enters 1,25.
    if (key == u'.' || key == u',') key = DecimalSeparator();
}

void TfmProcessSpring::dbgeTable1Exit() {
    // Leaving the grid commits a half-typed record. The state check keeps Post from being called
    // when nothing is being edited.
    if (jvmdTable1->State() == dsEdit || jvmdTable1->State() == dsInsert) jvmdTable1->Post();
}

// Works on the main table, jvmdTable, although its command is added together with those of the
// second table.
void TfmProcessSpring::acTableFillIncExecute() {
    FillIncrement(jvmdTable, QStringLiteral("X"));
}

void TfmProcessSpring::acTableDropRecord1Update(QAction* sender) {
    sender->setEnabled(jvmdTable1->RecordCount() > 0);
}

void TfmProcessSpring::jvmdTable1AfterPostDelete(TJvMemoryData* DataSet) {
    jvmdTableAfterPostDelete(DataSet);
    // Lives until the method ends, so it covers the footer update but not the base handler's work.
    const tDecimalPoint point;
    UpdateFooters(dbgeTable1, jvmdTable1);
}

void TfmProcessSpring::acTableAddStat1Execute() {
    QString variables;
    {
        const tDecimalPoint point;
        // The smaller count bounds the loop, so with fewer columns than fields the last fields are
        // not visited.
        const int count = std::min(jvmdTable1->FieldCount(), dbgeTable1->ColumnCount());
        for (int i = 0; i < count; ++i) {
            // Columns are found by field name, because i counts fields and the grid may arrange
            // its columns differently. With "1.200" in the first footer of field 3, the list gets
            // "Table2_Field3_Footer0=1.200;".
            TColumnEh* column = dbgeTable1->ColumnByFieldName(jvmdTable1->Fields(i)->FieldName());
            if (!column) continue;
            for (int j = 0; j < column->FooterCount(); ++j) {
                const QString& value = column->Footers(j).Value;
                if (!value.isEmpty())
                    variables += QStringLiteral("Table2_Field%1_Footer%2=").arg(i).arg(j) + value + u';';
            }
        }
    }
    if (variables.isEmpty()) {
        ErrorBeep();
        return;
    }
    // The footers go into the third field; a statistics table without one takes nothing.
    if (jvmdStat->FieldCount() < 3) return;
    AddToStatField(2, variables);
}

void TfmProcessSpring::acChartAddStatExecute() {
    // The active chart's number both selects the coefficient list and goes into the variable
    // prefix, such as "Chart1_", which keeps coefficients of different charts apart.
    const int k = ActiveChart();
    const auto* holder = ChartControl<TValueListEditor>("CoeffHolder", k);
    if (!holder || holder->rowCount() == 0) return;
    // The coefficients go into the second field; a statistics table without one takes nothing.
    if (jvmdStat->FieldCount() < 2) return;
    QString variables;
    {
        const tDecimalPoint point;
        variables =
            GetSourceVariables() + GetStatFooterVariables() + GetTempVariables() + GetTableFooterVariables();
        for (int row = 0; row < holder->rowCount(); ++row) {
            const QTableWidgetItem* value = holder->item(row, 1);
            // A row without a value cell still passes its key, with an empty text.
            TfmProcess::AddVariable(variables, QStringLiteral("Chart%1_").arg(k), holder->Key(row),
                                    value ? value->text() : QString());
        }
    }
    AddToStatField(1, variables);
}

// The statistics field's name is the formula to evaluate, and `variables` supplies its
// "name=value;" pairs. The result goes into the first record where this field has no value, or
// into a new record. Since the two commands fill different fields, each closes its own gaps: after
// three chart results and one table result, the next table result goes into the second record.
void TfmProcessSpring::AddToStatField(int index, const QString& variables) {
    // Kept in a local because both evaluator calls below take a pointer into its buffer.
    const QByteArray list = cp1251::Encode(variables);
    const tTableScope::ControlsOff off(jvmdStat);
    int empty = -1;
    // The search stops at the first gap. Rows count from 0 but record numbers from 1, so a gap at
    // row 1 selects record 2.
    for (int r = 0; r < jvmdStat->RecordCount() && empty < 0; ++r)
        if (!jvmdStat->StoredValue(r, index).isValid()) empty = r;
    if (empty >= 0) {
        jvmdStat->SetRecNo(empty + 1);
        jvmdStat->Edit();
    } else {
        jvmdStat->Append();
    }
    // The record is posted and shown also when the value cannot be written.
    auto postAndShow = [this] {
        jvmdStat->Post();
        ShowPage(tsStat);
    };
    try {
        TField* field = jvmdStat->Fields(index);
        QByteArray formula = cp1251::Encode(field->FieldName());
        // A nonzero result skips the evaluation, leaving the field as it was while the record is
        // still posted.
        if (CheckFormula(formula.data(), list.constData()) == 0) {
            // The evaluator changes the text it reads: it gets a fresh copy.
            formula = cp1251::Encode(field->FieldName());
            field->SetAsFloat(EvaluateFormula(formula.data(), list.constData()));
        }
    } catch (...) {
        postAndShow();
        // The exception goes on to the caller, so the call after the block is not reached and the
        // record is not posted twice.
        throw;
    }
    postAndShow();
}
