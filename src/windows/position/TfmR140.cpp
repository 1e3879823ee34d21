/*
 * Shows three curves in either of two quantities that differ by a constant factor. ValueFactor
 * gives the factor for the quantity chosen in the list, while cbTypeChange converts the points
 * already stored, and shown_ records which quantity those are in. A start may first ask READY=?,
 * whose answer OnGetReady leaves in FReady for the waiting IsReadyToStart. The set-up button does
 * no tuning itself but posts a message to the application.
 */
#include "TfmR140.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tReadyWait.h"

namespace {
// Days since 30.12.1899, as the device date is kept.
double DateDays(const QDate& date) {
    // The result is a whole number of days: 31.12.1899 gives 1 and 28.09.2018 gives 43371.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}
}  // namespace

TfmR140::TfmR140(QWidget* owner)
    : TfmThreeLines(owner, {QStringLiteral("a, м/с^2"), {Qt::red, QColor(0, 255, 0), Qt::blue}, "TfmR140"}) {
    setObjectName(QStringLiteral("fmR140"));
    stbData->setSizeGripEnabled(false);
    bbSetup = new QPushButton(QStringLiteral("&Настройка"), cbMDI);
    bbSetup->setObjectName(QStringLiteral("bbSetup"));
    cbType = new QComboBox(cbMDI);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->addItems({QStringLiteral("Опт. плотность"), QStringLiteral("Коэф. поглощения")});
    cbType->setCurrentIndex(0);
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    // Both static casts rely on the bar having a vertical layout whose first item is a horizontal
    // row. Changing that arrangement breaks these pointers without any compile error.
    auto* row = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    row->insertWidget(1, bbSetup);
    row->insertWidget(2, cbType);
    connect(bbSetup, &QPushButton::clicked, this, [this] { bbSetupClick(); });
    // activated is emitted for the user's picks only, so a setCurrentIndex from code changes the
    // list without rescaling the curves.
    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    AddRequestHandler(QStringLiteral("READY=?"), &TfmR140::OnGetReady);
    LockWhileMeasuring({bbSetup, cbType});
}

TfmR140::~TfmR140() = default;

void TfmR140::OnGetReady(const QString&, const QString& reply, bool& handled) {
    FReady = !reply.isEmpty() && reply.at(0) == u'Y' ? 1 : 0;
    handled = true;
}

void TfmR140::Init() {
    TfmThreeLines::Init();
    // Only kept and written with the settings: this window does not average.
    edAVG->setText(FDateHasDots ? QStringLiteral("1") : QStringLiteral("10"));
}

bool TfmR140::IsReadyToStart() {
    // Older sensors, and those without a date, are ready at once.
    if (FDeviceDate >= DateDays(ReadyQuestionFrom())) {
        // Cleared first so that an old answer is not taken for the new one. When the question is
        // skipped, FReady keeps its earlier value.
        FReady = -1;
        SendCommand(QStringLiteral("READY=?"), 1);
        tReadyWait::Wait(FReady);
    }
    return TfmThreeLines::IsReadyToStart();
}

void TfmR140::OnMeasureStart() {
    TfmThreeLines::OnMeasureStart();
    lbData->hide();
}

double TfmR140::ValueFactor() const {
    // Any index but 1, even -1 for no selection, leaves samples as optical density.
    return cbType->currentIndex() == 1 ? kToAbsorption : 1.0;
}

QString TfmR140::LineName(const Tsp_XYLine* line) const {
    QString name;
    switch (cbType->currentIndex()) {
        case 0:
            name = QStringLiteral("D");
            break;
        case 1:
            name = QStringLiteral("A");
            break;
        default:
            name = QStringLiteral("<Неизвестно>");
    }
    if (line == Line0) return name + QStringLiteral("[кр]");
    if (line == Line1) return name + QStringLiteral("[зел]");
    // Every line other than Line0 and Line1 gets the blue suffix.
    return name + QStringLiteral("[син]");
}

void TfmR140::cbTypeChange() {
    const int index = cbType->currentIndex();
    // The stored curves are in the quantity shown: picking it again changes nothing.
    if (index == shown_ || (index != 0 && index != 1)) return;
    shown_ = index;
    // With two quantities the new one alone tells the conversion. A density of 2 becomes 1.352 as
    // absorption, and 1.352 × kToDensity leads back to 2 within rounding.
    const double f = index == 0 ? kToDensity : kToAbsorption;
    Plot0->LeftAxis()->SetCaption(index == 0 ? QStringLiteral("D") : QStringLiteral("A"));
    // The limits take the same factor as the points, so the curves keep their place on the plot.
    FMinY *= f;
    FMaxY *= f;
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    lbData->hide();
    stbData->clearMessage();
    // The markers and readouts belong to values of the old quantity, so they are hidden rather
    // than converted.
    LineMarker0->SetVisible(false);
    StaticMarker0->SetVisible(false);
    for (int i = 0; i < 3; ++i) {
        Tsp_XYLine* line = Lines(i);
        for (int p = 0; p < line->Count(); ++p) line->ReplaceXY(p, line->X(p), line->Y(p) * f);
    }
}

void TfmR140::bbSetupClick() {
    // The main window tunes the sensor of this window, waiting at most 300 s for its answer.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The event must come from the heap, because postEvent takes ownership and Qt deletes it
        // after delivery. Posting returns at once, so the tuning starts only after this click has
        // been handled.
        auto* e = new tLabMessageEvent(WM_LAB_TUNE_SENSOR, reinterpret_cast<qintptr>(this), 300);
        e->WParamObject = this;
        QCoreApplication::postEvent(app, e);
    }
}

void TfmR140::DescribeState(QJsonObject& state) {
    state.insert(QStringLiteral("type"), cbType->currentText());
    state.insert(QStringLiteral("ready"), FReady);
    state.insert(QStringLiteral("average"), edAVG->text());
}
