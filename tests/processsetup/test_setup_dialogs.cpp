// The small dialogs of the processing set-up: the column dialog's kinds, stored columns, footers and
// its refusal of an empty value; the sensor chooser's field names; the function list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

#include "Dialogs.h"
#include "IniFile.h"
#include "ModalAnswer.h"
#include "StringList.h"
#include "TestFolder.h"
#include "TfmCamera.h"
#include "TfmChooseFunctions.h"
#include "TfmColumnSetup.h"
#include "TfmMeasureMDI.h"
#include "TfmSensor.h"

namespace {

// A measurement window of a model.
class ModelWindow : public TfmMeasureMDI {
public:
    // Sets the inherited model code directly, so a window can stand for a sensor model with no
    // device behind it.
    explicit ModelWindow(const QString& model) : TfmMeasureMDI(nullptr) { FModelCode = model; }
};

// SaveColumn fills an empty list here, so callers can compare the whole result, including the
// order in which the lines are written.
QStringList Saved(const TfmColumnSetup& d, int index) {
    QStringList store;
    d.SaveColumn(index, &store);
    return store;
}

}  // namespace

TEST(ColumnSetup, EachKindWritesItsTypeFormatAndName) {
    struct Case {
        int kind;
        QString typed, name, type, format;
        bool nameEditable;
    } cases[] = {
        {TfmColumnSetup::kNumber, "N", "N", "Autoinc", "0", true},
        {TfmColumnSetup::kInput, "m", "m", "Float", "0.000", true},
        {TfmColumnSetup::kFormula, ":m*2", ":m*2", "Float", "0.000", true},
        {TfmColumnSetup::kCameraPicture, "", "_Camera_Photo", "Blob", "", false},
    };
    // Each pass uses a fresh dialog, so nothing one kind sets or disables carries over to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TfmColumnSetup d(nullptr);
        // "0.0" is none of the expected formats, so finding "0", "0.000" or an empty format
        // afterwards proves that the change of kind replaced it.
        d.lbeFormat->setText("0.0");
        d.cbColumnType->setCurrentIndex(c.kind);
        d.cbColumnTypeChange();
        EXPECT_EQ(d.lbeName->isEnabled(), c.nameEditable);
        EXPECT_EQ(d.lbeFormat->isEnabled(), c.nameEditable);
        // The picture kind supplies its own name and locks the box, so nothing is typed and
        // "_Camera_Photo" has to come from the change handler.
        if (c.nameEditable) d.lbeName->setText(c.typed);
        d.lbeCaption->setText("Заголовок");
        EXPECT_EQ(Saved(d, 2),
                  QStringList({"Field2_Name=" + c.name, "Field2_Type=" + c.type,
                               "Field2_DisplayFormat=" + c.format, "Field2_DisplayLabel=Заголовок",
                               "Field2_ReadOnly=False", "Field2_Visible=True", "Field2_FooterCount=0"}));
    }
    TfmColumnSetup d(nullptr);
    QStringList store{"keep=1"};
    // A negative index must leave the store untouched, and a null store must be tolerated;
    // "keep=1" would gain neighbours if the index were not checked.
    d.SaveColumn(-1, &store);
    d.SaveColumn(0, nullptr);
    EXPECT_EQ(store, QStringList({"keep=1"}));
}

TEST(ColumnSetup, SensorKindTakesTheChosenFieldOrFallsBackToInput) {
    ScriptedAnswerer answers;
    TfmColumnSetup d(nullptr);
    // No window open: the list is empty and the chosen name is the prefix alone.
    WhenShown<TfmSensor>([](TfmSensor* s) {
        EXPECT_EQ(s->cbSensor->count(), 0);
        s->rbTime->setChecked(true);
        s->accept();
    });
    // The callback has to be registered before this point: switching to the sensor kind opens the
    // chooser, and the callback is what answers it.
    d.cbColumnType->setCurrentIndex(TfmColumnSetup::kSensor);
    d.cbColumnTypeChange();
    EXPECT_EQ(d.lbeName->text(), "_T_");
    EXPECT_FALSE(d.lbeName->isEnabled());
    EXPECT_EQ(d.lbeFormat->text(), "0.000");

    // A format other than the default is put in first, so that its return to "0.000" after the
    // cancelled chooser can be seen.
    d.lbeFormat->setText("0");
    WhenShown<TfmSensor>([](TfmSensor* s) { s->reject(); });
    d.cbColumnType->setCurrentIndex(TfmColumnSetup::kSensor);
    d.cbColumnTypeChange();
    // Cancelling leaves no field to lock in, so the column becomes an input column whose name can
    // be typed.
    EXPECT_EQ(d.cbColumnType->currentIndex(), TfmColumnSetup::kInput);
    EXPECT_EQ(d.lbeFormat->text(), "0.000");
    EXPECT_TRUE(d.lbeName->isEnabled());
}

TEST(ColumnSetup, SensorFieldNamesByQuantity) {
    TfmSensor s(nullptr);
    s.FillSensors({});
    EXPECT_EQ(s.cbSensor->count(), 0);
    struct Case {
        QRadioButton* button;
        QString name;
    } cases[] = {{s.rbData, "_F727"}, {s.rbTime, "_T_F727"}, {s.rbAmp, "_AMP_F727"}};
    for (const Case& c : cases) {
        c.button->setChecked(true);
        s.cbSensor->clear();
        // With no sensor listed only the prefix remains. Cutting the four characters of "F727"
        // from the expected name gives it: "_T_F727" becomes "_T_".
        EXPECT_EQ(s.GetFieldName(), c.name.left(c.name.size() - 4));
        // Adding an item to an empty combo box makes it current, so the name picks up the model
        // without an explicit selection.
        s.cbSensor->addItem("F727");
        EXPECT_EQ(s.GetFieldName(), c.name);
    }
    EXPECT_TRUE(TfmSensor::SensorEntries({}).isEmpty());
}

TEST(ColumnSetup, SensorChooserListsTheMeasurementAndCameraWindowsInOrder) {
    ModelWindow temperature(QStringLiteral("F727"));
    TfmCamera camera(nullptr);
    QWidget other;
    ModelWindow voltage(QStringLiteral("V647"));
    TfmSensor s(nullptr);
    // The plain widget is neither a measurement nor a camera window, so it is skipped: four
    // windows give three entries, in the order passed.
    s.FillSensors({&temperature, &camera, &other, &voltage});
    ASSERT_EQ(s.cbSensor->count(), 3);
    EXPECT_EQ(s.cbSensor->itemText(0), "F727");
    EXPECT_EQ(s.cbSensor->itemText(1), "Camera");
    EXPECT_EQ(s.cbSensor->itemText(2), "V647");
    EXPECT_EQ(s.cbSensor->currentIndex(), 0);
    EXPECT_EQ(s.GetFieldName(), "_F727");
    s.cbSensor->setCurrentIndex(1);
    // The quantity prefix is applied to the camera entry in the same way as to a sensor model.
    s.rbAmp->setChecked(true);
    EXPECT_EQ(s.GetFieldName(), "_AMP_Camera");
}

TEST(ColumnSetup, StoredTypesLoadAsNumberPictureOrFormula) {
    // Input and formula columns are both saved as "Float", so the stored type cannot tell them
    // apart and loads as a formula, as do unknown and empty types. "autoinc" still matches
    // "Autoinc", because case is ignored.
    struct Case {
        QString type;
        int kind;
    } cases[] = {{"Float", TfmColumnSetup::kFormula},   {"STRING", TfmColumnSetup::kFormula},
                 {"integer", TfmColumnSetup::kFormula}, {"", TfmColumnSetup::kFormula},
                 {"autoinc", TfmColumnSetup::kNumber},  {"Blob", TfmColumnSetup::kCameraPicture}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        // Field10_Name shares its first characters with Field1 and must not be taken for column 1.
        // The flags are spelled in a different case from the "True" and "False" that saving
        // writes, and must still be read.
        const QStringList store{"Field1_Name=_F727",     "Field1_Type=" + c.type, "Field1_DisplayFormat=0.0",
                                "Field1_DisplayLabel=t", "Field1_ReadOnly=true",  "Field1_Visible=FALSE",
                                "Field10_Name=other"};
        TfmColumnSetup d(nullptr);
        d.LoadColumn(1, &store);
        EXPECT_EQ(d.cbColumnType->currentIndex(), c.kind);
        EXPECT_EQ(d.lbeName->text(), "_F727");
        // Loading leaves both boxes editable even for a picture column, unlike choosing that kind
        // by hand, which disables them.
        EXPECT_TRUE(d.lbeName->isEnabled() && d.lbeFormat->isEnabled());
        EXPECT_EQ(d.lbeFormat->text(), "0.0");
        EXPECT_TRUE(d.chReadOnly->isChecked());
        EXPECT_FALSE(d.chVisible->isChecked());
    }
    // Saved again, a loaded "Float" column stays "Float".
    const QStringList store{"Field0_Name=_F727", "Field0_Type=Float"};
    TfmColumnSetup d(nullptr);
    d.LoadColumn(0, &store);
    EXPECT_EQ(strlist::Value(Saved(d, 0), "Field0_Type"), "Float");
}

TEST(ColumnSetup, FootersRaisedToTwoAndLoweredToOne) {
    TfmColumnSetup d(nullptr);
    EXPECT_FALSE(d.cbFooterType->isEnabled());
    d.udFooters->setValue(1);
    d.udFooters->setValue(2);
    EXPECT_EQ(d.FooterItemCount(), 2);
    // Raising the count selects the footer just added; the index is zero-based, so the second
    // footer is 1.
    EXPECT_EQ(d.SelectedFooter(), 1);
    EXPECT_TRUE(d.cbFooterType->isEnabled() && d.lbeFooterFormat->isEnabled());
    d.cbFooterType->setCurrentIndex(1);
    d.cbFooterTypeChange();
    d.lbeFooterFormat->setText("0.0");
    d.lbeFooterFormatChange();
    // Only the selected footer takes the edits, so Footer0 keeps its defaults, AVG and "0.000".
    // FooterCount stands between the two footers because it was written with the first and then
    // changed in place from 1 to 2.
    EXPECT_EQ(d.FFooterDefs, QStringList({"Footer0_Type=AVG", "Footer0_DisplayFormat=0.000", "FooterCount=2",
                                          "Footer1_Type=ERR_SQR", "Footer1_DisplayFormat=0.0"}));
    EXPECT_EQ(strlist::Value(d.FFooterDefs, "FooterCount"), "2");
    EXPECT_EQ(strlist::Value(d.FFooterDefs, "Footer1_Type"), "ERR_SQR");

    // Lowering the count moves the selection back to footer 0, and the boxes must show its values
    // instead of those just edited.
    d.udFooters->setValue(1);
    EXPECT_EQ(d.FooterItemCount(), 1);
    EXPECT_EQ(d.SelectedFooter(), 0);
    EXPECT_EQ(d.cbFooterType->currentIndex(), 0);
    EXPECT_EQ(d.lbeFooterFormat->text(), "0.000");
    EXPECT_EQ(d.lbeFooters->text(), "1");
    d.lbeName->setText("x");
    const QStringList saved = Saved(d, 3);
    EXPECT_EQ(strlist::Value(saved, "Field3_FooterCount"), "1");
    EXPECT_EQ(strlist::Value(saved, "Field3_Footer0_Type"), "AVG");
    // Footer 2's lines stay, beyond the count.
    EXPECT_EQ(strlist::Value(saved, "Field3_Footer1_Type"), "ERR_SQR");
    EXPECT_EQ(strlist::Value(saved, "Field3_Footer1_DisplayFormat"), "0.0");

    d.udFooters->setValue(0);
    EXPECT_FALSE(d.cbFooterType->isEnabled() || d.lbeFooterFormat->isEnabled());

    // Loaded: the first footer is shown; an empty format becomes "0.000" in the store.
    TfmColumnSetup loaded(nullptr);
    // The Field00_ line must not be read as part of column 0; the definitions checked below hold
    // nothing from it.
    const QStringList store{"Field0_Name=x", "Field0_FooterCount=2", "Field0_Footer0_Type=ERR_SQR",
                            "Field0_Footer1_Type=AVG", "Field00_Footer0_Type=AVG"};
    loaded.LoadColumn(0, &store);
    EXPECT_EQ(loaded.FooterItemCount(), 2);
    EXPECT_EQ(loaded.SelectedFooter(), 0);
    EXPECT_EQ(loaded.cbFooterType->currentText(), "СКО");
    EXPECT_EQ(loaded.lbeFooterFormat->text(), "0.000");
    // The default format is added only for the footer being shown, so Footer1 still has no format
    // line.
    EXPECT_EQ(loaded.FFooterDefs, QStringList({"FooterCount=2", "Footer0_Type=ERR_SQR", "Footer1_Type=AVG",
                                               "Footer0_DisplayFormat=0.000"}));
}

TEST(ColumnSetup, OkWithAnEmptyValueIsRefused) {
    ScriptedAnswerer answers;
    TfmColumnSetup d(nullptr);
    d.bbOkClick();
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, "Заполните значение принимаемое столбцом.");
    EXPECT_EQ(answers.Calls()[0].caption, "Внимание");
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_ICONWARNING | MB_LAB_STYLE));
    // A single space is enough to be accepted, since the value is not trimmed before the test for
    // emptiness.
    d.lbeName->setText(" ");
    d.bbOkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(ChooseFunctions, CheckedItemsBecomeTheChartsFunctions) {
    TestFolder folder;
    TfmChooseFunctions d(nullptr);
    QStringList chart{"Name=График 1", "Function2=old", "FunctionCount=3"};
    d.chFuncView->item(0)->setCheckState(Qt::Checked);
    d.chFuncView->item(2)->setCheckState(Qt::Checked);
    d.chFuncView->item(4)->setCheckState(Qt::Checked);
    // Three rows are checked but two functions are saved: row 0 contributes none, while rows 2 and
    // 4 become Function0 and Function1. The count is changed in place from 3 to 2, and the old
    // Function2 line stays beyond it.
    d.SaveFunctions(0, &chart);
    EXPECT_EQ(chart, QStringList({"Name=График 1", "Function2=old", "FunctionCount=2", "Function0=Y=A·X",
                                  "Function1=Y=B"}));

    TfmChooseFunctions again(nullptr);
    again.LoadFunctions(5, &chart);
    // Loading must check exactly the rows whose functions were saved, so row 0 stays clear
    // although it was checked before saving.
    for (int i = 0; i < again.chFuncView->count(); ++i)
        EXPECT_EQ(again.chFuncView->item(i)->checkState() == Qt::Checked, i == 2 || i == 4) << i;

    // The middle dot is byte 0xB7 in the scenario file.
    TIniFile ini(folder.Path("f.ini"));
    // The function text itself contains "=", so the name ends at the first one and the value is
    // "Y=A·X".
    ini.WriteString("Process", "Chart0_Function0", strlist::Value(chart, "Function0"));
    EXPECT_TRUE(folder.Read("f.ini").contains("Chart0_Function0=Y=A\xB7X\r\n"));
}
