/*
 * Keeps a window's Y limits and shifts or stretches an axis when a new value falls outside it. The
 * constructor adds three actions to the control bar; two switch the automatic ends, the third asks
 * for limits and passes them to SetYLimits. AdjustYAxis either moves the axis by steps derived
 * from the stored limits or, for an automatic end, hands it to the axis through Follow. Follow
 * records such axes in autoAxes_, and FixAxisEnds later uses that list to stop the following.
 */
#include "tYAxisRange.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ActionList.h"
#include "TfmLimits.h"
#include "TfmMeasureMDI.h"
#include "Tsp_Axis.h"

tYAxisRange::tYAxisRange(TfmMeasureMDI* window) : window_(window) {
    // Both casts are unchecked: the control bar must already have a vertical layout whose first
    // item is a horizontal one.
    auto* bar = static_cast<QVBoxLayout*>(window->cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    tbYAxis = new QToolBar(window->cbMDI);
    tbYAxis->setObjectName(QStringLiteral("tbYAxis"));
    firstRow->insertWidget(2, tbYAxis);

    alYAxis = new TActionList(window);
    alYAxis->setObjectName(QStringLiteral("alYAxis"));
    auto add = [this, window](const char* name, const char* button, const QString& caption,
                              const QString& hint, const QKeySequence& key) {
        QAction* a = alYAxis->Add(QString::fromLatin1(name), caption, key);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        window->addAction(a);
        // With this context the shortcut works only while the focus is in this window or its
        // children, so several windows can each have their own Alt+Y.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setProperty("Category", QStringLiteral("YAxis"));
        tbYAxis->addAction(a);
        if (QWidget* w = tbYAxis->widgetForAction(a)) w->setObjectName(QString::fromLatin1(button));
        return a;
    };
    acFixMinY = add("acFixMinY", "tbFixMinY", QStringLiteral("Автоминимум по Y"),
                    QStringLiteral("Фиксирует на экране минимум  графика вдоль оси Y"), QKeySequence());
    acChangeYLimits =
        add("acChangeYLimits", "tbChangeYLimits", QStringLiteral("Ось Y"),
            QStringLiteral("Устанавливает пределы вдоль оси Y"), QKeySequence(Qt::ALT | Qt::Key_Y));
    acFixMaxY = add("acFixMaxY", "tbFixMaxY", QStringLiteral("Автомаксимум по Y"),
                    QStringLiteral("Фиксирует на экране максимум графика вдоль оси Y"), QKeySequence());
    acFixMinY->setCheckable(true);
    acFixMaxY->setCheckable(true);
    alYAxis->SetExecute(acFixMinY, [this](QAction* a) { acFixMinYExecute(a); });
    alYAxis->SetExecute(acFixMaxY, [this](QAction* a) { acFixMaxYExecute(a); });
    alYAxis->SetExecute(acChangeYLimits, [this](QAction*) { acChangeYLimitsExecute(); });
}

tYAxisRange::~tYAxisRange() = default;

void tYAxisRange::SetYLimits(double min, double max) {
    FMinY = min;
    FMaxY = max;
    // The automatic flags stay as they are, so a later value outside the axis can start the
    // following again.
    FixAxisEnds(true, true);
}

void tYAxisRange::FixAxisEnds(bool min, bool max) {
    // An axis keeps the limits it was given while an end follows the data: switching the following
    // off shows them again.
    std::vector<QPointer<Tsp_Axis>> still;
    for (const QPointer<Tsp_Axis>& a : autoAxes_) {
        // The pointer turns null when its axis is destroyed; such entries drop out of the list
        // here.
        if (!a) continue;
        if (min && a->AutoMin()) a->SetAutoMin(false);
        if (max && a->AutoMax()) a->SetAutoMax(false);
        // An axis stays listed while its other end still follows, so that end can be fixed later.
        if (a->AutoMin() || a->AutoMax()) still.push_back(a);
    }
    autoAxes_ = std::move(still);
}

void tYAxisRange::AdjustYAxis(Tsp_XYDataSeries* series, double y) {
    Tsp_Axis* a = window_->GetYAxis(series);
    if (!a) return;
    // The step comes from the stored limits, not from the axis's present span, so zooming does not
    // change it: 0 to 100 gives 25.
    const double q = (FMaxY - FMinY) * 0.25;
    if (y > a->Max()) {
        // On an axis of 0 to 100 with both ends fixed, 130 lies 30 above and gives 80 to 180,
        // while 110 gives 25 to 125. With the automatic minimum only the top moves, to 155 or 125.
        if (FAutoMaxY) {
            if (!a->AutoMax()) Follow(a, false);
        } else if (y - a->Max() >= q) {
            if (FAutoMinY)
                a->SetMax(y + q);
            else
                a->SetMinMax(y - 2 * q, y + 2 * q);
        } else {
            if (FAutoMinY)
                a->SetMax(a->Max() + q);
            else
                a->SetMinMax(a->Min() + q, a->Max() + q);
        }
    }
    if (y < a->Min()) {
        if (FAutoMinY) {
            if (!a->AutoMin()) Follow(a, true);
        } else if (FAutoMaxY) {
            a->SetMin(a->Min() - q);
        } else {
            // With a step of 25, a value of -60 turns 0 to 100 into -25 to 75 and is still out of
            // view until further calls.
            a->SetMinMax(a->Min() - q, a->Max() - q);
        }
    }
}

void tYAxisRange::Follow(Tsp_Axis* axis, bool min) {
    if (min)
        axis->SetAutoMin(true);
    else
        axis->SetAutoMax(true);
    // Each axis is listed once, even when both its ends follow.
    if (std::find(autoAxes_.begin(), autoAxes_.end(), axis) == autoAxes_.end()) autoAxes_.emplace_back(axis);
}

void tYAxisRange::acFixMinYExecute(QObject* sender) {
    if (auto* a = qobject_cast<QAction*>(sender)) FAutoMinY = a->isChecked();
    // Switching on changes no axis yet; AdjustYAxis starts the following at the next value below
    // the axis.
    if (!FAutoMinY) FixAxisEnds(true, false);
}

void tYAxisRange::acFixMaxYExecute(QObject* sender) {
    if (auto* a = qobject_cast<QAction*>(sender)) FAutoMaxY = a->isChecked();
    if (!FAutoMaxY) FixAxisEnds(false, true);
}

void tYAxisRange::acChangeYLimitsExecute() {
    double min = FMinY, max = FMaxY;
    // The dialog works on copies, so a false answer leaves the stored limits untouched.
    if (TfmLimits::Ask(window_, QStringLiteral("Y"), window_->FFormatY, min, max)) SetYLimits(min, max);
}
