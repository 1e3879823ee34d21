// Where the windows of the main window's area open in the real program, against simulated sensors and
// the simulated camera: a window opens at its form's client area (426 x 293 for a sensor window, the
// two-state window G746 842 x 534, the camera window 1011 x 613) whether the start-up opens it, a
// ticked row, a row ticked again, the menu or an experiment; an arrangement gives a window no less.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "SimProgram.h"

namespace {

// A hub of four sensors and a camera.
const QByteArray kDevices =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = F727\nserial = 00000011\n"
    "[sensor]\nport = 1\nmodel = V647\nserial = 00000012\n"
    "[sensor]\nport = 2\nmodel = G746\ncoding = digital\nserial = 00000013\n"
    "[sensor]\nport = 3\nmodel = F727\nserial = 00000014\n"
    "[camera]\nname = Демо-камера\nid = demo-1\nformats = 640x480@25\n";

// The experiment uses the first two sensors; the others close.
const QByteArray kScenario =
    "[General]\r\nID=11\r\nName=Two sensors\r\nSensorCount=2\r\n"
    "[Sensor0]\r\nName=F727\r\nID=1\r\nFreq=100000\r\n"
    "[Sensor1]\r\nName=V647\r\nID=2\r\nFreq=100000\r\n"
    "[Process]\r\nWindowArrange=TILE_HORIZONTAL\r\n";

// The borders a frame in an MDI area adds around its window, as this Qt draws them.
QMargins FrameMargins() {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    QMdiSubWindow* sub = area->addSubWindow(new QWidget);
    sub->show();
    return sub->contentsMargins();
}

struct Window {
    QString className;
    QString caption;
    int tag = 0;
    QRect place;
};

// The open windows, by tag.
std::map<int, Window> Windows(const QJsonObject& state) {
    std::map<int, Window> windows;
    for (const QJsonValue v : state[QStringLiteral("windows")].toArray()) {
        const QJsonObject w = v.toObject();
        if (w[QStringLiteral("closing")].toBool()) continue;
        const QJsonArray p = w[QStringLiteral("place")].toArray();
        const int tag = w[QStringLiteral("tag")].toInt();
        windows[tag] = {w[QStringLiteral("class")].toString(), w[QStringLiteral("caption")].toString(), tag,
                        QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt())};
    }
    return windows;
}

class WindowPlaceProgram : public ::testing::Test {
protected:
    void SetUp() override { margins = FrameMargins(); }
    // The frame that shows a client area whole.
    QSize Frame(QSize client) const { return client.grownBy(margins); }
    // The form's client area of a window.
    static QSize Form(const Window& w) {
        if (w.tag == -1) return {1011, 613};
        if (w.caption.endsWith(QLatin1String("G746"))) return {842, 534};
        return {426, 293};
    }
    QMargins margins;
};

}  // namespace

TEST_F(WindowPlaceProgram, EveryPathOpensAWindowAtItsFormSize) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n", kDevices));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVEL_STANDIN_CAMERA), program.Path("libtarvelcam.so")));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "11=.\\Scenario\\11.ini\r\n"));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("Scenario")));
    ASSERT_NO_FATAL_FAILURE(program.Write("Scenario/11.ini", kScenario));
    // The start-up opens the four sensors' windows, tiles them and offers the experiments, whose
    // chooser the script answers; the experiment keeps two windows and tiles them. Then a row is
    // ticked, one is ticked again, and the menu opens the camera window.
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 wait listed\n"
                    "+0 state startup.json\n"
                    "+0 experiment 11\n"
                    "+0 wait idle\n"
                    "+0 state layout.json\n"
                    "+0 check 2\n"
                    "+0 wait idle\n"
                    "+0 state ticked.json\n"
                    "+0 uncheck 0\n"
                    "+0 check 0\n"
                    "+0 wait idle\n"
                    "+0 state again.json\n"
                    "+0 action acMeasureCamera\n"
                    "+0 state camera.json\n"
                    "+0 quit\n"));
    const std::string log = program.Read("tarvel.log").toStdString();

    // Start-up: four windows, tiled, none smaller than its form and each inside the area as far as
    // it fits there.
    const std::map<int, Window> startup = Windows(program.State("startup.json"));
    ASSERT_EQ(startup.size(), 4u) << log;
    for (const auto& [tag, w] : startup) {
        SCOPED_TRACE(w.caption.toStdString());
        EXPECT_EQ(w.caption, QStringLiteral("%1 : %2").arg(tag).arg(tag == 1   ? "V647"
                                                                    : tag == 2 ? "G746"
                                                                               : "F727"));
        EXPECT_GE(w.place.width(), Frame(Form(w)).width());
        EXPECT_GE(w.place.height(), Frame(Form(w)).height());
        EXPECT_GE(w.place.left(), 0);
        EXPECT_GE(w.place.top(), 0);
    }
    // Tiled: the windows do not all stand in one place.
    EXPECT_NE(startup.at(0).place.topLeft(), startup.at(3).place.topLeft());

    // The experiment's layout: its two windows tiled one above the other, neither smaller than its form.
    const std::map<int, Window> layout = Windows(program.State("layout.json"));
    ASSERT_EQ(layout.size(), 2u) << log;
    for (const auto& [tag, w] : layout) {
        SCOPED_TRACE(w.caption.toStdString());
        EXPECT_GE(w.place.width(), Frame(Form(w)).width());
        EXPECT_GE(w.place.height(), Frame(Form(w)).height());
    }
    EXPECT_EQ(layout.at(0).place.left(), layout.at(1).place.left());
    EXPECT_LT(layout.at(0).place.top(), layout.at(1).place.top());

    // A ticked row, and a row ticked again: the window opens at its form size exactly, the
    // arrangement of the others left as it was.
    const std::map<int, Window> ticked = Windows(program.State("ticked.json"));
    ASSERT_EQ(ticked.count(2), 1u) << log;
    EXPECT_EQ(ticked.at(2).caption, QStringLiteral("2 : G746"));
    EXPECT_EQ(ticked.at(2).place.size(), Frame({842, 534}));
    EXPECT_EQ(ticked.at(0).place, layout.at(0).place);
    const std::map<int, Window> again = Windows(program.State("again.json"));
    ASSERT_EQ(again.count(0), 1u) << log;
    EXPECT_EQ(again.at(0).caption, QStringLiteral("0 : F727"));
    EXPECT_EQ(again.at(0).place.size(), Frame({426, 293}));
    EXPECT_GE(again.at(0).place.left(), 0);
    EXPECT_GE(again.at(0).place.top(), 0);

    // The menu: the camera window at its own form size.
    const std::map<int, Window> camera = Windows(program.State("camera.json"));
    ASSERT_EQ(camera.count(-1), 1u) << log;
    EXPECT_EQ(camera.at(-1).className, QStringLiteral("TfmCamera"));
    EXPECT_EQ(camera.at(-1).caption, QStringLiteral("Устройство видеозахвата"));
    EXPECT_EQ(camera.at(-1).place.size(), Frame({1011, 613}));
}
