// The one-against-another modes in the real program over the window families beyond the classroom
// set: a hub's analog input, a multichannel sensor, the position and air-quality sensors, the
// combined sensors, a pulse counter, a motion sensor and a sensor over Bluetooth LE as the curves
// against a mass sensor; the oscilloscopes, whose screen is a sweep with no single value at a time,
// not offered. Each family's curve is named by its quantity with its unit, drawn over its own scale,
// takes a point with every abscissa value as the others do, carries the value its window reads in
// the quantity's units, and is what the export writes; a second run starts with empty curves.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Rows 0 to 12 over FTDI, in the device file's order, then the Bluetooth LE sensor, row 13.
const QByteArray kDevices =
    // Row 0: the abscissa, a mass sensor.
    "[device]\ntransport = ftdi\nid = 4101\nkind = hub\nports = 1\n"
    "[sensor]\nport = 0\nmodel = Q947\nserial = 00000301\nwave = ramp\n"
    // Row 1: a volume sensor on an analog input of the hub "Zorvik-Box".
    "[device]\ntransport = ftdi\nid = 4501\nkind = hub\nname = Zorvik-Box\nversion = 2.0\n"
    "date = 01.09.2024\nserial = 00001000\nports = 1\n"
    "[sensor]\nport = 0\nmodel = S647\nserial = 00000052\nwave = ramp\noffset = 3\namplitude = 1\n"
    "wave_period_ms = 6000\nfreq = 100000\nmin_value = 0\nmax_value = 4096\ncaption = V\nunits = мл\n"
    // Row 2: the multichannel sensor LD47, its motion block's ax first.
    "[device]\ntransport = ftdi\nid = 5001\nkind = sensor\nmodel = LD47\nversion = 1.0\n"
    "date = 01.09.2024\nserial = 00005001\nspeed = 38400\nports = 4\nchannels = 9\nfreq = 20000\n"
    "min_freq = 20000\nmax_freq = 1000000\nwave = sine\noffset = 20\namplitude = 10\n"
    "wave_period_ms = 8000\nch0.name = Акселерометр\nch0.hw_name = R773\nch0.table = no\n"
    "ch6.name = Освещенность\nch6.hw_name = G079\nch6.range = 0:20000\nch6.caption = E\nch6.units = лк\n"
    "ch7.name = Ток\nch7.hw_name = V679\nch7.range = -1:1\nch7.caption = I\nch7.units = А\n"
    "ch8.name = Магнитное поле\nch8.hw_name = S047\nch8.range = -40:40\nch8.caption = B\n"
    "ch8.units = мТл\nch8.table = no\n"
    // Rows 3 to 5: the position sensor, the air-quality sensor and the photometer.
    "[device]\ntransport = ftdi\nid = 4901\nkind = hub\nname = HUB4\nversion = 2.0\ndate = 01.09.2024\n"
    "serial = 00000901\nports = 3\n"
    "[sensor]\nport = 0\nmodel = L947\nserial = 00000091\ncaption = X\nunits = мм\nmin_value = 0\n"
    "max_value = 20\ntravel = 20\nparam.LIMIT = 40\nparam.STEPS = 200\nparam.HALL = 1\nparam.SPEED = 5\n"
    "[sensor]\nport = 1\nmodel = U076\nserial = 00000092\ncaption = PM\nunits = мкг/м^3\nchannels = 3\n"
    "wave = sine\noffset = 35\namplitude = 10\nwave_period_ms = 12000\nmin_value = 0\nmax_value = 100\n"
    "[sensor]\nport = 2\nmodel = R140\nserial = 00000093\ncaption = D\ndate = 27.09.2018\nchannels = 3\n"
    "wave = ramp\noffset = 1\namplitude = 0.5\nwave_period_ms = 10000\nmin_value = 0\nmax_value = 2\n"
    "units =\n"
    // Rows 6 and 7: the combined sensors W749 and W747, temperature first.
    "[device]\ntransport = ftdi\nid = 5402\nkind = hub\nname = HUB4\nversion = 2.0\ndate = 01.09.2024\n"
    "serial = 00005402\nports = 2\n"
    "[sensor]\nport = 0\nmodel = W749\nserial = 00005403\nfreq = 100000\nmin_freq = 20000\n"
    "max_freq = 1000000\nwave = ramp\noffset = 20\namplitude = 10\nwave_period_ms = 6000\n"
    "[sensor]\nport = 1\nmodel = W747\nserial = 00005404\nfreq = 100000\nmin_freq = 20000\n"
    "max_freq = 1000000\nwave = sine\noffset = 20\namplitude = 10\nwave_period_ms = 5000\n"
    // Rows 8 and 9: the pulse counter, a pulse every 100 ms, and the four-channel photogate.
    "[device]\ntransport = ftdi\nid = 4099\nkind = hub\nname = HUB4\nversion = 2.0\ndate = 01.09.2024\n"
    "serial = 00000200\nports = 2\n"
    "[sensor]\nport = 0\nmodel = G577\nserial = 00000034\ncoding = digital\nwave = pulses\n"
    "pulse_period_ms = 100\npulse_high_ms = 10\nfreq = 1000\nmin_freq = 100\nmax_freq = 100000\n"
    "caption = Отсчетов за период\nunits =\n"
    "[sensor]\nport = 1\nmodel = G746\nserial = 00000031\ncoding = digital\nwave = square\n"
    "wave_period_ms = 1500\nfreq = 1000\nmin_freq = 500\nmax_freq = 100000\ncaption = Состояние\nunits =\n"
    // Row 10: the accelerometer with angular rates R777.
    "[device]\ntransport = ftdi\nid = 4401\nkind = hub\nname = HUB4\nversion = 2.0\ndate = 01.09.2024\n"
    "serial = 00001100\nports = 1\n"
    "[sensor]\nport = 0\nmodel = R777\nserial = 00000053\nfreq = 10000\nmin_freq = 1000\n"
    "max_freq = 1000000\namplitude.3 = 120\namplitude.4 = 60\nwave.5 = ramp\namplitude.5 = 30\n"
    "caption = a\nunits = м/с^2\n"
    // Rows 11 and 12: the oscilloscopes Y747 and L149.
    "[device]\ntransport = ftdi\nid = 4801\nkind = hub\nname = HUB5\nversion = 2.0\ndate = 01.09.2024\n"
    "serial = 00001400\nports = 2\n"
    "[sensor]\nport = 0\nmodel = Y747\nserial = 00000081\ncaption = U\nunits = В\n"
    "[sensor]\nport = 1\nmodel = L149\nserial = 00000082\ncaption = Значение\nunits =\n"
    // Row 13: a voltage sensor over Bluetooth LE.
    "[device]\ntransport = ble\nid = SENS1\nkind = sensor\nmodel = V647\nserial = 00000001\n";

constexpr int kOscilloscopes[] = {11, 12};

// One family's curve: the window's row, its quantity as the range label keeps it (blanks as no-break
// spaces) with the scale it is drawn over, and, for a window that draws several channels in percent
// of their scales, the reading its own label shows ("ax, м/с^2=3.03"), which the curve's value is; and
// whether the name is the program's own, shown in English in English mode (a name the sensor itself
// answers shows as written).
struct Family {
    const char* family;
    int row;
    const char* label;
    bool readsLabel;
    bool programNamed;  // the program names the quantity itself: in English the label shows it so
};

const Family kFamilies[] = {
    {"hub analog input S647", 1, "V,\u00A0мл ( 0 .. 200 )", false, true},
    {"multichannel LD47", 2, "ax,\u00A0м/с^2 ( -19.6 .. 19.6 )", true, true},
    {"position L947", 3, "X,\u00A0мм ( 0 .. 20 )", false, false},
    {"air quality U076", 4, "PM\u00A01,\u00A0мкг/м^3 ( 0 .. 100 )", false, true},
    {"photometer R140", 5, "D[кр] ( 0 .. 2 )", false, true},
    {"combined W749", 6, "t,\u00A0°С ( -20 .. 110 )", true, true},
    {"combined W747", 7, "t,\u00A0°С ( -20 .. 110 )", true, true},
    {"pulse counter G577", 8, "Отсчетов\u00A0за\u00A0период ( 0 .. 100 )", false, true},
    {"four-channel photogate G746", 9, "Состояние ( -0.1 .. 1.1 )", false, true},
    {"motion R777", 10, "ax,\u00A0м/с^2 ( -19.6 .. 19.6 )", false, true},
    {"Bluetooth LE V647", 13, "Напряжение\u00A0U,\u00A0В ( ", false, false},
};

QJsonObject CurveOf(const QJsonObject& dependency, int row) {
    for (const QJsonValue c : dependency[QStringLiteral("curves")].toArray())
        if (c[QStringLiteral("tag")].toInt() == row) return c.toObject();
    return {};
}

QString LabelOf(const QJsonObject& dependency, int row) {
    const QJsonArray curves = dependency[QStringLiteral("curves")].toArray();
    const QJsonArray labels = dependency[QStringLiteral("labels")].toArray();
    for (qsizetype i = 0; i < curves.size() && i < labels.size(); ++i)
        if (curves[i][QStringLiteral("tag")].toInt() == row) return labels[i].toString();
    return {};
}

// The reading a multichannel window's label shows for Line0's channel, the first of its table.
double LabelReading(const QJsonObject& window) {
    const QString label =
        window[QStringLiteral("state")][QStringLiteral("channels")][0][QStringLiteral("label")].toString();
    bool ok = false;
    const double v = label.section(u'=', 1).trimmed().replace(u',', u'.').toDouble(&ok);
    EXPECT_TRUE(ok) << label.toStdString();
    return v;
}

double Cell(const QString& text) {
    return QString(text).replace(u',', u'.').toDouble();
}

}  // namespace

TEST(DependencyFamiliesProgram, EveryFamilyOfferedGivesItsQuantityAtTheRunsPace) {
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    QByteArray russianHeader;
    std::map<int, QString> russianLabels;
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        SimProgram program;
        const QByteArray settings =
            ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300") +
            "\r\nUseBLE=1\r\nBLEScanTime=100\r\nCheckBluetoothTimeout=200\r\n" +
            (english ? "LanguageID=1033\r\n" : "");
        ASSERT_NO_FATAL_FAILURE(program.Lay(settings, kDevices));
        ASSERT_NO_FATAL_FAILURE(program.LayBLE());
        if (english) {
            ASSERT_NO_FATAL_FAILURE(program.Write("English.lng", ReadFile(built + "/English.lng")));
        }
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait listed 14\n"
                        "+0 wait idle\n"
                        // The counter's period at its least, a second.
                        "+0 answer 1\n"
                        "+0 click 8 sbEditPeriod\n"
                        "+0 wait idle\n"
                        // The mass window, the first plot offered, is the abscissa.
                        "+0 file 0\n"
                        "+0 mode 4\n"
                        "+0 state chosen.json\n"
                        "+0 action acMeasureStart\n"
                        "+0 wait points fmPreProcessTpl 100\n"
                        "+0 action acMeasureStop\n"
                        "+0 wait stopped\n"
                        "+0 state stopped.json\n"
                        "+0 file dependency.txt\n"
                        "+0 action acMeasureTableExport\n"
                        // A second run: its curves start empty and fill again.
                        "+0 action acMeasureStart\n"
                        "+0 state second.json\n"
                        "+0 wait points fmPreProcessTpl 40\n"
                        "+0 action acMeasureStop\n"
                        "+0 wait stopped\n"
                        "+0 state again.json\n"
                        "+0 quit\n"));
        const QByteArray log = program.Read("tarvel.log");
        const QJsonObject chosen = program.State("chosen.json");
        const QJsonObject stopped = program.State("stopped.json");
        const QJsonObject dependency = stopped[QStringLiteral("dependency")].toObject();
        ASSERT_FALSE(dependency.isEmpty()) << log.toStdString();
        EXPECT_EQ(dependency[QStringLiteral("bottom")].toString(), QStringLiteral("m, г"));
        const QJsonArray curves = dependency[QStringLiteral("curves")].toArray();
        const QString status = dependency[QStringLiteral("status")].toString();

        // The oscilloscopes are not offered: no curve of theirs, and every other window has one.
        for (const int row : kOscilloscopes)
            EXPECT_TRUE(CurveOf(chosen[QStringLiteral("dependency")].toObject(), row).isEmpty()) << row;
        EXPECT_EQ(curves.size(), static_cast<qsizetype>(std::size(kFamilies)))
            << QJsonDocument(dependency).toJson().toStdString();

        // Every curve took a point with each abscissa value: as many as the others, and several.
        int points = -1;
        for (const QJsonValue c : curves) {
            if (points < 0) points = c[QStringLiteral("count")].toInt();
            EXPECT_EQ(c[QStringLiteral("count")].toInt(), points) << c[QStringLiteral("tag")].toInt();
        }
        EXPECT_GE(points, 5);

        // The export: the abscissa, then a column a curve, a row a point, the last row the curves'
        // last points.
        const QStringList lines =
            cp1251::Decode(program.Read("dependency.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), points + 1) << lines.join(u'\n').toStdString();
        const QStringList header = lines[0].split(u'\t');
        const QStringList last = lines.back().split(u'\t');
        ASSERT_EQ(header.size(), curves.size() + 1);
        ASSERT_EQ(last.size(), curves.size() + 1);
        EXPECT_NEAR(Cell(last[0]), curves[0][QStringLiteral("last")][0].toDouble(), 1e-3);

        const QJsonArray shownLabels = dependency[QStringLiteral("shownLabels")].toArray();
        const QJsonObject again = program.State("again.json")[QStringLiteral("dependency")].toObject();
        const QJsonObject second = program.State("second.json")[QStringLiteral("dependency")].toObject();
        for (const Family& f : kFamilies) {
            SCOPED_TRACE(f.family);
            const QJsonObject curve = CurveOf(dependency, f.row);
            ASSERT_FALSE(curve.isEmpty()) << QJsonDocument(dependency).toJson().toStdString();
            // Named by its quantity and unit, drawn over the quantity's own scale; the label keeps the
            // name as stored in either language.
            const QString label = LabelOf(dependency, f.row);
            EXPECT_TRUE(label.startsWith(QString::fromUtf8(f.label))) << label.toStdString();
            if (english)
                EXPECT_EQ(label.toStdString(), russianLabels[f.row].toStdString());
            else
                russianLabels[f.row] = label;
            if (english && f.programNamed) {
                for (qsizetype i = 0; i < curves.size(); ++i)
                    if (curves[i][QStringLiteral("tag")].toInt() == f.row) {
                        const QString shown = shownLabels[i].toString();
                        EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("[\u0400-\u04FF]"))))
                            << shown.toStdString();
                    }
            }
            const QString name = label.section(QStringLiteral(" ( "), 0, 0);
            if (!english) {
                EXPECT_TRUE(status.contains(name + u'=') || status.contains(name + QChar(0xA0) + u'('))
                    << status.toStdString();
            }
            // The value is inside the scale and in the quantity's units: the window's own reading where
            // its plot draws percents.
            const double y = curve[QStringLiteral("last")][1].toDouble();
            const QStringList range =
                label.section(QStringLiteral(" ( "), 1).section(u')', 0, 0).split(QStringLiteral(".."));
            if (range.size() == 2) {
                EXPECT_GE(y, Cell(range[0].trimmed())) << y;
                EXPECT_LE(y, Cell(range[1].trimmed())) << y;
            }
            if (f.readsLabel) {
                // The window may have taken a sample or two after the curve's last point (the run stops
                // between packets): the reading is near, within a twentieth of the scale. A percent of the
                // scale taken for the quantity puts the multichannel sensor's ax (-19.6 .. 19.6) tens off.
                double tolerance = 0.6;
                if (range.size() == 2)
                    tolerance = std::max(tolerance, 0.05 * (Cell(range[1].trimmed()) - Cell(range[0].trimmed())));
                const QJsonObject window = WindowOfTag(stopped, f.row);
                EXPECT_NEAR(y, LabelReading(window), tolerance) << QJsonDocument(window).toJson().toStdString();
            }
            // The export's column is the curve's: its title the curve's name, its last cell the value.
            qsizetype column = -1;
            for (qsizetype i = 0; i < curves.size(); ++i)
                if (curves[i][QStringLiteral("tag")].toInt() == f.row) column = i;
            ASSERT_GE(column, 0);
            EXPECT_TRUE(header[column + 1] == name ||
                        header[column + 1].startsWith(name + QChar(0xA0) + u'('))
                << header[column + 1].toStdString() << " / " << name.toStdString();
            EXPECT_NEAR(Cell(last[column + 1]), y, std::max(0.0051, std::fabs(y) * 1e-3))
                << lines.back().toStdString();
            // The second run started with the curve empty and fed it again.
            EXPECT_EQ(CurveOf(second, f.row)[QStringLiteral("count")].toInt(-1), 0);
            EXPECT_GE(CurveOf(again, f.row)[QStringLiteral("count")].toInt(), 3);
        }
        // The export's header is the same bytes in either language.
        const QByteArray file = program.Read("dependency.txt");
        const QByteArray bytes = file.left(file.indexOf("\r\n"));
        if (english)
            EXPECT_EQ(bytes, russianHeader);
        else
            russianHeader = bytes;
    }
}

// With only oscilloscopes open there is nothing the modes can pair: the program says so in its box
// and goes back to plotting against time.
TEST(DependencyFamiliesProgram, OscilloscopesAloneAreRefusedWithTheBox) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\n",
                    "[device]\ntransport = ftdi\nid = 4801\nkind = hub\nname = HUB5\nversion = 2.0\n"
                    "date = 01.09.2024\nserial = 00001400\nports = 2\n"
                    "[sensor]\nport = 0\nmodel = Y747\nserial = 00000081\ncaption = U\nunits = В\n"
                    "[sensor]\nport = 1\nmodel = L149\nserial = 00000082\ncaption = Значение\nunits =\n"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 check 1\n"
                    "+0 wait idle\n"
                    "+0 file 0\n"
                    "+0 mode 4\n"
                    "+0 state chosen.json\n"
                    "+0 quit\n"));
    const QJsonObject chosen = program.State("chosen.json");
    EXPECT_EQ(chosen[QStringLiteral("mode")].toInt(-1), 0);
    EXPECT_TRUE(chosen[QStringLiteral("dependency")].toObject().isEmpty());
    const QByteArray boxes = program.Read("boxes.txt");
    EXPECT_TRUE(QString::fromUtf8(boxes).contains(
        QStringLiteral("Недостаточно датчиков для вывода данной зависимости.")))
        << boxes.toStdString();
}

// Mode 5 with the multichannel sensor as the abscissa: each "Запомнить" keeps a point of the curve,
// the last one following the readings; the abscissa is the ax channel's value in its units, as the
// window's label reads it, and the hub's analog input gives its volume. The mode, a marking one, closes
// the pulse counter's window as every two-state window.
TEST(DependencyFamiliesProgram, ByPressAgainstAMultichannelSensor) {
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    const QByteArray devices = kDevices.mid(kDevices.indexOf("[device]\ntransport = ftdi\nid = 5001"),
                                            kDevices.indexOf("[device]\ntransport = ftdi\nid = 4901") -
                                                kDevices.indexOf("[device]\ntransport = ftdi\nid = 5001")) +
                               kDevices.mid(kDevices.indexOf("[device]\ntransport = ftdi\nid = 4501"),
                                            kDevices.indexOf("[device]\ntransport = ftdi\nid = 5001") -
                                                kDevices.indexOf("[device]\ntransport = ftdi\nid = 4501")) +
                               kDevices.mid(kDevices.indexOf("[device]\ntransport = ftdi\nid = 4099"),
                                            kDevices.indexOf("[device]\ntransport = ftdi\nid = 4401") -
                                                kDevices.indexOf("[device]\ntransport = ftdi\nid = 4099"));
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(
        ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300"), devices));
    constexpr int kPresses = 3;
    QByteArray presses;
    for (int i = 0; i < kPresses; ++i) presses += "+300 action acMeasureSavePoint\n";
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed 3\n"
                    "+0 wait idle\n"
                    // The multichannel sensor's plot, the first offered, is the abscissa.
                    "+0 file 0\n"
                    "+0 mode 5\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points fmPreProcessTpl 1\n" +
                    presses +
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 state stopped.json\n"
                    "+0 file dependency.txt\n"
                    "+0 action acMeasureTableExport\n"
                    "+0 quit\n"));
    const QJsonObject stopped = program.State("stopped.json");
    const QJsonObject dependency = stopped[QStringLiteral("dependency")].toObject();
    ASSERT_FALSE(dependency.isEmpty()) << program.Read("tarvel.log").toStdString();
    EXPECT_EQ(dependency[QStringLiteral("bottom")].toString().toStdString(), "ax, м/с^2");
    const QJsonArray curves = dependency[QStringLiteral("curves")].toArray();
    ASSERT_EQ(curves.size(), 1) << QJsonDocument(dependency).toJson().toStdString();
    EXPECT_EQ(dependency[QStringLiteral("labels")][0].toString().toStdString(), "V,\u00A0мл ( 0 .. 200 )");
    EXPECT_TRUE(WindowOfTag(stopped, 2).isEmpty());
    // The kept points and the live one.
    EXPECT_EQ(curves[0][QStringLiteral("count")].toInt(), kPresses + 1);
    // The abscissa: the ax channel's reading in its units.
    const double x = curves[0][QStringLiteral("last")][0].toDouble();
    EXPECT_GE(x, -19.6);
    EXPECT_LE(x, 19.6);
    EXPECT_NEAR(x, LabelReading(WindowOfTag(stopped, 0)), 0.6);
    const QStringList lines =
        cp1251::Decode(program.Read("dependency.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kPresses + 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0].toStdString(), "ax, м/с^2\tV,\u00A0мл");
    EXPECT_NEAR(Cell(lines.back().section(u'\t', 0, 0)), x, 0.0051);
}

// An oscilloscope with a level view (L199) switched to it ("Интегрирование") plots a level over time:
// the modes offer it, named by its level, its curve fed with the abscissa.
TEST(DependencyFamiliesProgram, AnOscilloscopesLevelViewIsOffered) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n",
                                        "[device]\ntransport = ftdi\nid = 4101\nkind = hub\nports = 1\n"
                                        "[sensor]\nport = 0\nmodel = Q947\nserial = 00000301\nwave = ramp\n"
                                        "[device]\ntransport = ftdi\nid = 4801\nkind = hub\nname = HUB5\n"
                                        "version = 2.0\ndate = 01.09.2024\nserial = 00001400\nports = 1\n"
                                        "[sensor]\nport = 0\nmodel = L199\nserial = 00000084\n"
                                        "caption = Значение\nunits =\n"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 check 1\n"
                    "+0 wait idle\n"
                    "+0 click 1 sbLevel\n"
                    "+0 wait idle\n"
                    "+0 file 0\n"
                    "+0 mode 4\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points fmPreProcessTpl 5\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QJsonObject dependency = program.State("stopped.json")[QStringLiteral("dependency")].toObject();
    ASSERT_FALSE(dependency.isEmpty()) << program.Read("tarvel.log").toStdString();
    const QJsonArray curves = dependency[QStringLiteral("curves")].toArray();
    ASSERT_EQ(curves.size(), 1);
    EXPECT_EQ(curves[0][QStringLiteral("tag")].toInt(), 1);
    EXPECT_GE(curves[0][QStringLiteral("count")].toInt(), 5);
    EXPECT_TRUE(dependency[QStringLiteral("labels")][0].toString().startsWith(QStringLiteral("д\u00A0Б ( ")))
        << dependency[QStringLiteral("labels")][0].toString().toStdString();
}
