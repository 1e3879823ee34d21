#pragma once
// A run measured in a window with no device behind it: the window started, each of its lines given
// the samples the test names, the window stopped. A start or stop that asks the absent device goes on
// as it does after a device's refusal.
#include <QPointF>
#include <functional>

#include "Exceptions.h"
#include "TfmMeasureMDI.h"
#include "Tsp_XYDataSeries.h"

inline void MeasureLines(TfmMeasureMDI* w, int samples, const std::function<QPointF(int)>& sample) {
    try {
        w->OnMeasureStart();
    } catch (const Exception&) {
    }
    for (Tsp_XYDataSeries* s : w->findChildren<Tsp_XYDataSeries*>())
        for (int i = 0; i < samples; ++i) {
            const QPointF p = sample(i);
            s->AddXY(p.x(), p.y());
        }
    try {
        w->OnMeasureStop();
    } catch (const Exception&) {
    }
}
