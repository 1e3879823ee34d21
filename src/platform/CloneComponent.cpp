/*
 * Makes one component match another of exactly the same class. Common widget properties go first,
 * then the first plot class that fits copies its own settings and ends the call; labels come last.
 * A null or mismatched pair throws before anything changes.
 */
#include "CloneComponent.h"

#include <QWidget>

#include "Exceptions.h"
#include "StringTable.h"
#include "TJvLabel.h"
#include "Tsp_LineMarker.h"
#include "Tsp_SpectrLines.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

template <class T>
bool Assign(QObject* source, QObject* target) {
    auto* s = qobject_cast<T*>(source);
    auto* t = qobject_cast<T*>(target);
    if (!s || !t) return false;
    t->AssignSettings(*s);
    return true;
}

void CopyLabel(QLabel* s, QLabel* t) {
    t->setText(s->text());
    t->setAlignment(s->alignment());
    t->setWordWrap(s->wordWrap());
    if (auto* js = qobject_cast<TJvLabel*>(s)) {
        // Needs no null check: CloneComponent has already required identical classes.
        auto* jt = qobject_cast<TJvLabel*>(t);
        jt->SetAngle(js->Angle());
        jt->SetTag(js->Tag());
    }
}

}  // namespace

void CloneComponent(QObject* source, QObject* target) {
    if (!source || !target || source->metaObject() != target->metaObject()) throw Exception(LoadStr(6187));
    auto* sw = qobject_cast<QWidget*>(source);
    auto* tw = qobject_cast<QWidget*>(target);
    if (sw && tw) {
        // setParent hides the widget and moves it to (0, 0), so it must come before the geometry
        // and visibility.
        if (tw->parentWidget() != sw->parentWidget()) tw->setParent(sw->parentWidget());
        tw->setGeometry(sw->geometry());
        tw->setFont(sw->font());
        tw->setPalette(sw->palette());
        tw->setSizePolicy(sw->sizePolicy());
        tw->setToolTip(sw->toolTip());
        tw->setEnabled(sw->isEnabled());
        // isVisibleTo disregards a hidden parent, so a control on an unshown form still counts as
        // visible.
        tw->setVisible(sw->isVisibleTo(sw->parentWidget()));
    }
    if (Assign<Tsp_XYPlot>(source, target) || Assign<Tsp_XYLine>(source, target) ||
        Assign<Tsp_SpectrLines>(source, target) || Assign<Tsp_LineMarker>(source, target))
        return;
    if (auto* label = qobject_cast<QLabel*>(source)) CopyLabel(label, qobject_cast<QLabel*>(target));
}
