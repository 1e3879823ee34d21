// The variable lists of the processing window's formulas and the update of the answer checks.
#include <QLineEdit>

#include "Cp1251.h"
#include "FormatFloat.h"
#include "FormulaEvaluator.h"
#include "NumberFormat.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TPanel.h"
#include "TTabSheet.h"
#include "TValueListEditor.h"
#include "TfmProcess.h"
#include "TfrProcessCheck.h"
#include "Utils.h"
#include "tDecimalPoint.h"

namespace {

// Entries of a parameter list: the name is the row's key up to its first ','.
QString ListVariables(const TValueListEditor* list, const QString& prefix) {
    QString text;
    for (int r = 0; r < list->rowCount(); ++r) {
        const QTableWidgetItem* value = list->item(r, 1);
        text += prefix + list->Key(r).section(u',', 0, 0) + u'=' + (value ? value->text() : QString()) + u';';
    }
    return text;
}

}  // namespace

QString TfmProcess::GetSourceVariables() const {
    if (!TabVisible(tsSourceData)) return QString();
    const tDecimalPoint point;
    return ListVariables(vleSource, QStringLiteral("Source_"));
}

QString TfmProcess::GetTempVariables() const {
    const tDecimalPoint point;
    // The experiment numbered 8 names its intermediate values without the prefix.
    return ListVariables(vleTemp, Experiment.ID == 8 ? QString() : QStringLiteral("Temp_"));
}

QString TfmProcess::GetStatFooterVariables() const {
    const tDecimalPoint point;
    QString text;
    for (int i = 0; i < jvmdStat->FieldCount(); ++i) {
        TColumnEh* c = dbgeStat->ColumnByFieldName(jvmdStat->Fields(i)->FieldName());
        if (!c) continue;
        for (int j = 0; j < c->FooterCount(); ++j) {
            const TColumnFooterEh& footer = c->Footers(j);
            double v = 0;
            if (!TryStrToFloatAnySep(footer.Value, &v)) continue;
            text += QStringLiteral("Stat_Field%1_Footer%2=").arg(i).arg(j) +
                    FormatFloat(footer.DisplayFormat, v) + u';';
        }
    }
    return text;
}

QString TfmProcess::GetTableFooterVariables() const {
    const tDecimalPoint point;
    QString text;
    for (int i = 0; i < jvmdTable->FieldCount(); ++i) {
        TColumnEh* c = dbgeTable->ColumnByFieldName(jvmdTable->Fields(i)->FieldName());
        if (!c) continue;
        for (int j = 0; j < c->FooterCount(); ++j) {
            const TColumnFooterEh& footer = c->Footers(j);
            if (footer.FieldName == QLatin1String("TEXT")) continue;
            text += QStringLiteral("Table_Field%1_Footer%2=").arg(i).arg(j) +
                    FixDecimalSeparator(footer.Value) + u';';
        }
    }
    return text;
}

QString TfmProcess::BaseVariables() const {
    return GetSourceVariables() + GetStatFooterVariables() + GetTempVariables();
}

QString TfmProcess::ValueTextAt(const TField* field, int record) const {
    const QVariant v = field->DataSet()->StoredValue(record, field->Index());
    if (!field->DisplayFormat().isEmpty()) {
        double x = 0;
        if (v.isValid() && field->DataType() == ftString)
            TryStrToFloat(v.toString(), &x);
        else
            x = v.toDouble();
        return FormatFloat(field->DisplayFormat(), x);
    }
    return field->TextOf(v);
}

QString TfmProcess::GetFieldValueText(const TField* field) const {
    TJvMemoryData* t = field->DataSet();
    const int record = t->State() == dsInsert ? t->RecordCount() : t->CurrentIndex();
    return ValueTextAt(field, record);
}

void TfmProcess::UpdateAnswerChecks(const QString& variables) {
    if (pnCheck->isHidden()) return;
    const QByteArray list = cp1251::Encode(variables);
    std::vector<std::pair<TfrProcessCheck*, QString>> expected;
    {
        const tDecimalPoint point;
        for (int k = 0; k < pnCheck->Tag; ++k) {
            TfrProcessCheck* f = CheckFrame(k);
            if (!f || f->IsRight()) continue;
            QByteArray formula = cp1251::Encode(f->Func);
            if (CheckFormula(formula.data(), list.constData()) != 0) continue;
            formula = cp1251::Encode(f->Func);
            expected.emplace_back(f, FloatToStr(EvaluateFormula(formula.data(), list.constData())));
        }
    }
    // Setting the text re-colours the frame, and an accepted answer recomputes the table: both with
    // the user's own separator again.
    for (auto& [frame, text] : expected)
        if (!frame->IsRight()) frame->edCheck->setText(text);
}
