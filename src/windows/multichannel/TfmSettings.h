#pragma once
// The settings dialog of a multichannel window: one page per channel with settings, each holding the
// channel's settings page. Opening remembers every page's controls; leaving it any way but OK (Cancel,
// Escape, the close box) puts them back.
#include "TOkCancelDialog.h"

class QTabWidget;
class TfrSettings;

class TfmSettings : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmSettings(QWidget* owner);

    // What each settings dialog of the family does in its own way.
    virtual void Reset();
    virtual void SaveFrames();
    virtual void RestoreFrames();

    // A page for the frame, which the dialog then owns (null is ignored).
    void AddFrame(TfrSettings* frame);
    TfrSettings* FindFrame(int channel) const;
    // At least one page besides the template.
    bool HasFrames() const;
    // Every frame, in page order.
    QList<TfrSettings*> Frames() const;

    // Shows the dialog modally; under a scripted run an answered box is OK, a cancelled one Cancel.
    int exec() override;
    void FormShow();
    // Every way of leaving without OK ends here: the pages are put back as they were when it opened.
    void reject() override;

    QTabWidget* pcMain = nullptr;
    QWidget* tsTpl = nullptr;
};
