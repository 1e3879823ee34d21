#include "TGGraph3D.h"

TGGraph3D::TGGraph3D(QWidget* owner) : QOpenGLWidget(owner) {}
TGGraph3D::~TGGraph3D() = default;
void TGGraph3D::Refresh() {}
void TGGraph3D::Paint() {}
void TGGraph3D::Rotate(double, double, double, double) {}
void TGGraph3D::Shift(double, double, double) {}
void TGGraph3D::Reset() {}
bool TGGraph3D::ShowControlPage() {
    return false;
}
bool TGGraph3D::DoKey(int, Qt::KeyboardModifiers, bool) {
    return false;
}
void TGGraph3D::GGraph3DDblClick() {}
void TGGraph3D::GGraph3DKeyDown(QKeyEvent*) {}
void TGGraph3D::GGraph3DHide() {}
void TGGraph3D::initializeGL() {}
void TGGraph3D::resizeGL(int, int) {}
void TGGraph3D::paintGL() {}
void TGGraph3D::paintEvent(QPaintEvent* event) {
    QOpenGLWidget::paintEvent(event);
}
void TGGraph3D::mouseDoubleClickEvent(QMouseEvent* event) {
    QOpenGLWidget::mouseDoubleClickEvent(event);
}
bool TGGraph3D::eventFilter(QObject* watched, QEvent* event) {
    return QOpenGLWidget::eventFilter(watched, event);
}
bool TGGraph3D::InitGL() {
    return false;
}
void TGGraph3D::ReSizeGLScene() {}
bool TGGraph3D::DrawGLScene() {
    return false;
}
void TGGraph3D::DrawTicks(float) {}
void TGGraph3D::GLVertex(float, float, float) {}
void TGGraph3D::GLColor(const QColor&) {}
bool TGGraph3D::GLTextOut(const QByteArray&) {
    return true;
}
void TGGraph3D::BuildFont() {}
void TGGraph3D::KillFont() {}
bool TGGraph3D::GLUsable() const {
    return false;
}
void TGGraph3D::LoadView(float) const {}
