#pragma once
// The 3D surface plot: a surface z = f(x, y) given on a rectangular grid, drawn with OpenGL inside a
// box whose edges have one colour per axis, with tick rows along the three edges that meet at the
// tick corner. The owner form's keypad turns, shifts and zooms the picture; a double-click or Enter
// opens the property dialog TGG3DControl, which edits the same settings.
//
// The settings, the grid and the arithmetic are those of tGraph3DModel, inherited, so the host and the
// dialog read and write them directly (Graph->InvertX, Graph->SetData(...)); a change is shown by
// Refresh. The host keeps the grid alive while the plot may paint.
// Built and tested as a class only: no window or scenario of the program opens it.
#include <QByteArray>
#include <QOpenGLWidget>
#include <QPointer>
#include <QString>
#include <array>

#include "tGraph3DModel.h"

class TGG3DControl;
class QKeyEvent;

class TGGraph3D : public QOpenGLWidget, public tGraph3DModel {
    Q_OBJECT
public:
    // The owner's window is the owner form: its key-down and hide events reach the plot through an
    // event filter, which goes with the plot. Without an owner there is no keyboard control and the
    // dialog is not hidden with a form.
    explicit TGGraph3D(QWidget* owner = nullptr);
    ~TGGraph3D() override;

    // The plot's caption; the property dialog is captioned with it followed by " properties".
    QString Caption;

    // Paints at once, then has the property dialog reload its controls while it is visible.
    void Refresh();
    // Repaints.
    void Paint();
    // Turn by Angle degrees about the data axis (X, Y, Z) through the box centre, move by (X, Y, Z)
    // along the box's data axes, or go back to the initial view (Zoom is the caller's), then paint.
    // Nothing happens without a working OpenGL context. Virtual, so that the dialog's tests can watch
    // the turns and shifts it asks for where there is no OpenGL.
    virtual void Rotate(double Angle, double X, double Y, double Z);
    virtual void Shift(double X, double Y, double Z);
    virtual void Reset();

    // Creates the property dialog once, places it beside the owner form when it is hidden and shows
    // it. False when the dialog could not be created.
    bool ShowControlPage();
    TGG3DControl* ControlPage = nullptr;  // owned; null until ShowControlPage
    bool ControlPageCreated = false;      // creation has been tried

    // Runs one key of the keyboard table on the plot: state changes, turns, shifts, zoom, reset,
    // the property dialog. keypadOnly takes only the numeric keypad's keys and not Enter (the
    // property dialog's own keys). True when the key is in the table.
    bool DoKey(int key, Qt::KeyboardModifiers modifiers, bool keypadOnly = false);

    QPointer<QWidget> OwnerForm;
    bool GLInitDone = false;  // OpenGL set-up has been tried
    // Whether OpenGL set-up succeeded; the plot stays blank when it did not.
    bool GLReady() const { return GLOk; }

    // The label font: glyph display lists 0..255 from FontListBase, each drawing its glyph in em
    // units and moving the origin by its advance.
    struct GlyphMetric {
        float blackBoxX = 0, blackBoxY = 0;
        float originX = 0, originY = 0;
        float cellIncX = 0, cellIncY = 0;
    };
    std::array<GlyphMetric, 256> GlyphMetrics{};
    unsigned FontListBase = 0;

    // The event handlers of the plot and its owner form.
    void GGraph3DDblClick();
    void GGraph3DKeyDown(QKeyEvent* event);
    void GGraph3DHide();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ContextAboutToBeDestroyed();
    bool InitGL();
    void ReSizeGLScene();
    bool DrawGLScene();
    void DrawTicks(float e);
    void GLVertex(float X, float Y, float Z);
    static void GLColor(const QColor& color);
    bool GLTextOut(const QByteArray& text);
    void BuildFont();
    void KillFont();
    // Loads the view and moves the origin to the box's corner, the box occupying [0, e]³.
    void LoadView(float e) const;
    // Whether there is a working context to draw with.
    bool GLUsable() const;

    bool GLOk = false;
    bool ErrorQueued = false;
};
