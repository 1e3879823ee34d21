// The processing set-up and the scenario file: filling the dialog from an experiment, writing its
// processing sections, the chooser's operations and the scripted run.
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>

#include "ActionList.h"
#include "Experiment.h"
#include "IniFile.h"
#include "NamedControl.h"
#include "StringList.h"
#include "TDBGridEh.h"
#include "TJvMemoryData.h"
#include "TValueListEditor.h"
#include "TfmColumnSetup.h"
#include "TfmProcessSetup.h"
#include "TfmSensor.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tDecimalPoint.h"
#include "tParameterList.h"

namespace {

// The page-visibility keys of [Process], in the order of the pages.
const char* const kPageKeys[] = {"tsSourceData.TabVisible", "tsTempData.TabVisible", "tsTable.TabVisible",
                                 "tsChart.TabVisible", "tsStat.TabVisible"};
// The position of a name is the item index of cbMode, for loading as well as for saving, so the
// order must match the combo box.
const char* const kModes[] = {"Append", "Rewrite", "Edit", "Rewrite_Append", "Rewrite_Multi"};
// The index of "Edit" in kModes; both have to move together.
constexpr int kEditMode = 2;

// An item of a Data row as the row's reader splits it back: an item with a blank, a comma or a quote
// goes in quotes, its quotes doubled.
QString RowItem(const QString& text) {
    // Control characters such as a tab count as blanks too, since all codes up to the space are
    // caught. An empty text stays plain and is returned without quotes.
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() <= u' ' || c == u',' || c == u'"') plain = false;
    if (plain) return text;
    // The text a"b comes out as "a""b".
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// Tells the keys SaveToIni writes itself in the editing mode: RecordCount, Data0, Data12 and the
// like in any letter case. "Data" without a number is not one of them.
bool IsRowKey(const QString& name) {
    static const QRegularExpression data(QStringLiteral("^Data\\d+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name.compare(QLatin1String("RecordCount"), Qt::CaseInsensitive) == 0 ||
           data.match(name).hasMatch();
}

}  // namespace

// Copies the experiment's sections into the dialog's controls and its own lists. The definitions
// are copied before their previews are rebuilt, and the charts come late because their pages may
// have to be created first.
void TfmProcessSetup::LoadExperiment(const tMyExperiment& experiment) {
    const QStringList& process = experiment.Process;
    {
        // Tab visibility and check marks are set together here, so clbConfig need not report each
        // change. The tab index picks the key, so the tabs must not outnumber kPageKeys or leave
        // its order.
        const QSignalBlocker block(clbConfig);
        for (int i = 0; i < pcProcess->count(); ++i) {
            const bool visible = strlist::IsTrue(strlist::Value(process, QLatin1String(kPageKeys[i])));
            pcProcess->setTabVisible(i, visible);
            SetConfigChecked(i, visible);
        }
    }
    tParameterList::Fill(vleSource, experiment.SourceData);
    tParameterList::Fill(vleTemp, experiment.TempData);
    chSynch->setChecked(StrToIntDef(strlist::Value(process, QStringLiteral("Syncronized")), 0) > 0);
    // The mode is compared without regard to letter case. A missing or unknown mode matches
    // nothing and leaves cbMode as it was.
    const QString mode = strlist::Value(process, QStringLiteral("tsTable.Mode")).toUpper();
    for (int i = 0; i < 5; ++i)
        if (mode == QString::fromLatin1(kModes[i]).toUpper()) cbMode->setCurrentIndex(i);
    chAutoAdd->setChecked(strlist::IsTrue(strlist::Value(process, QStringLiteral("UseAutoAdd"))));

    *FTableDef = experiment.Table;
    {
        // With the signals blocked nothing reacts to the new value, so the text box is filled by
        // hand, from the value the spinner accepted rather than from the key.
        const QSignalBlocker block(upFooters);
        upFooters->setValue(StrToIntDef(strlist::Value(*FTableDef, QStringLiteral("FooterRowCount")), 0));
        edFooters->setText(QString::number(upFooters->value()));
    }
    RebuildPreview(dbgeTable, jvmdTable, *FTableDef);
    *FStatDef = experiment.Statistic;
    {
        const QSignalBlocker block(udStatFooters);
        udStatFooters->setValue(StrToIntDef(strlist::Value(*FStatDef, QStringLiteral("FooterRowCount")), 0));
        edStatFooters->setText(QString::number(udStatFooters->value()));
    }
    RebuildPreview(dbgeStat, jvmdStat, *FStatDef);
    chEditable->setChecked(strlist::IsTrue(strlist::Value(process, QStringLiteral("Stat_Editable"))));

    // A missing count or one that is no number gives 0, and then the charts already in the dialog
    // stay untouched.
    const int count = StrToIntDef(strlist::Value(process, QStringLiteral("ChartCount")), 0);
    if (count > 0) {
        const QSignalBlocker block(udChartCount);
        // A scenario may hold more charts than the spinner offers; none of them is dropped.
        udChartCount->setMaximum(std::max(5, count));
        // The maximum has to be raised first, because a spin box cuts a value down to its range.
        udChartCount->setValue(count);
        edChartCount->setText(QString::number(count));
    }
    for (int i = 0; i < count; ++i) {
        // The spinner's signals were blocked, so missing pages are created here, in the same order
        // as in udChartCountChangingEx: page, list, selection. Charts that already exist are
        // filled again.
        if (i >= int(FChartDefs.size())) {
            CreateChartPage(i);
            FChartDefs.push_back(new QStringList{QStringLiteral("Name=") + pcChart->tabText(i)});
            pcChart->setCurrentIndex(i);
        }
        QStringList& chart = *FChartDefs[size_t(i)];
        // The underscore closes the number, so the prefix "Chart1_" does not also catch the keys
        // of "Chart10_".
        const QString prefix = QStringLiteral("Chart") + QString::number(i) + u'_';
        // The first line of a key is the one the scenario's readers take.
        QSet<QString> taken;
        for (const QString& line : process) {
            const QString name = strlist::NameOf(line);
            if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
            // "Chart0_X_Min=5" is stored in the chart's list as X_Min with the value 5; SaveToIni
            // puts the prefix back.
            const QString key = name.mid(prefix.size());
            if (taken.contains(key.toCaseFolded())) continue;
            taken.insert(key.toCaseFolded());
            strlist::SetValue(chart, key, strlist::ValueOf(line));
        }
        pcChart->setTabText(i, strlist::Value(chart, QStringLiteral("Name")));
        const QString plotName = QStringLiteral("Plot") + QString::number(i);
        auto* plot = ExpectedControl<Tsp_XYPlot>(FindComponentByName(plotName), this, plotName);
        // Both axes go through the same steps and differ only in the key prefix. Limits that are
        // missing or no numbers fall back to the range 0 to 10.
        for (const auto& [axis, p] : {std::pair{plot->BottomAxis(), QStringLiteral("X_")},
                                      std::pair{plot->LeftAxis(), QStringLiteral("Y_")}}) {
            axis->SetWrittenCaption(strlist::Value(chart, p + QStringLiteral("Caption")));
            axis->SetMinMax(strlist::NumberOr(chart, p + QStringLiteral("Min"), 0),
                            strlist::NumberOr(chart, p + QStringLiteral("Max"), 10));
            axis->SetAutoMin(strlist::IsTrue(strlist::Value(chart, p + QStringLiteral("AutoMin"))));
            axis->SetAutoMax(strlist::IsTrue(strlist::Value(chart, p + QStringLiteral("AutoMax"))));
        }
    }
    // Comes last so that the actions are judged by the loaded state, not by a half-filled dialog.
    alMain->updateAll();
}

// Only adds or overwrites keys: whatever the section holds beyond these lines stays in the file.
void TfmProcessSetup::WriteSection(TIniFile& ini, const QString& section, const QStringList& lines) {
    // A key the store holds twice is read from its first line (in any letter case); a later line
    // written over it would change what the section says, so it stays in the file as it was.
    QSet<QString> written;
    for (const QString& line : lines) {
        const QString name = strlist::NameOf(line);
        // Blanks around the name and letter case are ignored only for the comparison, so after
        // "Mode=1" a line "mode =2" is skipped. The key is written with the name as it stands in
        // the line.
        const QString folded = name.trimmed().toCaseFolded();
        if (written.contains(folded)) continue;
        written.insert(folded);
        ini.WriteString(section, name, strlist::ValueOf(line));
    }
}

void TfmProcessSetup::SaveToIni(const QString& fileName) {
    TIniFile ini(fileName);
    SaveToIni(ini);
}

// Writes the dialog into the ini page by page, on top of what it already holds. Keys the dialog
// does not know survive, apart from those of the charts being saved, which are cleared out below.
void TfmProcessSetup::SaveToIni(TIniFile& ini) {
    // Every key goes through the ini rules, the file is written once at the end.
    TIniFile::Batch batch(ini);
    const QString process = QStringLiteral("Process");
    const QString table = QStringLiteral("Table");
    // Takes the check mark from the configuration list as the page's visibility, not the state of
    // the tab.
    auto page = [&](int i) {
        ini.WriteString(process, QLatin1String(kPageKeys[i]), TrueFalse(ConfigChecked(i)));
    };
    ini.WriteString(process, QStringLiteral("Syncronized"),
                    chSynch->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    page(0);
    WriteSection(ini, QStringLiteral("SourceData"), ListLines(vleSource));
    page(1);
    WriteSection(ini, QStringLiteral("TempData"), ListLines(vleTemp));
    page(2);
    const bool edit = cbMode->currentIndex() == kEditMode;
    if (edit) {
        // The rows as the preview holds them, numbers with '.'.
        const tDecimalPoint point;
        ini.WriteString(table, QStringLiteral("RecordCount"), QString::number(jvmdTable->RecordCount()));
        for (int n = 0; n < jvmdTable->RecordCount(); ++n) {
            // Every field adds a comma, even the last and an empty one, so each item keeps its
            // column. The values 1.5, none and a b give the row "1.5,,"a b",", outer quotes
            // included.
            QString row = QStringLiteral("\"");
            for (int i = 0; i < jvmdTable->FieldCount(); ++i) {
                const QVariant value = jvmdTable->StoredValue(n, i);
                if (value.isValid()) row += RowItem(jvmdTable->Fields(i)->TextOf(value));
                row += u',';
            }
            ini.WriteString(table, QStringLiteral("Data") + QString::number(n), row + u'"');
        }
    }
    const int mode = cbMode->currentIndex();
    // With nothing selected the index is -1, and an empty mode is written instead of reading
    // outside kModes.
    ini.WriteString(process, QStringLiteral("tsTable.Mode"),
                    mode >= 0 && mode < 5 ? QString::fromLatin1(kModes[mode]) : QString());
    // In the editing mode the rows just written are the table's; the store's own rows would undo the
    // author's edits.
    QStringList tableLines;
    // In the other modes the row keys are kept, so the store's own rows are written back
    // unchanged.
    for (const QString& line : *FTableDef)
        if (!edit || !IsRowKey(strlist::NameOf(line))) tableLines << line;
    WriteSection(ini, table, tableLines);
    ini.WriteString(process, QStringLiteral("UseAutoAdd"), TrueFalse(chAutoAdd->isChecked()));
    page(3);
    ini.WriteString(process, QStringLiteral("ChartCount"), QString::number(FChartDefs.size()));
    // Read once, before any chart is written. The loop below clears only charts within the count;
    // keys with higher numbers stay in the file, and ChartCount keeps LoadExperiment from reading
    // them.
    const QStringList processKeys = ini.ReadSection(process);
    for (size_t i = 0; i < FChartDefs.size(); ++i) {
        const QString prefix = QStringLiteral("Chart%1_").arg(i);
        // A saved chart is the one the dialog shows: keys of its number that the dialog does not hold
        // (left by a chart the scenario did not count) would join it at the next reading.
        QSet<QString> held;
        // Names are folded on both sides, so a key that differs only in letter case counts as
        // held. With Chart0_Abc in the file and no Abc in the list of chart 0, that key is
        // deleted.
        for (const QString& line : *FChartDefs[i]) held.insert(strlist::NameOf(line).toCaseFolded());
        for (const QString& key : processKeys)
            if (key.startsWith(prefix, Qt::CaseInsensitive) && !held.contains(key.mid(prefix.size()).toCaseFolded()))
                ini.DeleteKey(process, key);
        for (const QString& line : *FChartDefs[i])
            ini.WriteString(process, prefix + strlist::NameOf(line), strlist::ValueOf(line));
    }
    page(4);
    ini.WriteString(process, QStringLiteral("Stat_Editable"), TrueFalse(chEditable->isChecked()));
    WriteSection(ini, QStringLiteral("Statistic"), *FStatDef);
    batch.Commit();
}

// Runs the dialog once and returns true only if it was accepted; without an ini the answer is
// still true, but nothing is written. With an experiment the synch argument is not used, since the
// check box comes from the experiment. Without one, synch decides both whether the box is checked
// and whether it can be changed.
bool TfmProcessSetup::Run(QWidget* owner, TIniFile* ini, bool synch, const tMyExperiment* experiment,
                          std::function<std::vector<QWidget*>()> mdiChildren) {
    TfmProcessSetup dialog(owner);
    dialog.MdiChildren = std::move(mdiChildren);
    if (experiment) {
        dialog.LoadExperiment(*experiment);
    } else {
        dialog.chSynch->setEnabled(synch);
        dialog.chSynch->setChecked(synch);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    if (ini) dialog.SaveToIni(*ini);
    return true;
}

// Leaves the choice with TfmColumnSetup and then runs the same action a user would. The action
// returns no result here, so success is read from FieldCount before and after.
QString TfmProcessSetup::ScriptColumn(int kind, const QString& value, const QString& caption) {
    const int before = StrToIntDef(strlist::Value(*FTableDef, QStringLiteral("FieldCount")), 0);
    TfmColumnSetup::Script(kind, value, caption);
    alMain->Execute(acTableAddColumn);
    const int after = StrToIntDef(strlist::Value(*FTableDef, QStringLiteral("FieldCount")), 0);
    // Columns count from 0, so the old count is the index of the new column: going from 3 to 4
    // means the name is in Field3_Name.
    return after > before ? QStringLiteral("column %1: %2")
                                .arg(before)
                                .arg(strlist::Value(*FTableDef, QStringLiteral("Field%1_Name").arg(before)))
                          : QStringLiteral("no column added");
}

// Reports what the dialog shows at the moment of the call. Pages count by their check marks, and
// column names come from the preview data rather than the definitions. The sensors are asked for
// anew through MdiChildren; when that is not set, the list is empty.
QJsonObject TfmProcessSetup::State() const {
    QJsonArray pages, fields, statFields, charts;
    for (int i = 0; i < pcProcess->count(); ++i)
        if (ConfigChecked(i)) pages.append(pcProcess->tabText(i));
    for (int i = 0; i < jvmdTable->FieldCount(); ++i) fields.append(jvmdTable->Fields(i)->FieldName());
    for (int i = 0; i < jvmdStat->FieldCount(); ++i) statFields.append(jvmdStat->Fields(i)->FieldName());
    for (const QStringList* chart : FChartDefs) charts.append(strlist::Value(*chart, QStringLiteral("Name")));
    return QJsonObject{
        {QStringLiteral("pages"), pages},
        {QStringLiteral("synch"), chSynch->isChecked()},
        {QStringLiteral("synchEnabled"), chSynch->isEnabled()},
        {QStringLiteral("mode"), cbMode->currentText()},
        {QStringLiteral("fields"), fields},
        {QStringLiteral("statistics"), statFields},
        {QStringLiteral("charts"), charts},
        {QStringLiteral("sensors"), QJsonArray::fromStringList(TfmSensor::SensorEntries(
                                        MdiChildren ? MdiChildren() : std::vector<QWidget*>{}))}};
}
