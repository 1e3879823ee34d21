// A window maximised during a run in the real program on a real X display (Xvfb at 1024 x 768, as
// `xvfb-run` starts it), with a window manager (openbox): the four-channel two-state window, maximised
// while its sensor and the others measure, by a double click on its title or from the menu "Окно"
// while another window stands maximised, shows on the screen what the window itself draws, its plots
// and all, not what stood behind it.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <vector>

#include "SimProgram.h"
#include "XInput.h"

namespace {

// A hub with the two-state sensor, whose window (tag 0) is the largest, and three sensors whose
// windows stand beside and behind it.
const QByteArray kDevices =
    "[device]\ntransport = ftdi\nid = 4099\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = G746\nserial = 00000031\ncoding = digital\nwave = square\n"
    "wave_period_ms = 1500\nfreq = 1000\nmin_freq = 500\nmax_freq = 100000\n"
    "[sensor]\nport = 1\nmodel = F727\nserial = 00000011\n"
    "[sensor]\nport = 2\nmodel = V647\nserial = 00000012\n"
    "[sensor]\nport = 3\nmodel = F727\nserial = 00000014\n";

const QByteArray kScenario =
    "[General]\r\nID=11\r\nName=One sensor\r\nSensorCount=1\r\n"
    "[Sensor0]\r\nName=F727\r\nID=1\r\nFreq=100000\r\n";

QImage Screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the main window's picture stands on the screen: the place at which its top rows (the menu and
// the tool bar, which a run leaves alone) are the screen's.
QPoint PictureOnScreen(const QImage& picture, const QImage& screen) {
    const int rows = std::min(40, picture.height());
    for (int dy = 0; dy + picture.height() <= screen.height(); ++dy)
        for (int dx = 0; dx + picture.width() <= screen.width(); ++dx) {
            bool same = true;
            for (int y = 0; same && y < rows; y += 3)
                for (int x = 0; same && x < picture.width(); x += 7)
                    same = picture.pixel(x, y) == screen.pixel(x + dx, y + dy);
            if (same) return {dx, dy};
        }
    return {-1, -1};
}

// The share of the pixels of a part of the screen that are the picture's there.
double SameShare(const QImage& screen, const QImage& picture, QPoint pictureAt, const QRect& part) {
    qint64 same = 0, all = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            ++all;
            same += screen.pixel(x, y) == picture.pixel(x - pictureAt.x(), y - pictureAt.y());
        }
    return all ? double(same) / double(all) : 0;
}

// The middle of a window's title bar part that shows, a few pixels below its frame's top.
QPoint TitleOf(const QJsonObject& state, int tag) {
    const QRect area = RectOf(state[QStringLiteral("area")]);
    const QRect place = RectOf(WindowOfTag(state, tag)[QStringLiteral("place")]);
    return area.topLeft() + QPoint(place.left() + 60, place.top() + 8);
}

// How the two-state window (tag 0) comes maximised while the sensors measure.
enum class tMaximise {
    // A double click on its title, as a person maximises it.
    ByItsTitle,
    // Chosen in the menu "Окно" (typed: Alt+О, then its number 1) while another window stands
    // maximised, which it takes the place of.
    FromTheWindowMenu,
};

void MaximisedDuringARunShowsWhole(tMaximise how) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X display (test_mainwindow_window_paint_x11)";
    XInput x;
    ASSERT_TRUE(x.Ready()) << "no X display or no XTEST library (libxtst6)";
    QProcess manager;
    ASSERT_NO_FATAL_FAILURE(StartWindowManager(manager, x));

    SimProgram program;
    program.X11 = true;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n", kDevices));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "11=.\\Scenario\\11.ini\r\n"));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("Scenario")));
    ASSERT_NO_FATAL_FAILURE(program.Write("Scenario/11.ini", kScenario));
    const bool byMenu = how == tMaximise::FromTheWindowMenu;
    const QByteArray script = QByteArray(
                                  "0 experiment cancel\n"
                                  "+0 wait listed\n"
                                  "+0 wait idle\n"
                                  "+0 state 00-ready.json\n") +
                              // The last window's title double-clicked by the test.
                              (byMenu ? "+0 wait maximized TfmF727\n" : "") +
                              "+0 action acMeasureStart\n"
                              "+0 wait measuring\n"
                              "+0 wait points TfmG746 4\n"
                              "+0 state 01-measuring.json\n"
                              // The window maximised by the test.
                              "+0 wait maximized TfmG746\n"
                              "+0 state 02-maximized.json\n"
                              // The window's own picture, taken once the test has read the screen a while.
                              "+1500 grab 03-picture.png\n"
                              "+0 state 03-picture.json\n"
                              // Ctrl+T typed by the test once it has looked at the screen.
                              "+0 wait stopped\n"
                              "+0 quit\n";
    QImage before, picture, first, screen;
    QRect part;
    QPoint pictureAt;
    double share = 0;
    program.WhileRunning = [&] {
        const QJsonObject ready = AwaitState(program, "00-ready.json", 120);
        if (byMenu) {
            x.Click(TitleOf(ready, 3));
            x.Click(TitleOf(ready, 3));
        }
        const QJsonObject measuring = AwaitState(program, "01-measuring.json", 120);
        before = Screen();
        if (byMenu) {
            // 0xffe9 is Alt_L, 0x6cf Cyrillic_o.
            x.Type({0xffe9}, 0x6cf);
            x.Type({}, '1');
        } else {
            x.Click(TitleOf(measuring, 0));
            x.Click(TitleOf(measuring, 0));
        }
        const QJsonObject maximized = AwaitState(program, "02-maximized.json", 120);
        // The window's frame, all but its title bar and borders.
        const QRect frame = RectOf(WindowOfTag(maximized, 0)[QStringLiteral("place")])
                                .translated(RectOf(maximized[QStringLiteral("area")]).topLeft());
        part = frame.adjusted(4, 30, -4, -4);
        // What the screen shows from the maximising on, read before the program draws the window for
        // its picture, and after it for ten seconds at most (the run adds only its newest points).
        // No more grabs are held than are compared below (about 3 MB each): a program that never takes
        // its picture costs the test ten seconds of grabs, not gigabytes.
        constexpr size_t kGrabs = 100;
        std::vector<QImage> seen;
        while (!QFile::exists(program.Path("03-picture.json")) && seen.size() < kGrabs) {
            seen.push_back(Screen());
            QThread::msleep(100);
        }
        AwaitState(program, "03-picture.json", 120);
        picture = QImage(program.Path("03-picture.png")).convertToFormat(QImage::Format_RGB32);
        for (size_t i = 0; i < kGrabs && !picture.isNull() && !part.isEmpty(); ++i) {
            if (seen.empty()) {
                seen.push_back(Screen());
                QThread::msleep(100);
            }
            screen = seen.front();
            seen.erase(seen.begin());
            if (first.isNull()) {
                first = screen;
                pictureAt = PictureOnScreen(picture, screen);
            }
            if (pictureAt.x() < 0) break;
            share = SameShare(screen, picture, pictureAt, part);
            if (share > 0.97) break;
        }
        x.Type({0xffe3}, 't');
    };
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    manager.terminate();
    manager.waitForFinished();
    const std::string log = program.Read("tarvel.log").toStdString();
    ASSERT_FALSE(picture.isNull()) << log;
    ASSERT_GE(pictureAt.x(), 0) << "the main window's picture is nowhere on the screen";
    ASSERT_FALSE(part.isEmpty());
    EXPECT_TRUE(WindowOfTag(program.State("02-maximized.json"), 0)[QStringLiteral("maximized")].toBool());
    // The window as it draws itself; what stood there before shows nowhere but by chance.
    EXPECT_GT(share, 0.97) << "at first the screen kept " << SameShare(first, before, {}, part)
                           << " of what stood there before";
}

}  // namespace

TEST(WindowPaintOnX, AWindowMaximisedByItsTitleDuringARunShowsWhole) {
    MaximisedDuringARunShowsWhole(tMaximise::ByItsTitle);
}

TEST(WindowPaintOnX, AWindowMaximisedFromTheWindowMenuDuringARunShowsWhole) {
    MaximisedDuringARunShowsWhole(tMaximise::FromTheWindowMenu);
}
