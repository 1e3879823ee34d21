// Every single-line, sub-channel and rig model in the real program, end to end against its simulated
// sensor: its window opens, its start-up reaches the sensor, and a measurement plots its quantities.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "SimProgram.h"

namespace {

// Two hubs carrying six sensors, one for each model under test. The waves are constant and their
// offsets differ between the models, so the first plotted value shows which sensor fed a line. The
// remaining keys feed the state checks at the end of the first test: start_range for G079, the two
// pairs of limits for F749, and the captions that make up KF49's page names.
const QByteArray kHubs =
    "[device]\ntransport = ftdi\nid = 4601\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = V349\nwave = const\noffset = 12\n"
    "[sensor]\nport = 1\nmodel = G079\nwave = const\noffset = 40\nstart_range = 1\n"
    "[sensor]\nport = 2\nmodel = G072\nwave = const\noffset = 150000\n"
    "[sensor]\nport = 3\nmodel = F749\nwave = const\noffset = 10\nch1.offset = 50\nmin_value = -20\n"
    "max_value = 60\nch1.min_value = 0\nch1.max_value = 100\n"
    "[device]\ntransport = ftdi\nid = 4602\nkind = hub\nports = 2\n"
    "[sensor]\nport = 0\nmodel = V610\nwave = const\noffset = 3\nch1.offset = 4\n"
    "[sensor]\nport = 1\nmodel = KF49\nwave = const\noffset = 20\nch1.offset = 5\ncaption = F\nunits = Н\n"
    "ch1.caption = X\nch1.units = мм\n";

// The defaults also stand for a line that was not found. Its count of 0 then fails the check for
// more than five points, so a missing line can't pass unnoticed.
struct Series {
    int count = 0;
    double firstY = 0;
};

// Searches all the plots of one window, since a window may hold several. The search doesn't stop
// at a match: if two plots had a line of the same name, the later one would set the count.
Series Find(const QJsonObject& window, const QString& name) {
    Series s;
    for (const QJsonValue plot : window[QStringLiteral("plots")].toArray())
        for (const QJsonValue line : plot[QStringLiteral("series")].toArray()) {
            if (line[QStringLiteral("name")].toString() != name) continue;
            s.count = line[QStringLiteral("count")].toInt();
            // A point is stored as an array with y at index 1. An empty series has no first point
            // to read, so firstY keeps its 0.
            if (s.count > 0) s.firstY = line[QStringLiteral("first")][1].toDouble();
        }
    return s;
}

// Compares just the end of the caption, so whatever stands before the model name doesn't matter.
// The first match wins. No match gives an empty object, which the caller has to test for before
// reading fields.
QJsonObject Window(const QJsonArray& windows, const char* model) {
    for (const QJsonValue w : windows)
        if (w[QStringLiteral("caption")].toString().endsWith(QString::fromLatin1(model))) return w.toObject();
    return {};
}

}  // namespace

// The script is built in full before the program runs, and the checks read the files it leaves
// behind. Nothing is examined while the windows are live, so each value needed below must be in
// the state written before the quit.
TEST(SingleLineProgram, EveryModelOpensItsWindowAndMeasures) {
    SimProgram program;
    // A fatal assertion inside a helper returns from that helper alone. The wrapper makes the test
    // stop here as well, instead of going on with a program that was not laid out.
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kHubs));
    QByteArray script = RowsTicked(6);
    // The windows read their sensors' settings as they open; the start waits for that.
    script += "+0 wait idle\n+0 action acMeasureStart\n";
    // Every window holds more than five points on the line checked below; its other lines take each
    // sample alike (F749 and V610 plot two lines, KF49 three).
    for (const char* wait :
         {"TfmDatSensor 6", "TfmG079 6", "TfmG072 6", "TfmF749 12", "TfmV610 12", "TfmKF49 18"})
        script += QByteArray("+0 wait points ") + wait + "\n";
    // The state is taken after the stop, so the counts no longer grow, and before the quit, while
    // the windows still exist.
    script += "+0 action acMeasureStop\n+0 state stopped.json\n+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done")) << log.toStdString();
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    const QJsonArray windows = program.State("stopped.json")[QStringLiteral("windows")].toArray();
    // The values are the offsets from kHubs. V610 is checked on Line1, so it must show ch1.offset,
    // 4, and not the 3 of its first sub-channel. The waits above ask for six points on each line,
    // which just satisfies the check for more than five.
    const struct {
        const char* model;
        const char* windowClass;
        const char* line;
        double value;
    } expected[] = {
        {"V349", "TfmDatSensor", "Line0", 12}, {"G079", "TfmG079", "Line0", 40},
        {"G072", "TfmG072", "Line0", 150000},  {"F749", "TfmF749", "Line0", 10},
        {"V610", "TfmV610", "Line1", 4},       {"KF49", "TfmKF49", "LineF", 20},
    };
    for (const auto& e : expected) {
        const QJsonObject w = Window(windows, e.model);
        ASSERT_FALSE(w.isEmpty()) << e.model;
        EXPECT_EQ(w[QStringLiteral("class")].toString(), QString::fromLatin1(e.windowClass)) << e.model;
        const Series s = Find(w, QString::fromLatin1(e.line));
        EXPECT_GT(s.count, 5) << e.model;
        EXPECT_DOUBLE_EQ(s.firstY, e.value) << e.model;
    }
    // The start-up's choices reached the sensors: G079 on its second range, G072 set to its capped
    // third, F749 ending on its second sub-channel with both ranges, KF49's pages named by its captions.
    const QJsonObject g079 = Window(windows, "G079")[QStringLiteral("state")].toObject();
    // Range indexes count from zero, so start_range = 1 means the second range.
    EXPECT_EQ(g079[QStringLiteral("range")].toInt(), 1);
    EXPECT_DOUBLE_EQ(g079[QStringLiteral("max")].toDouble(), 1000);
    const QJsonObject g072 = Window(windows, "G072")[QStringLiteral("state")].toObject();
    EXPECT_EQ(g072[QStringLiteral("ranges")].toArray().last().toString(), QStringLiteral("0..180000"));
    EXPECT_EQ(g072[QStringLiteral("range")].toInt(), 2);
    EXPECT_DOUBLE_EQ(g072[QStringLiteral("max")].toDouble(), 180000);
    const QJsonObject f749 = Window(windows, "F749")[QStringLiteral("state")].toObject();
    EXPECT_EQ(f749[QStringLiteral("channel")].toInt(), 1);
    // Neither sub-channel has these limits by itself: the first spans -20..60 and the second
    // 0..100. The window takes the lower minimum and the higher maximum, which gives -20..100.
    EXPECT_DOUBLE_EQ(f749[QStringLiteral("min")].toDouble(), -20);
    EXPECT_DOUBLE_EQ(f749[QStringLiteral("max")].toDouble(), 100);
    const QJsonObject kf49 = Window(windows, "KF49")[QStringLiteral("state")].toObject();
    EXPECT_EQ(kf49[QStringLiteral("pages")].toArray().first().toString(), QStringLiteral("F(X)"));
    EXPECT_EQ(kf49[QStringLiteral("pages")].toArray().last().toString(), QStringLiteral("F(t);X(t)"));
    EXPECT_EQ(kf49[QStringLiteral("channel")].toInt(), 1);
    // The second channel, displacement, is the selected one here, yet max still holds the upper
    // limit of the force.
    EXPECT_DOUBLE_EQ(kf49[QStringLiteral("max")].toDouble(), 1500);
}

// Needs two runs of the program. The second script ticks rows by their captions, and those are
// known only from the state the first run writes.
TEST(SingleLineProgram, TheDemoDeviceFileOpensEveryModelsWindow) {
    QFile demo(QStringLiteral(TARVEL_DEMO_FILE));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", demo.readAll()));
    ASSERT_NO_FATAL_FAILURE(program.Run("0 wait listed\n+0 state rows.json\n+0 quit\n"));
    QByteArray script = "0 wait listed\n";
    const QJsonArray rows = program.State("rows.json")[QStringLiteral("rows")].toArray();
    for (const QJsonValue row : rows) {
        const QString model = row[QStringLiteral("subitems")].toArray().first().toString();
        // Rows of other models in the demo file are passed over, so the file may list more than
        // these six.
        for (const char* m : {"V349", "G079", "G072", "F749", "V610", "KF49"})
            if (model == QLatin1String(m))
                script += "+0 check " + row[QStringLiteral("caption")].toString().toUtf8() + "\n";
    }
    // Stops here if a model is missing, since the later waits would have no window to look at. One
    // model listed twice could make up the number for a missing one, but the search by class below
    // would still notice that.
    ASSERT_EQ(script.count("check"), 6) << program.Read("rows.json").toStdString();
    // Each window is open (it holds at least no point) once its sensor's settings are read.
    for (const char* c : {"TfmDatSensor", "TfmG079", "TfmG072", "TfmF749", "TfmV610", "TfmKF49"})
        script += QByteArray("+0 wait points ") + c + " 0\n";
    script += "+0 wait idle\n+0 state open.json\n+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QJsonArray windows = program.State("open.json")[QStringLiteral("windows")].toArray();
    for (const char* c : {"TfmDatSensor", "TfmG079", "TfmG072", "TfmF749", "TfmV610", "TfmKF49"}) {
        bool found = false;
        for (const QJsonValue w : windows)
            found = found || w[QStringLiteral("class")].toString() == QLatin1String(c);
        EXPECT_TRUE(found) << c;
    }
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());
}
