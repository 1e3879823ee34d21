#pragma once
// The column definition dialog, for adding and for editing a column of the processing or the
// statistics table: its kind (row number, input field, sensor value, formula, camera picture), title,
// field name or formula, display format, read-only and visibility flags, and its footers, which it
// keeps in FFooterDefs without the column's "Field<i>_" prefix.
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "TSetupDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class TfmColumnSetup : public TSetupDialog {
    Q_OBJECT
public:
    enum Kind { kNumber = 0, kInput = 1, kSensor = 2, kFormula = 3, kCameraPicture = 4 };

    explicit TfmColumnSetup(QWidget* owner);

    // Writes the column into the store under the index; nothing for a negative index or no store.
    void SaveColumn(int index, QStringList* definition) const;
    // Fills the dialog from the store's lines of the column; nothing for a negative index or no store.
    void LoadColumn(int index, const QStringList* definition);

    // Handlers of the controls and actions.
    void cbColumnTypeChange();
    void udFootersChangingEx(int newValue);
    void rgbFootersClick();
    void cbFooterTypeChange();
    void lbeFooterFormatChange();
    void bbOkClick();

    // The main window's children that the sensor chooser lists; none without it.
    std::function<std::vector<QWidget*>()> MdiChildren;

    // Shows the dialog modally; with a scripted column pending, picks its kind (the sensor chooser
    // taking the value as its field), types its value and title and presses OK without showing
    // anything.
    int exec() override;
    // The next exec() makes this column (the scripted run's column step).
    static void Script(int kind, const QString& value, const QString& caption);

    QComboBox* cbColumnType = nullptr;
    QLineEdit* lbeCaption = nullptr;
    QLineEdit* lbeName = nullptr;
    QLineEdit* lbeFormat = nullptr;
    QCheckBox* chReadOnly = nullptr;
    QCheckBox* chVisible = nullptr;
    QLineEdit* lbeFooters = nullptr;
    QSpinBox* udFooters = nullptr;
    QGroupBox* rgbFooters = nullptr;
    QComboBox* cbFooterType = nullptr;
    QLineEdit* lbeFooterFormat = nullptr;

    // The edited column's footer keys: FooterCount, Footer<j>_Type, Footer<j>_DisplayFormat.
    QStringList FFooterDefs;

    // The footer items of rgbFooters ("1" to "5") and the selected one's index (-1 without one).
    int FooterItemCount() const { return int(footerItems_.size()); }
    int SelectedFooter() const;
    void SelectFooter(int j);

private:
    void AddFooterItem();
    void RemoveFooterItem();
    void SetFooterEditsEnabled(bool on);

    QButtonGroup* footerGroup_ = nullptr;
    std::vector<QRadioButton*> footerItems_;
    int footerCount_ = 0;

    struct ScriptedColumn {
        int kind;
        QString value, caption;
    };
    static std::optional<ScriptedColumn> scripted_;
};
