/*
 * Lets the user edit a sensor's settings as a table of keys and values. The caller fills the table
 * before the dialog is shown; showing it records the values as they stand, and OK checks only the
 * rows that differ from that record. When the table has an amplifier row, a button opens a second
 * dialog that picks those settings from lists and writes them back into the same table. The dialog
 * itself sends nothing to the sensor: the result is what the table holds after it is accepted.
 */
#include "TfmCorrector.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "Dialogs.h"
#include "FormatFloat.h"
#include "StringTable.h"
#include "TValueListEditor.h"
#include "TfmGain.h"
#include "Utils.h"
#include "tTypedNumber.h"

namespace {

// The amplifier's rows: the item indexes of its two stage lists and its offset's steps.
const struct {
    // The key is compared without regard to case, and max is the largest whole number accept lets
    // through; the smallest is 0.
    const char* key;
    int max;
} kAmplifierRows[] = {{"GAIN_ST1", 127}, {"GAIN_ST2", 7}, {"OUT_OFFSET", 255}};

// A number's row takes any number the data-entry modes take.
constexpr double kLargestNumber = 1e9;

// Finds characters below 0x20, such as tabs and line breaks, and 0x7F; a space is allowed.
bool HasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

}  // namespace

TfmCorrector::TfmCorrector(QWidget* owner) : TOkCancelDialog(owner) {
    setObjectName(QStringLiteral("fmCorrector"));
    setWindowTitle(QStringLiteral("Конфигуратор"));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    vleData = new TValueListEditor(this);
    vleData->setObjectName(QStringLiteral("vleData"));
    vleData->SetTitles(ActiveStrOf(QStringLiteral("Ключ")), ActiveStrOf(QStringLiteral("Значение")));
    vleData->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    layout->addWidget(vleData);
    sbCalc = new QPushButton(QStringLiteral("..."), this);
    sbCalc->setObjectName(QStringLiteral("sbCalc"));
    // Otherwise Enter could press this button instead of OK while it has the focus.
    sbCalc->setAutoDefault(false);
    sbCalc->hide();
    // The amplifier button stands at the row's left, before its stretch.
    AddButtons(layout)->insertWidget(0, sbCalc);
    bbOK->setObjectName(QStringLiteral("BitBtn1"));
    bbCancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(sbCalc, &QPushButton::clicked, this, [this] { sbCalcClick(); });
    resize(320, 360);
    CentreOnOwner(this, owner);
}

TfmCorrector::~TfmCorrector() = default;

void TfmCorrector::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when the minimized dialog is
    // restored. Recording the values again then would make edits made so far count as unchanged,
    // and accept would skip them.
    if (!event->spontaneous()) FormShow();
}

void TfmCorrector::FormShow() {
    FShownValues.clear();
    for (int r = 0; r < vleData->rowCount(); ++r) {
        // Only the values may be edited; the keys identify the rows for RowOf and for the recorded
        // values.
        if (QTableWidgetItem* key = vleData->item(r, 0)) key->setFlags(key->flags() & ~Qt::ItemIsEditable);
        const QTableWidgetItem* value = vleData->item(r, 1);
        // Keys are stored in upper case, and accept looks them up the same way, so case makes no
        // difference.
        FShownValues.insert(vleData->Key(r).toUpper(), value ? value->text() : QString());
    }
    // The keys' column as wide as the longest key ("OUT_OFFSET"), so that no key shows cut.
    const int was = vleData->columnWidth(0);
    vleData->resizeColumnToContents(0);
    // The fit may only widen the column: when the longest key needs less than the former width,
    // that width is put back.
    if (vleData->columnWidth(0) < was) vleData->setColumnWidth(0, was);
    bool amplifier = false;
    for (const char* key : {"GAIN_ST1", "GAIN_ST2", "OUT_OFFSET"})
        amplifier = amplifier || RowOf(QString::fromLatin1(key)) >= 0;
    sbCalc->setVisible(amplifier);
}

// Checks the rows from the top and stops at the first one refused: its value cell is selected, a
// message is shown and the dialog stays open. It closes only when every row has passed.
void TfmCorrector::accept() {
    for (int r = 0; r < vleData->rowCount(); ++r) {
        const QString key = vleData->Key(r);
        const QTableWidgetItem* value = vleData->item(r, 1);
        const QString text = value ? value->text() : QString();
        const auto shown = FShownValues.constFind(key.toUpper());
        // An untouched value passes even if it breaks the rules below, so a setting that came in
        // out of range does not block OK.
        if (shown != FShownValues.cend() && *shown == text) continue;
        std::optional<tTypedNumber> field;
        for (const auto& row : kAmplifierRows)
            if (key.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
                field = tTypedNumber{key, 0, double(row.max), 0};
        double number = 0;
        // For other keys the value shown at the start decides the kind: a row that held 1.5 must
        // still hold a number, while one that held a word takes any text without control
        // characters.
        if (!field && shown != FShownValues.cend() && TryStrToFloatAnySep(shown->trimmed(), &number))
            field = tTypedNumber{key, -kLargestNumber, kLargestNumber, 6};
        if (field ? bool(field->Read(text)) : !HasControlCharacter(text)) continue;
        vleData->setCurrentCell(r, 1);
        vleData->setFocus();
        if (field)
            WarningBox(field->Refusal(text));
        else
            MessageBox(LoadStr(6390), LoadStr(20000), MB_OK | MB_ICONERROR | MB_LAB_STYLE);
        return;
    }
    QDialog::accept();
}

// Gives the first row with the key, ignoring case, or -1 when there is none.
int TfmCorrector::RowOf(const QString& key) const {
    for (int r = 0; r < vleData->rowCount(); ++r)
        if (vleData->Key(r).compare(key, Qt::CaseInsensitive) == 0) return r;
    return -1;
}

int TfmCorrector::IntValue(const QString& key) const {
    // A missing row and a value that is no whole number both give 0.
    return RowOf(key) < 0 ? 0 : StrToIntDef(vleData->Value(key), 0);
}

// Copies the amplifier's settings from the table into the gain dialog and, if that is accepted,
// back again. Cancelling it leaves the table as it was.
void TfmCorrector::sbCalcClick() {
    TfmGain gain(this);
    // A setting outside its list counts as the first item, as a missing one does.
    auto select = [this](QComboBox* list, const char* key) {
        const int i = IntValue(QString::fromLatin1(key));
        list->setCurrentIndex(i >= 0 && i < list->count() ? i : 0);
    };
    select(gain.cbFirstGain, "GAIN_ST1");
    select(gain.cbSecondGain, "GAIN_ST2");
    // The spin box limits the number to its own range, so an offset outside it is shown as the
    // nearest end.
    gain.udOffset->setValue(IntValue(QStringLiteral("OUT_OFFSET")));
    gain.lbeCoeff->setText(FormatFloat(QStringLiteral("0.000"), gain.SelectedGain()));
    gain.edError->setText(gain.lbeCoeff->text() + QStringLiteral(" (Error=0.000)"));
    if (gain.exec() != QDialog::Accepted) return;
    // Only the rows the sensor has are written.
    auto put = [this](const char* key, const QString& value) {
        if (RowOf(QString::fromLatin1(key)) >= 0) vleData->SetValue(QString::fromLatin1(key), value);
    };
    // The stage settings are the indexes of the chosen list items, not the gains themselves. The
    // new values go only into the table, where accept checks them like typed ones.
    put("GAIN_ST1", QString::number(gain.cbFirstGain->currentIndex()));
    put("GAIN_ST2", QString::number(gain.cbSecondGain->currentIndex()));
    put("OUT_OFFSET", QString::number(gain.udOffset->value()));
}
