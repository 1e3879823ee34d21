// The dependency window in the real program: with two simulated mass sensors, the one-against-another
// mode plots the second sensor's mass against the first one's while the measurement runs, every point
// made of the two windows' last values, and the measured-data export writes its curve.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <map>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

// The run stopped, its state kept in stopped.json and the measured data exported to dependency.txt;
// then the program ends.
const QByteArray kStopStateAndExport =
    "+0 action acMeasureStop\n"
    "+0 wait stopped\n"
    "+0 state stopped.json\n"
    "+0 file dependency.txt\n"
    "+0 action acMeasureTableExport\n"
    "+0 quit\n";

// Three sensors' windows opened, mode 4 chosen with the first plot offered as the abscissa, and ▶.
const QByteArray kThreeStartedInModeFour =
    "0 wait listed\n"
    "+0 check 0\n"
    "+0 check 1\n"
    "+0 check 2\n"
    "+0 wait idle\n"
    "+0 file 0\n"
    "+0 mode 4\n"
    "+0 action acMeasureStart\n";

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\n";

const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4101\nkind = hub\nports = 2\n"
    "[sensor]\nport = 0\nmodel = Q947\nserial = 00000301\nwave = ramp\n"
    "[sensor]\nport = 1\nmodel = Q947\nserial = 00000302\nwave = sine\n";

// One hub with three counting sensors: a force sensor, a second force sensor and an angle sensor.
QByteArray ThreeCountingSensors() {
    return "[device]\ntransport = ftdi\nid = 4101\nkind = hub\nports = 3\n" + Counting(0, "N747") +
           Counting(1, "Q747") + Counting(2, "S747");
}

}  // namespace

TEST(DependencyProgram, ModeFourPlotsOneSensorAgainstTheOther) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 check 1\n"
                    "+0 wait idle\n"
                    "+0 file 0\n"
                    "+0 mode 4\n"
                    "+0 state chosen.json\n"
                    "+0 action acMeasureStart\n"
                    // Both mass windows stream at one pace (they share the class); the curve gets a
                    // point per abscissa packet.
                    "+0 wait points TfmQ947 20\n"
                    "+0 state running.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 file dependency.txt\n"
                    "+0 action acMeasureTableExport\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 mode 4: mode 4")) << log.toStdString();

    const QJsonObject chosen = program.State("chosen.json");
    const QJsonObject dependency = chosen[QStringLiteral("dependency")].toObject();
    ASSERT_FALSE(dependency.isEmpty()) << log.toStdString();
    EXPECT_EQ(dependency[QStringLiteral("caption")].toString(), QStringLiteral("Зависимость"));
    EXPECT_TRUE(dependency[QStringLiteral("visible")].toBool());
    // One curve, for the second window's plot, with its range label.
    const QJsonArray labels = dependency[QStringLiteral("labels")].toArray();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels[0].toString().contains(QStringLiteral(" .. "))) << labels[0].toString().toStdString();

    const QJsonObject running = program.State("running.json")[QStringLiteral("dependency")].toObject();
    const QJsonArray curves = running[QStringLiteral("curves")].toArray();
    ASSERT_EQ(curves.size(), 1);
    const QJsonObject curve = curves[0].toObject();
    EXPECT_EQ(curve[QStringLiteral("name")].toString(), QStringLiteral("Line0"));
    EXPECT_EQ(curve[QStringLiteral("tag")].toInt(), 1);
    EXPECT_TRUE(curve[QStringLiteral("legend")].toString().startsWith(QStringLiteral("Зависимость ")));
    EXPECT_GT(curve[QStringLiteral("count")].toInt(), 3);
    EXPECT_FALSE(running[QStringLiteral("status")].toString().isEmpty());

    // After the stop, the last point stands at the abscissa window's last value; its ordinate is the
    // other window's last value when that packet came, inside the range its label gives.
    const QJsonObject stopped = program.State("stopped.json");
    std::map<int, double> last;
    for (const QJsonValue w : stopped[QStringLiteral("windows")].toArray())
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            if (plot[QStringLiteral("name")].toString() == QLatin1String("Plot0"))
                for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
                    if (s[QStringLiteral("count")].toInt() > 0 &&
                        !last.count(w[QStringLiteral("tag")].toInt()))
                        last[w[QStringLiteral("tag")].toInt()] = s[QStringLiteral("last")][1].toDouble();
    const QJsonArray point =
        stopped[QStringLiteral("dependency")][QStringLiteral("curves")][0][QStringLiteral("last")].toArray();
    ASSERT_EQ(point.size(), 2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_NEAR(point[0].toDouble(), last[0], 1e-6);
    const QStringList range =
        labels[0].toString().section(u'(', 1).section(u')', 0, 0).split(QStringLiteral(".."));
    ASSERT_EQ(range.size(), 2);
    EXPECT_GE(point[1].toDouble(), range[0].trimmed().replace(u',', u'.').toDouble());
    EXPECT_LE(point[1].toDouble(), range[1].trimmed().replace(u',', u'.').toDouble());
    EXPECT_NE(point[1].toDouble(), 0);

    // The export: the abscissa's caption, the curve's name, then a row per point.
    const QStringList lines = QString::fromUtf8(program.Read("dependency.txt")).split(QStringLiteral("\r\n"));
    const int points = program
                           .State("stopped.json")[QStringLiteral("dependency")][QStringLiteral("curves")][0]
                                                 [QStringLiteral("count")]
                           .toInt();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].count(u'\t'), 1) << lines[0].toStdString();
    EXPECT_GE(lines.size() - 2, points - 1);
}

// The abscissa's window closed between runs and opened again, its row ticked (or its frame closed
// during the run and its row ticked after the stop): the next run plots the curve against it as the
// first did.
TEST(DependencyProgram, TheAbscissaWindowOpenedAgainPlotsAsTheFirstTime) {
    const struct {
        const char* road;
        QByteArray close;  // closes the abscissa's window (row 0), the first run stopped after it
    } roads[] = {
        {"its row cleared between runs", "+0 action acMeasureStop\n+0 uncheck 0\n"},
        {"its frame closed during the run", "+0 click 0 ×\n+0 action acMeasureStop\n"},
    };
    for (const auto& [road, close] : roads) {
        SCOPED_TRACE(road);
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait listed\n"
                        "+0 check 0\n"
                        "+0 check 1\n"
                        "+0 wait idle\n"
                        "+0 file 0\n"
                        "+0 mode 4\n"
                        "+0 action acMeasureStart\n"
                        "+0 wait points TfmQ947 20\n"
                        "+0 state first.json\n" +
                        close +
                        "+0 wait stopped\n"
                        "+0 wait idle\n"
                        "+0 check 0\n"
                        "+0 wait idle\n"
                        "+0 action acMeasureStart\n"
                        "+0 wait points TfmQ947 20\n"
                        "+0 action acMeasureStop\n"
                        "+0 state again.json\n"
                        "+0 quit\n"));
        const QByteArray log = program.Read("tarvel.log");
        EXPECT_TRUE(log.contains("Script: +0 check 0: checked")) << log.toStdString();
        for (const char* file : {"first.json", "again.json"}) {
            SCOPED_TRACE(file);
            const QJsonObject dependency = program.State(file)[QStringLiteral("dependency")].toObject();
            EXPECT_EQ(dependency[QStringLiteral("bottom")].toString(), QStringLiteral("m, г"));
            const QJsonArray curves = dependency[QStringLiteral("curves")].toArray();
            ASSERT_EQ(curves.size(), 1);
            EXPECT_GT(curves[0][QStringLiteral("count")].toInt(), 3);
        }
    }
}

namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The program folder of scripts/run --demo with the device file given: the built settings with a short
// settle time and the chapter's experiments.
void LayDemo(SimProgram& program, const char* devices) {
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    const QByteArray settings =
        ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300");
    ASSERT_NO_FATAL_FAILURE(program.Lay(settings, ReadFile(QString::fromUtf8(devices))));
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("/experiments1.txt"), program.Path("experiments1.txt")));
    ASSERT_TRUE(QDir().mkpath(program.Path("scenario")));
    for (QDirIterator it(built + QStringLiteral("/scenario"), QDir::Files); it.hasNext();) {
        const QString file = it.next();
        ASSERT_TRUE(QFile::copy(file, program.Path("scenario") + QLatin1Char('/') + it.fileName()));
    }
}

QJsonObject Floating(const QJsonObject& state, const QString& name) {
    for (const QJsonValue w : state[QStringLiteral("floating")].toArray())
        if (w[QStringLiteral("name")].toString() == name) return w.toObject();
    return QJsonObject();
}

QJsonObject Window(const QJsonObject& state, const QString& cls) {
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("class")].toString() == cls) return w.toObject();
    return QJsonObject();
}

// The series of a window's plot of that name, as the state lists them.
QJsonArray Series(const QJsonObject& window, const QString& plot) {
    for (const QJsonValue p : window[QStringLiteral("plots")].toArray())
        if (p[QStringLiteral("name")].toString() == plot) return p[QStringLiteral("series")].toArray();
    return QJsonArray();
}

// A frame (left, top, width, height) lies inside the area.
bool Inside(const QJsonArray& frame, const QJsonArray& area) {
    return frame[0].toInt() >= area[0].toInt() && frame[1].toInt() >= area[1].toInt() &&
           frame[0].toInt() + frame[2].toInt() <= area[0].toInt() + area[2].toInt() &&
           frame[1].toInt() + frame[3].toInt() <= area[1].toInt() + area[3].toInt();
}

}  // namespace

// The classroom set's experiment "Закон Ома: ток через резистор" against the temperature: the voltage
// over the temperature sensor's readings, whose window keeps no last value of its own (its plot's
// newest point serves), a point per run of temperature values, counted by the script's wait.
TEST(DependencyProgram, ClassroomVoltageAgainstTemperature) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayDemo(program, TARVEL_CLASSROOM_FILE));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 wait listed\n"
                    "+0 experiment 203\n"
                    "+0 wait idle\n"
                    "+0 file 0\n"
                    "+0 mode 4\n"
                    "+0 state chosen.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points fmPreProcessTpl 4\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    const QJsonObject chosen = program.State("chosen.json");
    const QJsonObject dependency = chosen[QStringLiteral("dependency")].toObject();
    ASSERT_FALSE(dependency.isEmpty()) << log.toStdString();
    // The first item offered, the temperature window's plot, is the abscissa.
    EXPECT_EQ(dependency[QStringLiteral("bottom")].toString(), QStringLiteral("Температура, °C"));
    const QJsonArray labels = dependency[QStringLiteral("labels")].toArray();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels[0].toString().startsWith(QStringLiteral("Напряжение")))
        << labels[0].toString().toStdString();
    EXPECT_EQ(dependency[QStringLiteral("whole")].toInt(), 1);
    const QJsonObject shown = Floating(chosen, QStringLiteral("fmPreProcessTpl"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[QStringLiteral("caption")].toString(), QStringLiteral("Зависимость"));
    EXPECT_TRUE(Inside(shown[QStringLiteral("place")].toArray(), chosen[QStringLiteral("area")].toArray()));

    // After the stop the curve's last point stands at the temperature window's newest reading, its
    // ordinate a voltage inside the label's range; the state lists the floating window's plot as the
    // dependency window counts it.
    const QJsonObject stopped = program.State("stopped.json");
    const QJsonArray temperature =
        Series(Window(stopped, QStringLiteral("TfmF727")), QStringLiteral("Plot0"));
    ASSERT_EQ(temperature.size(), 1);
    const QJsonArray curve =
        Series(Floating(stopped, QStringLiteral("fmPreProcessTpl")), QStringLiteral("Plot0"));
    ASSERT_EQ(curve.size(), 1);
    const QJsonObject line = curve[0].toObject();
    const int points = line[QStringLiteral("count")].toInt();
    EXPECT_GE(points, 4);
    const QJsonObject fed = stopped[QStringLiteral("dependency")][QStringLiteral("curves")][0].toObject();
    EXPECT_EQ(fed[QStringLiteral("count")].toInt(), points);
    EXPECT_NEAR(fed[QStringLiteral("last")][0].toDouble(),
                temperature[0][QStringLiteral("last")][1].toDouble(), 1e-9);
    EXPECT_NEAR(line[QStringLiteral("last")][0].toDouble(), fed[QStringLiteral("last")][0].toDouble(), 1e-9);
    const double volts = fed[QStringLiteral("last")][1].toDouble();
    EXPECT_GE(volts, 0);
    EXPECT_LE(volts, 5);
    EXPECT_FALSE(stopped[QStringLiteral("dependency")][QStringLiteral("status")].toString().isEmpty());
}

// Every simulated model at once: the one-against-another mode gives the dependency window a range
// label for every other plot; the window still fits the windows' area, each label shows whole and
// the plot keeps most of the width.
TEST(DependencyProgram, EveryModelFitsTheArea) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayDemo(program, TARVEL_DEMO_FILE));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 file 0\n"
                    "+0 mode 4\n"
                    "+0 state chosen.json\n"
                    "+0 quit\n"));
    const QJsonObject chosen = program.State("chosen.json");
    const QJsonObject dependency = chosen[QStringLiteral("dependency")].toObject();
    ASSERT_FALSE(dependency.isEmpty()) << program.Read("tarvel.log").toStdString();
    const int labels = dependency[QStringLiteral("labels")].toArray().size();
    EXPECT_GT(labels, 40);
    EXPECT_EQ(dependency[QStringLiteral("whole")].toInt(), labels);
    const QJsonObject shown = Floating(chosen, QStringLiteral("fmPreProcessTpl"));
    ASSERT_FALSE(shown.isEmpty());
    const QJsonArray place = shown[QStringLiteral("place")].toArray();
    EXPECT_TRUE(Inside(place, chosen[QStringLiteral("area")].toArray()))
        << QJsonDocument(place).toJson().toStdString();
    EXPECT_GT(dependency[QStringLiteral("plot")][0].toInt(), place[2].toInt() / 2);
}

// Three counting sensors on one hub at one pace: a force sensor as the abscissa, a second force sensor
// and an angle sensor whose window averages fifty samples a point, its first point coming half a
// second after the abscissa's first. Every row of the export pairs
// values of the same moment: the second force's count is the abscissa's (whichever channel comes
// first in a pass), and the angle's average, late to come, is one of the fifty samples before it;
// every curve holds as many points as the others, so none is cut from the export.
TEST(DependencyProgram, EveryCurvesPointIsOfTheAbscissasMoment) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, ThreeCountingSensors()));
    ASSERT_NO_FATAL_FAILURE(program.Run(QByteArray("0 wait listed\n"
                                                   "+0 check 0\n"
                                                   "+0 check 1\n"
                                                   "+0 check 2\n"
                                                   "+0 wait idle\n"
                                                   "+0 type 2 edAVG 50\n"
                                                   "+0 file 0\n"
                                                   "+0 mode 4\n"
                                                   "+0 action acMeasureStart\n"
                                                   "+0 wait points TfmS747 3\n") +
                                        kStopStateAndExport));
    const QJsonArray curves =
        program.State("stopped.json")[QStringLiteral("dependency")][QStringLiteral("curves")].toArray();
    ASSERT_EQ(curves.size(), 2);
    const int points = curves[0][QStringLiteral("count")].toInt();
    EXPECT_GE(points, 3);
    EXPECT_EQ(curves[1][QStringLiteral("count")].toInt(), points);

    const QStringList lines =
        QString::fromLatin1(program.Read("dependency.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), points + 1);
    for (const QString& line : lines.mid(1)) {
        SCOPED_TRACE(line.toStdString());
        const QStringList cells = line.split(u'\t');
        ASSERT_EQ(cells.size(), 3);
        const double force = cells[0].toDouble(), second = cells[1].toDouble(), angle = cells[2].toDouble();
        EXPECT_NEAR(second, force, 1);
        // An average of fifty counts, the newest at most a point's fifty samples and a packet back.
        EXPECT_GE(force - angle, 24.5 - 1);
        EXPECT_LE(force - angle, 24.5 + 50 + 10);
    }
}

// The first of two hubs sends broken packets and stops alone before its temperature sensor, an
// ordinate, gives a value: the other curve takes its points all the same, and the export holds every
// one of them, the temperature's column left empty.
TEST(DependencyProgram, ACurveWithoutValuesCostsTheOthersNothing) {
    SimProgram program;
    const QByteArray broken =
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\nfault = broken\n" +
        Counting(0, "F727");
    const QByteArray sound = "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 2\n" +
                             Counting(0, "N747") + Counting(1, "Q747");
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, broken + sound));
    ASSERT_NO_FATAL_FAILURE(
        program.Run(QByteArray("0 wait listed\n"
                               "+0 wait idle\n"
                               // The force sensor N747, the second plot offered, is the abscissa.
                               "+0 file 1\n"
                               "+0 mode 4\n"
                               "+0 action acMeasureStart\n"
                               "+0 wait box неверный формат\n"
                               "+0 wait points TfmN747 30\n") +
                    kStopStateAndExport));
    const QJsonArray curves =
        program.State("stopped.json")[QStringLiteral("dependency")][QStringLiteral("curves")].toArray();
    ASSERT_EQ(curves.size(), 2);
    EXPECT_EQ(curves[0][QStringLiteral("count")].toInt(), 0);
    const int points = curves[1][QStringLiteral("count")].toInt();
    EXPECT_GE(points, 3);
    const QStringList lines =
        QString::fromLatin1(program.Read("dependency.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), points + 1);
    for (const QString& line : lines.mid(1)) {
        const QStringList cells = line.split(u'\t');
        ASSERT_EQ(cells.size(), 3) << line.toStdString();
        EXPECT_TRUE(cells[1].isEmpty()) << line.toStdString();
        EXPECT_NEAR(cells[2].toDouble(), cells[0].toDouble(), 1) << line.toStdString();
    }
}

// Windows whose plot holds several lines give a curve the first line's value: the curve is named by
// that line's quantity, as the window's readouts and export name it, not by the plot's axis caption
// (the accelerometer's "a, м/с^2" is the sum line's). Its range label, its legend, the status line
// and the measured-data export's column title all name it so, and its values are the first line's.
TEST(DependencyProgram, ACurveIsNamedByTheQuantityItPlots) {
    SimProgram program;
    // Constant values that tell the lines apart: the accelerometer's axes 2, 3 and 6 (sum 7), the
    // air-quality sensor's PM 1, PM 2.5 and PM 10 10, 11 and 12, the force inputs 1, 2, 3..., the
    // combined sensor's temperature, pressure... each its own.
    const QByteArray devices =
        "[device]\ntransport = ftdi\nid = 4101\nkind = hub\nports = 4\n"
        "[sensor]\nport = 0\nmodel = Q947\nserial = 00000301\nwave = ramp\n"
        "[sensor]\nport = 1\nmodel = R747\nserial = 00000051\nfreq = 10000\nmin_freq = 1000\n"
        "max_freq = 1000000\nwave.0 = const\noffset.0 = 2\nwave.1 = const\noffset.1 = 3\n"
        "wave.2 = const\noffset.2 = 6\nwave.15 = const\noffset.15 = 75\ncaption = a\nunits = м/с^2\n"
        "[sensor]\nport = 2\nmodel = U076\nserial = 00000092\ncaption = PM\nunits = мкг/м^3\n"
        "channels = 3\nwave = const\noffset = 10\nmin_value = 0\nmax_value = 100\n"
        "[sensor]\nport = 3\nmodel = W747\nserial = 00005404\nfreq = 100000\nmin_freq = 20000\n"
        "max_freq = 1000000\nwave = const\noffset = 20\n"
        "[device]\ntransport = ftdi\nid = 4503\nkind = sensor\nmodel = X744\nversion = 1.0\n"
        "date = 01.09.2024\nserial = 00000071\nspeed = 38400\nchannels = 16\nwave = const\noffset = 1\n"
        "freq = 10000\nmin_value = 0\nmax_value = 10\n";
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, devices));
    ASSERT_NO_FATAL_FAILURE(
        program.Run(QByteArray("0 wait listed\n"
                               "+0 check 0\n"
                               "+0 check 1\n"
                               "+0 check 2\n"
                               "+0 check 3\n"
                               "+0 check 4\n"
                               "+0 wait idle\n"
                               // The mass window, the first plot offered, is the abscissa.
                               "+0 file 0\n"
                               "+0 mode 4\n"
                               "+0 action acMeasureStart\n"
                               "+0 wait points fmPreProcessTpl 5\n") +
                    kStopStateAndExport));
    const QByteArray log = program.Read("tarvel.log");
    const QJsonObject stopped = program.State("stopped.json");
    const QJsonObject dependency = stopped[QStringLiteral("dependency")].toObject();
    ASSERT_FALSE(dependency.isEmpty()) << log.toStdString();
    const QString status = dependency[QStringLiteral("status")].toString();
    const QString header =
        cp1251::Decode(program.Read("dependency.txt")).split(QStringLiteral("\r\n")).value(0);
    const struct {
        const char* window;
        const char* name;  // the first line's quantity, blanks as the range label writes them
    } cases[] = {{"TfmR747", "ax,\u00A0м/с^2"},
                 {"TfmU076", "PM\u00A01,\u00A0мкг/м^3"},
                 {"TfmX744", "F0,\u00A0Н"},
                 {"TfmW747", "t,\u00A0°С"}};
    const QJsonArray curves = dependency[QStringLiteral("curves")].toArray();
    ASSERT_EQ(curves.size(), 4) << QJsonDocument(dependency).toJson().toStdString();
    for (const auto& [window, name] : cases) {
        SCOPED_TRACE(window);
        const QJsonObject w = Window(stopped, QString::fromLatin1(window));
        ASSERT_FALSE(w.isEmpty());
        const QJsonArray lines = Series(w, QStringLiteral("Plot0"));
        ASSERT_GE(lines.size(), 2);
        QJsonObject curve;
        for (const QJsonValue c : curves)
            if (c[QStringLiteral("tag")].toInt() == w[QStringLiteral("tag")].toInt()) curve = c.toObject();
        ASSERT_FALSE(curve.isEmpty());
        const QString quantity = QString::fromUtf8(name);
        EXPECT_EQ(curve[QStringLiteral("caption")].toString().toStdString(), quantity.toStdString());
        EXPECT_TRUE(curve[QStringLiteral("legend")].toString().contains(u' ' + quantity.section(u',', 0, 0)))
            << curve[QStringLiteral("legend")].toString().toStdString();
        EXPECT_TRUE(status.contains(u' ' + quantity + u'=')) << status.toStdString();
        EXPECT_TRUE(header.split(u'\t').contains(quantity)) << header.toStdString();
        // The curve's values are the first line's, in the quantity's units (the combined sensor's plot
        // draws each line in percent of its channel's scale), not the sum's nor any other line's.
        const double first = lines[0][QStringLiteral("last")][1].toDouble();
        const QJsonObject channel = w[QStringLiteral("state")][QStringLiteral("channels")][0].toObject();
        const double min = channel[QStringLiteral("min")].toDouble(),
                     max = channel[QStringLiteral("max")].toDouble();
        const double value =
            QLatin1String(window) == QLatin1String("TfmW747") ? min + first * (max - min) / 100 : first;
        EXPECT_NEAR(curve[QStringLiteral("last")][1].toDouble(), value, 1e-3)
            << w[QStringLiteral("tag")].toInt();
        EXPECT_GT(std::fabs(lines[1][QStringLiteral("last")][1].toDouble() - first), 0.5);
    }
}

namespace {

constexpr QChar kNoBreak(0xA0);

bool HasRussianLetters(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[\u0400-\u04FF]")));
}

}  // namespace

// Two force sensors of one model, on two hubs, against a mass sensor: each curve's range label, legend,
// status entry and export column names its window ("1 : N747", "2 : N747"), as the windows' captions
// do, where the two would otherwise read alike; the mass, the abscissa, keeps its title as it was. In
// English the labels, legends and status line show the program's captions in English while the labels
// keep the names as stored, and the export's header is byte for byte the Russian one.
TEST(DependencyProgram, CurvesOfOneModelAreToldApartInEitherLanguage) {
    const QByteArray devices =
        "[device]\ntransport = ftdi\nid = 4101\nkind = hub\nports = 2\n"
        "[sensor]\nport = 0\nmodel = Q947\nserial = 00000301\nwave = ramp\n" +
        Counting(1, "N747") + "[device]\ntransport = ftdi\nid = 4102\nkind = hub\nports = 1\n" +
        Counting(0, "N747");
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    QByteArray russianHeader;
    QStringList russianLabels;
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings + (english ? "LanguageID=1033\r\n" : ""), devices));
        if (english) {
            ASSERT_NO_FATAL_FAILURE(program.Write("English.lng", ReadFile(built + "/English.lng")));
        }
        ASSERT_NO_FATAL_FAILURE(program.Run(kThreeStartedInModeFour +
                                            QByteArray("+0 wait points fmPreProcessTpl 5\n") +
                                            kStopStateAndExport));
        const QJsonObject stopped = program.State("stopped.json");
        const QJsonObject dependency = stopped[QStringLiteral("dependency")].toObject();
        ASSERT_FALSE(dependency.isEmpty()) << program.Read("tarvel.log").toStdString();
        EXPECT_EQ(stopped[QStringLiteral("menus")].toArray().first().toString(),
                  english ? QStringLiteral("&File") : QStringLiteral("&Файл"));
        const QByteArray file = program.Read("dependency.txt");
        const QByteArray header = file.left(file.indexOf("\r\n"));
        QStringList labels, shown;
        for (const QJsonValue l : dependency[QStringLiteral("labels")].toArray()) labels << l.toString();
        for (const QJsonValue l : dependency[QStringLiteral("shownLabels")].toArray()) shown << l.toString();
        ASSERT_EQ(labels.size(), 2);
        ASSERT_EQ(shown.size(), 2);
        QStringList legends;
        for (const QJsonValue c : dependency[QStringLiteral("curves")].toArray())
            legends << c[QStringLiteral("shownLegend")].toString();
        ASSERT_EQ(legends.size(), 2);
        const QString status = dependency[QStringLiteral("status")].toString();
        const QString text = QStringLiteral("labels: %1\nlegends: %2\nstatus: %3\nheader: %4")
                                 .arg(shown.join(u'|'), legends.join(u'|'), status, cp1251::Decode(header));
        for (const char* window : {"1 : N747", "2 : N747"}) {
            const QString name = QString::fromLatin1(window).replace(u' ', kNoBreak);
            EXPECT_EQ(shown.filter(name).size(), 1) << window << '\n' << text.toStdString();
            EXPECT_EQ(legends.filter(name).size(), 1) << window << '\n' << text.toStdString();
            EXPECT_TRUE(status.contains(name)) << window << '\n' << text.toStdString();
        }
        // The labels keep the names as stored, in either language.
        for (const QString& label : labels)
            EXPECT_TRUE(label.startsWith(QStringLiteral("F,\u00A0Н ( "))) << label.toStdString();
        if (!english) {
            EXPECT_EQ(cp1251::Decode(header).toStdString(),
                      "m, г\tF,\u00A0Н\u00A0(1\u00A0:\u00A0N747)\tF,\u00A0Н\u00A0(2\u00A0:\u00A0N747)");
            russianHeader = header;
            russianLabels = labels;
            continue;
        }
        EXPECT_EQ(header, russianHeader);
        EXPECT_EQ(labels.size(), russianLabels.size());
        for (const QString& t : shown + legends + QStringList{status})
            EXPECT_FALSE(HasRussianLetters(t)) << text.toStdString();
    }
}

// The angle sensor's window, an ordinate's, closed during the run: the force curve goes on taking
// points, and the export holds every one of them, each paired with the abscissa's value of its moment,
// the angle's cells empty past its last point.
TEST(DependencyProgram, AnOrdinatesWindowClosedDuringTheRunCostsTheOthersNothing) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, ThreeCountingSensors()));
    ASSERT_NO_FATAL_FAILURE(program.Run(kThreeStartedInModeFour +
                                        QByteArray("+0 wait points fmPreProcessTpl 10\n"
                                                   "+0 click 2 ×\n"
                                                   "+0 wait points fmPreProcessTpl 35\n") +
                                        kStopStateAndExport));
    const QJsonArray curves =
        program.State("stopped.json")[QStringLiteral("dependency")][QStringLiteral("curves")].toArray();
    ASSERT_EQ(curves.size(), 2);
    const int force = curves[0][QStringLiteral("count")].toInt();
    const int angle = curves[1][QStringLiteral("count")].toInt();
    ASSERT_GE(angle, 3);
    ASSERT_GT(force, angle + 5);
    const QStringList lines =
        QString::fromLatin1(program.Read("dependency.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), force + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        ASSERT_EQ(cells.size(), 3) << lines[i].toStdString();
        EXPECT_NEAR(cells[1].toDouble(), cells[0].toDouble(), 1) << lines[i].toStdString();
        EXPECT_EQ(cells[2].isEmpty(), i > angle) << lines[i].toStdString();
    }
}

// A run against the force sensor, then mode 5 chosen with the angle as the abscissa: the curves hold
// none of the earlier run's points (pairs with the force, not the angle), their legends name the new
// abscissa and each its own window, and the status line keeps no value of the earlier run.
TEST(DependencyProgram, AnotherAbscissaChosenBetweenRunsLeavesNoStalePoints) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, ThreeCountingSensors()));
    ASSERT_NO_FATAL_FAILURE(program.Run(kThreeStartedInModeFour + "+0 wait points fmPreProcessTpl 10\n"
                                                                  "+0 action acMeasureStop\n"
                                                                  "+0 wait stopped\n"
                                                                  "+0 file 2\n"
                                                                  "+0 mode 5\n"
                                                                  "+0 state chosen.json\n"
                                                                  "+0 quit\n"));
    const QJsonObject dependency = program.State("chosen.json")[QStringLiteral("dependency")].toObject();
    ASSERT_EQ(dependency[QStringLiteral("bottom")].toString(), QStringLiteral("a, °"));
    const QJsonArray curves = dependency[QStringLiteral("curves")].toArray();
    ASSERT_EQ(curves.size(), 2);
    const char* const legends[] = {"Зависимость F(a)\u00A0(0\u00A0:\u00A0N747)",
                                   "Зависимость F(a)\u00A0(1\u00A0:\u00A0Q747)"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(curves[i][QStringLiteral("count")].toInt(), 0) << i;
        EXPECT_EQ(curves[i][QStringLiteral("legend")].toString().toStdString(), legends[i]);
    }
    EXPECT_EQ(dependency[QStringLiteral("status")].toString().toStdString(), "");
}
