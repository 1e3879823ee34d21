#pragma once
// The progress panel in a dialog frame whose close box asks whether to cancel the operation. Tag
// becomes 1 once the user confirms; the operation tests it at each step.
#include "TfmProgress.h"

class TfmCancellableProgress : public TfmProgress {
    Q_OBJECT
public:
    explicit TfmCancellableProgress(QWidget* owner);

    // The cancel question: true (and Tag 1) when the answer is Yes.
    bool FormCloseQuery();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape asks the same question as the close box.
    void reject() override { close(); }
};
