// Live measuring in the real program, end to end against simulated sensors: three counting sensors on
// a hub behind the stand-in FTDI driver and one counting sensor attached directly on a test's serial
// port. Every sample is one more than the one before and each sensor starts at an offset of its own,
// so a window's line shows whether it holds its own sensor's values, in order, none lost and none
// doubled.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <map>
#include <tuple>

#include "SimProgram.h"
#include "SimPtyHost.h"
#include "SmallDevice.h"

namespace {

// Where each channel's count starts.
int Offset(int channel) {
    return 1000 * (channel + 1);
}

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\nUseCDC=1\r\nIgnoreCD=1\r\n";

// Channels 0..2: the hub's counting sensors, 100 samples a second from their offsets; port 3 is empty.
QByteArray Hub(const QByteArray& fault) {
    QByteArray text = "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n" + fault;
    for (int port = 0; port < 3; ++port)
        text += QStringLiteral(
                    "[sensor]\nport = %1\nmodel = %2\nserial = 0000001%1\nwave = count\n"
                    "offset = %3\ndecimals = 0\nfreq = 10000\nmin_freq = 10000\n")
                    .arg(port)
                    .arg(QLatin1String(port == 1 ? "V647" : "F727"))
                    .arg(Offset(port))
                    .toLatin1();
    return text + "[sensor]\nport = 3\nstate = NULL\n";
}

// The directly attached sensor.
const int kDirectChannel = 4;
sim::DeviceConfig Direct() {
    sim::DeviceConfig direct;
    direct.hub = false;
    sim::SensorConfig sensor;
    sensor.model = "F729";
    sensor.wave = "count";
    sensor.offset = Offset(kDirectChannel);
    sensor.decimals = 0;
    sensor.freq = 10000;
    sensor.minFreq = 10000;
    direct.sensors = {sensor};
    return direct;
}

// Rows are checked as they are made; the script checks them again, once the windows have read their
// sensors, before it starts.
const QByteArray kConnectAndStart =
    "0 wait listed\n"
    "+0 wait idle\n"
    "+0 state listed.json\n"
    "+0 check 0\n"
    "+0 check 1\n"
    "+0 check 2\n"
    "+0 check 4\n"
    "+0 action acMeasureStart\n";

struct Line {
    int count = 0;
    double firstX = -1, firstY = 0, lastY = 0;
    int gaps = -1, doubles = -1;
};

// The line of every window that holds points, by the window's channel.
std::map<int, Line> Lines(const QJsonObject& state) {
    std::map<int, Line> lines;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray()) {
                if (s[QStringLiteral("count")].toInt() == 0) continue;
                const int tag = w[QStringLiteral("tag")].toInt();
                EXPECT_EQ(lines.count(tag), 0u) << "a second line with points in window " << tag;
                Line& l = lines[tag];
                l.count = s[QStringLiteral("count")].toInt();
                l.firstX = s[QStringLiteral("first")][0].toDouble();
                l.firstY = s[QStringLiteral("first")][1].toDouble();
                l.lastY = s[QStringLiteral("last")][1].toDouble();
                l.gaps = s[QStringLiteral("gaps")].toInt();
                l.doubles = s[QStringLiteral("doubles")].toInt();
            }
    return lines;
}

// Each window's line is one unbroken run of its own sensor's samples from the first one on.
void ExpectUnbroken(const std::map<int, Line>& lines, const std::vector<int>& channels) {
    std::vector<int> shown;
    for (const auto& [channel, line] : lines) shown.push_back(channel);
    EXPECT_EQ(shown, channels);
    for (const auto& [channel, line] : lines) {
        SCOPED_TRACE(channel);
        EXPECT_GT(line.count, 1);
        EXPECT_EQ(line.gaps, 0);
        EXPECT_EQ(line.doubles, 0);
        // The temperature windows (F727) place a point in the middle of its sampling period of 10 ms.
        EXPECT_TRUE(line.firstX == 0 || line.firstX == 0.005) << line.firstX;
        // The direct sensor's link switches to its measuring speed after the start's reply and drops
        // what came before at the old speed: its line may begin a few samples on.
        if (channel == kDirectChannel)
            EXPECT_GE(line.firstY, Offset(channel));
        else
            EXPECT_EQ(line.firstY, Offset(channel));
        EXPECT_EQ(line.lastY - line.firstY + 1, line.count);
    }
}

const QStringList kRows = {"0 F727 +", "1 V647 +", "2 F727 +", "3 NULL -", "4 F729 +"};

}  // namespace

TEST(ProgramMeasure, EveryWindowHoldsAllItsSensorSentInOrder) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, Hub("")));
    sim::SimPtyHost pty(Direct());
    // The two temperature windows share their class and name, and a wait on it asks both of them.
    ASSERT_NO_FATAL_FAILURE(program.Run(kConnectAndStart + "+0 wait points TfmF727 10\n"
                                                           "+0 wait points TfmV647 10\n"
                                                           "+0 wait points TfmF729 2\n"
                                                           "+0 state running.json\n"
                                                           "+0 action acMeasureStop\n"
                                                           "+0 state stopped.json\n"
                                                           "+0 quit\n",
                                        QString::fromStdString(pty.SlavePath())));
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done"));
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStop: done"));
    EXPECT_EQ(Rows(program.State("listed.json")), kRows);

    const std::vector<int> channels = {0, 1, 2, 4};
    const std::map<int, Line> running = Lines(program.State("running.json"));
    const std::map<int, Line> stopped = Lines(program.State("stopped.json"));
    ExpectUnbroken(running, channels);
    ExpectUnbroken(stopped, channels);
    // What a window showed while measuring it still holds after the stop.
    for (const auto& [channel, line] : running)
        if (stopped.count(channel)) {
            EXPECT_GE(stopped.at(channel).count, line.count) << channel;
        }
}

// The hub disappears during the run: it alone stops, with the receive error's box, which names it and
// its sensors and says that the direct sensor beside it measures on; the direct sensor's window grows on
// until the stop, and every window keeps what it had shown, the hub's sensors' windows as well as the
// direct sensor's.
TEST(ProgramMeasure, AVanishedHubStopsAloneAndTheWindowsKeepTheirValues) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, Hub("fault = vanish\nvanish_after_ms = 1500\n")));
    sim::SimPtyHost pty(Direct());
    ASSERT_NO_FATAL_FAILURE(
        program.Run(kConnectAndStart + "+0 wait box Ошибка получения данных от измерительного устройства.\n"
                                       "+0 state failed.json\n"
                                       "+1000 state later.json\n"
                                       "+0 action acMeasureStop\n"
                                       "+0 wait stopped\n"
                                       "+0 state stopped.json\n"
                                       "+0 quit\n",
                    QString::fromStdString(pty.SlavePath())));
    // The one box is the receive error's, which names the hub and its sensors ("caption|flags|text").
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    const QString named = QStringLiteral(
        "|Ошибка получения данных от измерительного устройства.\r\nИзмерительный блок 4097: F727 (порт 0), "
        "V647 (порт 1), F727 (порт 2).\r\nИзмерения этого устройства остановлены, остальные устройства "
        "продолжают измерения.\n");
    EXPECT_EQ(boxes.count(named), 1) << boxes.toStdString();
    EXPECT_EQ(boxes.count(QStringLiteral("Внимание|")), 1) << boxes.toStdString();
    EXPECT_EQ(Rows(program.State("listed.json")), kRows);
    // The direct sensor measured on: the script's own stop took it down.
    EXPECT_TRUE(program.Read("tarvel.log").contains("Script: +0 action acMeasureStop: done"));
    const std::map<int, Line> failed = Lines(program.State("failed.json"));
    const std::map<int, Line> stopped = Lines(program.State("stopped.json"));
    ExpectUnbroken(stopped, {0, 1, 2, 4});
    for (int channel : {0, 1, 2}) EXPECT_EQ(stopped.at(channel).count, failed.at(channel).count) << channel;
    EXPECT_GT(Lines(program.State("later.json")).at(kDirectChannel).count,
              failed.at(kDirectChannel).count + 50);
}

// The report of a measured experiment, end to end: an experiment with two of the hub's sensors is
// chosen in the chooser the start-up opens, measured, and its report gets one picture per plot and
// the experiment's name from the template, saved by the scripted export.
TEST(MeasureProgram, ReportOfAMeasuredExperiment) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings + "ExperimentsListFile1=experiments1.txt\r\n", Hub("")));
    ASSERT_NO_FATAL_FAILURE(program.LayExperiment(
        11,
        "[General]\r\nID=11\r\nParentID=10\r\nName=Counting test\r\nSensorCount=2\r\n"
        "[Sensor0]\r\nName=F727\r\nID=1\r\nFreq=10000\r\n[Sensor1]\r\nName=V647\r\nID=2\r\nFreq=10000\r\n"));
    ASSERT_NO_FATAL_FAILURE(program.Write("Template.rtf", "{\\rtf1 Report: %EXPERIMENT%\\par}"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 check 0\n"
                    "+0 check 1\n"
                    "+0 check 2\n"
                    "+0 experiment 11\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmF727 1\n"
                    "+0 wait points TfmV647 1\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 action acDataReport\n"
                    "+0 action acData\n"
                    "+0 export report.rtf\n"
                    "+0 quit\n"));
    const QJsonArray windows = program.State("stopped.json")[QStringLiteral("windows")].toArray();
    ASSERT_EQ(windows.size(), 2);  // the unused sensor's window closed
    for (const QJsonValue& w : windows) {
        const QJsonArray series = w[QStringLiteral("plots")].toArray()[0][QStringLiteral("series")].toArray();
        EXPECT_GT(series[0][QStringLiteral("count")].toInt(), 0);
    }
    const QByteArray report = program.Read("report.rtf");
    EXPECT_TRUE(report.contains("Report: Counting test")) << report.left(400).toStdString();
    EXPECT_EQ(report.count("\\pict"), 2);
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());
}

// A measurement's export saved over an earlier one on a full device, and into a read-only one, by the
// file box and its question whether to replace the file, as a person does: each save fails with a box
// that names the file and the reason in words; the earlier export stays as it was and no fragment of
// the new one is left beside it.
TEST(MeasureProgram, AFailedExportLeavesTheEarlierFileWholeAndSaysWhy) {
    SmallDevice full, readOnly;
    ASSERT_FALSE(full.MountRefused() || readOnly.MountRefused()) << "root may not mount a tmpfs here";
    if (!full.Mounted() || !readOnly.Mounted()) GTEST_SKIP() << "no tmpfs may be mounted here (not root)";
    const QByteArray earlier = "t, c\tF727\r\n0\t1000\r\n";
    for (const SmallDevice* device : {&full, &readOnly}) {
        QFile f(device->Path(QStringLiteral("old.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(earlier), earlier.size());
    }
    full.Fill();
    ASSERT_TRUE(readOnly.MakeReadOnly());
    const QStringList fullFiles = full.Files(), readOnlyFiles = readOnly.Files();

    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n",
                                        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\n"
                                        "[sensor]\nport = 0\nmodel = F727\nserial = 00000010\nwave = count\n"
                                        "offset = 1000\ndecimals = 0\nfreq = 10000\nmin_freq = 10000\n"));
    program.AsAPerson = true;
    // The file box asks whether to replace the file it is given (its text names the file), then the
    // save's failure is told in a box of its own.
    auto save = [](const SmallDevice& device, const QByteArray& reason, const QByteArray& state) {
        const QByteArray old = device.Path(QStringLiteral("old.txt")).toUtf8();
        return "+0 action acToolsExport\n+0 wait box Экспорт данных\n+0 file " + old +
               "\n+0 wait box old.txt\n+0 press Да\n+0 wait box " + reason + "\n+0 state " + state +
               "\n+0 press Escape\n+0 wait idle\n";
    };
    ASSERT_NO_FATAL_FAILURE(program.Run("0 wait start\n+0 chapter Физика\n+0 wait listed\n+0 wait idle\n"
                                        "+0 action acMeasureStart\n+0 wait points TfmF727 5\n"
                                        "+0 action acMeasureStop\n+0 wait stopped\n" +
                                        save(full, "Нет свободного места на устройстве", "full.json") +
                                        save(readOnly, "Только для чтения", "read-only.json") + "+0 quit\n"));
    const QString log = QString::fromUtf8(program.Read("tarvel.log"));
    for (const auto& [device, files, state, reason] :
         {std::tuple{&full, fullFiles, "full.json", "Нет свободного места на устройстве."},
          std::tuple{&readOnly, readOnlyFiles, "read-only.json",
                     "Только для чтения: устройство не допускает записи."}}) {
        SCOPED_TRACE(state);
        QStringList texts;
        for (const QJsonValue b : program.State(state)[QStringLiteral("boxes")].toArray())
            texts << b[QStringLiteral("text")].toString();
        const QString old = device->Path(QStringLiteral("old.txt"));
        EXPECT_TRUE(texts.contains(QStringLiteral("Ошибка записи в файл \"%1\". %2").arg(old, reason)) ||
                    texts.contains(QStringLiteral("Невозможно создать файл \"%1\". %2").arg(old, reason)))
            << texts.join(u'\n').toStdString() << log.toStdString();
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), earlier);
        EXPECT_EQ(device->Files(), files);
    }
}

// Under an account's file size limit, set in the program's own process as a managed account has it,
// an export by its button and file box over an earlier one: the program lives on and ends as asked,
// the box says in words that the file is larger than the account allows, the earlier export stays
// byte for byte and nothing is left beside it.
TEST(MeasureProgram, AFileSizeLimitFailsTheSaveAndEndsNothing) {
    // Room for the program's own small files (its settings, the script's state of about 7 KB), not for
    // the export of 3000 points (at least 8 bytes a line).
    static constexpr rlim_t kLimit = 16 * 1024;
    QTemporaryDir folder;
    const QString old = QDir(folder.path()).filePath(QStringLiteral("old.txt"));
    const QByteArray earlier = "t, c\tF727\r\n0\t1000\r\n";
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(earlier), earlier.size());
    }
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n",
                                        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\n"
                                        "[sensor]\nport = 0\nmodel = F727\nserial = 00000010\nwave = count\n"
                                        "offset = 1000\ndecimals = 0\nfreq = 1000\nmin_freq = 1000\n"));
    program.AsAPerson = true;
    // The log of a measurement alone passes the limit: the program runs without it.
    program.Log = false;
    program.ChildSetup = [] {
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    ASSERT_NO_FATAL_FAILURE(program.Run(
        "0 wait start\n+0 chapter Физика\n+0 wait listed\n+0 wait idle\n"
        "+0 action acMeasureStart\n+0 wait points TfmF727 3000\n+0 action acMeasureStop\n+0 wait stopped\n"
        "+0 action acToolsExport\n+0 wait box Экспорт данных\n+0 file " +
        old.toUtf8() +
        "\n+0 wait box old.txt\n+0 press Да\n+0 wait box учётная запись\n+0 state limited.json\n"
        "+0 press Escape\n+0 wait idle\n+0 quit\n"));
    QStringList texts;
    for (const QJsonValue b : program.State("limited.json")[QStringLiteral("boxes")].toArray())
        texts << b[QStringLiteral("text")].toString();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Ошибка записи в файл \"%1\". Файл больше, чем позволяет "
                                                 "учётная запись (не более %2 байт).")
                                      .arg(old)
                                      .arg(kLimit)}));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("old.txt")}));
}

// The sensor list is locked while a run measures: a scripted tick or clearing of a row is refused
// there, as a click is, and opens or closes no window; once stopped the list takes them again. (The
// rows are ticked as they are made: the second is cleared before the start.)
TEST(MeasureProgram, TheLockedListTakesNoScriptedTickDuringARun) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", Hub("")));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 uncheck 1\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait measuring\n"
                    "+0 check 1\n"
                    "+0 uncheck 0\n"
                    "+0 state running.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 check 1\n"
                    "+0 uncheck 0\n"
                    "+0 wait idle\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 check 1: refused, the list is locked")) << log.toStdString();
    EXPECT_TRUE(log.contains("Script: +0 uncheck 0: refused, the list is locked")) << log.toStdString();
    EXPECT_TRUE(log.contains("Script: +0 check 1: checked")) << log.toStdString();
    EXPECT_TRUE(log.contains("Script: +0 uncheck 0: unchecked")) << log.toStdString();

    const QJsonObject running = program.State("running.json");
    EXPECT_EQ(Rows(running).mid(0, 2), QStringList({"0 F727 +", "1 V647 -"}));
    EXPECT_FALSE(WindowOfTag(running, 0).isEmpty());
    EXPECT_TRUE(WindowOfTag(running, 1).isEmpty());

    const QJsonObject stopped = program.State("stopped.json");
    EXPECT_EQ(Rows(stopped).mid(0, 2), QStringList({"0 F727 -", "1 V647 +"}));
    EXPECT_FALSE(WindowOfTag(stopped, 1).isEmpty());
}
