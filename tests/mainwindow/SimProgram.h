#pragma once
// The real program run by a test in a program folder of its own, where it finds simulated sensors
// with no change to its code: the stand-in FTDI driver reads the folder's device file, and the test's
// pseudo-terminals stand in for the system's serial ports. The program runs a chapter (1 unless told)
// with -LOG and a script, answers its boxes by default and records them in boxes.txt; or, as a person
// meets it, starts at the start screen and shows its boxes, which the script answers by pressing their
// buttons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <map>

#include "TestFolder.h"

// A window's marker readout after the moving marker was put before the static one: its last figure
// is the time between them, a duration, never negative ("... dt, с = <time>").
inline void ExpectMarkerReadoutIsTheirInterval(const QJsonObject& window) {
    const QJsonObject markers = window[QStringLiteral("markers")].toObject();
    const double moving = markers[QStringLiteral("LineMarker0")].toDouble();
    const double fixed = markers[QStringLiteral("StaticMarker0")].toDouble();
    ASSERT_LT(moving, fixed) << "the moving marker stands before the static one";
    const QString readout = window[QStringLiteral("readout")].toString();
    const QString time = readout.section(QStringLiteral(" = "), -1).trimmed();
    bool ok = false;
    const double shown = QString(time).replace(u',', u'.').toDouble(&ok);
    ASSERT_TRUE(ok) << readout.toStdString();
    EXPECT_FALSE(time.startsWith(u'-')) << readout.toStdString();
    EXPECT_NEAR(shown, fixed - moving, 0.051) << readout.toStdString();
}

// A place in a state file: [x, y, width, height].
inline QRect RectOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

// The sensor list's rows in a state file, "caption name checked" each ("0 F727 +").
inline QStringList Rows(const QJsonObject& state) {
    QStringList list;
    for (const QJsonValue r : state[QStringLiteral("rows")].toArray())
        list << QStringLiteral("%1 %2 %3")
                    .arg(r[QStringLiteral("caption")].toString(),
                         r[QStringLiteral("subitems")].toArray()[0].toString(),
                         r[QStringLiteral("checked")].toBool() ? "+" : "-");
    return list;
}

// The points of every open window's lines in a state file, by the window's caption.
inline std::map<QString, int> WindowPoints(const QJsonObject& state) {
    std::map<QString, int> points;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        if (w[QStringLiteral("closing")].toBool()) continue;
        int& n = points[w[QStringLiteral("caption")].toString()];
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue series : plot[QStringLiteral("series")].toArray())
                n += series[QStringLiteral("count")].toInt();
    }
    return points;
}

// The window of a sensor's tag in a state file; an empty object where no window has that tag.
inline QJsonObject WindowOfTag(const QJsonObject& state, int tag) {
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("tag")].toInt(-1) == tag) return w.toObject();
    return {};
}

// The script's first steps: the sensor list read, then its first rows ticked, a step a row.
// A hub's counting sensor of the given model on the port, in the simulator's device file: a count
// of 100 plus the sample's number, a sample every 10 ms, written without decimals.
inline QByteArray Counting(int port, const char* model) {
    return QStringLiteral(
               "[sensor]\nport = %1\nmodel = %2\nserial = 0000001%1\nwave = count\noffset = 100\n"
               "decimals = 0\nfreq = 10000\nmin_freq = 10000\n")
        .arg(port)
        .arg(QLatin1String(model))
        .toLatin1();
}

inline QByteArray RowsTicked(int rows) {
    QByteArray script = "0 wait listed\n";
    for (int row = 0; row < rows; ++row) script += "+0 check " + QByteArray::number(row) + "\n";
    return script;
}

// A window of a state file, found by its sensor's tag: its class and the points of each of its lines,
// by "plot.line" name.
struct TaggedWindow {
    QString cls;
    std::map<QString, int> counts;
};

inline std::map<int, TaggedWindow> WindowsByTag(const QJsonObject& state) {
    std::map<int, TaggedWindow> windows;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        TaggedWindow& s = windows[w[QStringLiteral("tag")].toInt()];
        s.cls = w[QStringLiteral("class")].toString();
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue series : plot[QStringLiteral("series")].toArray())
                s.counts[plot[QStringLiteral("name")].toString() + u'.' +
                         series[QStringLiteral("name")].toString()] = series[QStringLiteral("count")].toInt();
    }
    return windows;
}

// A sensor's window as a state file shows it: its class, its sensor's tag, what it tells of itself,
// and the points of its first line (Line0) with the last one's value.
struct ShownWindow {
    QString windowClass;
    int tag = -1;
    QJsonObject own;
    int count = 0;
    double lastY = 0;
};

// A window's line of measured points ("Line0") as a state file gives it: "count", "last", …; empty when
// the window has none.
inline QJsonObject LineOf(const QJsonObject& window) {
    for (const QJsonValue& plot : window.value(QStringLiteral("plots")).toArray())
        for (const QJsonValue& series : plot.toObject().value(QStringLiteral("series")).toArray())
            if (series.toObject().value(QStringLiteral("name")).toString() == QLatin1String("Line0"))
                return series.toObject();
    return QJsonObject();
}

// The windows of a state file by their model code (the caption's text after " : ").
inline std::map<QString, ShownWindow> WindowsByModel(const QJsonObject& state) {
    std::map<QString, ShownWindow> windows;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        const QString caption = w[QStringLiteral("caption")].toString();
        ShownWindow& out = windows[caption.mid(caption.indexOf(QStringLiteral(" : ")) + 3).trimmed()];
        out.windowClass = w[QStringLiteral("class")].toString();
        out.tag = w[QStringLiteral("tag")].toInt();
        out.own = w[QStringLiteral("state")].toObject();
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray()) {
                if (s[QStringLiteral("name")].toString() != QLatin1String("Line0")) continue;
                out.count = s[QStringLiteral("count")].toInt();
                if (out.count > 0) out.lastY = s[QStringLiteral("last")][1].toDouble();
            }
    }
    return windows;
}

class SimProgram {
public:
    // Lays out the program, the stand-in FTDI driver, the settings and the device file.
    void Lay(const QByteArray& settings, const QByteArray& devices) {
        ASSERT_TRUE(folder_.isValid() && runtime_.isValid());
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(LayProgram(QStringLiteral(TARVEL_EXE), Path("tarvel")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVEL_STANDIN_FTDI), Path("libftd2xx.so")));
        ASSERT_NO_FATAL_FAILURE(Write("tarvel.cfg", settings));
        ASSERT_NO_FATAL_FAILURE(Write("tarvel-sim.txt", devices));
    }

#ifdef TARVEL_STANDIN_BLE
    // Adds the stand-in Bluetooth LE library to the program folder.
    void LayBLE() {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVEL_STANDIN_BLE), Path("libwchble.so")));
    }
#endif

    // The answers to the program's message boxes, in order ("7 6": No, then Yes); the default buttons
    // answer the others.
    QString Answers;
    // The program starts at the start screen (no chapter on the command line), and its boxes are
    // really shown: the script presses their buttons.
    bool AsAPerson = false;

    // The chapter the program runs (its -ID) when it does not start at the start screen.
    int Chapter = 1;

    // The program writes its log (-LOG), where the script's steps are logged; without it, as in a
    // user's run, it spends no time on the log's hub packet dumps.
    bool Log = true;

    // The size of the one screen the program is shown on; Qt's offscreen default unless set.
    QSize Screen;

    // Further command-line switches (-SAVE_SENSOR_SETTINGS).
    QStringList Switches;

    // Set in the program's environment, over the test's own.
    QMap<QString, QString> Environment;

    // Runs in the program's process before it starts (after the fork): async-signal-safe calls only.
    std::function<void()> ChildSetup;

    // The program is shown on the X display of the test ($DISPLAY, a real X server) instead of Qt's
    // offscreen screen; Screen is then the display's own.
    bool X11 = false;

    // Runs in the test while the program runs (once it has started): a test that acts on the program
    // from outside, as a person at the display does, waits there for the states the script writes.
    std::function<void()> WhileRunning;

    // Every wait and press of the script is met: one that timed out fails the test, since the steps
    // after it ran on a program that had not got there. A test that wants a wait to time out (to show
    // that something does not happen) clears it.
    bool WaitsMustBeMet = true;

    // How long the whole run may take before the program is ended and the test fails: a bound, not a
    // measurement (the steps wait for what they need, each wait two minutes at most).
    int BoundMs = 600000;

    // Runs the script to its end; ttys are the test's serial ports (colon-separated).
    void Run(const QByteArray& script, const QString& ttys = QString()) {
        ASSERT_NO_FATAL_FAILURE(Write("script.txt", script));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   X11 ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
        if (Screen.isValid() && !X11) {
            const QString screens = runtime_.filePath(QStringLiteral("screens.json"));
            QFile f(screens);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral(
                        R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                        .arg(Screen.width())
                        .arg(Screen.height())
                        .toUtf8());
            f.close();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
        }
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.remove(QStringLiteral("TARVEL_TEST_ANSWERS"));
        if (!AsAPerson) {
            env.insert(QStringLiteral("TARVEL_TEST_ANSWERS"), Answers);
            env.insert(QStringLiteral("TARVEL_TEST_RECORD"), Path("boxes.txt"));
        }
        env.insert(QStringLiteral("TARVEL_TEST_SCRIPT"), Path("script.txt"));
        if (!ttys.isEmpty()) env.insert(QStringLiteral("TARVEL_TEST_TTYS"), ttys);
        for (auto it = Environment.cbegin(); it != Environment.cend(); ++it) env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        if (ChildSetup) p.setChildProcessModifier(ChildSetup);
        p.setWorkingDirectory(folder_.path());
        QStringList switches;
        if (!AsAPerson) switches << QStringLiteral("-ID:%1").arg(Chapter);
        if (Log) switches << QStringLiteral("-LOG");
        switches << Switches;
        p.start(Path("tarvel"), switches);
        ASSERT_TRUE(p.waitForStarted());
        if (WhileRunning) WhileRunning();
        // A test that failed meanwhile waits no longer for the program.
        if (::testing::Test::HasFatalFailure()) p.kill();
        const bool finished = p.waitForFinished(BoundMs);
        if (!finished) p.kill();
        ASSERT_TRUE(finished) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        if (Log && WaitsMustBeMet) ExpectEveryWaitMet(Read("tarvel.log"));
    }

    // The script's waits and presses in a log that timed out, each as its line.
    static void ExpectEveryWaitMet(const QByteArray& log) {
        for (const QByteArray& line : log.split('\n'))
            if (line.contains("Script: ") && line.contains(": timed out after "))
                ADD_FAILURE() << "a step timed out: " << line.toStdString();
    }

    // An experiment list of one group ("Group", 10) holding the experiment id, whose scenario file says
    // scenario: the chooser the program opens offers it.
    void LayExperiment(int id, const QByteArray& scenario) const {
        const QByteArray name = QByteArray::number(id) + ".ini";
        ASSERT_NO_FATAL_FAILURE(
            Write("experiments1.txt",
                  "10=.\\Scenario\\10.ini\r\n" + QByteArray::number(id) + "=.\\Scenario\\" + name + "\r\n"));
        ASSERT_TRUE(QDir(Path("")).mkpath(QStringLiteral("Scenario")));
        ASSERT_NO_FATAL_FAILURE(Write("Scenario/10.ini", "[General]\r\nID=10\r\nName=Group\r\n"));
        ASSERT_NO_FATAL_FAILURE(Write(("Scenario/" + name).constData(), scenario));
    }

    QString Path(const char* name) const {
        return folder_.filePath(QString::fromLatin1(name));
    }

    void Write(const char* name, const QByteArray& bytes) const {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray Read(const char* name) const {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }

    // A state file the script wrote.
    QJsonObject State(const char* name) const {
        return QJsonDocument::fromJson(Read(name)).object();
    }

private:
    QTemporaryDir folder_;
    QTemporaryDir runtime_;
};

// The state the script writes into that file, taken while the program runs once it is there whole
// (within the seconds given).
inline QJsonObject AwaitState(const SimProgram& program, const char* name, int seconds = 60) {
    for (int i = 0; i < seconds * 50; ++i) {
        QFile f(program.Path(name));
        QJsonParseError error;
        const QJsonDocument d =
            QJsonDocument::fromJson(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), &error);
        if (error.error == QJsonParseError::NoError && d.isObject()) return d.object();
        QThread::msleep(20);
    }
    ADD_FAILURE() << "no state " << name;
    return QJsonObject();
}
