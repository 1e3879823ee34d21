#include "TfmL747.h"

#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tStreamExport.h"
#include "tTypedCommandText.h"

TfmL747::TfmL747(QWidget* owner)
    : TfmStreamWindow(owner, {QStringLiteral("V, мл"), tStreamMarkers::tStyle::Sample, false}) {
    setObjectName(QStringLiteral("fmL747"));
    ToolBar1 = AddButtonBar();
    ToolButton1 = AddTextButton(ToolBar1, "ToolButton1", QStringLiteral("0"), false);
    ToolButton2 = AddTextButton(ToolBar1, "ToolButton2", QStringLiteral("v"), true);
    ToolButton3 = AddTextButton(ToolBar1, "ToolButton3", QStringLiteral("^"), true);
    ToolButton4 = AddTextButton(ToolBar1, "ToolButton4", QStringLiteral("d"), false);
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(ToolButton1); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(ToolButton2); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(ToolButton3); });
    connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(ToolButton4); });

    tm = new TTimer(this, 50, false);
    tm->setObjectName(QStringLiteral("tm"));
    connect(tm, &TTimer::OnTimer, this, [this] { tmTimer(); });
    tmTest = new TTimer(this, 500, false);
    tmTest->setObjectName(QStringLiteral("tmTest"));

    FFreq = 35000;
    FMinFreq = 35000;
    FMaxFreq = 1000000;
    SetYLimits(0, 100);
}

TfmL747::~TfmL747() = default;

void TfmL747::OnMeasureStart() {
    TfmStreamWindow::OnMeasureStart();
    BeginMeasure();
    LineMarker0->SetVisible(false);
}

void TfmL747::OnMeasureStop() {
    EndMeasure();
    TfmStreamWindow::OnMeasureStop();
}

void TfmL747::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values || values->empty()) return;
    // Every block stands for 0.1 s of measurement, whatever the sampling period.
    const double dt = 0.1 / double(values->size());
    AverageChannel0(values, channel, [this, dt](double mean, int count, double) {
        const int n = Line0->Count();
        Line0->AddXY(n == 0 ? 0 : Line0->X(n - 1) + count * dt, mean);
    });
    FollowNewest();
}

void TfmL747::ExportToList(QStringList* lines) {
    tStreamExport::AllPoints(this, QStringLiteral("t, с\tV, мл"), Line0, lines);
}

void TfmL747::ToolButton1Click(QObject*) {
    SendCommand(QStringLiteral("ZERO"), 0);
}

void TfmL747::ToolButton2Click(QObject* sender) {
    if (!qobject_cast<QToolButton*>(sender)) return;
    if (ToolButton3->isChecked()) ToolButton3->setChecked(false);
    tm->SetEnabled(ToolButton2->isChecked());
}

void TfmL747::ToolButton3Click(QObject* sender) {
    if (!qobject_cast<QToolButton*>(sender)) return;
    if (ToolButton2->isChecked()) ToolButton2->setChecked(false);
    tm->SetEnabled(ToolButton3->isChecked());
}

void TfmL747::tmTimer() {
    if (ToolButton2->isChecked())
        SendCommand(QStringLiteral("DOWN"), 0);
    else if (ToolButton3->isChecked())
        SendCommand(QStringLiteral("UP"), 0);
}

void TfmL747::ToolButton4Click(QObject*) {
    QString text = QStringLiteral("10");
    if (!InputQuery(QStringLiteral("Ввод данных"), QStringLiteral("Введите диаметр шприца, мм"), text))
        return;
    // The sensor parses the text itself; only a control character, which would end or split the
    // command, is kept from it.
    if (!tTypedCommandText::Accept(text)) return;
    SendCommand(QStringLiteral("DIAMETER=") + text, 0);
}

void TfmL747::DescribeState(QJsonObject& state) {
    state.insert(QStringLiteral("down"), ToolButton2->isChecked());
    state.insert(QStringLiteral("up"), ToolButton3->isChecked());
    state.insert(QStringLiteral("moving"), tm->Enabled());
}
