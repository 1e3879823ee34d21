#include "tQuantityChoice.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <memory>

#include "Dialogs.h"
#include "StringTable.h"
#include "TfmMeasureMDI.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYDataSeries.h"

namespace quantitychoice {

bool MayChange(TfmMeasureMDI* window) {
    const QList<Tsp_XYDataSeries*> series = window->findChildren<Tsp_XYDataSeries*>();
    bool held = false;
    for (const Tsp_XYDataSeries* s : series) held = held || s->Count() > 0;
    if (!held) return true;
    QPointer<TfmMeasureMDI> alive(window);
    const bool agreed = MessageBox(ActiveStrOf(QString::fromUtf16(kQuestion)), LoadStr(20003),
                                   MB_YESNO | MB_ICONQUESTION | MB_LAB_STYLE) == IDYES;
    if (!agreed || !alive) return false;
    for (Tsp_XYDataSeries* s : window->findChildren<Tsp_XYDataSeries*>()) s->Clear();
    for (Tsp_LineMarker* m : window->findChildren<Tsp_LineMarker*>()) m->SetVisible(false);
    // The readouts and the status line told of the values gone.
    window->ClearReadouts();
    return true;
}

void Connect(TfmMeasureMDI* window, QComboBox* box, std::function<void()> chosen) {
    // The item shown before the latest change of the index, and whether that change is the one a
    // choice of the user makes now (a change of the window's own is past once the events are handled).
    struct tShown {
        int before = -1;
        int now = -1;
        bool fresh = false;
    };
    auto shown = std::make_shared<tShown>();
    shown->now = box->currentIndex();
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, shown](int index) {
        shown->before = shown->now;
        shown->now = index;
        shown->fresh = true;
        QTimer::singleShot(0, box, [shown] { shown->fresh = false; });
    });
    QObject::connect(box, &QComboBox::activated, window, [window, box, shown, chosen](int index) {
        const bool changed = shown->fresh && shown->before != index;
        shown->fresh = false;
        if (changed && !MayChange(window)) {
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(shown->before);
            shown->now = shown->before;
            return;
        }
        chosen();
    });
}

}  // namespace quantitychoice
