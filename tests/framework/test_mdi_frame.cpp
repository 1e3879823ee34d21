// The frame around a window of the MDI area: it opens showing the form's client area whole (the base's
// 426 x 293, or the size a descendant gives itself), carries the window's caption, and follows the
// window when the window resizes itself; the user or an arrangement sizing the frame resizes the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "TfmMDI.h"

namespace {

// A window whose form is larger than the base's, as a descendant sets it in its constructor.
class WideWindow : public TfmMDI {
public:
    explicit WideWindow(QWidget* owner) : TfmMDI(owner) { resize(842, 534); }
};

struct MdiFrameTest : ::testing::Test {
    MdiFrameTest() {
        area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1400, 1000);
    }
    ~MdiFrameTest() override {
        for (QMdiSubWindow* sub : area->subWindowList()) delete sub;
    }
    static QSize Client(TfmMDI* w) { return w->SubWindow()->contentsRect().size(); }
    QMainWindow main;
    QMdiArea* area;
};

}  // namespace

TEST_F(MdiFrameTest, WindowsOpenAtTheirFormSizeInAShownAreaAndInAHiddenOne) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        main.setVisible(shown);
        auto* base = new TfmMDI(&main);
        auto* wide = new WideWindow(&main);
        main.show();
        QApplication::processEvents();
        EXPECT_EQ(Client(base), QSize(426, 293));
        EXPECT_EQ(base->size(), QSize(426, 293));
        EXPECT_EQ(base->ClientSize(), QSize(426, 293));
        EXPECT_EQ(base->SubWindow()->size(), base->FrameSizeFor(QSize(426, 293)));
        if (shown) {
            // A descendant's own size reaches the frame while the area shows.
            EXPECT_EQ(Client(wide), QSize(842, 534));
            EXPECT_EQ(wide->ClientSize(), QSize(842, 534));
            // The area found the second window room beside the first, not over it.
            EXPECT_FALSE(base->SubWindow()->geometry().intersects(wide->SubWindow()->geometry()));
        }
        delete base->SubWindow();
        delete wide->SubWindow();
    }
}

TEST_F(MdiFrameTest, TheFrameCarriesTheCaptionAndFollowsTheWindowsOwnSize) {
    main.show();
    auto* w = new TfmMDI(&main);
    w->setWindowTitle(QStringLiteral("3 : F727"));
    QApplication::processEvents();
    EXPECT_EQ(w->SubWindow()->windowTitle(), QStringLiteral("3 : F727"));

    // The user (or an arrangement) sizes the frame: the window follows, its form size stays.
    w->SubWindow()->resize(600, 500);
    QApplication::processEvents();
    EXPECT_EQ(w->size(), Client(w));
    EXPECT_EQ(w->ClientSize(), QSize(426, 293));

    // The window gives itself a client height: the frame follows.
    w->resize(w->width(), 200);
    QApplication::processEvents();
    EXPECT_EQ(Client(w), QSize(600 - (w->SubWindow()->width() - Client(w).width()), 200));
    EXPECT_EQ(w->size(), Client(w));
    EXPECT_EQ(w->ClientSize(), Client(w));

    // A minimised frame keeps its own size.
    w->SubWindow()->showMinimized();
    QApplication::processEvents();
    const QSize minimised = w->SubWindow()->size();
    w->resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(w->SubWindow()->size(), minimised);
}

TEST_F(MdiFrameTest, AWindowOutsideAnAreaIsItsOwnClientArea) {
    TfmMDI w(nullptr);
    EXPECT_EQ(w.SubWindow(), nullptr);
    EXPECT_EQ(w.size(), QSize(426, 293));
    EXPECT_EQ(w.FrameSizeFor(QSize(10, 20)), QSize(10, 20));
}
