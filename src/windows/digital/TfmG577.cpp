/*
 * Counts pulses per period chosen by the user, ends the run after the chosen number of periods,
 * and passes the counts on to a table and a processing window. The three settings live in the text
 * of read-only edits: the "..." buttons change them, and Period, PeriodCount and Multiplier read
 * them back when needed. AddValues stores the stream in Line0, gathers rises in FPulseCount and
 * adds a point to Line1 for a finished period. ExportToList sums those points in groups of the
 * multiplier, and the processing window is loaded from its lines. OnMeasureStart resets the count
 * and stopAsked_, without which a second run would not end itself.
 */
#include "TfmG577.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "ActionList.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "StringTable.h"
#include "TDBGridEh.h"
#include "TfmG577Process.h"
#include "TfmTable.h"
#include "Tsp_LineMarker.h"
#include "Tsp_SpectrLines.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tDigitalForm.h"
#include "tMainWindowSite.h"
#include "tSingleStateStream.h"
#include "tTypedNumber.h"

namespace {

// A labelled read-only setting with its "..." button, in a panel of the control bar.
QWidget* Setting(QWidget* parent, const char* panel, const QString& caption, const char* edit,
                 const QString& text, const char* button, QLineEdit*& lineEdit, QToolButton*& toolButton) {
    auto* pn = new QWidget(parent);
    pn->setObjectName(QString::fromLatin1(panel));
    auto* row = new QHBoxLayout(pn);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(2);
    auto* label = new QLabel(caption, pn);
    // The panel's two-letter prefix is replaced, so "pnPeriod" gets a label named "lbPeriod".
    label->setObjectName(QStringLiteral("lb") + QString::fromLatin1(panel).mid(2));
    lineEdit = new QLineEdit(text, pn);
    lineEdit->setObjectName(QString::fromLatin1(edit));
    // The text is the only store of the setting, so it is closed to typing; a new value comes
    // through the button, where its range is checked.
    lineEdit->setReadOnly(true);
    lineEdit->setFixedWidth(40);
    label->setBuddy(lineEdit);
    toolButton = new QToolButton(pn);
    toolButton->setObjectName(QString::fromLatin1(button));
    toolButton->setText(QStringLiteral("..."));
    row->addWidget(label);
    row->addWidget(lineEdit);
    row->addWidget(toolButton);
    return pn;
}

// The settings as the bar names them. A period up to an hour, counted up to ten thousand times, is
// more than a lesson lasts; the multiplier joins that many periods into one, within the same count.
const tTypedNumber kPeriodField{QStringLiteral("Период, с"), 1, 3600, 0};
const tTypedNumber kCountField{QStringLiteral("Кол-во измерений"), 1, 10000, 0};
const tTypedNumber kMultiplierField{QStringLiteral("Множитель"), 1, 10000, 0};

}  // namespace

TfmG577::TfmG577(QWidget* owner)
    : TfmBinMeasureMDI(owner),
      Plots(std::make_unique<tIntervalPlots>(this, QStringLiteral("Отсчетов за период"))),
      Plot0(Plots->Plot0),
      Plot1(Plots->Plot1),
      Line0(Plots->Line0),
      Line1(Plots->Line1) {
    setObjectName(QStringLiteral("fmG577"));
    Plots->lbData->hide();

    // The starting texts 10, 400 and 1 equal the fallbacks in Period, PeriodCount and Multiplier.
    // Change both together, or an unreadable text would give a different setting from the one
    // first shown.
    tDigitalForm::AddToBar(this, Setting(cbMDI, "pnPeriod", QStringLiteral("Период, с :"), "lbePeriod",
                                         QStringLiteral("10"), "sbEditPeriod", lbePeriod, sbEditPeriod));
    tDigitalForm::AddToBar(this, Setting(cbMDI, "pnCount", QStringLiteral("Кол-во измерений :"), "lbeCount",
                                         QStringLiteral("400"), "sbCount", lbeCount, sbCount));
    tDigitalForm::AddToBar(this, Setting(cbMDI, "pnInterval", QStringLiteral("Множитель :"), "lbeInterval",
                                         QStringLiteral("1"), "sbInterval", lbeInterval, sbInterval));
    LockWhileMeasuring({sbEditPeriod, sbCount, sbInterval});
    connect(sbEditPeriod, &QToolButton::clicked, this, [this] { sbEditPeriodClick(); });
    connect(sbCount, &QToolButton::clicked, this, [this] { sbCountClick(); });
    connect(sbInterval, &QToolButton::clicked, this, [this] { sbIntervalClick(); });

    acToolsProcess = AddToolAction("acToolsProcess", QStringLiteral("Обработать"),
                                   QStringLiteral("Обработка полученных результатов"), "tbToolsProcess",
                                   [this] { acToolsProcessExecute(); });
    acToolsProcess->setStatusTip(acToolsProcess->toolTip());
    alTools->SetExecute(acToolsTable, [this](QAction*) { acToolsTableExecute(); });

    tbXAxis->hide();
    acFixMinX->setChecked(true);
    FMinX = 0;
    // Six periods of the starting 10 s, the same span CountsSpan gives.
    FMaxX = 60;
    FAutoMinX = acFixMinX->isChecked();
    FAutoMaxX = acFixMaxX->isChecked();
    Plot0->BottomAxis()->SetMinMax(0, Period());
    Plot1->BottomAxis()->SetMinMax(0, FMaxX);
    Plot1->LeftAxis()->SetMinMax(0, 100);

    FProcessWindow = new TfmG577Process(this);
    resize(648, 465);
}

TfmG577::~TfmG577() {
    // The window was created with this one as its owner. A Qt child deleted by hand leaves its
    // parent's list, so the base destructor does not delete it again.
    delete FProcessWindow;
    FProcessWindow = nullptr;
}

int TfmG577::Period() const {
    return StrToIntDef(lbePeriod->text(), 10);
}

double TfmG577::CountsSpan(int period) {
    // in floating point: six times the largest whole period the dialog takes passes int
    return 6.0 * period;
}

int TfmG577::PeriodCount() const {
    return StrToIntDef(lbeCount->text(), 400);
}

int TfmG577::Multiplier() const {
    return StrToIntDef(lbeInterval->text(), 1);
}

const QStringList& TfmG577::TableFooters() {
    // Built at the first call and shared afterwards. The first field's two footers carry the
    // captions of the two rows and the second field's carry the computed values, so the pairs have
    // to stay in step.
    static const QStringList footers = {
        QStringLiteral("FooterRowCount=2"),
        QStringLiteral("Field0_FooterCount=2"),
        QStringLiteral("Field0_Footer0_Type=Среднее"),
        QStringLiteral("Field0_Footer1_Type=СКО"),
        QStringLiteral("Field1_FooterCount=2"),
        QStringLiteral("Field1_Footer0_Type=AVG"),
        QStringLiteral("Field1_Footer0_DisplayFormat=0.0"),
        QStringLiteral("Field1_Footer1_Type=ERR_SQR"),
        QStringLiteral("Field1_Footer1_DisplayFormat=0.000"),
    };
    return footers;
}

bool TfmG577::AskWholeNumber(const tTypedNumber& field, const QString& prompt, QLineEdit* edit) {
    QString value = edit->text();
    double n = 0;
    // A refused or cancelled entry leaves the edit as it was, and the false result lets the caller
    // keep its axes too.
    if (!field.Ask(LoadStr(20005), prompt, value, &n)) return false;
    edit->setText(QString::number(static_cast<int>(n)));
    return true;
}

void TfmG577::sbEditPeriodClick() {
    if (!AskWholeNumber(kPeriodField, LoadStr(6380), lbePeriod)) return;
    // The period is read back from the edit that was just written. A period of 20 sets the upper
    // plot to 0..20 and the lower one to 0..120.
    const int p = Period();
    Plot0->BottomAxis()->SetMinMax(0, p);
    Plot1->BottomAxis()->SetMinMax(0, CountsSpan(p));
    FMinX = 0;
    FMaxX = CountsSpan(p);
}

void TfmG577::sbCountClick() {
    AskWholeNumber(kCountField, LoadStr(6381), lbeCount);
}

void TfmG577::sbIntervalClick() {
    AskWholeNumber(kMultiplierField, LoadStr(6382), lbeInterval);
}

// Left empty on purpose of effect: requests for X limits change nothing here, since the lower
// plot's range is derived from the period.
void TfmG577::SetXLimits(double, double) {}

void TfmG577::ParseData(const std::vector<unsigned char>& bytes) {
    parser_.Parse(bytes, Line0);
}

void TfmG577::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    // Read once, so that all the values of this block are divided by the same period.
    const int p = Period();
    tSingleStateStream::Store(
        Line0, *values, FFreq * 0.001 * 0.001,
        [this](double state, double v, double, double) {
            // Only a rise counts here; the length of the high plays no part, so a long high is
            // still one pulse.
            if (state >= v) return;
            ++FPulseCount;
            Plots->stbData->showMessage(QStringLiteral("Импульсов за период :") +
                                        QString::number(FPulseCount));
        },
        [this, p](double t) {
            const int n = Line1->Count();
            // With a period of 10 and two points present, the third period ends at 30. The first
            // time beyond 30 adds a point at 30, the period's end, and moves the upper plot to
            // 30..40; a sample at exactly 30 still belongs to the third period.
            if (t > static_cast<double>(n + 1) * p) {
                Line1->AddXY(static_cast<double>(n) * p + p, FPulseCount);
                FPulseCount = 0;
                Plot0->BottomAxis()->SetMinMax(static_cast<double>(n + 1) * p,
                                               static_cast<double>(n + 2) * p);
            }
        });
    // Without a finished period there is no last point to read, and the run cannot be complete, as
    // the count setting is at least 1.
    if (Line1->Count() == 0) return;
    AdjustXAxis(Line1, Line1->X(Line1->Count() - 1));
    // The run ends itself after N periods. A block that completes several periods at once (a timer
    // held up by a dialog) may pass N: the run still ends, once.
    if (Line1->Count() >= PeriodCount() && !stopAsked_) {
        // Set before the stop is asked for, so a block handled during or after the stop does not
        // ask again.
        stopAsked_ = true;
        // The main window's stop runs here, inside the packet timer's tick: the tick's other runs
        // still reach their windows, and the values of this block stay the window's own.
        if (tMainWindowSite* main = tMainWindowSite::Instance()) main->StopMeasurement();
        if (Line0->Count() > 0) {
            // The upper plot may already have moved on to a period that will not be filled, so it
            // is turned back to the last period's length of stream: a last sample at 4000 with a
            // period of 10 shows 3990..4000.
            const double last = Line0->X(Line0->Count() - 1);
            Plot0->BottomAxis()->SetMinMax(last - p, last);
        }
    }
}

void TfmG577::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(QStringLiteral("Номер\t") + Plot1->LeftAxis()->Caption());
    // The lower bound matters for the loop below: with a multiplier of 0 its condition would hold
    // for every group and it would not end.
    const int m = std::max(Multiplier(), 1);
    // Only full groups are exported. With 10 points and a multiplier of 3 there are 3 rows and the
    // tenth point is left out; counts of 4, 5 and 6 in the first group give the row 1 with the sum
    // 15.
    for (int group = 0; (group + 1) * m <= Line1->Count(); ++group) {
        double sum = 0;
        for (int i = group * m; i < (group + 1) * m; ++i) sum += Line1->Y(i);
        lines->append(QString::number(group + 1) + u'\t' + FormatFloat(FFormatY, sum));
    }
}

void TfmG577::acToolsTableExecute() {
    QStringList lines;
    if (!TableLines(lines)) return;
    // The table lives on the stack and exec returns before the method does, so the title
    // callback's use of this window ends with it.
    TfmTable table(lines, [this](const QString& title) { return ShownColumnTitle(title); });
    TfmTable::SetupFooters(table.DBGridEh1, TableFooters());
    TfmTable::UpdateFooters(table.DBGridEh1, table.mteData);
    table.setWindowTitle(QStringLiteral("G577 - ") + ActiveStrOf(QStringLiteral("Таблица")));
    table.exec();
}

void TfmG577::acToolsProcessExecute() {
    QStringList lines;
    ExportToList(&lines);
    // The exported lines are already summed by the multiplier, so the histogram is given the same
    // number in its Tag to go with them.
    FProcessWindow->FCurrentHistogram->SetTag(Multiplier());
    FProcessWindow->LoadCounts(lines);
    FProcessWindow->exec();
}

void TfmG577::OnMeasureStart() {
    TfmBinMeasureMDI::OnMeasureStart();
    Plots->Clear();
    FPulseCount = 0;
    const int p = Period();
    Plot0->BottomAxis()->SetMinMax(0, p);
    // The lower plot returns to its starting range, so a run does not begin with the scale left by
    // the previous one.
    Plot1->LeftAxis()->SetMinMax(0, 100);
    Plot1->BottomAxis()->SetMinMax(0, CountsSpan(p));
    stopAsked_ = false;
}

void TfmG577::OnMeasureStop() {
    TfmBinMeasureMDI::OnMeasureStop();
    // The histograms are emptied at each stop, so those shown from earlier counts do not stay
    // beside the new run's results.
    FProcessWindow->hist0->Clear();
    FProcessWindow->hist1->Clear();
}

TfmMeasureMDI::tQuantityCaption TfmG577::DependencyCaption(int channel) const {
    return channel == 0 ? Plots->Quantity() : tQuantityCaption{};
}

bool TfmG577::DependencyRange(int channel, double* min, double* max) const {
    // Channel 0 is the one quantity offered. For any other the call is cut short and min and max
    // are left untouched, as is the value in DependencyValue.
    return channel == 0 && Plots->Range(min, max);
}

bool TfmG577::DependencyValue(int channel, double* value) {
    return channel == 0 && Plots->NewestValue(value);
}
