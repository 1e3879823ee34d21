#include "TfmCorrector.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "FormatFloat.h"
#include "StringTable.h"
#include "TValueListEditor.h"
#include "TfmGain.h"
#include "Utils.h"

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
    if (!event->spontaneous()) FormShow();
}

void TfmCorrector::FormShow() {
    for (int r = 0; r < vleData->rowCount(); ++r)
        if (QTableWidgetItem* key = vleData->item(r, 0)) key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    // The keys' column as wide as the longest key ("OUT_OFFSET"), so that no key shows cut.
    const int was = vleData->columnWidth(0);
    vleData->resizeColumnToContents(0);
    if (vleData->columnWidth(0) < was) vleData->setColumnWidth(0, was);
    bool amplifier = false;
    for (const char* key : {"GAIN_ST1", "GAIN_ST2", "OUT_OFFSET"})
        amplifier = amplifier || RowOf(QString::fromLatin1(key)) >= 0;
    sbCalc->setVisible(amplifier);
}

int TfmCorrector::RowOf(const QString& key) const {
    for (int r = 0; r < vleData->rowCount(); ++r)
        if (vleData->Key(r).compare(key, Qt::CaseInsensitive) == 0) return r;
    return -1;
}

int TfmCorrector::IntValue(const QString& key) const {
    return RowOf(key) < 0 ? 0 : StrToIntDef(vleData->Value(key), 0);
}

void TfmCorrector::sbCalcClick() {
    TfmGain gain(this);
    // A setting outside its list counts as the first item, as a missing one does.
    auto select = [this](QComboBox* list, const char* key) {
        const int i = IntValue(QString::fromLatin1(key));
        list->setCurrentIndex(i >= 0 && i < list->count() ? i : 0);
    };
    select(gain.cbFirstGain, "GAIN_ST1");
    select(gain.cbSecondGain, "GAIN_ST2");
    gain.udOffset->setValue(IntValue(QStringLiteral("OUT_OFFSET")));
    gain.lbeCoeff->setText(FormatFloat(QStringLiteral("0.000"), gain.SelectedGain()));
    gain.edError->setText(gain.lbeCoeff->text() + QStringLiteral(" (Error=0.000)"));
    if (gain.exec() != QDialog::Accepted) return;
    // Only the rows the sensor has are written.
    auto put = [this](const char* key, const QString& value) {
        if (RowOf(QString::fromLatin1(key)) >= 0) vleData->SetValue(QString::fromLatin1(key), value);
    };
    put("GAIN_ST1", QString::number(gain.cbFirstGain->currentIndex()));
    put("GAIN_ST2", QString::number(gain.cbSecondGain->currentIndex()));
    put("OUT_OFFSET", QString::number(gain.udOffset->value()));
}
