// The hub analog-input, weather station and sixteen-channel force windows in the real program, end to
// end against simulated sensors: the hub's inputs open their window only on the hub "Zorvik-Box",
// the same code on another hub opens another window; every window plots what its sensor streams.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <map>

#include "SimProgram.h"
#include "SmallDevice.h"

namespace {

// A volume and a volume-like sensor on "Zorvik-Box", the first code again on another hub, the weather
// station and the force sensor attached directly. Every reading stands at 1.
const QByteArray kDevices =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nname = Zorvik-Box\nports = 2\n"
    "[sensor]\nport = 0\nmodel = S617-7\nserial = 00000051\nwave = const\noffset = 1\nfreq = 100000\n"
    "[sensor]\nport = 1\nmodel = S647\nserial = 00000052\nwave = const\noffset = 1\nfreq = 100000\n"
    "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nname = HUB4\nports = 1\n"
    "[sensor]\nport = 0\nmodel = S617-7\nserial = 00000053\nwave = const\noffset = 1\nfreq = 100000\n"
    "[device]\ntransport = ftdi\nid = 4099\nkind = sensor\nmodel = L547\nserial = 00000061\nchannels = 6\n"
    "wave = sine\noffset = 0\namplitude = 1\nwave_period_ms = 3000\nfreq = 100000\n"
    "sub_captions = Температура, Влажность, Давление, Скорость ветра, Направление ветра, Уровень осадков\n"
    "sub_units = °C, %, кПа, м/с, °, мм\nsub_ranges = -20:40, 0:100, 95:105, 0:20, 0:360, 0:50\n"
    "[device]\ntransport = ftdi\nid = 4100\nkind = sensor\nmodel = X744\nserial = 00000071\nchannels = 16\n"
    "wave = const\noffset = 5\nfreq = 10000\n";

struct Series {
    int count = 0;
    double lastY = 0;
};

struct Window {
    QString cls;
    std::map<QString, Series> series;  // by line name
};

std::vector<Window> Windows(const QJsonObject& state) {
    std::vector<Window> list;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        Window window;
        window.cls = w[QStringLiteral("class")].toString();
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
                window.series[s[QStringLiteral("name")].toString()] = {
                    s[QStringLiteral("count")].toInt(), s[QStringLiteral("last")][1].toDouble()};
        list.push_back(window);
    }
    return list;
}

// The run's clock in a state file ("mm:ss.t" of the status bar), in tenths of a second; -1 when none
// shows.
int Clock(const QJsonObject& state) {
    static const QRegularExpression clock(QStringLiteral("^(\\d{2,}):(\\d{2})\\.(\\d)$"));
    for (const QJsonValue t : state[QStringLiteral("shown")].toArray())
        if (const QRegularExpressionMatch m = clock.match(t.toString()); m.hasMatch())
            return (m.captured(1).toInt() * 60 + m.captured(2).toInt()) * 10 + m.captured(3).toInt();
    return -1;
}

// The points of the window of a tag, over all its lines.
int PointsOfTag(const QJsonObject& state, int tag) {
    int n = 0;
    for (const QJsonValue plot : WindowOfTag(state, tag)[QStringLiteral("plots")].toArray())
        for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
            n += s[QStringLiteral("count")].toInt();
    return n;
}

}  // namespace

TEST(HubInputsProgram, EachWindowOpensFromItsSimulatedSensor) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kDevices));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n+0 check 1\n+0 check 2\n+0 check 3\n+0 check 4\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    // A window's points are those of all its lines, which a sample fills in turn: six a
                    // line for the station, 51 for the force sensor. The two inputs' windows share their
                    // class and name, and the wait asks both of them.
                    "+0 wait points TfmDatAMeasureMDI 7\n"
                    "+0 wait points TfmL547 36\n"
                    "+0 wait points TfmX744 816\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done")) << log.toStdString();
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    const std::vector<Window> windows = Windows(program.State("stopped.json"));
    std::map<QString, std::vector<const Window*>> byClass;
    for (const Window& w : windows) byClass[w.cls].push_back(&w);

    // The two inputs of "Zorvik-Box": the reading 1 converted by each model.
    ASSERT_EQ(byClass[QStringLiteral("TfmDatAMeasureMDI")].size(), 2u);
    std::vector<double> converted;
    for (const Window* w : byClass[QStringLiteral("TfmDatAMeasureMDI")]) {
        const Series& line = w->series.at(QStringLiteral("Line0"));
        EXPECT_GT(line.count, 5);
        converted.push_back(line.lastY);
    }
    std::sort(converted.begin(), converted.end());
    EXPECT_NEAR(converted[0], 44.07043, 1e-6);   // S647
    EXPECT_NEAR(converted[1], 296.93281, 1e-6);  // S617-7
    // The same code on another hub opens another window.
    EXPECT_EQ(windows.size(), 5u);

    ASSERT_EQ(byClass[QStringLiteral("TfmL547")].size(), 1u);
    const Window& station = *byClass[QStringLiteral("TfmL547")].front();
    const std::pair<double, double> ranges[] = {{-20, 40}, {0, 100}, {95, 105}, {0, 20}, {0, 360}, {0, 50}};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        const Series& line = station.series.at(QStringLiteral("Line") + QString::number(c));
        EXPECT_GT(line.count, 5);
        EXPECT_GE(line.lastY, ranges[c].first);
        EXPECT_LE(line.lastY, ranges[c].second);
    }

    ASSERT_EQ(byClass[QStringLiteral("TfmX744")].size(), 1u);
    const Window& force = *byClass[QStringLiteral("TfmX744")].front();
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        const Series& line = force.series.at(QStringLiteral("Line") + QString::number(c));
        EXPECT_GT(line.count, 50);
        EXPECT_DOUBLE_EQ(line.lastY, 5 + c);  // the simulated channels stand apart by one
    }
}

// The weather station's log under an account's file size limit, set in the program's own process as a
// managed account has it: the run's log grows to the limit, where the write fails with one box saying
// that the file is larger than the account allows; the program lives on and ends as asked, and the log
// holds whole rows only, nothing beside it.
TEST(HubInputsProgram, TheStationsLogStopsAtTheFileSizeLimitWithWholeRows) {
    static constexpr rlim_t kLimit = 16 * 1024;
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(
        "Timeout=300\r\nUseFTDI=1\r\n",
        "[device]\ntransport = ftdi\nid = 4099\nkind = sensor\nmodel = L547\nserial = 00000061\nchannels = "
        "6\n"
        "wave = sine\noffset = 0\namplitude = 1\nwave_period_ms = 3000\nfreq = 10000\nmin_freq = 10000\n"
        "sub_captions = Температура, Влажность, Давление, Скорость ветра, Направление ветра, Уровень "
        "осадков\n"
        "sub_units = °C, %, кПа, м/с, °, мм\nsub_ranges = -20:40, 0:100, 95:105, 0:20, 0:360, 0:50\n"));
    ASSERT_NO_FATAL_FAILURE(program.Write("weather.txt", "what an earlier run left\r\n"));
    // The log of a measurement alone passes the limit: the program runs without it.
    program.Log = false;
    program.ChildSetup = [] {
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n+0 check 0\n+0 wait idle\n+0 file weather.txt\n"
                    "+0 click 0 sbFile\n+0 action acMeasureStart\n"
                    "+0 wait box учётная запись\n+0 action acMeasureStop\n+0 quit\n"));
    const QString log = program.Path("weather.txt");
    // The "caption|flags|text" records, a text of several lines going on in the lines after its first;
    // the file box answered has no text.
    static const QRegularExpression record(QStringLiteral("\n(?=[^\n|]*\\|[0-9a-f]+\\|)"));
    QStringList texts;
    for (const QString& box : QString::fromUtf8(program.Read("boxes.txt")).trimmed().split(record))
        if (!box.section(u'|', 2).isEmpty()) texts << box.section(u'|', 2);
    EXPECT_EQ(texts,
              QStringList({QStringLiteral("Ошибка записи в файл \"%1\". Файл больше, чем позволяет "
                                          "учётная запись (не более %2 байт).\r\nЗапись журнала в файл "
                                          "остановлена, измерения продолжаются.")
                               .arg(log)
                               .arg(kLimit)}));
    const QByteArray bytes = program.Read("weather.txt");
    EXPECT_LE(bytes.size(), qsizetype(kLimit));
    EXPECT_GT(bytes.size(), qsizetype(kLimit) / 2);  // it grew over many blocks
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QList<QByteArray> rows = bytes.left(bytes.size() - 2).split('\n');
    // The log is in Windows-1251, where the Cyrillic "с" is 0xF1.
    EXPECT_TRUE(rows[0].startsWith("t, \xF1\t"));
    for (const QByteArray& row : rows) EXPECT_EQ(row.count('\t'), 6) << row.toStdString();
    EXPECT_EQ(QDir(program.Path("")).entryList({QStringLiteral(".weather*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// The weather station's log onto a full device beside a voltage sensor, as a person meets it: the
// log's first block fails, and its box, really shown, is left standing four seconds. Under it the
// voltage sensor's window goes on gaining points and the clock runs; the box says that the log has
// stopped and the measurement goes on, and once it is closed nothing of the run is lost.
TEST(HubInputsProgram, TheStationsLogBoxOnAFullDeviceHoldsUpNoDevice) {
    SmallDevice full;
    full.Fill();
    SimProgram program;
    // Where no tmpfs may be mounted, the program's writer meets the full device instead.
    if (!full.Mounted())
        program.Environment.insert(QStringLiteral("TARVEL_TEST_NO_ROOM"), full.NoRoomSetting());
    ASSERT_NO_FATAL_FAILURE(program.Lay(
        "Timeout=300\r\nUseFTDI=1\r\n",
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\n"
        "[sensor]\nport = 0\nmodel = V647\nserial = 00000010\nwave = count\noffset = 100\ndecimals = 0\n"
        "freq = 10000\nmin_freq = 10000\n"
        "[device]\ntransport = ftdi\nid = 4099\nkind = sensor\nmodel = L547\nserial = 00000061\n"
        "channels = 6\nwave = sine\noffset = 0\namplitude = 1\nwave_period_ms = 3000\nfreq = 100000\n"
        "min_freq = 100000\n"
        "sub_captions = Температура, Влажность, Давление, Скорость ветра, Направление ветра, Уровень "
        "осадков\n"
        "sub_units = °C, %, кПа, м/с, °, мм\nsub_ranges = -20:40, 0:100, 95:105, 0:20, 0:360, 0:50\n"));
    program.AsAPerson = true;
    const QString log = full.Path(QStringLiteral("weather.txt"));
    const QStringList files = full.Files();
    ASSERT_NO_FATAL_FAILURE(program.Run(QStringLiteral("0 wait start\n"
                                                       "+0 chapter Физика\n"
                                                       "+0 wait listed\n"
                                                       "+0 check 0\n"
                                                       "+0 check 1\n"
                                                       "+0 wait idle\n"
                                                       "+0 click 1 sbFile\n"
                                                       "+0 wait box\n"
                                                       "+0 file %1\n"
                                                       "+0 action acMeasureStart\n"
                                                       "+0 wait box Нет свободного места\n"
                                                       "+0 state boxed.json\n"
                                                       // The box stands four seconds: that time is what
                                                       // is tested.
                                                       "+4000 state standing.json\n"
                                                       "+0 press OK\n"
                                                       "+0 action acMeasureStop\n"
                                                       "+0 wait stopped\n"
                                                       "+0 state stopped.json\n"
                                                       "+0 quit\n")
                                            .arg(log)
                                            .toUtf8()));
    const QString programLog = QString::fromUtf8(program.Read("tarvel.log"));
    EXPECT_TRUE(programLog.contains(QStringLiteral("file %1: answered").arg(log)))
        << programLog.toStdString();
    const QJsonObject boxed = program.State("boxed.json"), standing = program.State("standing.json");
    QStringList texts;
    for (const QJsonValue b : standing[QStringLiteral("boxes")].toArray())
        texts << b[QStringLiteral("text")].toString();
    EXPECT_EQ(texts.join(u'|').toStdString(),
              QStringLiteral("Ошибка записи в файл \"%1\". Нет свободного места на устройстве.\r\n"
                             "Запись журнала в файл остановлена, измерения продолжаются.")
                  .arg(log)
                  .toStdString());
    // The voltage sensor sends a sample every 10 ms: 400 in the four seconds.
    const int before = PointsOfTag(boxed, 0), under = PointsOfTag(standing, 0);
    EXPECT_GE(under - before, 30) << before << " " << under;
    EXPECT_GE(Clock(standing) - Clock(boxed), 30) << Clock(boxed) << " " << Clock(standing);
    // Nothing is lost: the voltage window keeps every sample once, none missing, and the station's six
    // lines go on past the failed log.
    const QJsonObject stopped = program.State("stopped.json");
    EXPECT_GE(PointsOfTag(stopped, 0), under);
    for (const QJsonValue plot : WindowOfTag(stopped, 0)[QStringLiteral("plots")].toArray())
        for (const QJsonValue s : plot[QStringLiteral("series")].toArray()) {
            if (s[QStringLiteral("count")].toInt() == 0) continue;
            EXPECT_EQ(s[QStringLiteral("gaps")].toInt(-1), 0);
            EXPECT_EQ(s[QStringLiteral("doubles")].toInt(-1), 0);
        }
    EXPECT_GT(PointsOfTag(stopped, 1), PointsOfTag(boxed, 1));
    // The full device took nothing: no log, nothing beside it.
    EXPECT_EQ(full.Files(), files);
}
