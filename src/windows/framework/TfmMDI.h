#pragma once
// The base of every window in the main window's multiple-document area. The window is the content
// widget of a QMdiSubWindow in its owner's QMdiArea. Closing it reports WM_LAB_WINDOW_CLOSED (unless
// FNotifyClose is cleared) and frees it through the event loop, so a window may close itself from
// inside one of its own handlers.
//
// The window's own size is its client area: 426 x 293 unless a descendant gives itself another size
// (resize on the window, not on its frame). The frame around the window is sized to show that client
// area whole, when the window opens and whenever the window resizes itself later; the user, the
// arrangement commands and the frame's own layout size the frame, and the window follows.
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QMdiSubWindow;
class QToolBar;
class TDBGridEh;
class TField;

class TfmMDI : public QWidget {
    Q_OBJECT
public:
    // owner: the main window (or any widget holding a QMdiArea); the window lands in that area.
    explicit TfmMDI(QWidget* owner);
    ~TfmMDI() override;

    // Operations a window family does in its own way.
    virtual void ReleaseResources();
    virtual void FindTableFields(QList<TField*>* fields, QString prefix, int flag);

    // Writes value into the record being edited: into the grid's selected field when it is one of
    // fields, else into the first of them empty in the record (the last when none is); the grid's
    // selection then moves on to the next of fields. The grid may be null (no selection then).
    static void PutFieldValue(TDBGridEh* grid, QList<TField*>* fields, double* value);

    // The component tag: a sensor window's channel, -1 for the camera window.
    int Tag = 0;
    // Closing reports the window to the main window while set.
    bool FNotifyClose = true;

    // The owner given at construction (the main window); null once it is gone.
    QWidget* Owner() const { return owner_; }
    // The MDI frame around the window, or null outside an MDI area.
    QMdiSubWindow* SubWindow() const;
    // Closes the window (its MDI frame) as the user's close box does.
    void Close();

    // The client area the window gave itself last (its form size), whatever size its frame has now.
    QSize ClientSize() const { return clientSize_; }
    // The outer size of a frame that shows the client area whole; the client area itself outside an
    // MDI area.
    QSize FrameSizeFor(QSize client) const;

    // Handlers of the controls and actions.
    void FormClose();
    bool FormCloseQuery();

    // The control bar: a column of rows (tBarRow), each a horizontal box to the windows that fill it,
    // whose controls wrap to further lines where the window is too narrow for them.
    QWidget* cbMDI = nullptr;
    QToolBar* tbMDI = nullptr;
    QObject* dklMDI = nullptr;

protected:
    // Destruction work that needs the whole object (the descendants' overrides): runs once, when the
    // deferred delete arrives, else from the destructors as far as the object still reaches.
    virtual void FormDestroy() {}
    void RunDestruction();

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Gives the frame the size that shows the client area whole.
    void FitFrame();
    // Keeps the least size at what shows the whole control bar, and grows a window too low to hold it.
    void FitToBar();
    // Grows the window to the given height where it stands lower (its form to formHeight).
    void GrowToHold(int height, int formHeight);

    QPointer<QWidget> owner_;
    QSize clientSize_{426, 293};
    bool fitting_ = false;
    bool destroyed_ = false;
    bool closing_ = false;
};
