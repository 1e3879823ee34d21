#pragma once
// The window of the volume and temperature sensors (S617, S697, S619, S677): V(T) and V(t) over T(t),
// a zero button that takes the first volume of a run as zero, the readiness question before a start,
// and markers and added points that follow the other windows of a synchronised experiment.
#include "TfmTwoQuantity.h"

class QToolButton;

class TfmS617 : public TfmTwoQuantity {
    Q_OBJECT
public:
    explicit TfmS617(QWidget* owner);

    // The third reply handler: the answer to "READY=?".
    virtual void OnGetReady(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    bool IsReadyToStart() override;
    void SyncStaticMarker(Tsp_LineMarker* source) override;
    void SyncLineMarker(Tsp_LineMarker* source) override;
    void AddToProcess() override;

    double FZero = 0;
    QToolButton* sbZero = nullptr;

protected:
    double ZeroOffset(double a1) override;
};
