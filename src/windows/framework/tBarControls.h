#pragma once
// Controls a sensor window adds to its control bar: placed on the bar's first row, after the
// inherited ones, each handler run on the user's own action only; and the text buttons of any tool bar.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "TfmMeasureMDI.h"
#include "tQuantityChoice.h"

class tBarControls {
public:
    // The property that marks a bar's readout label.
    static constexpr const char* kReadoutProperty = "tarvelReadout";

    static void Place(TfmMeasureMDI* w, QWidget* control) {
        auto* bar = static_cast<QVBoxLayout*>(w->cbMDI->layout());
        auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
        firstRow->insertWidget(firstRow->count() - 1, control);
    }

    // The readout label "lbData" at the start of the first row, hidden until there is a reading;
    // with a stretch it takes that share of the row's free width. A start of a measurement hides it
    // (TfmMeasureMDI::OnMeasureStart): it describes curves the run replaces.
    static QLabel* Readout(TfmMeasureMDI* w, int stretch = 0) {
        auto* label = new QLabel(w->cbMDI);
        label->setObjectName(QStringLiteral("lbData"));
        label->setProperty(kReadoutProperty, true);
        label->hide();
        auto* bar = static_cast<QVBoxLayout*>(w->cbMDI->layout());
        static_cast<QHBoxLayout*>(bar->itemAt(0)->layout())->insertWidget(0, label, stretch);
        return label;
    }

    // A drop-down list on the window's bar, as wide as its longest item, not placed yet.
    template <class W>
    static QComboBox* ChoiceBox(W* w, const char* name, const QStringList& items, int index) {
        auto* box = new QComboBox(w->cbMDI);
        box->setObjectName(QString::fromLatin1(name));
        box->addItems(items);
        box->setCurrentIndex(index);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return box;
    }

    // A drop-down list whose handler runs on the user's choice only, not on the window's own changes.
    template <class W>
    static QComboBox* Choice(W* w, const char* name, const QStringList& items, int index,
                             void (W::*handler)()) {
        QComboBox* box = ChoiceBox(w, name, items, index);
        QObject::connect(box, &QComboBox::activated, w, [w, handler] { (w->*handler)(); });
        Place(w, box);
        return box;
    }

    // The same for a choice of what the measured values mean (a quantity, a kind, a unit): measured
    // points are never shown under the new meaning (tQuantityChoice).
    template <class W>
    static QComboBox* QuantityChoice(W* w, const char* name, const QStringList& items, int index,
                                     void (W::*handler)()) {
        QComboBox* box = ChoiceBox(w, name, items, index);
        quantitychoice::Connect(w, box, [w, handler] { (w->*handler)(); });
        Place(w, box);
        return box;
    }

    template <class W>
    static QToolButton* Button(W* w, const char* name, const QString& caption, void (W::*handler)()) {
        auto* b = new QToolButton(w->cbMDI);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        QObject::connect(b, &QToolButton::clicked, w, [w, handler] { (w->*handler)(); });
        Place(w, b);
        return b;
    }

    // The toggle "sbZero": while it is down, the first value of a run is the zero of the values after it.
    static QToolButton* ZeroToggle(TfmMeasureMDI* w) {
        auto* b = new QToolButton(w->cbMDI);
        b->setObjectName(QStringLiteral("sbZero"));
        b->setCheckable(true);
        b->setText(QStringLiteral("> 0 <"));
        b->setToolTip(QStringLiteral("Принять первое значение за ноль"));
        Place(w, b);
        return b;
    }

    // A text button at the end of a tool bar; a checkable one stays down until clicked again.
    static QToolButton* TextButton(QToolBar* bar, const char* name, const QString& caption, bool checkable) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setCheckable(checkable);
        bar->addWidget(b);
        return b;
    }

    // A tool bar holding one action's button, the button named after the bar.
    static QToolBar* ActionBar(TfmMeasureMDI* w, const char* name, QAction* action) {
        auto* bar = new QToolBar(w->cbMDI);
        bar->setObjectName(QString::fromLatin1(name));
        bar->addAction(action);
        if (QWidget* b = bar->widgetForAction(action))
            b->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
        Place(w, bar);
        return bar;
    }
};
