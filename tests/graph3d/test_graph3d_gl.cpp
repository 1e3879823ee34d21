// The surface plot's drawing, under Xvfb with Mesa's software renderer: background, the coloured box
// edges, the keypad reset and a paraboloid saved as a picture for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <QDir>
#include <QImage>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "Dialogs.h"
#include "TGGraph3D.h"

namespace {

constexpr int kSize = 300;

// An 8-bit channel as the plot draws a colour byte: b / 256 of full intensity.
int Drawn(int byte) {
    return int(std::lround(byte / 256.0 * 255));
}

bool Near(QRgb pixel, const QColor& color) {
    return std::abs(qRed(pixel) - Drawn(color.red())) <= 1 &&
           std::abs(qGreen(pixel) - Drawn(color.green())) <= 1 &&
           std::abs(qBlue(pixel) - Drawn(color.blue())) <= 1;
}

// Mesa unloads its driver when the display closes at the end, and the blocks the driver keeps in its
// own globals then look leaked to the sanitized build's leak check, with no library left to name them
// by. The loaded driver is kept in memory to the end, so they stay reachable.
void KeepOpenGLDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Whether this display makes OpenGL contexts at all; Qt cannot show an OpenGL widget where it does not.
bool OpenGLAvailable() {
    QOpenGLContext probe;
    return probe.create();
}

class Graph3DGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OpenGLAvailable()) GTEST_SKIP() << "no OpenGL on this display";
        form = std::make_unique<QWidget>();
        form->resize(kSize, kSize);
        plot = new TGGraph3D(form.get());
        plot->setGeometry(0, 0, kSize, kSize);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        plot->grabFramebuffer();
        if (!plot->GLReady()) GTEST_SKIP() << "no OpenGL context on this display";
        KeepOpenGLDriverLoaded();
    }

    // The pixel on which a point of the box, in drawing units from its corner, is drawn.
    QPoint Project(float x, float y, float z) const {
        QMatrix4x4 m;
        m.perspective(45, 1, 0.1f, 500);
        m *= plot->View;
        const float e = std::fabs(plot->CubeSize * plot->Zoom);
        m.translate(-e / 2, -e / 2, -e / 2);
        const QVector3D ndc = m.map(QVector3D(x, y, z));
        return QPoint(int((ndc.x() + 1) / 2 * kSize), int((1 - ndc.y()) / 2 * kSize));
    }

    // Whether the colour is drawn within two pixels of a point.
    static bool Around(const QImage& image, QPoint p, const QColor& color) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                if (image.rect().contains(q) && Near(image.pixel(q), color)) return true;
            }
        return false;
    }

    ScriptedAnswerer answerer;
    std::unique_ptr<QWidget> form;
    TGGraph3D* plot = nullptr;
};

}  // namespace

TEST_F(Graph3DGl, ClearsWithTheBackgroundColour) {
    for (const QColor& bg : {QColor(0, 0, 0), QColor(200, 100, 50)}) {
        plot->BgColor = bg;
        const QImage image = plot->grabFramebuffer();
        EXPECT_TRUE(Near(image.pixel(3, 3), bg)) << bg.name().toStdString();
        EXPECT_TRUE(Near(image.pixel(kSize - 3, kSize - 3), bg)) << bg.name().toStdString();
    }
    EXPECT_TRUE(answerer.Calls().empty());
}

TEST_F(Graph3DGl, DrawsEachBoxEdgeInItsAxisColour) {
    plot->TickCorner = GCornerNone;
    const QImage image = plot->grabFramebuffer();
    const float e = 2.6f, h = e / 2;
    struct Edge {
        QVector3D mid;
        QColor color;
    } edges[] = {
        // data X runs along drawing z, data Y along drawing x, data Z along drawing y
        {{0, 0, h}, plot->XAxisColor}, {{e, e, h}, plot->XAxisColor}, {{h, 0, 0}, plot->YAxisColor},
        {{h, e, e}, plot->YAxisColor}, {{0, h, e}, plot->ZAxisColor}, {{e, h, 0}, plot->ZAxisColor},
    };
    for (const Edge& edge : edges) {
        const QPoint p = Project(edge.mid.x(), edge.mid.y(), edge.mid.z());
        EXPECT_TRUE(Around(image, p, edge.color))
            << edge.color.name().toStdString() << " at " << p.x() << "," << p.y();
    }
}

TEST_F(Graph3DGl, KeypadTurnsAndStarRestoresTheFirstView) {
    const QImage first = plot->grabFramebuffer();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_4, Qt::KeypadModifier);
    QCoreApplication::sendEvent(form.get(), &left);
    QKeyEvent zoom(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
    QCoreApplication::sendEvent(form.get(), &zoom);
    const QImage turned = plot->grabFramebuffer();
    EXPECT_NE(turned, first);
    EXPECT_FLOAT_EQ(plot->Zoom, 1.1f);
    QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::KeypadModifier);
    QCoreApplication::sendEvent(form.get(), &star);
    EXPECT_FLOAT_EQ(plot->Zoom, 1.0f);
    EXPECT_EQ(plot->grabFramebuffer(), first);
}

TEST_F(Graph3DGl, DrawsAParaboloidAndSavesIt) {
    constexpr int n = 20;
    std::vector<float> x(n), y(n);
    std::vector<std::vector<float>> z(n, std::vector<float>(n));
    std::vector<const float*> rows;
    for (int i = 0; i < n; ++i) x[i] = y[i] = -1 + 2.0f * i / (n - 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) z[i][j] = x[i] * x[i] + y[j] * y[j];
        rows.push_back(z[i].data());
    }
    ASSERT_TRUE(plot->SetData(rows.data(), x.data(), n, y.data(), n));
    plot->Refresh();
    const QImage image = plot->grabFramebuffer();
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("graph3d_paraboloid.png"));
    ASSERT_TRUE(image.save(file));
    std::cout << "picture: " << file.toStdString() << "\n";

    // The surface runs from DataColor1 (fuchsia) at the bottom towards DataColor2 (white) at the rim.
    int surface = 0;
    for (int py = 0; py < image.height(); ++py)
        for (int px = 0; px < image.width(); ++px) {
            const QRgb p = image.pixel(px, py);
            if (qRed(p) > 100 && qBlue(p) > 100 && qGreen(p) < qRed(p)) ++surface;
        }
    EXPECT_GT(surface, kSize * kSize / 20);
    EXPECT_FLOAT_EQ(plot->RangeZMax, 2);

    // Outlines leave the inside of the cells to the background.
    plot->Fill = false;
    const QImage outlines = plot->grabFramebuffer();
    int outlined = 0;
    for (int py = 0; py < outlines.height(); ++py)
        for (int px = 0; px < outlines.width(); ++px) {
            const QRgb p = outlines.pixel(px, py);
            if (qRed(p) > 100 && qBlue(p) > 100 && qGreen(p) < qRed(p)) ++outlined;
        }
    EXPECT_LT(outlined, surface);
}

TEST(Graph3DGlFailure, AContextWithoutTheFixedFunctionPipelineIsReportedOnceAndLeftBlank) {
    if (!OpenGLAvailable()) GTEST_SKIP() << "no OpenGL on this display";
    ScriptedAnswerer answerer;
    QWidget form;
    form.resize(kSize, kSize);
    auto* plot = new TGGraph3D(&form);
    QSurfaceFormat core = plot->format();
    core.setVersion(3, 3);
    core.setProfile(QSurfaceFormat::CoreProfile);
    plot->setFormat(core);
    plot->setGeometry(0, 0, kSize, kSize);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    if (plot->context() && plot->context()->format().profile() != QSurfaceFormat::CoreProfile)
        GTEST_SKIP() << "the driver gave a compatibility context";
    plot->Refresh();
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    EXPECT_FALSE(plot->GLReady());
    ASSERT_EQ(answerer.Calls().size(), 1u);
    EXPECT_EQ(answerer.Calls()[0].text, QStringLiteral("Ошибка инициализации OpenGL."));
    EXPECT_EQ(answerer.Calls()[0].caption, QStringLiteral("Ошибка трёхмерного графика"));
    const QMatrix4x4 view = plot->View;
    plot->Rotate(10, 1, 0, 0);
    EXPECT_EQ(plot->View, view);
}
