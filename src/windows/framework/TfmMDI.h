#pragma once
// The base of every window in the main window's multiple-document area. The window is the content
// widget of a QMdiSubWindow in its owner's QMdiArea. Closing it reports WM_LAB_WINDOW_CLOSED (unless
// FNotifyClose is cleared) and frees it through the event loop, so a window may close itself from
// inside one of its own handlers.
#include <QList>
#include <QPointer>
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

    // Virtual operations, in their fixed order.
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

    // Published handlers.
    void FormClose();
    bool FormCloseQuery();
    bool cbMDIBeginBandMove();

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
    QPointer<QWidget> owner_;
    bool destroyed_ = false;
    bool closing_ = false;
};
