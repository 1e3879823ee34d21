/*
 * Narrows the combined sensor window to the rates and shifts the time of their samples. The
 * constructor reworks the axes, lines, menu items and control bar that the base class built. The
 * offset is held twice, as the number SampleTime adds and as the button caption that OffsetText
 * returns and sbOffsetClick reads back, so both must change together.
 */
#include "TfmR273.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "FormatFloat.h"
#include "NumberFormat.h"
#include "StringTable.h"
#include "TfmR773.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tDecimalPoint.h"
#include "tTypedNumber.h"

TfmR273::TfmR273(QWidget* owner) : TfmAccGyroSensor(owner, TfmR773::ChannelTexts()) {
    setObjectName(QStringLiteral("fmR273"));
    FAccLinesOffered = false;
    PutRatesOnLeft();
    Tsp_Axis* left = Plot0->LeftAxis();
    Tsp_Axis* right = Plot0->RightAxis();
    left->SetCaption(QStringLiteral("w, рад/с"));
    left->SetTicksCount(9);
    left->SetMinMax(-160, 160);
    right->SetTicksCount(11);
    right->SetMinMax(-35, 35);
    HideAxisLabels(right);
    for (Tsp_XYLine* line : {Line0, Line1, Line2}) line->SetActive(false);
    cbAccRange->hide();
    for (QAction* item : {miXAcc, miYAcc, miZAcc}) item->setVisible(false);

    sbOffset = new QToolButton(cbMDI);
    sbOffset->setObjectName(QStringLiteral("sbOffset"));
    sbOffset->setText(QStringLiteral("dT=0"));
    sbOffset->setFixedWidth(106);
    connect(sbOffset, &QToolButton::clicked, this, [this] { sbOffsetClick(); });
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    // Neither cast is checked: the bar must be a vertical layout whose first item is a horizontal
    // row.
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    firstRow->insertWidget(firstRow->indexOf(MotionPlot.tbToolsChooseCoords) + 1, sbOffset);
}

TfmR273::~TfmR273() = default;

// The result is in seconds: sample 3 at period 0.02 with an offset of 5 ms gives 0.06 + 0.01 +
// 0.005 = 0.075.
double TfmR273::SampleTime(int n, double period) const {
    // Each sample stands for the middle of its period, moved by the user's offset.
    return n * period + 0.5 * period + FTimeOffset * 0.001;
}

std::vector<Tsp_XYLine*> TfmR273::ChooserLines() const {
    return {WLine0, WLine1, WLine2};
}

void TfmR273::SetRunControlsEnabled(bool enabled) {
    TfmAccGyroSensor::SetRunControlsEnabled(enabled);
    sbOffset->setEnabled(enabled);
}

QString TfmR273::OffsetText() const {
    return sbOffset->text();
}

void TfmR273::sbOffsetClick() {
    // Skips the three characters "dT=", so the question starts from the current number; the
    // caption must keep a prefix of that length.
    QString text = sbOffset->text().mid(3);
    // A shift of the times by up to a second either way.
    static const tTypedNumber offset{QStringLiteral("Смещение времени, мс"), -1000, 1000, 1};
    double value = 0;
    if (!offset.Ask(LoadStr(20005), LoadStr(6374), text, &value)) return;
    // Reached only with an accepted value, so cancelling keeps both the offset and the caption.
    FTimeOffset = value;
    // The caption shows the offset with a point whatever the locale's separator.
    const tDecimalPoint point;
    sbOffset->setText(QStringLiteral("dT=") + FormatFloat(QStringLiteral("0.0"), value));
}
