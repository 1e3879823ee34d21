/*
 * Draws the surface plot with fixed-function OpenGL in a QOpenGLWidget and connects it with the
 * keyboard, the mouse and its property dialog. Rotate, Shift and Reset change the view and then
 * call Paint; paintGL brings limits and projection up to date before DrawGLScene draws axes, ticks
 * and surface. Refresh repaints after changed settings and also reloads a visible dialog. InitGL
 * has to succeed first, as GLOk gates the drawing. The glyph lists belong to one GL context, which
 * must be current when they are built or deleted.
 */
#include "TGGraph3D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainterPath>
#include <QRawFont>
#include <QScreen>
#include <QSurfaceFormat>
#include <cmath>
#include <deque>
#include <exception>

#include "Application.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "TGG3DControl.h"
#include "StringTable.h"

namespace {

// The label font; Liberation Serif has the metrics of Times New Roman.
const char* const kLabelFont = "Liberation Serif";
// Outlines are taken at this size and scaled to one em, so that curves are flattened finely.
constexpr int kGlyphPixels = 512;
// Depth of the glyphs' extrusion, in em units.
constexpr double kGlyphDepth = 0.01;

// The tessellator's callbacks: triangles straight into the display list being compiled.
void TessBegin(GLenum type) {
    glBegin(type);
}
void TessVertex(void* vertex) {
    glVertex3dv(static_cast<const GLdouble*>(vertex));
}
void TessEnd() {
    glEnd();
}
void TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* store) {
    // Called where contours cross and a vertex is needed that the input does not have. The point
    // goes into the polygon's own store, because the tessellator keeps the pointer after this
    // callback has returned.
    auto& vertices = *static_cast<std::deque<std::array<GLdouble, 3>>*>(store);
    vertices.push_back({coords[0], coords[1], coords[2]});
    *out = vertices.back().data();
}
void TessError(GLenum) {}

// Filled outline of one glyph at depth z, contours in em units with y up.
void FillOutline(GLUtesselator* tess, const QList<QPolygonF>& contours, double z) {
    // A deque, because push_back leaves the addresses of its elements valid, and the tessellator
    // holds pointers to them until gluTessEndPolygon. A growing vector would move them.
    std::deque<std::array<GLdouble, 3>> vertices;
    gluTessBeginPolygon(tess, &vertices);
    for (const QPolygonF& contour : contours) {
        gluTessBeginContour(tess);
        for (const QPointF& p : contour) {
            vertices.push_back({p.x(), p.y(), z});
            // The first pointer gives the position to tessellate, the second is what TessVertex
            // receives later; both are the same triple.
            gluTessVertex(tess, vertices.back().data(), vertices.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

}  // namespace

TGGraph3D::TGGraph3D(QWidget* owner) : QOpenGLWidget(owner) {
    // The old fixed-function drawing needs a compatibility context: RGBA, depth and double buffer.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    // Has to come before the widget is first shown, since its context is created with the format
    // set by then.
    setFormat(format);
    resize(100, 100);
    if (owner) {
        // The top-level window is watched, which need not be the direct owner; its key presses and
        // its hiding reach the plot through eventFilter.
        OwnerForm = owner->window();
        OwnerForm->installEventFilter(this);
    }
}

TGGraph3D::~TGGraph3D() {
    if (ControlPage) {
        ControlPageCreated = false;
        QWidget* page = ControlPage;
        // Cleared before the delete, so that anything reaching the plot while the dialog goes down
        // finds no page.
        ControlPage = nullptr;
        page->hide();
        delete page;
    }
    if (QOpenGLContext* ctx = context()) {
        // The context goes after this part of the plot: its last signal must not reach us.
        disconnect(ctx, nullptr, this, nullptr);
        if (GLOk) {
            // Display lists can be deleted only while their context is current.
            makeCurrent();
            KillFont();
            doneCurrent();
        }
    }
}

void TGGraph3D::Refresh() {
    // Comes first because Paint runs GetMinMax, so the dialog is loaded with the values that
    // result from it.
    Paint();
    if (ControlPage && ControlPage->isVisible()) ControlPage->ControlUpdate();
}

void TGGraph3D::Paint() {
    GetMinMax();
    // repaint draws at once instead of queueing; for a hidden plot only the limits are brought up
    // to date.
    if (isVisible()) repaint();
}

bool TGGraph3D::GLUsable() const {
    // GLOk keeps its value when a context goes away, so the context itself is asked as well.
    return GLOk && context() && context()->isValid();
}

void TGGraph3D::Rotate(double Angle, double X, double Y, double Z) {
    // Without usable GL the request is dropped, not kept for later; the same holds for Shift and
    // Reset.
    if (!GLUsable()) return;
    RotateView(Angle, X, Y, Z);
    Paint();
}

void TGGraph3D::Shift(double X, double Y, double Z) {
    if (!GLUsable()) return;
    ShiftView(X, Y, Z);
    Paint();
}

void TGGraph3D::Reset() {
    if (!GLUsable()) return;
    ResetView();
    ViewWidth = ViewHeight = -1;  // the projection is rebuilt for the current size at the next paint
    Paint();
}

// Creates the dialog at the first call and keeps it for later ones. The flag is set before the
// attempt, so a failed construction is reported once and not tried again.
bool TGGraph3D::ShowControlPage() {
    if (!ControlPageCreated) {
        ControlPageCreated = true;
        try {
            ControlPage = new TGG3DControl(this);
        } catch (const Exception& e) {
            TarvelApplication::ShowException(e.Message());
            return false;
        } catch (const std::exception& e) {
            TarvelApplication::ShowException(QString::fromLocal8Bit(e.what()));
            return false;
        }
        // Must be set before show, because the dialog's showEvent loads its controls from Graph.
        ControlPage->Graph = this;
        ControlPage->setWindowTitle(Caption + QStringLiteral(" properties"));
    }
    if (ControlPage && !ControlPage->isVisible()) {
        if (OwnerForm) {
            // Beside the owner form: to its right when the dialog fits there, else to its left, else
            // at the right edge of the screen; centred on the plot's height.
            const QRect form = OwnerForm->frameGeometry();
            const int pageWidth = ControlPage->frameGeometry().width();
            const int pageHeight = ControlPage->frameGeometry().height();
            const QScreen* screen = QGuiApplication::primaryScreen();
            const int screenWidth = screen ? screen->geometry().width() : 0;
            int left;
            // On a screen 1920 wide with a dialog of 195, a form at 100 with width 1600 gives
            // 1895, so the dialog goes to 1700. A form at 400 with width 1500 leaves no room on
            // the right, so the dialog goes to 400 - 195 = 205.
            if (form.left() + form.width() + pageWidth < screenWidth)
                left = form.left() + form.width();
            else if (form.left() >= pageWidth)
                left = form.left() - pageWidth;
            else
                left = screenWidth - pageWidth;
            // Form top 100, plot at 50 with height 400 and a dialog 460 high give 100 + 50 + 200 -
            // 230 = 120.
            int top = form.top() + y() + height() / 2 - pageHeight / 2;
            if (top < 0) top = 0;
            ControlPage->move(left, top);
        }
        ControlPage->show();
    }
    return true;
}

// True means that the key has an action, even if Rotate, Shift or Reset then drops it for lack of
// GL.
bool TGGraph3D::DoKey(int key, Qt::KeyboardModifiers modifiers, bool keypadOnly) {
    const KeyAction action = TakeKey(key, modifiers, keypadOnly);
    switch (action.kind) {
        case KeyAction::None:
            return false;
        case KeyAction::Rotate:
            Rotate(action.a, action.x, action.y, action.z);
            break;
        case KeyAction::Shift:
            Shift(action.x, action.y, action.z);
            break;
        case KeyAction::Refresh:
            Refresh();
            break;
        case KeyAction::Reset:
            Reset();
            break;
        case KeyAction::ShowControlPage:
            ShowControlPage();
            break;
    }
    return true;
}

void TGGraph3D::GGraph3DDblClick() {
    if (ListenMouse) ShowControlPage();
}

void TGGraph3D::GGraph3DKeyDown(QKeyEvent* event) {
    if (ListenKeyb) DoKey(event->key(), event->modifiers());
}

void TGGraph3D::GGraph3DHide() {
    if (ControlPage) ControlPage->hide();
}

void TGGraph3D::mouseDoubleClickEvent(QMouseEvent* event) {
    GGraph3DDblClick();
    QOpenGLWidget::mouseDoubleClickEvent(event);
}

bool TGGraph3D::eventFilter(QObject* watched, QEvent* event) {
    // The owner form's own handling goes on after ours: the key is never eaten.
    if (watched == OwnerForm) {
        // A spontaneous hide comes from the window system, for example on minimising, and leaves
        // the dialog alone; only a hide made by the program takes it along.
        if (event->type() == QEvent::KeyPress)
            GGraph3DKeyDown(static_cast<QKeyEvent*>(event));
        else if (event->type() == QEvent::Hide && !event->spontaneous())
            GGraph3DHide();
    }
    return QOpenGLWidget::eventFilter(watched, event);
}

void TGGraph3D::paintEvent(QPaintEvent* event) {
    QOpenGLWidget::paintEvent(event);
    if (!GLInitDone) {
        GLInitDone = true;
        // Told once; the plot then stays blank. Not from inside the paint, which a modal box would
        // re-enter.
        if (!GLOk)
            QMetaObject::invokeMethod(
                this,
                [] {
                    // The plot is the receiver of the queued call, so Qt discards the message if
                    // the plot is destroyed first.
                    MessageBox(LoadStr(6383),
                               LoadStr(6384), MB_OK);
                },
                Qt::QueuedConnection);
    }
}

void TGGraph3D::initializeGL() {
    GLOk = InitGL();
}

bool TGGraph3D::InitGL() {
    QOpenGLContext* ctx = context();
    // glBegin, the matrix stack and display lists do not exist in OpenGL ES 2 and later or in a
    // core profile, so such contexts are refused.
    if (!ctx || !ctx->isValid() || ctx->isOpenGLES()) return false;
    if (ctx->format().profile() == QSurfaceFormat::CoreProfile) return false;
    // A new context (the plot moved to another window) starts without the previous one's font lists.
    connect(ctx, &QOpenGLContext::aboutToBeDestroyed, this, &TGGraph3D::ContextAboutToBeDestroyed,
            Qt::UniqueConnection);
    FontListBase = 0;
    // No real size equals -1, so the first paint in this context sets up viewport and projection.
    ViewWidth = ViewHeight = -1;
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    BuildFont();
    return true;
}

void TGGraph3D::ContextAboutToBeDestroyed() {
    // The signal arrives while the context still works, which is the last chance to delete its
    // lists.
    makeCurrent();
    KillFont();
    doneCurrent();
}

void TGGraph3D::resizeGL(int, int) {
    // The projection follows the size at the next paint; the view stays as the user turned it.
}

void TGGraph3D::paintGL() {
    // Runs before the GLOk test, so the limits stay current even for a plot that cannot draw.
    GetMinMax();
    if (!GLOk) return;
    const qreal ratio = devicePixelRatioF();
    // The viewport counts device pixels: a width of 300 at a ratio of 1.5 gives 450.
    const int w = int(width() * ratio), h = int(height() * ratio);
    if (w != ViewWidth || h != ViewHeight) {
        ViewWidth = w;
        ViewHeight = h;
        ReSizeGLScene();
    }
    DrawGLScene();
}

void TGGraph3D::ReSizeGLScene() {
    if (ViewHeight == 0) ViewHeight = 1;
    glViewport(0, 0, ViewWidth, ViewHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect stays 1.0: the picture stretches with the plot.
    gluPerspective(45.0, 1.0, 0.1f, 500.0);
    glMatrixMode(GL_MODELVIEW);
    GetMinMax();
}

// Replaces the modelview matrix, so a caller that has moved or scaled it is back at the start. The
// cube spans 0 to e, and the shift by half an edge puts its centre at the origin, so that it turns
// about its middle: for e = 2 it reaches from -1 to 1.
void TGGraph3D::LoadView(float e) const {
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(View.constData());
    glTranslatef(-e / 2, -e / 2, -e / 2);
}

bool TGGraph3D::DrawGLScene() {
    // Corrected in the members themselves, so the dialog shows 1 as well the next time it is
    // loaded.
    if (XStep <= 0) XStep = 1;
    if (YStep <= 0) YStep = 1;
    glClearColor(BgColor.red() / 256.0f, BgColor.green() / 256.0f, BgColor.blue() / 256.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Kept in CubeEdge too, because GLVertex reads it when the surface is drawn.
    const float e = CubeEdge = std::fabs(CubeSize * Zoom);
    LoadView(e);
    if (ShowAxes) {
        glBegin(GL_LINES);
        // Drawing x is data Y, drawing y is data Z, drawing z is data X.
        GLColor(YAxisColor);
        // The two loops pair both ends of the other two directions, which gives the four parallel
        // edges of one axis, twelve lines for the cube.
        for (float y : {0.0f, e})
            for (float z : {0.0f, e}) {
                glVertex3f(0, y, z);
                glVertex3f(e, y, z);
            }
        GLColor(ZAxisColor);
        for (float z : {0.0f, e})
            for (float x : {0.0f, e}) {
                glVertex3f(x, 0, z);
                glVertex3f(x, e, z);
            }
        GLColor(XAxisColor);
        for (float y : {0.0f, e})
            for (float x : {0.0f, e}) {
                glVertex3f(x, y, 0);
                glVertex3f(x, y, e);
            }
        glEnd();
        if (TickCorner != GCornerNone) DrawTicks(e);
    }

    // DrawTicks leaves its own shift, scale and rotation in the matrix, so the view is loaded
    // again for the surface.
    LoadView(e);
    if (!Data) return false;
    if (!ShowData) return true;
    ForEachCell([this](const Cell& cell) {
        glBegin(Fill ? GL_QUADS : GL_LINE_LOOP);
        for (const auto& p : cell) GLVertex(p[0], p[1], p[2]);
        glEnd();
    });
    return true;
}

void TGGraph3D::DrawTicks(float e) {
    // The corner number is read as bits: for 5, b2 is e, b1 is 0 and b0 is e, so the ticks sit at
    // the maximum of X and Z and the minimum of Y.
    const int c = TickCorner;
    const float b2 = c >= 4 ? e : 0;      // data X at its maximum side: drawing z = e
    const float b1 = c % 4 >= 2 ? e : 0;  // data Y at its maximum side: drawing x = e
    const float b0 = c % 2 ? e : 0;       // data Z at its maximum side: drawing y = e
    const float h = GlyphMetrics['0'].blackBoxY;
    const float len = TickLength;
    const auto rows = TickRows(e);
    for (int axis = 0; axis < 3; ++axis) {
        for (const Tick& tick : rows[axis]) {
            const float pos = float(tick.Pos);
            float w = 0;
            for (char ch : tick.Text) w += GlyphMetrics[static_cast<unsigned char>(ch)].cellIncX;
            // Each tick starts from the plain view, because the one before it left the matrix at
            // its label.
            LoadView(e);
            bool plus;
            if (axis == 0) {
                glTranslatef(b1, b0, 0);
                // From here one unit is one em of the label font, so tick.Pos, the mark's length
                // and the glyph widths can be combined without conversion.
                glScalef(LabelScale, LabelScale, LabelScale);
                plus = c == 2 || c == 6 || c == 7;
                GLColor(XAxisColor);
                glBegin(GL_LINES);
                glVertex3f(0, 0, pos);
                glVertex3f(plus ? len : -len, 0, pos);
                glEnd();
                // On the minus side the text starts its whole width further out, so that it ends
                // at the mark: with len 0.5 and w 2 it runs from -2.5 to -0.5.
                glTranslatef(plus ? len : -len - w, 0, pos);
            } else if (axis == 1) {
                glTranslatef(0, b0, b2);
                glScalef(LabelScale, LabelScale, LabelScale);
                plus = c == 4 || c == 6;
                GLColor(YAxisColor);
                glBegin(GL_LINES);
                glVertex3f(pos, 0, 0);
                glVertex3f(pos, 0, plus ? len : -len);
                glEnd();
                // The sides are swapped here because the turned text runs towards −z: on the plus
                // side it starts at len + w and ends at the mark.
                glTranslatef(pos, 0, plus ? len + w : -len);
                glRotatef(90, 0, 1, 0);  // the text runs towards −z
            } else {
                glTranslatef(b1, 0, b2);
                glScalef(LabelScale, LabelScale, LabelScale);
                plus = c == 2 || c == 3;
                GLColor(ZAxisColor);
                glBegin(GL_LINES);
                glVertex3f(0, pos, 0);
                glVertex3f(plus ? len : -len, pos, 0);
                glEnd();
                // Lowered by half the height of a '0', so that the number is centred on its mark.
                glTranslatef(plus ? len : -len - w, pos - h / 2, 0);
            }
            GLColor(TextColor);
            if (tick.Labelled) GLTextOut(tick.Text);
        }
    }
}

void TGGraph3D::GLVertex(float X, float Y, float Z) {
    Vertex v;
    // A refused point emits nothing. GL draws no quad from fewer than four vertices, while a line
    // loop closes over the points that remain.
    if (!SurfaceVertex(X, Y, Z, CubeEdge, v)) return;
    glColor3f(v.r, v.g, v.b);
    glVertex3f(v.x, v.y, v.z);
}

void TGGraph3D::GLColor(const QColor& color) {
    glColor3f(color.red() / 256.0f, color.green() / 256.0f, color.blue() / 256.0f);
}

bool TGGraph3D::GLTextOut(const QByteArray& text) {
    if (!FontListBase) return true;
    // Saves the list base, so the change below does not outlast this call.
    glPushAttrib(GL_LIST_BIT);
    glListBase(FontListBase);
    // Each byte picks the list FontListBase + code, 65 for 'A', and every list ends by moving on
    // to the place of the next glyph.
    glCallLists(GLsizei(text.size()), GL_UNSIGNED_BYTE, text.constData());
    glPopAttrib();
    return true;
}

void TGGraph3D::BuildFont() {
    // Cleared first, so that an early return leaves widths of zero and not those of an earlier
    // context.
    GlyphMetrics.fill({});
    FontListBase = glGenLists(256);
    if (!FontListBase) return;
    QFont font(QString::fromLatin1(kLabelFont));
    font.setPixelSize(kGlyphPixels);
    const QRawFont raw = QRawFont::fromFont(font);
    GLUtesselator* tess = gluNewTess();
    if (!tess) return;
    using Callback = void (*)();
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<Callback>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<Callback>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<Callback>(&TessEnd));
    // The DATA variant passes on the pointer given to gluTessBeginPolygon, which is how
    // TessCombine gets the vertex store.
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<Callback>(&TessError));
    // Overlapping parts drawn in the same direction fill as one, while an inner contour running
    // the other way stays a hole.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);

    const double unit = 1.0 / kGlyphPixels;
    // Codes 0 to 254 as Latin-1 characters; control codes have no glyph.
    for (int code = 0; code < 255; ++code) {
        GlyphMetric& metric = GlyphMetrics[code];
        const bool printable = code >= 32 && !(code >= 127 && code < 160);
        QList<QPolygonF> contours;
        if (printable && raw.isValid()) {
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(code)));
            if (glyphs.size() == 1) {
                const QPainterPath path = raw.pathForGlyph(glyphs[0]);
                const QRectF box = path.boundingRect();
                metric.blackBoxX = float(box.width() * unit);
                metric.blackBoxY = float(box.height() * unit);
                metric.originX = float(box.left() * unit);
                // Qt's y axis points down, so the sign is turned: a top of -340 pixels lies 340 /
                // 512 = 0.664 em above the baseline.
                metric.originY = float(-box.top() * unit);
                metric.cellIncX = float(raw.advancesForGlyphIndexes(glyphs)[0].x() * unit);
                for (QPolygonF contour : path.toSubpathPolygons()) {
                    for (QPointF& p : contour) p = QPointF(p.x() * unit, -p.y() * unit);
                    // A closed subpath repeats its first point at the end. The tessellator and the
                    // side walls below close the contour themselves, so the duplicate goes.
                    if (contour.size() > 1 && contour.first() == contour.last()) contour.removeLast();
                    if (contour.size() >= 3) contours.append(contour);
                }
            }
        }
        // Compiled even for a code without an outline, so that a blank still advances the text.
        glNewList(FontListBase + code, GL_COMPILE);
        if (!contours.isEmpty()) {
            FillOutline(tess, contours, 0);
            FillOutline(tess, contours, -kGlyphDepth);
            for (const QPolygonF& contour : contours) {
                glBegin(GL_QUAD_STRIP);
                // Runs one step past the last point, and the modulo takes the first again to close
                // the wall: 0, 1, 2, 3, 0 for four points.
                for (int k = 0; k <= contour.size(); ++k) {
                    const QPointF& p = contour[k % contour.size()];
                    glVertex3d(p.x(), p.y(), 0);
                    glVertex3d(p.x(), p.y(), -kGlyphDepth);
                }
                glEnd();
            }
        }
        glTranslatef(metric.cellIncX, metric.cellIncY, 0);
        glEndList();
    }
    gluDeleteTess(tess);
}

// Needs the owning context to be current. With the base at 0 a second call does nothing, and
// GLTextOut draws no text.
void TGGraph3D::KillFont() {
    if (FontListBase) glDeleteLists(FontListBase, 256);
    FontListBase = 0;
}
