#include "TfmG547.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolBar>
#include <cmath>

#include "ActionList.h"
#include "FormatFloat.h"
#include "StreamNotices.h"
#include "TfmLimits.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tDigitalForm.h"
#include "tLineRepaintLock.h"
#include "tSingleStateStream.h"

namespace {
constexpr double kInterval = 40;  // seconds of stream per dose-rate point
constexpr int kPulseUs = 25000;   // a high counts one pulse per this many microseconds
}  // namespace

TfmG547::TfmG547(QWidget* owner) : TfmBinMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmG547"));
    FMinX = 0;
    FMaxX = 240;
    Plots = std::make_unique<tIntervalPlots>(this, QStringLiteral("D, мкР/ч"));
    Plot0 = Plots->Plot0;
    Plot1 = Plots->Plot1;
    Line0 = Plots->Line0;
    Line1 = Plots->Line1;
    Plot0->OnDblClick = [](Tsp_XYPlot*) {};

    tbYAxis = new QToolBar(cbMDI);
    tbYAxis->setObjectName(QStringLiteral("tbYAxis"));
    auto* row = static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(cbMDI->layout())->itemAt(0)->layout());
    row->insertWidget(2, tbYAxis);
    alYAxis = new TActionList(this);
    alYAxis->setObjectName(QStringLiteral("alYAxis"));
    auto add = [this](const char* name, const QString& caption, const QString& hint,
                      const QKeySequence& key) {
        QAction* a = alYAxis->Add(QString::fromLatin1(name), caption, key);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        addAction(a);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        tbYAxis->addAction(a);
        return a;
    };
    acFixMinY = add("acFixMinY", QStringLiteral("Автоминимум по Y"),
                    QStringLiteral("Фиксирует на экране минимум  графика вдоль оси Y"), QKeySequence());
    acChangeYLimits =
        add("acChangeYLimits", QStringLiteral("Ось Y"), QStringLiteral("Устанавливает пределы вдоль оси Y"),
            QKeySequence(Qt::ALT | Qt::Key_Y));
    acFixMaxY = add("acFixMaxY", QStringLiteral("Автомаксимум по Y"),
                    QStringLiteral("Фиксирует на экране максимум графика вдоль оси Y"), QKeySequence());
    acFixMinY->setCheckable(true);
    acFixMaxY->setCheckable(true);
    alYAxis->SetExecute(acFixMinY, [this](QAction* a) { acFixMinYExecute(a); });
    alYAxis->SetExecute(acFixMaxY, [this](QAction* a) { acFixMaxYExecute(a); });
    alYAxis->SetExecute(acChangeYLimits, [this](QAction*) { acChangeYLimitsExecute(); });
    const QList<QWidget*> names = {tbYAxis->widgetForAction(acFixMinY),
                                   tbYAxis->widgetForAction(acChangeYLimits),
                                   tbYAxis->widgetForAction(acFixMaxY)};
    const char* buttons[] = {"tbFixMinY", "tbChangeYLimits", "tbFixMaxY"};
    for (int i = 0; i < 3; ++i)
        if (names[i]) names[i]->setObjectName(QString::fromLatin1(buttons[i]));

    // The period comes from the sensor or the scenario, not from the user here.
    acToolsFreq->setVisible(false);
    acToolsFreq->setShortcut(QKeySequence());
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
    resize(648, 465);
}

TfmG547::~TfmG547() = default;

int TfmG547::PulsesOfHigh(double span, int periodUs) {
    if (periodUs <= 0) return 0;
    const double dt = periodUs * 0.001 * 0.001;
    const long long samples = std::llround(span / dt);
    return static_cast<int>(samples * periodUs / kPulseUs);
}

void TfmG547::ParseData(const std::vector<unsigned char>& bytes) {
    values_.clear();
    tSingleStateStream::Decode(bytes.data(), bytes.size(), FFreq, values_, StreamNotices(this));
    const tLineRepaintLock lock({Line0});
    AddValues(&values_, 0, 0);
}

void TfmG547::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    const int period = FFreq;
    tSingleStateStream::Store(
        Line0, *values, period * 0.001 * 0.001,
        [this, period](double state, double v, double x, double xBefore) {
            if (state < v)
                ++FPulseCount;
            else
                FPulseCount += PulsesOfHigh(x - xBefore, period);
        },
        [this](double t) {
            const int n = Line1->Count();
            if (t > kInterval * n + kInterval) {
                Line1->AddXY(kInterval * n + kInterval / 2, FPulseCount);
                FPulseCount = 0;
                Plot0->BottomAxis()->SetMinMax(kInterval * (n + 1), kInterval * (n + 1) + kInterval);
            }
        });
    if (Line1->Count() > 0) {
        AdjustXAxis(Line1, Line1->X(Line1->Count() - 1));
        AdjustYAxis(Line1, Line1->Y(Line1->Count() - 1));
    }
}

void TfmG547::SetXLimits(double min, double max) {
    TfmBinMeasureMDI::SetXLimits(min, max);
    if (Tsp_Axis* a = GetXAxis(Line1)) a->SetMinMax(FMinX, FMaxX);
}

void TfmG547::SetYLimits(double min, double max) {
    FMinY = min;
    FMaxY = max;
    if (Tsp_Axis* a = GetYAxis(Line1)) a->SetMinMax(min, max);
}

void TfmG547::AdjustYAxis(Tsp_XYDataSeries* series, double y) {
    Tsp_Axis* a = GetYAxis(series);
    if (!a) return;
    const double span = FMaxY - FMinY;
    if (y > a->Max()) {
        if (FAutoMaxY) {
            if (!a->AutoMax()) a->SetAutoMax(true);
        } else if (y - a->Max() >= span * 0.25) {
            if (FAutoMinY)
                a->SetMax(y + span * 0.25);
            else
                a->SetMinMax(y - span * 0.5, y + span * 0.5);
        } else if (FAutoMinY) {
            a->SetMax(a->Max() + span * 0.25);
        } else {
            a->SetMinMax(a->Min() + span * 0.25, a->Max() + span * 0.25);
        }
    }
    if (y < a->Min()) {
        if (FAutoMinY) {
            if (!a->AutoMin()) a->SetAutoMin(true);
        } else if (FAutoMaxY) {
            a->SetMin(a->Min() - span * 0.25);
        } else {
            a->SetMinMax(a->Min() - span * 0.25, a->Max() - span * 0.25);
        }
    }
}

void TfmG547::OnMeasureStart() {
    tDigitalForm::EnableActions(this, false);
    TfmBinMeasureMDI::OnMeasureStart();
    Plot0->LeftAxis()->SetMinMax(0, 1);
    Plot0->BottomAxis()->SetMinMax(0, kInterval);
    if (Tsp_Axis* a = GetXAxis(Line1)) a->SetMinMax(FMinX, FMaxX);
    if (Tsp_Axis* a = GetYAxis(Line1)) a->SetMinMax(FMinY, FMaxY);
    Plot1->SetZoom(zpdNone);
    Plot1->SetPan(zpdNone);
    Line0->Clear();
    Line1->Clear();
    Plots->LineMarker1->SetVisible(false);
    Plots->StaticMarker1->SetVisible(false);
    FPulseCount = 0;
}

void TfmG547::OnMeasureStop() {
    tDigitalForm::EnableActions(this, true);
    TfmBinMeasureMDI::OnMeasureStop();
    Plot1->SetZoom(zpdBoth);
    Plot1->SetPan(zpdBoth);
}

void TfmG547::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(QStringLiteral("t, с\t") + Plot1->LeftAxis()->Caption());
    for (int i = 0; i < Line1->Count(); ++i)
        lines->append(FormatFloat(FFormatX, Line1->X(i)) + u'\t' + FormatFloat(FFormatY, Line1->Y(i)));
}

void TfmG547::acFixMinYExecute(QAction* sender) {
    if (sender) FAutoMinY = sender->isChecked();
}

void TfmG547::acFixMaxYExecute(QAction* sender) {
    if (sender) FAutoMaxY = sender->isChecked();
}

void TfmG547::acChangeYLimitsExecute() {
    TfmLimits dialog(this);
    dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" Y"));
    dialog.lbeLow->setText(FormatFloat(FFormatY, FMinY));
    dialog.lbeHigh->setText(FormatFloat(FFormatY, FMaxY));
    if (dialog.exec() != QDialog::Accepted) return;
    SetYLimits(StrToFloatAnySep(dialog.lbeLow->text()), StrToFloatAnySep(dialog.lbeHigh->text()));
}
