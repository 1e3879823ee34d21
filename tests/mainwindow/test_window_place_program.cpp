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

// ---- The windows on a real X display ----
//
// The program on the X server of the test (Xvfb at 1024 x 768, as `xvfb-run` starts it), once with a
// window manager (openbox) and once without: a person clicks ▶, the processing window that the first
// point shows leaves the keyboard where it was and stands clear of ▶ and ■, and the main window's
// keys, typed as X key events to whatever has the keyboard, act from the processing window, the
// dependency window and the report; the report closes by its button and by Escape; once ▶'s question
// is answered, the keys reach the main window again.

#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "XInput.h"

namespace {

constexpr unsigned long kControl = 0xffe3;
constexpr unsigned long kAlt = 0xffe9;
constexpr unsigned long kEscape = 0xff1b;
constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kRight = 0xff53;

std::string Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A demo's program folder, as scripts/run --demo lays it out: the classroom set's, or that of the
// devices given.
void LayClassroomDemo(SimProgram& program, QByteArray devices = QByteArray()) {
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    const QByteArray settings =
        ReadAll(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300");
    ASSERT_FALSE(settings.isEmpty());
    if (devices.isEmpty()) devices = ReadAll(QStringLiteral(TARVEL_CLASSROOM_FILE));
    ASSERT_NO_FATAL_FAILURE(program.Lay(settings, devices));
    for (const char* file : {"experiments1.txt", "Template.rtf"})
        ASSERT_TRUE(QFile::copy(built + u'/' + QLatin1String(file), program.Path(file)));
    ASSERT_TRUE(QDir().mkpath(program.Path("scenario")));
    for (const QFileInfo& f : QDir(built + QStringLiteral("/scenario")).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(f.filePath(), program.Path("scenario") + u'/' + f.fileName()));
}

QRect Floating(const QJsonObject& state, const char* cls) {
    for (const QJsonValue& f : state[QStringLiteral("floating")].toArray())
        if (f[QStringLiteral("class")].toString() == QLatin1String(cls))
            return RectOf(f[QStringLiteral("place")]);
    return QRect();
}

// ▶ or ■ on the tool bar.
QJsonObject Tool(const QJsonObject& state, const char* action) {
    return state[QStringLiteral("tools")][QLatin1String(action)].toObject();
}

int TableRows(const QJsonObject& state) {
    return static_cast<int>(
        state[QStringLiteral("process")][QStringLiteral("table")][QStringLiteral("rows")].toArray().size());
}

// The points the dependency window's plots hold, all their curves together.
int DependencyPoints(const QJsonObject& state) {
    int points = 0;
    for (const QJsonValue& f : state[QStringLiteral("floating")].toArray())
        if (f[QStringLiteral("class")].toString() == QLatin1String("TfmPreProcessTpl"))
            for (const QJsonValue& plot : f[QStringLiteral("plots")].toArray())
                for (const QJsonValue& series : plot[QStringLiteral("series")].toArray())
                    points += series[QStringLiteral("count")].toInt();
    return points;
}


// The classroom demo laid for a program on the X display, openbox started first where asked for; with
// asAPerson every box is really shown and answered by the script's steps.
void LayClassroomOnX(XInput& x, QProcess& manager, bool withManager, SimProgram& program, bool asAPerson) {
    ASSERT_TRUE(x.Ready()) << "no X display or no XTEST library (libxtst6)";
    if (withManager) {
        ASSERT_NO_FATAL_FAILURE(StartWindowManager(manager, x));
    }
    program.X11 = true;
    program.AsAPerson = asAPerson;
    ASSERT_NO_FATAL_FAILURE(LayClassroomDemo(program));
}

void WindowsLiveTogether(bool withManager) {
    XInput x;
    QProcess manager;
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayClassroomOnX(x, manager, withManager, program, false));
    // No to clearing the table at each start (the experiment's table comes with rows), OK to the
    // dependency window's set-up, Yes to a new choice of experiment.
    program.Answers = QStringLiteral("7 7 1 7 6");
    const char* script =
        "0 wait chooser\n"
        "+0 experiment 203\n"
        "+0 wait listed\n"
        "+0 wait idle\n"
        "+0 state 01-ready.json\n"
        // ▶ clicked by the test.
        "+0 wait measuring\n"
        // A processing window that the first point shows meanwhile has its frame once it stands still.
        "+0 wait placed\n"
        "+0 state 02-measuring.json\n"
        "+0 wait rows 1\n"
        "+0 wait shown TfmProcess\n"
        "+0 wait placed\n"
        "+0 state 03-shown.json\n"
        // Ctrl+T typed by the test.
        "+0 wait stopped\n"
        "+0 state 04-stopped.json\n"
        // A second later (the time itself is what is checked): no row came after the stop.
        "+1000 state 05-later.json\n"
        // The processing table clicked, then Ctrl+S and Ctrl+T typed.
        "+0 wait measuring\n"
        "+0 state 06-restarted.json\n"
        "+0 wait stopped\n"
        // One reading against another, point by point: each "Запомнить" adds a point.
        "+0 mode 5\n"
        "+0 wait shown TfmPreProcessTpl\n"
        "+0 wait idle\n"
        "+0 wait placed\n"
        "+0 state 07-dependency.json\n"
        // The dependency plot clicked, then Ctrl+S typed.
        "+0 wait measuring\n"
        "+0 wait points TfmV647 3\n"
        "+0 action acMeasureSavePoint\n"
        "+0 wait shown TfmProcess\n"
        "+0 state 08-saved1.json\n"
        "+0 action acMeasureSavePoint\n"
        "+0 state 09-saved2.json\n"
        "+0 action acMeasureSavePoint\n"
        "+0 state 10-saved3.json\n"
        // Ctrl+T typed.
        "+0 wait stopped\n"
        "+0 action acDataReport\n"
        "+0 wait shown TfmReport\n"
        "+0 wait active TfmReport\n"
        "+0 state 11-report.json\n"
        // Escape typed.
        "+0 wait hidden TfmReport\n"
        "+0 action acDataReport\n"
        "+0 wait shown TfmReport\n"
        "+0 wait active TfmReport\n"
        "+0 state 12-report.json\n"
        // Its "Закрыть" clicked.
        "+0 wait hidden TfmReport\n"
        "+0 action acDataReport\n"
        "+0 wait shown TfmReport\n"
        "+0 wait active TfmReport\n"
        "+0 state 13-report.json\n"
        // Its text clicked, then Alt+C typed.
        "+0 wait chooser\n"
        "+0 state 14-chooser.json\n"
        "+0 experiment cancel\n"
        "+0 quit\n";
    program.WhileRunning = [&] {
        const QJsonObject ready = AwaitState(program, "01-ready.json");
        const QRect start = RectOf(Tool(ready, "acMeasureStart")[QStringLiteral("place")]);
        ASSERT_FALSE(start.isEmpty());
        x.Click(start.center());
        AwaitState(program, "03-shown.json");
        x.Type({kControl}, 't');
        // Clicked where the window stands after the stop.
        const QJsonObject later = AwaitState(program, "05-later.json");
        x.Click(Floating(later, "TfmProcess").center());
        x.Type({kControl}, 's');
        AwaitState(program, "06-restarted.json");
        x.Type({kControl}, 't');
        const QJsonObject dependency = AwaitState(program, "07-dependency.json");
        x.Click(Floating(dependency, "TfmPreProcessTpl").center());
        x.Type({kControl}, 's');
        AwaitState(program, "10-saved3.json");
        x.Type({kControl}, 't');
        AwaitState(program, "11-report.json");
        x.Type({}, kEscape);
        const QJsonObject report = AwaitState(program, "12-report.json");
        const QRect close = RectOf(report[QStringLiteral("report")][QStringLiteral("close")]);
        ASSERT_FALSE(close.isEmpty());
        x.Click(close.center());
        const QJsonObject again = AwaitState(program, "13-report.json");
        x.Click(RectOf(again[QStringLiteral("report")][QStringLiteral("place")]).center());
        x.Type({kAlt}, 'c');
        AwaitState(program, "14-chooser.json");
    };
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    if (withManager) {
        manager.terminate();
        manager.waitForFinished();
    }
    const std::string log = program.Read("tarvel.log").toStdString();

    // Until the report opens, nothing stands over ■, and the processing window stands within the
    // windows' area, below the menu and the tool bar.
    for (const char* file :
         {"01-ready.json", "02-measuring.json", "03-shown.json", "04-stopped.json", "05-later.json",
          "06-restarted.json", "07-dependency.json", "08-saved1.json", "09-saved2.json", "10-saved3.json"}) {
        SCOPED_TRACE(file);
        const QJsonObject state = program.State(file);
        EXPECT_TRUE(Tool(state, "acMeasureStop")[QStringLiteral("top")].toBool()) << log;
        const QRect area = RectOf(state[QStringLiteral("area")]);
        const QRect process = Floating(state, "TfmProcess");
        if (!process.isEmpty()) {
            EXPECT_TRUE(area.contains(process)) << Text(process) << " over " << Text(area);
        }
        // The processing window keeps clear of the dependency window.
        const QRect dependency = Floating(state, "TfmPreProcessTpl");
        if (!process.isEmpty() && !dependency.isEmpty()) {
            EXPECT_FALSE(process.intersects(dependency)) << Text(process) << " over " << Text(dependency);
        }
    }
    // The processing window that the first point showed left the keyboard with the main window, and
    // Ctrl+T typed then stopped the run: no row came a second later.
    const QJsonObject shown = program.State("03-shown.json");
    EXPECT_EQ(shown[QStringLiteral("active")].toString(), QStringLiteral("TfmMain")) << log;
    EXPECT_FALSE(Floating(shown, "TfmProcess").isEmpty());
    EXPECT_GE(TableRows(program.State("04-stopped.json")), 1);
    EXPECT_EQ(TableRows(program.State("05-later.json")), TableRows(program.State("04-stopped.json")));
    // Ctrl+S and Ctrl+T from the processing table and from the dependency plot: the waits for the
    // measurement and the stop were met (the program's log has no step that timed out).
    EXPECT_EQ(program.State("06-restarted.json")[QStringLiteral("active")].toString(),
              QStringLiteral("TfmProcess"));
    // With the dependency window open, the report opens on top of it.
    EXPECT_TRUE(program.State("11-report.json")[QStringLiteral("report")][QStringLiteral("top")].toBool())
        << log;
    EXPECT_FALSE(program.State("14-chooser.json")[QStringLiteral("title")].toString().isEmpty());
    // Each "Запомнить" ran and put a point on the dependency plot, the processing window beside it.
    size_t saved = 0;
    for (size_t at = log.find("action acMeasureSavePoint: done"); at != std::string::npos;
         at = log.find("action acMeasureSavePoint: done", at + 1))
        ++saved;
    EXPECT_EQ(saved, 3u);
    int points = DependencyPoints(program.State("07-dependency.json"));
    for (const char* file : {"08-saved1.json", "09-saved2.json", "10-saved3.json"}) {
        SCOPED_TRACE(file);
        const QJsonObject state = program.State(file);
        const int now = DependencyPoints(state);
        EXPECT_GT(now, points);
        points = now;
        EXPECT_FALSE(Floating(state, "TfmProcess").isEmpty());
        EXPECT_FALSE(Floating(state, "TfmPreProcessTpl").isEmpty());
    }
    if (::testing::Test::HasFailure())
        for (const QByteArray& line : program.Read("tarvel.log").split('\n'))
            if (line.contains("Script: ") || line.contains("XPLACE")) std::cerr << line.toStdString() << "\n";
}

// The rounds of a lesson the test goes through: the experiment chosen again, measured and stopped.
constexpr int kRounds = 25;

QString Round(int k, const char* what) {
    return QStringLiteral("r%1-%2.json").arg(k, 2, 10, QLatin1Char('0')).arg(QLatin1String(what));
}

// The modal box that shows (the first when several do).
QJsonObject ShownBox(const QJsonObject& state) {
    return state[QStringLiteral("boxes")].toArray().first().toObject();
}

QPoint ButtonOf(const QJsonObject& box, const QString& caption) {
    return RectOf(box[QStringLiteral("buttons")][caption]).center();
}

unsigned long FloatingWindow(const QJsonObject& state, const char* cls) {
    for (const QJsonValue& f : state[QStringLiteral("floating")].toArray())
        if (f[QStringLiteral("class")].toString() == QLatin1String(cls))
            return static_cast<unsigned long>(f[QStringLiteral("window")].toDouble());
    return 0;
}

// The screen's stacking once it lists the box (the window manager has taken it in), five seconds at most.
std::vector<unsigned long> StackingWith(XInput& x, const QJsonObject& state) {
    const auto box = static_cast<unsigned long>(ShownBox(state)[QStringLiteral("window")].toDouble());
    std::vector<unsigned long> order;
    for (int i = 0; i < 250; ++i) {
        order = x.Stacking();
        if (std::find(order.begin(), order.end(), box) != order.end()) break;
        QThread::msleep(20);
    }
    return order;
}

// Whether the screen stacks window a above window b, both among its windows.
bool StackedAbove(const std::vector<unsigned long>& order, unsigned long a, unsigned long b) {
    const auto at = std::find(order.begin(), order.end(), a);
    const auto below = std::find(order.begin(), order.end(), b);
    return at != order.end() && below != order.end() && at > below;
}

// A lesson as a person gives it in the classroom demo at 1024 x 768: the sensor list unfolded by a click
// on its strip before ▶, folded and unfolded again while the processing window shows, and the
// experiment chosen again round after round (Alt+C typed in the processing table, the question's Да
// clicked, the chooser), each round ▶ clicked (the question about the table answered Нет by a click),
// a few points, ■ clicked. Every box is really shown and answered by a click; at the end the chapter
// is closed from the main window with the processing window up.
void ProcessWindowOverALesson(bool withManager) {
    XInput x;
    QProcess manager;
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayClassroomOnX(x, manager, withManager, program, true));
    QString script = QStringLiteral(
        "0 chapter Физика\n"
        "+0 wait chooser\n"
        "+0 experiment 203\n"
        "+0 wait listed\n"
        "+0 wait idle\n"
        "+0 state 00-ready.json\n"
        // The strip clicked by the test.
        "+0 wait unfolded\n"
        "+0 wait idle\n"
        "+0 state 00-unfolded.json\n");
    for (int k = 1; k <= kRounds; ++k) {
        if (k > 1)
            // The processing table clicked by the test and, once it is active, Alt+C typed; then Да
            // clicked.
            script += QStringLiteral(
                          "+0 wait active TfmProcess\n+0 state %3\n"
                          "+0 wait box выбрать новый сценарий\n+0 state %1\n"
                          "+0 wait chooser\n+0 experiment 203\n+0 wait idle\n+0 state %2\n")
                          .arg(Round(k, "question"), Round(k, "chosen"), Round(k, "active"));
        // ▶ clicked, then Нет.
        script += QStringLiteral(
                      "+0 wait box Очистить таблицу\n+0 state %1\n+0 wait measuring\n"
                      "+0 wait shown TfmProcess\n+0 wait placed\n")
                      .arg(Round(k, "clear"));
        if (k == 1)
            // The strip clicked twice while the processing window shows.
            script += QStringLiteral(
                "+0 state r01-shown.json\n+0 wait folded\n+0 wait placed\n"
                "+0 state r01-folded.json\n+0 wait unfolded\n+0 wait placed\n");
        // ■ clicked.
        script += QStringLiteral(
                      "+0 wait points TfmV647 3\n+0 state %1\n+0 wait stopped\n+0 wait placed\n"
                      "+0 state %2\n")
                      .arg(Round(k, "measuring"), Round(k, "stopped"));
    }
    // The chapter closed from the main window; Да clicked.
    script += QStringLiteral(
        "+0 action acFileExit\n"
        "+0 wait box закрыть раздел\n"
        "+0 state 99-close.json\n"
        "+0 wait start\n"
        "+0 quit\n");
    std::vector<std::vector<unsigned long>> stackings(kRounds + 2);
    program.WhileRunning = [&] {
        const QJsonObject ready = AwaitState(program, "00-ready.json");
        const QRect strip = RectOf(ready[QStringLiteral("list")][QStringLiteral("strip")]);
        ASSERT_FALSE(strip.isEmpty());
        x.Click(strip.center());
        QJsonObject before = AwaitState(program, "00-unfolded.json");
        for (int k = 1; k <= kRounds; ++k) {
            if (k > 1) {
                const QByteArray question = Round(k, "question").toUtf8();
                const QJsonObject asked = AwaitState(program, question.constData());
                stackings[k] = StackingWith(x, asked);
                x.Click(ButtonOf(ShownBox(asked), QStringLiteral("Да")));
                const QByteArray chosen = Round(k, "chosen").toUtf8();
                before = AwaitState(program, chosen.constData());
            }
            x.Click(RectOf(Tool(before, "acMeasureStart")[QStringLiteral("place")]).center());
            const QByteArray clear = Round(k, "clear").toUtf8();
            x.Click(ButtonOf(ShownBox(AwaitState(program, clear.constData())), QStringLiteral("Нет")));
            if (k == 1) {
                // The strip stands beside the list unfolded, at the window's edge folded.
                const QJsonObject shown = AwaitState(program, "r01-shown.json");
                x.Click(RectOf(shown[QStringLiteral("list")][QStringLiteral("strip")]).center());
                const QJsonObject folded = AwaitState(program, "r01-folded.json");
                x.Click(RectOf(folded[QStringLiteral("list")][QStringLiteral("strip")]).center());
            }
            const QByteArray measuring = Round(k, "measuring").toUtf8();
            const QJsonObject running = AwaitState(program, measuring.constData());
            x.Click(RectOf(Tool(running, "acMeasureStop")[QStringLiteral("place")]).center());
            const QByteArray stopped = Round(k, "stopped").toUtf8();
            const QJsonObject after = AwaitState(program, stopped.constData());
            if (k < kRounds) {
                x.Click(Floating(after, "TfmProcess").center());
                const QByteArray active = Round(k + 1, "active").toUtf8();
                AwaitState(program, active.constData());
                x.Type({kAlt}, 'c');
            }
        }
        const QJsonObject close = AwaitState(program, "99-close.json");
        stackings[kRounds + 1] = StackingWith(x, close);
        x.Click(ButtonOf(ShownBox(close), QStringLiteral("Да")));
    };
    ASSERT_NO_FATAL_FAILURE(program.Run(script.toUtf8()));
    if (withManager) {
        manager.terminate();
        manager.waitForFinished();
    }
    const std::string log = program.Read("tarvel.log").toStdString();
    const QRect screen(0, 0, 1024, 768);

    // Unfolded, the list leaves the windows' area the room beside it.
    EXPECT_TRUE(
        program.State("00-unfolded.json")[QStringLiteral("list")][QStringLiteral("unfolded")].toBool());
    // Every round: the processing window wholly on the screen and within the windows' area (below the
    // tool bar), its frame where it stood in the first round, and ■ not covered while measuring.
    QRect first;
    for (int k = 1; k <= kRounds; ++k) {
        for (const char* what : {"measuring", "stopped"}) {
            const QByteArray file = Round(k, what).toUtf8();
            SCOPED_TRACE(file.toStdString());
            const QJsonObject state = program.State(file.constData());
            const QRect area = RectOf(state[QStringLiteral("area")]);
            const QRect process = Floating(state, "TfmProcess");
            const QRect stop = RectOf(Tool(state, "acMeasureStop")[QStringLiteral("place")]);
            ASSERT_FALSE(process.isEmpty()) << log;
            EXPECT_TRUE(screen.contains(process)) << Text(process);
            EXPECT_TRUE(area.contains(process)) << Text(process) << " over " << Text(area);
            EXPECT_GT(process.top(), stop.bottom()) << Text(process);
            if (first.isEmpty()) first = process;
            for (const auto& [now, then] : {std::pair{process.left(), first.left()},
                                            {process.top(), first.top()},
                                            {process.right(), first.right()},
                                            {process.bottom(), first.bottom()}})
                EXPECT_LE(std::abs(now - then), 4) << Text(process) << ", first " << Text(first);
            if (QLatin1String(what) == QLatin1String("measuring")) {
                EXPECT_TRUE(Tool(state, "acMeasureStop")[QStringLiteral("top")].toBool()) << Text(process);
            }
        }
    }
    // Folded and unfolded again while the processing window shows: it stays on the screen.
    for (const char* file : {"r01-shown.json", "r01-folded.json"}) {
        SCOPED_TRACE(file);
        const QRect process = Floating(program.State(file), "TfmProcess");
        EXPECT_TRUE(screen.contains(process)) << Text(process);
    }
    // The boxes asked from the processing table (Alt+C) and from the main window stand above the
    // processing window; their Да was clicked (the waits after them were met).
    std::vector<QString> asked;
    for (int k = 2; k <= kRounds; ++k) asked.push_back(Round(k, "question"));
    asked.push_back(QStringLiteral("99-close.json"));
    for (size_t i = 0; i < asked.size(); ++i) {
        const QByteArray file = asked[i].toUtf8();
        SCOPED_TRACE(file.toStdString());
        const QJsonObject state = program.State(file.constData());
        const unsigned long box =
            static_cast<unsigned long>(ShownBox(state)[QStringLiteral("window")].toDouble());
        const unsigned long process = FloatingWindow(state, "TfmProcess");
        ASSERT_NE(box, 0u);
        ASSERT_NE(process, 0u);
        EXPECT_TRUE(StackedAbove(stackings[i + 2], box, process))
            << "box " << box << ", processing window " << process;
    }
    if (::testing::Test::HasFailure()) {
        for (const QByteArray& line : program.Read("tarvel.log").split('\n'))
            if (line.contains("Script: ")) std::cerr << line.toStdString() << "\n";
        for (const QFileInfo& f :
             QDir(program.Path("")).entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
            const QByteArray name = f.fileName().toUtf8();
            const QJsonObject state = program.State(name.constData());
            std::cerr << name.toStdString() << ": area " << Text(RectOf(state[QStringLiteral("area")]))
                      << ", processing window " << Text(Floating(state, "TfmProcess")) << ", strip "
                      << Text(RectOf(state[QStringLiteral("list")][QStringLiteral("strip")])) << "\n";
        }
    }
}

// With openbox, the processing window and the dependency window up over the classroom demo (mode 5,
// a point remembered): the question that Alt+C typed in the processing table asks, and the chapter's
// close question asked from the main window, each stand above both windows as the window manager
// stacks them, and a click on their Да reaches them (the chooser, then the start screen, comes).
void BoxesAboveBothFloatingWindows() {
    XInput x;
    QProcess manager;
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayClassroomOnX(x, manager, true, program, true));
    // The experiment chosen, mode 5 set up, ▶ and Нет to clearing the table (pressed by the script), a
    // point remembered and the run stopped: both floating windows show.
    const QString round = QStringLiteral(
        "+0 experiment 203\n"
        "+0 wait listed\n"
        "+0 wait idle\n"
        "+0 mode 5\n"
        "+0 press OK\n"
        "+0 wait shown TfmPreProcessTpl\n"
        "+0 action acMeasureStart\n"
        "+0 press Нет\n"
        "+0 wait measuring\n"
        "+0 wait points TfmV647 3\n"
        "+0 action acMeasureSavePoint\n"
        "+0 wait shown TfmProcess\n"
        "+0 action acMeasureStop\n"
        "+0 wait stopped\n"
        "+0 wait placed\n");
    const QString script = QStringLiteral("0 chapter Физика\n+0 wait chooser\n") + round +
                           QStringLiteral(
                               "+0 state 01-shown.json\n"
                               // The processing table clicked by the test; once it is the active window
                               // (as a person types after the click has taken), Alt+C typed; Да clicked.
                               "+0 wait active TfmProcess\n"
                               "+0 state 01-active.json\n"
                               "+0 wait box выбрать новый сценарий\n"
                               "+0 state 02-question.json\n"
                               "+0 wait chooser\n") +
                           round +
                           QStringLiteral(
                               "+0 action acFileExit\n"
                               "+0 wait box закрыть раздел\n"
                               "+0 state 03-close.json\n"
                               // Да clicked.
                               "+0 wait start\n"
                               "+0 quit\n");
    std::vector<unsigned long> stackings[2];
    program.WhileRunning = [&] {
        const QJsonObject shown = AwaitState(program, "01-shown.json");
        x.Click(Floating(shown, "TfmProcess").center());
        AwaitState(program, "01-active.json");
        x.Type({kAlt}, 'c');
        const QJsonObject question = AwaitState(program, "02-question.json");
        stackings[0] = StackingWith(x, question);
        x.Click(ButtonOf(ShownBox(question), QStringLiteral("Да")));
        const QJsonObject close = AwaitState(program, "03-close.json");
        stackings[1] = StackingWith(x, close);
        x.Click(ButtonOf(ShownBox(close), QStringLiteral("Да")));
    };
    ASSERT_NO_FATAL_FAILURE(program.Run(script.toUtf8()));
    manager.terminate();
    manager.waitForFinished();
    const std::string log = program.Read("tarvel.log").toStdString();
    const char* files[] = {"02-question.json", "03-close.json"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i]);
        const QJsonObject state = program.State(files[i]);
        const auto box = static_cast<unsigned long>(ShownBox(state)[QStringLiteral("window")].toDouble());
        ASSERT_NE(box, 0u) << log;
        for (const char* cls : {"TfmProcess", "TfmPreProcessTpl"}) {
            const unsigned long window = FloatingWindow(state, cls);
            ASSERT_NE(window, 0u) << cls;
            EXPECT_TRUE(StackedAbove(stackings[i], box, window))
                << "box " << box << ", " << cls << " " << window;
        }
    }
    if (::testing::Test::HasFailure())
        for (const QByteArray& line : program.Read("tarvel.log").split('\n'))
            if (line.contains("Script: ")) std::cerr << line.toStdString() << "\n";
}

// How ▶'s question is come to and answered in a case of the keys test below.
struct StartQuestion {
    // The data-entry mode: 5, one reading against another (the dependency window up), or 1, by press.
    int mode = 5;
    // A run before, with a point remembered and ■, brought up the processing window: it floats when ▶
    // is clicked again.
    bool runBefore = false;
    // The question answered Да (clicked) and the second question's Да by Return; else Нет.
    bool clear = false;
    // Нет chosen by keys (Right, then Space) rather than clicked.
    bool byKeys = false;
};

// The classroom demo with a data-entry mode set, ▶ clicked and the question about the table answered
// as a person does, then Space ("Запомнить") typed to whatever window has the keyboard: it reaches the
// main window at once and remembers a point, one more than the start's own on the dependency plot
// (mode 5) or in the sensor window (mode 1). Then Ctrl+T stops the run.
void KeysReachTheMainWindowAfterTheStartQuestion(bool withManager, const StartQuestion& c) {
    XInput x;
    QProcess manager;
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayClassroomOnX(x, manager, withManager, program, true));
    const bool dependency = c.mode == 5;
    // The window that counts the points remembered.
    const char* counted = dependency ? "TfmPreProcessTpl" : "TfmV647";
    const QString script =
        QStringLiteral(
            "0 chapter Физика\n+0 wait chooser\n+0 experiment 203\n+0 wait listed\n+0 wait idle\n"
            "+0 mode %1\n%2+0 wait idle\n%3+0 wait placed\n+0 state ready.json\n"
            // ▶ clicked and the question answered by the test.
            "+0 wait box Очистить таблицу\n+0 state clear.json\n%4"
            // The start's own point, then Space typed.
            "+0 wait measuring\n+0 wait points %5 1\n+0 state measuring.json\n"
            "+0 wait points %5 2\n+0 state saved.json\n"
            // Ctrl+T typed, then Alt+C: the chooser's question, answered Нет.
            "+0 wait stopped\n+0 wait idle\n+0 state stopped.json\n+0 wait box ВНИМАНИЕ\n+0 press Нет\n"
            "+0 quit\n")
            .arg(QString::number(c.mode),
                 QString::fromUtf8(dependency ? "+0 press OK\n+0 wait shown TfmPreProcessTpl\n" : ""),
                 QString::fromUtf8(c.runBefore ? "+0 action acMeasureStart\n+0 press Нет\n+0 wait measuring\n"
                                                 "+0 action acMeasureSavePoint\n+0 wait shown TfmProcess\n"
                                                 "+0 action acMeasureStop\n+0 wait stopped\n"
                                               : ""),
                 QString::fromUtf8(c.clear ? "+0 wait box безвозвратно\n+0 state sure.json\n" : ""),
                 QLatin1String(counted));
    program.WhileRunning = [&] {
        x.Click(RectOf(Tool(AwaitState(program, "ready.json"), "acMeasureStart")[QStringLiteral("place")]).center());
        const QJsonObject asked = AwaitState(program, "clear.json");
        if (c.byKeys) {
            x.Type({}, kRight);
            x.Type({}, ' ');
        } else {
            x.Click(ButtonOf(ShownBox(asked), c.clear ? QStringLiteral("Да") : QStringLiteral("Нет")));
        }
        if (c.clear) {
            AwaitState(program, "sure.json");
            x.Type({}, kReturn);  // the default, Да
        }
        AwaitState(program, "measuring.json");
        x.Type({}, ' ');
        AwaitState(program, "saved.json");
        x.Type({kControl}, 't');
        AwaitState(program, "stopped.json");
        x.Type({kAlt}, 'c');
    };
    ASSERT_NO_FATAL_FAILURE(program.Run(script.toUtf8()));
    if (withManager) {
        manager.terminate();
        manager.waitForFinished();
    }
    auto remembered = [&](const char* file) {
        const QJsonObject state = program.State(file);
        return dependency ? DependencyPoints(state) : WindowPoints(state)[QStringLiteral("1 : V647")];
    };
    const std::string active =
        program.State("measuring.json")[QStringLiteral("active")].toString().toStdString();
    EXPECT_EQ(remembered("measuring.json"), 1);
    EXPECT_EQ(remembered("saved.json"), 2) << "active " << active;
    if (::testing::Test::HasFailure())
        for (const QByteArray& line : program.Read("tarvel.log").split('\n'))
            if (line.contains("Script: ")) std::cerr << line.toStdString() << "\n";
}

// "Нагрев проводника током" with eight stored rows of its table (the same at every run) and its
// voltage chart fitted by a line: the chart's state as the program shows it, on the X display with the
// sensor list unfolded by a click on its strip, or on Qt's offscreen screen of that size.
QJsonObject FittedVoltageChart(bool onX, QSize screen) {
    XInput x;
    if (onX) {
        EXPECT_TRUE(x.Ready()) << "no X display or no XTEST library (libxtst6)";
    }
    SimProgram program;
    program.X11 = onX;
    if (!onX) program.Screen = screen;
    LayClassroomDemo(program);
    QByteArray scenario = ReadAll(program.Path("scenario/202scn.ini"));
    EXPECT_TRUE(scenario.contains("tsTable.Mode=APPEND\r\n") && scenario.contains("RecordCount=0\r\n"));
    scenario.replace("tsTable.Mode=APPEND\r\n", "tsTable.Mode=EDIT\r\n");
    scenario.replace("RecordCount=0\r\n",
                     "RecordCount=8\r\nData0=1,0,0.10\r\nData1=2,0.5,0.62\r\nData2=3,1,0.95\r\n"
                     "Data3=4,1.5,1.61\r\nData4=5,2,1.98\r\nData5=6,2.5,2.43\r\nData6=7,3,3.10\r\n"
                     "Data7=8,3.5,3.41\r\n");
    program.Write("scenario/202scn.ini", scenario);
    QByteArray script =
        "0 wait chooser\n"
        "+0 experiment 202\n"
        "+0 wait listed\n"
        "+0 wait idle\n"
        "+0 state 01-ready.json\n";
    if (onX)
        // The strip clicked by the test.
        script += "+0 wait unfolded\n+0 wait idle\n";
    script +=
        "+0 action acDataProcess\n"
        "+0 wait shown TfmProcess\n"
        "+0 wait placed\n"
        "+0 click process pcProcess Напряжение\n"
        "+0 click process FuncType0 Y=A·X+B\n"
        "+0 action acChartCalcCoeff\n"
        "+0 wait placed\n"
        "+0 state 02-fitted.json\n"
        "+0 quit\n";
    if (onX)
        program.WhileRunning = [&] {
            const QJsonObject ready = AwaitState(program, "01-ready.json");
            x.Click(RectOf(ready[QStringLiteral("list")][QStringLiteral("strip")]).center());
        };
    program.Run(script);
    const QJsonObject fitted = program.State("02-fitted.json");
    EXPECT_EQ(fitted[QStringLiteral("list")][QStringLiteral("unfolded")].toBool(), onX);
    EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(Floating(fitted, "TfmProcess")))
        << Text(Floating(fitted, "TfmProcess"));
    return fitted[QStringLiteral("process")][QStringLiteral("charts")].toArray().first().toObject();
}

// The screen's stacking once it stacks each first window of the pairs above the second, five seconds at
// most (the window manager restacks the windows when it comes round to a click).
std::vector<unsigned long> StackingOnce(
    XInput& x, std::initializer_list<std::pair<unsigned long, unsigned long>> above) {
    std::vector<unsigned long> order;
    for (int i = 0; i < 250; ++i) {
        order = x.Stacking();
        bool holds = true;
        for (const auto& [a, b] : above) holds = holds && StackedAbove(order, a, b);
        if (holds) break;
        QThread::msleep(20);
    }
    return order;
}

// With openbox, the dependency window (mode 5) and the processing window ("Обработка") up over the
// classroom demo: a window of another program (a plain X window of the test's own connection) shown
// over both and clicked comes over both, as over the main window; a click on the main window brings the
// program back, both floating windows above the other program's window again, and a click on the
// processing window reaches it.
void AnotherProgramsWindowOverTheFloatingWindows() {
    XInput x;
    QProcess manager;
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayClassroomOnX(x, manager, true, program, false));
    // OK to the dependency window's set-up.
    program.Answers = QStringLiteral("1");
    const char* script =
        "0 wait chooser\n"
        "+0 experiment 203\n"
        "+0 wait listed\n"
        "+0 wait idle\n"
        "+0 mode 5\n"
        "+0 wait shown TfmPreProcessTpl\n"
        "+0 wait idle\n"
        "+0 action acDataProcess\n"
        "+0 wait shown TfmProcess\n"
        "+0 wait placed\n"
        "+0 wait active TfmProcess\n"
        "+0 state 01-shown.json\n"
        // The other program's window shown and clicked, then the main window clicked.
        "+0 wait active TfmMain\n"
        "+0 state 02-back.json\n"
        // The processing window clicked.
        "+0 wait active TfmProcess\n"
        "+0 state 03-clicked.json\n"
        "+0 quit\n";
    std::vector<unsigned long> over, back;
    unsigned long other = 0, process = 0, dependency = 0;
    QRect at;
    program.WhileRunning = [&] {
        const QJsonObject shown = AwaitState(program, "01-shown.json");
        const QRect processPlace = Floating(shown, "TfmProcess");
        const QRect dependencyPlace = Floating(shown, "TfmPreProcessTpl");
        process = FloatingWindow(shown, "TfmProcess");
        dependency = FloatingWindow(shown, "TfmPreProcessTpl");
        ASSERT_FALSE(processPlace.isEmpty());
        ASSERT_FALSE(dependencyPlace.isEmpty());
        // Over both, a strip of it around them.
        at = processPlace.united(dependencyPlace).adjusted(-30, -30, 30, 30) & QRect(0, 40, 1024, 728);
        other = x.ShowOtherWindow(at, "calculator");
        // Clicked where neither floating window stands, inside its client area (below its frame's title).
        QPoint free;
        for (const QPoint p : {at.topLeft() + QPoint(15, 45), at.bottomLeft() + QPoint(15, -15),
                               at.topRight() + QPoint(-15, 45), at.bottomRight() + QPoint(-15, -15)})
            if (!processPlace.contains(p) && !dependencyPlace.contains(p)) {
                free = p;
                break;
            }
        ASSERT_FALSE(free.isNull()) << Text(at);
        // Turned to from the task bar and, once it stands on top of the program's windows (five seconds at
        // most), clicked.
        x.Activate(other);
        for (int i = 0; i < 250; ++i) {
            const std::vector<unsigned long> order = x.Stacking();
            if (!order.empty() && order.back() == other) break;
            QThread::msleep(20);
        }
        x.Click(free);
        over = StackingOnce(x, {{other, process}, {other, dependency}});
        // The main window clicked beside the other window and the floating windows (its status bar, say).
        QPoint mainWindow;
        for (const QPoint p :
             {QPoint(at.left() / 2, 760), QPoint(at.left() / 2, 400), QPoint(512, at.top() / 2)})
            if (p.x() > 4 && p.y() > 24 && !at.contains(p) && !processPlace.contains(p) &&
                !dependencyPlace.contains(p)) {
                mainWindow = p;
                break;
            }
        ASSERT_FALSE(mainWindow.isNull()) << Text(at);
        x.Click(mainWindow);
        back = StackingOnce(x, {{process, other}, {dependency, other}});
        AwaitState(program, "02-back.json");
        x.Click(processPlace.center());
        AwaitState(program, "03-clicked.json");
    };
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    manager.terminate();
    manager.waitForFinished();
    ASSERT_NE(other, 0u);
    EXPECT_TRUE(StackedAbove(over, other, process)) << "other " << other << ", processing window " << process;
    EXPECT_TRUE(StackedAbove(over, other, dependency))
        << "other " << other << ", dependency window " << dependency;
    EXPECT_TRUE(StackedAbove(back, process, other)) << "processing window " << process << ", other " << other;
    EXPECT_TRUE(StackedAbove(back, dependency, other))
        << "dependency window " << dependency << ", other " << other;
    EXPECT_EQ(program.State("02-back.json")[QStringLiteral("active")].toString(), QStringLiteral("TfmMain"));
    if (::testing::Test::HasFailure())
        for (const QByteArray& line : program.Read("tarvel.log").split('\n'))
            if (line.contains("Script: ")) std::cerr << line.toStdString() << "\n";
}

// The clicks of the test below.
constexpr int kClicks = 25;

// With openbox, a run before brought up the processing window; then, click after click, ▶ is clicked
// and the question about the table answered Нет by a click (the box stands over the processing window
// and gives the keyboard back to the main window, which had it), and the processing table is clicked
// as soon as the run has started, within the second and a half the keyboard's return lasts. Past that
// time the processing window still has the keyboard the click gave it. ■ ends each run.
void AClickAfterABoxKeepsItsWindow() {
    XInput x;
    QProcess manager;
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayClassroomOnX(x, manager, true, program, true));
    QString script = QStringLiteral(
        "0 chapter Физика\n+0 wait chooser\n+0 experiment 203\n+0 wait listed\n+0 wait idle\n"
        "+0 mode 1\n+0 wait idle\n"
        "+0 action acMeasureStart\n+0 press Нет\n+0 wait measuring\n+0 action acMeasureSavePoint\n"
        "+0 wait shown TfmProcess\n+0 action acMeasureStop\n+0 wait stopped\n+0 wait placed\n"
        "+0 state c00-stopped.json\n");
    auto file = [](int k, const char* what) {
        return QStringLiteral("c%1-%2.json").arg(k, 2, 10, QLatin1Char('0')).arg(QLatin1String(what));
    };
    for (int k = 1; k <= kClicks; ++k)
        // ▶ and Нет clicked; once the run has started, the processing table clicked; the state read after
        // the keyboard's return has lasted its time.
        script += QStringLiteral(
                      "+0 wait box Очистить таблицу\n+0 state %1\n+0 wait measuring\n+0 state %2\n"
                      "+1600 state %3\n+0 action acMeasureStop\n+0 wait stopped\n+0 state %4\n")
                      .arg(file(k, "asked"), file(k, "started"), file(k, "later"), file(k, "stopped"));
    script += QStringLiteral("+0 quit\n");
    program.WhileRunning = [&] {
        for (int k = 1; k <= kClicks; ++k) {
            const QByteArray stopped = file(k - 1, "stopped").toUtf8();
            const QJsonObject before = AwaitState(program, stopped.constData());
            x.Click(RectOf(Tool(before, "acMeasureStart")[QStringLiteral("place")]).center());
            const QByteArray asked = file(k, "asked").toUtf8();
            x.Click(ButtonOf(ShownBox(AwaitState(program, asked.constData())), QStringLiteral("Нет")));
            const QByteArray started = file(k, "started").toUtf8();
            x.Click(Floating(AwaitState(program, started.constData()), "TfmProcess").center());
        }
    };
    ASSERT_NO_FATAL_FAILURE(program.Run(script.toUtf8()));
    manager.terminate();
    manager.waitForFinished();
    int kept = 0;
    for (int k = 1; k <= kClicks; ++k) {
        const QByteArray later = file(k, "later").toUtf8();
        const QString active = program.State(later.constData())[QStringLiteral("active")].toString();
        if (active == QLatin1String("TfmProcess"))
            ++kept;
        else
            ADD_FAILURE() << "click " << k << ": the keyboard is the " << active.toStdString() << "'s";
    }
    EXPECT_EQ(kept, kClicks);
    if (::testing::Test::HasFailure())
        for (const QByteArray& line : program.Read("tarvel.log").split('\n'))
            if (line.contains("Script: ")) std::cerr << line.toStdString() << "\n";
}

bool OnX() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The hub of ion meters of the full demo; the ion-selective sensors' windows (tags 2 and 3) have the
// standard-addition panel.
const QByteArray kIonHub =
    "[device]\ntransport = ftdi\nid = 4701\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = V047\nserial = 00000702\nchannels = 2\n"
    "[sensor]\nport = 1\nmodel = V007\nserial = 00000703\nchannels = 2\n"
    "[sensor]\nport = 2\nmodel = V079\nserial = 00000704\n"
    "[sensor]\nport = 3\nmodel = V099\nserial = 00000705\n";

}  // namespace

// An ion-selective sensor's window arranged among the others, and the other one maximised by a double
// click on its title: the "Метод добавок" box ticked (and, arranged, cleared again) shows the panel
// inside the window, which keeps the place it stood at and covers the whole inside of its frame.
TEST(WindowsOnX, APanelOpensInsideTheWindowWhereverItStands) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    XInput x;
    ASSERT_TRUE(x.Ready()) << "no X display or no XTEST library (libxtst6)";
    SimProgram program;
    program.X11 = true;
    ASSERT_NO_FATAL_FAILURE(LayClassroomDemo(program, kIonHub));
    const char* script =
        "0 experiment cancel\n"
        "+0 wait listed\n"
        "+0 state 01-arranged.json\n"
        "+0 click 2 chAddition\n"
        "+0 state 02-ticked.json\n"
        "+0 click 2 chAddition\n"
        "+0 state 03-cleared.json\n"
        // The other window's title double-clicked by the test.
        "+0 wait maximized TfmV0U9\n"
        "+0 state 04-maximized.json\n"
        "+0 click 3 chAddition\n"
        "+0 state 05-ticked.json\n"
        "+0 quit\n";
    program.WhileRunning = [&] {
        const QJsonObject state = AwaitState(program, "03-cleared.json");
        const QRect area = RectOf(state[QStringLiteral("area")]);
        const QRect place = RectOf(WindowOfTag(state, 3)[QStringLiteral("place")]);
        ASSERT_FALSE(place.isEmpty());
        // The middle of the title bar, a few pixels below the frame's top.
        const QPoint title = area.topLeft() + QPoint(place.center().x(), place.top() + 8);
        x.Click(title);
        x.Click(title);
    };
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QRect arranged = RectOf(WindowOfTag(program.State("01-arranged.json"), 2)[QStringLiteral("place")]);
    ASSERT_FALSE(arranged.isEmpty());
    for (const char* file : {"01-arranged.json", "02-ticked.json", "03-cleared.json"}) {
        SCOPED_TRACE(file);
        const QJsonObject w = WindowOfTag(program.State(file), 2);
        const QRect place = RectOf(w[QStringLiteral("place")]);
        // Taller where the panel needs it, never narrower nor elsewhere.
        EXPECT_EQ(place.topLeft(), arranged.topLeft()) << Text(place) << " was " << Text(arranged);
        EXPECT_EQ(place.width(), arranged.width()) << Text(place) << " was " << Text(arranged);
        EXPECT_GE(place.height(), arranged.height()) << Text(place) << " was " << Text(arranged);
        EXPECT_TRUE(w[QStringLiteral("covers")].toBool()) << Text(place);
    }
    const QJsonObject before = program.State("04-maximized.json");
    const QJsonObject ticked = WindowOfTag(program.State("05-ticked.json"), 3);
    const QRect maximized = RectOf(WindowOfTag(before, 3)[QStringLiteral("place")]);
    EXPECT_TRUE(ticked[QStringLiteral("maximized")].toBool());
    EXPECT_EQ(RectOf(ticked[QStringLiteral("place")]), maximized);
    EXPECT_TRUE(ticked[QStringLiteral("covers")].toBool());
}

TEST(WindowsOnX, LiveTogetherWithoutAWindowManager) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    WindowsLiveTogether(false);
}

TEST(WindowsOnX, LiveTogetherWithAWindowManager) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    WindowsLiveTogether(true);
}

TEST(WindowsOnX, TheProcessingWindowKeepsItsPlaceOverALessonWithoutAWindowManager) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    ProcessWindowOverALesson(false);
}

TEST(WindowsOnX, TheProcessingWindowKeepsItsPlaceOverALessonWithAWindowManager) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    ProcessWindowOverALesson(true);
}

TEST(WindowsOnX, BoxesStandAboveTheProcessingAndTheDependencyWindow) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    BoxesAboveBothFloatingWindows();
}

TEST(WindowsOnX, AnotherProgramsWindowComesOverTheFloatingWindows) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    AnotherProgramsWindowOverTheFloatingWindows();
}

TEST(WindowsOnX, AClickRightAfterTheStartQuestionKeepsTheKeyboardItGave) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11_clicks)";
    AClickAfterABoxKeepsItsWindow();
}

// Each box stands over a floating window (the dependency window, the processing window a run before
// brought up): openbox gives the keyboard to that window when the box closes.
TEST(WindowsOnX, KeysReachTheMainWindowAfterTheStartQuestionWithAWindowManager) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    for (const StartQuestion& c :
         {StartQuestion{5, false, false, false}, StartQuestion{5, true, false, false},
          StartQuestion{1, true, false, false}, StartQuestion{1, true, false, true},
          StartQuestion{1, true, true, false}, StartQuestion{1, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.runBefore ? ", a run before" : "")
                                        << (c.clear ? ", cleared" : "") << (c.byKeys ? ", by keys" : ""));
        KeysReachTheMainWindowAfterTheStartQuestion(true, c);
        // A lost key costs a two-minute wait: the cases after the first that fails are not run.
        if (HasFailure()) break;
    }
}

TEST(WindowsOnX, KeysReachTheMainWindowAfterTheStartQuestionWithoutAWindowManager) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    for (const StartQuestion& c :
         {StartQuestion{5, false, false, false}, StartQuestion{1, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.runBefore ? ", a run before" : "")
                                        << (c.clear ? ", cleared" : "") << (c.byKeys ? ", by keys" : ""));
        KeysReachTheMainWindowAfterTheStartQuestion(false, c);
        // A lost key costs a two-minute wait: the cases after the first that fails are not run.
        if (HasFailure()) break;
    }
}

// "Нагрев проводника током" at 1024 x 768 with the sensor list unfolded (a click on its strip): the
// processing window, narrower than its tool bars in one line, wraps them; its curve fitted ("Подбор
// функции"), the deviation label shows its text whole, the window on the screen.
TEST(WindowsOnX, AFitsDeviationShowsWholeBesideTheUnfoldedList) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    XInput x;
    ASSERT_TRUE(x.Ready()) << "no X display or no XTEST library (libxtst6)";
    SimProgram program;
    program.X11 = true;
    ASSERT_NO_FATAL_FAILURE(LayClassroomDemo(program));
    // No to clearing the table.
    program.Answers = QStringLiteral("7 7");
    const char* script =
        "0 wait chooser\n"
        "+0 experiment 202\n"
        "+0 wait listed\n"
        "+0 wait idle\n"
        "+0 state 01-ready.json\n"
        // The strip clicked by the test.
        "+0 wait unfolded\n"
        "+0 wait idle\n"
        "+0 action acMeasureStart\n"
        "+0 wait rows 5\n"
        "+0 action acMeasureStop\n"
        "+0 wait stopped\n"
        "+0 action acDataProcess\n"
        "+0 wait shown TfmProcess\n"
        "+0 wait placed\n"
        "+0 click process pcProcess Напряжение\n"
        "+0 click process FuncType0 Y=A·X+B\n"
        "+0 action acChartCalcCoeff\n"
        "+0 wait placed\n"
        "+0 state 02-fitted.json\n"
        "+0 quit\n";
    program.WhileRunning = [&] {
        const QJsonObject ready = AwaitState(program, "01-ready.json");
        x.Click(RectOf(ready[QStringLiteral("list")][QStringLiteral("strip")]).center());
    };
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const std::string log = program.Read("tarvel.log").toStdString();
    const QJsonObject fitted = program.State("02-fitted.json");
    EXPECT_TRUE(fitted[QStringLiteral("list")][QStringLiteral("unfolded")].toBool());
    const QRect process = Floating(fitted, "TfmProcess");
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(process)) << Text(process);
    EXPECT_TRUE(RectOf(fitted[QStringLiteral("area")]).contains(process)) << Text(process);
    const QJsonObject chart =
        fitted[QStringLiteral("process")][QStringLiteral("charts")].toArray().first().toObject();
    const QString delta = chart[QStringLiteral("delta")].toString();
    EXPECT_TRUE(delta.contains(QLatin1String("dA=")) && delta.contains(QLatin1String("dB=")))
        << delta.toStdString() << log;
    EXPECT_TRUE(chart[QStringLiteral("deltaWhole")].toBool()) << delta.toStdString();
}

// The same rows fitted at 1024 x 768 beside the unfolded list and at 1600 x 1000: the deviation label
// reads the same, whole at both sizes.
TEST(WindowsOnX, AFitsDeviationReadsAsOnALargeScreen) {
    if (!OnX()) GTEST_SKIP() << "runs on an X display (test_mainwindow_windows_x11)";
    const QJsonObject small = FittedVoltageChart(true, QSize(1024, 768));
    const QJsonObject large = FittedVoltageChart(false, QSize(1600, 1000));
    const QString delta = large[QStringLiteral("delta")].toString();
    EXPECT_TRUE(delta.contains(QLatin1String("dA=")) && delta.contains(QLatin1String("dB=")))
        << delta.toStdString();
    EXPECT_EQ(small[QStringLiteral("delta")].toString(), delta);
    EXPECT_TRUE(small[QStringLiteral("deltaWhole")].toBool())
        << small[QStringLiteral("delta")].toString().toStdString();
    EXPECT_TRUE(large[QStringLiteral("deltaWhole")].toBool()) << delta.toStdString();
}
