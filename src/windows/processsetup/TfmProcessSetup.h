#pragma once
// The processing set-up dialog of a scenario ("Настройка обработки"): which pages the processing
// window shows, the source and intermediate parameters, the columns of the processing and statistics
// tables, the table mode, the charts and the marker synchronisation. The three definition stores
// (FTableDef, FStatDef, FChartDefs) are the master copies; every change rewrites a store and rebuilds
// its preview from it. On OK its owner writes the processing sections into the scenario file.
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <vector>

#include "TSetupDialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class TActionList;
class TDBGridEh;
class TIniFile;
class TJvDataSource;
class TJvMemoryData;
class TValueListEditor;
class Tsp_XYPlot;
struct tMyExperiment;

class TfmProcessSetup : public TSetupDialog {
    Q_OBJECT
public:
    explicit TfmProcessSetup(QWidget* owner);
    ~TfmProcessSetup() override;

    // The chooser's add (experiment null: the synchronisation box enabled and ticked by synch) and
    // edit operations: shows the dialog and on OK writes the processing sections into the scenario.
    // mdiChildren gives the main window's children for the sensor chooser.
    static bool Run(QWidget* owner, TIniFile* ini, bool synch, const tMyExperiment* experiment,
                    std::function<std::vector<QWidget*>()> mdiChildren);

    virtual void FreeLists();
    virtual void LoadExperiment(const tMyExperiment& experiment);
    // Writes the processing sections; keys the dialog does not write keep their values in the file.
    void SaveToIni(const QString& fileName);
    void SaveToIni(TIniFile& ini);
    void WriteSection(TIniFile& ini, const QString& section, const QStringList& lines);

    // Previews of a store: the footers of a grid.
    void ApplyFooters(TDBGridEh* grid, const QStringList& definition);
    // The table as the processing window makes it, the grid's columns and ApplyFooters, after a change
    // of the store.
    void RebuildPreview(TDBGridEh* grid, TJvMemoryData* table, const QStringList& definition);

    // The column picker over the grid's titles; the chosen index, -1 when cancelled.
    int SelectColumn(TDBGridEh* grid);
    QObject* FindComponentByName(const QString& name) const;
    void CloneComponent(QObject* source, QObject* target);

    // Handlers of the controls and actions.
    void clbConfigClickCheck(int item);
    void acSourceListAddExecute();
    void acSourceListDeleteExecute();
    void acSourceListDeleteUpdate();
    void acSourceListClearExecute();
    void acTempListAddExecute();
    void acTempListDeleteExecute();
    void acTempListDeleteUpdate();
    void acTempListClearExecute();
    void cbModeChange();
    void acTableAddColumnExecute();
    void upFootersChangingEx(int newValue);
    void acTableClearTableExecute();
    void acTableDropColumnExecute();
    void acTableDropColumnUpdate();
    void acTableEditColumnExecute();
    void acTableEditColumnUpdate();
    void acStatColumnAddExecute();
    void acStatClearTableExecute();
    void acStatColumnDeleteExecute();
    void acStatColumnDeleteUpdate();
    void udStatFootersChangingEx(int newValue);
    void acStatEditColumnExecute();
    void acStatEditColumnUpdate();
    void acChart0XExecute();
    void acChart0YExecute();
    void udChartCountChangingEx(int newValue);
    void acChart0ParamsExecute();
    void acChart0FuncExecute();

    // The scripted run: adds a table column through the column dialog (kind, value or sensor field,
    // title), and what the dialog shows.
    QString ScriptColumn(int kind, const QString& value, const QString& caption);
    Q_INVOKABLE QJsonObject State() const;

    // The main window's children that the sensor chooser lists.
    std::function<std::vector<QWidget*>()> MdiChildren;

    // Stores.
    QStringList* FTableDef = nullptr;
    QStringList* FStatDef = nullptr;
    std::vector<QStringList*> FChartDefs;

    // Controls.
    QTabWidget* pcProcess = nullptr;
    QWidget* tsSource = nullptr;
    QWidget* tsTempData = nullptr;
    QWidget* tsTable = nullptr;
    QWidget* tsChart = nullptr;
    QWidget* tsStat = nullptr;
    QListWidget* clbConfig = nullptr;
    QCheckBox* chSynch = nullptr;
    TValueListEditor* vleSource = nullptr;
    TValueListEditor* vleTemp = nullptr;
    QComboBox* cbMode = nullptr;
    QCheckBox* chAutoAdd = nullptr;
    QSpinBox* upFooters = nullptr;
    QLineEdit* edFooters = nullptr;
    QSpinBox* udStatFooters = nullptr;
    QLineEdit* edStatFooters = nullptr;
    QCheckBox* chEditable = nullptr;
    QSpinBox* udChartCount = nullptr;
    QLineEdit* edChartCount = nullptr;
    QTabWidget* pcChart = nullptr;
    TJvMemoryData* jvmdTable = nullptr;
    TJvMemoryData* jvmdStat = nullptr;
    TJvDataSource* jvdsTable = nullptr;
    TJvDataSource* jvdsStat = nullptr;
    TDBGridEh* dbgeTable = nullptr;
    TDBGridEh* dbgeStat = nullptr;
    TActionList* alMain = nullptr;
    // The actions of alMain, each named like its member.
    QAction* acSourceListAdd = nullptr;
    QAction* acSourceListDelete = nullptr;
    QAction* acSourceListClear = nullptr;
    QAction* acTempListAdd = nullptr;
    QAction* acTempListDelete = nullptr;
    QAction* acTempListClear = nullptr;
    QAction* acTableAddColumn = nullptr;
    QAction* acTableDropColumn = nullptr;
    QAction* acTableClearTable = nullptr;
    QAction* acTableEditColumn = nullptr;
    QAction* acStatColumnAdd = nullptr;
    QAction* acStatColumnDelete = nullptr;
    QAction* acStatClearTable = nullptr;
    QAction* acStatEditColumn = nullptr;
    QAction* acChart0X = nullptr;
    QAction* acChart0Y = nullptr;
    QAction* acChart0Func = nullptr;
    QAction* acChart0Params = nullptr;

    // The action of that name (tests); an unknown name throws.
    QAction* Action(const QString& name) const;
    // Whether item i of clbConfig is checked.
    bool ConfigChecked(int i) const;
    void SetConfigChecked(int i, bool on);
    // The visibility of page i of pcProcess.
    bool PageVisible(int i) const;

private:
    // A switch as the set-up's chart and scenario keys store it: "true" or "false".
    static QString TrueFalse(bool on);
    void CreateComponents();
    QWidget* CreateToolBar(QWidget* parent, const QString& name, const QStringList& actions);
    void CreateChartPage(int index);
    void DropLastChart();
    // The shown chart's plot ("Plot<i>"); null while no chart shows.
    Tsp_XYPlot* ActivePlot() const;
    QStringList* ActiveChart() const;
    void ListAdd(TValueListEditor* list);
    void ListDelete(TValueListEditor* list);
    void ListClear(TValueListEditor* list);
    void AddColumn(TDBGridEh* grid, TJvMemoryData* table, QStringList* store);
    void EditColumn(TDBGridEh* grid, TJvMemoryData* table, QStringList* store);
    void DropColumn(TDBGridEh* grid, TJvMemoryData* table, QStringList* store);
    void ClearColumns(TDBGridEh* grid, TJvMemoryData* table, QStringList* store, QSpinBox* footers);
    void AxisExecute(bool x);
    QStringList ListLines(const TValueListEditor* list) const;

    int chartCount_ = 1;
};
