// The program's own look on every window: its icon, and titles that the window system shows as the
// program set them.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "Application.h"

TEST(Application, EveryWindowShowsTheProgramsIconAndNoTitleRepeatsItsName) {
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());

    // A top-level window, and a window in a main window's area as the sensor windows are.
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Тарвел. Физика"));
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    QMdiSubWindow* sub = area->addSubWindow(new QWidget);
    main.show();
    sub->show();
    EXPECT_EQ(main.windowIcon().cacheKey(), icon.cacheKey());
    EXPECT_EQ(sub->windowIcon().cacheKey(), icon.cacheKey());
    EXPECT_EQ(sub->widget()->windowIcon().cacheKey(), icon.cacheKey());

    // A display name of its own would be appended by the window system to every title that does not
    // end with it ("Тарвел. Физика — Тарвел"); without one the display name is the plain application
    // name, and nothing is appended.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(TarvelApplication::Title(), QStringLiteral("Тарвел"));
}
