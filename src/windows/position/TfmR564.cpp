/*
 * Plots one averaged channel in FNU over time and runs the sensor's set-up. The set-up sends
 * BALANCE and then polls through IsReadyToStart, which resets FReady, sends READY=? and waits,
 * while OnGetReady puts the answer into that same field. The window may be destroyed during these
 * waits, so the loop tests a guarded pointer after them. Samples go through the averager into
 * Line0, whose newest point then feeds the marker and FAutoAdd.
 */
#include "TfmR564.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ActionList.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tContinueCurve.h"
#include "tEntryModePlacer.h"
#include "tReadyWait.h"
#include "tStreamExport.h"

namespace {

// The set-up's progress window: a borderless panel over the main window with a text and a bar.
QDialog* MakeProgress(QWidget* owner, QWidget* centreOn, QProgressBar** bar) {
    auto* dialog = new QDialog(owner, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    dialog->setObjectName(QStringLiteral("fmProgress"));
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QLabel(LoadStr(15009), dialog);
    text->setObjectName(QStringLiteral("lbText"));
    text->setAlignment(Qt::AlignCenter);
    *bar = new QProgressBar(dialog);
    (*bar)->setObjectName(QStringLiteral("pb"));
    (*bar)->setRange(0, 100);
    (*bar)->setValue(0);
    layout->addWidget(text);
    layout->addWidget(*bar);
    // The size has to be set before the move, which uses it for centring: around a centre at (500,
    // 400) the 320 by 80 panel is placed at (340, 360).
    dialog->resize(320, 80);
    if (centreOn) {
        const QPoint centre = centreOn->mapToGlobal(centreOn->rect().center());
        dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    return dialog;
}

}  // namespace

TfmR564::TfmR564(QWidget* owner)
    : TfmStreamWindow(owner, {QStringLiteral("FNU"), tStreamMarkers::tStyle::ThreeLine, true, true, true}) {
    setObjectName(QStringLiteral("fmR564"));
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    alSetup = new TActionList(this);
    alSetup->setObjectName(QStringLiteral("alSetup"));
    acSetupSensor = alSetup->Add(QStringLiteral("acSetupSensor"), QStringLiteral("Настройка"));
    acSetupSensor->setToolTip(QStringLiteral("Подстроить датчик под окружающую среду"));
    connect(acSetupSensor, &QAction::triggered, this, [this] { acSetupSensorExecute(); });
    auto* setup = new QPushButton(acSetupSensor->text(), cbMDI);
    setup->setObjectName(QStringLiteral("bbSetup"));
    setup->setToolTip(acSetupSensor->toolTip());
    connect(setup, &QPushButton::clicked, acSetupSensor, &QAction::trigger);
    // A QPushButton does not follow an action by itself, so the enabled state is copied at each
    // change. Passing setup as the context ends the connection when the button is destroyed.
    connect(acSetupSensor, &QAction::changed, setup,
            [this, setup] { setup->setEnabled(acSetupSensor->isEnabled()); });
    bbSetup = setup;
    InsertInBar(setup, 1);

    AddRequestHandler(QStringLiteral("READY=?"), &TfmR564::OnGetReady);
    FFreq = 100000;
    FMinFreq = 100000;
    FMaxFreq = 500000;
    SetYLimits(0, 200);
    SetXLimits(0, 20);
    LockWhileMeasuring({bbSetup});
}

TfmR564::~TfmR564() = default;

void TfmR564::OnGetReady(const QString&, const QString& reply, bool& handled) {
    // Both 2 and 3 count as ready, 3 after a warning; any other first character, or an empty
    // reply, gives 0. The null QChar stands for the empty reply, so reply.at(0) is never called on
    // an empty string.
    const QChar first = reply.isEmpty() ? QChar() : reply.at(0);
    if (first == u'3') MessageBox(LoadStr(5427), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
    FReady = first == u'2' || first == u'3' ? 1 : 0;
    handled = true;
}

bool TfmR564::IsReadyToStart() {
    // The set-up loop asks again and again, so a 0 from the previous round has to be wiped before
    // each question.
    FReady = -1;
    SendCommand(QStringLiteral("READY=?"), 1);
    tReadyWait::Wait(FReady);
    return TfmStreamWindow::IsReadyToStart();
}

void TfmR564::acSetupSensorExecute() {
    // A second run would overwrite fmProgress and pbProgress while the first still uses them.
    if (settingUp_) return;
    QPointer<TfmR564> self(this);
    SendCommand(QStringLiteral("BALANCE"), 0);
    if (!self) return;
    settingUp_ = true;
    // The panel is a child of this window and is destroyed with it, so the early returns in the
    // loop leave nothing to delete. Owner() serves only for the centring.
    fmProgress = MakeProgress(this, Owner() ? Owner() : this, &pbProgress);
    fmProgress->show();
    bool done = false;
    // The loop ends at the first ready answer or after kSetupSteps rounds, whichever comes first,
    // so a silent sensor cannot hold it for ever.
    for (int step = 0; step < kSetupSteps && !done; ++step) {
        tReadyWait::Pause(kSetupAskMs);
        // Once self is null the members are gone too, so the return must not touch settingUp_ or
        // the panel pointers.
        if (!self) return;
        // Called for its effect on FReady. The returned value is the base class's verdict, which
        // does not tell whether the set-up has finished.
        IsReadyToStart();
        if (!self) return;
        // The bar counts rounds, not the sensor's real progress: ten unanswered questions show as
        // 10 of 100.
        pbProgress->setValue(pbProgress->value() + 1);
        done = FReady == 1;
    }
    delete fmProgress;
    fmProgress = nullptr;
    pbProgress = nullptr;
    settingUp_ = false;
    // A sensor that never finishes leaves the window not ready.
    if (!done) MessageBox(LoadStr(15011), LoadStr(20001), MB_ICONWARNING | MB_LAB_STYLE);
}

void TfmR564::OnMeasureStart() {
    TfmStreamWindow::OnMeasureStart();
    tContinueCurve::Apply(Line0, Plot0->BottomAxis(), FMinX, FMaxX);
    // Puts the Y axis back to the window's own limits, 0 to 200 as the constructor sets them,
    // undoing a zoom left from before.
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    HideMarking();
    StartAverage();
}

void TfmR564::OnMeasureStop() {
    StopLine();
    TfmStreamWindow::OnMeasureStop();
}

void TfmR564::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    const double period = tStreamAverager::PeriodSeconds(FFreq);
    FAverager.Add(0, *values, AverageCount(), [&](double mean, int count, std::size_t) {
        tEntryModePlacer::Place(Line0, mean, NextTimeX(count, period), Tag);
        const int n = Line0->Count();
        // Place decides what is written to the curve, so it can still be empty here, and X(n - 1)
        // needs at least one point.
        if (n == 0) return;
        stbData->showMessage(Markers.ShownYCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, mean) +
                             u'\t' + Markers.ShownXCaption() + QStringLiteral(" = ") +
                             FormatFloat(FFormatX, Line0->X(n - 1)));
    });
    // From here the work is done once per call, not once per average. The curve stays empty until
    // a first point has been placed; with 42 points the tag becomes 41, the newest sample. It is
    // set before FAutoAdd.Write, which receives the marker.
    if (Line0->Count() == 0) return;
    LineMarker0->SetTag(Line0->Count() - 1);
    FAutoAdd.Write(this, bb0, LineMarker0, StaticMarker0, Line0);
    FollowNewest();
}

void TfmR564::ExportToList(QStringList* lines) {
    tStreamExport::AllPoints(this, QStringLiteral("t, с\t") + Markers.YCaption(), Line0, lines);
}

void TfmR564::AddToProcess() {
    AddMarkedPoint();
}

// The channel number is ignored, as there is one curve. A null value is allowed for a caller that
// only asks whether a point exists; on an empty curve *value stays untouched.
bool TfmR564::GetLastValue(int, double* value) {
    if (Line0->Count() == 0) return false;
    if (value) *value = Line0->Y(Line0->Count() - 1);
    return true;
}

void TfmR564::DescribeState(QJsonObject& state) {
    state.insert(QStringLiteral("ready"), FReady);
    state.insert(QStringLiteral("setup"), bbSetup->isEnabled());
}
