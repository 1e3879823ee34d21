// The camera window in the real program with the simulated camera: the camera command opens it on
// the first camera, a recording of about a second is stopped, read by ffprobe, opened on "&Файл" and
// stepped through, and the report's camera command takes the window's live frame; the classroom's
// camera records two seconds as a person does it, "Запись" pressed and the save box really shown;
// with a simulated sensor the sensor window and the camera window follow each other's markers and
// figure rows reach the processing table.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include "CameraFixtures.h"
#include "Cp1251.h"
#include "OutsideReaders.h"
#include "SimProgram.h"
#include "tAviReader.h"

namespace {

QJsonObject CameraWindow(const QJsonObject& state) {
    for (const QJsonValue& w : state.value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("class")).toString() == QLatin1String("TfmCamera"))
            return w.toObject();
    return QJsonObject();
}

// No wait of the script ran out of time (the log is written in Windows-1251).
void ExpectNoWaitTimedOut(const QByteArray& log) {
    EXPECT_FALSE(log.contains("timed out")) << cp1251::Decode(log).toStdString();
}

// Another program reads a recording of `length` frames alike: one uncompressed 640 x 480 stream of
// ten frames a second, every frame there.
void ExpectFfprobeReadsTheRecording(const QString& recording, int length) {
    tAviReader reader;
    ASSERT_EQ(reader.Open(recording), 0);
    EXPECT_EQ(int(reader.Info().Length), length);
    EXPECT_EQ(reader.Info().Width, 640u);
    const QString ffprobe = outside::FindReader({QStringLiteral("ffprobe")});
    ASSERT_FALSE(ffprobe.isEmpty()) << outside::MissingReader(QStringLiteral("ffprobe")).toStdString();
    QString error;
    const QJsonObject probe = outside::ProbeVideo(ffprobe, recording, &error);
    const QJsonArray streams = probe.value(QStringLiteral("streams")).toArray();
    ASSERT_EQ(streams.size(), 1) << error.toStdString();
    const QJsonObject stream = streams[0].toObject();
    EXPECT_EQ(stream.value(QStringLiteral("codec_type")).toString(), QStringLiteral("video"));
    EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("rawvideo"));
    EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), 640);
    EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), 480);
    EXPECT_EQ(stream.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("10/1"));
    EXPECT_EQ(stream.value(QStringLiteral("nb_read_frames")).toString().toInt(), length);
    EXPECT_DOUBLE_EQ(stream.value(QStringLiteral("duration")).toString().toDouble(), length / 10.0);
}

TEST(CameraWindowProgram, RecordsStopsAndStepsThroughTheRecording) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n",
                    "[camera]\nname = Демо-камера\nid = demo-1\nformats = 640x480@25\n"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_CAMERA), program.Path("libtarvelcam.so")));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "11=.\\Scenario\\11.ini\r\n"));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("Scenario")));
    ASSERT_NO_FATAL_FAILURE(
        program.Write("Scenario/11.ini", "[General]\r\nID=11\r\nName=Camera test\r\nSensorCount=0\r\n"));
    ASSERT_NO_FATAL_FAILURE(program.Write("Template.rtf", "{\\rtf1 Report: %EXPERIMENT%\\par}"));
    const QString recording = program.Path("rec.avi");
    // The start-up opens the chooser once its search for sensors, which finds none, has ended; the
    // experiment is chosen there.
    ASSERT_NO_FATAL_FAILURE(program.Run(QStringLiteral("0 wait chooser\n"
                                                       "+0 experiment 11\n"
                                                       "+0 action acMeasureCamera\n"
                                                       "+0 state live.json\n"
                                                       "+0 file %1\n"
                                                       // A recording of about a second: its length in
                                                       // time is what is tested, so it is timed.
                                                       "+0 action acViewRecord\n"
                                                       "+1200 action acViewRecord\n"
                                                       "+0 state recorded.json\n"
                                                       "+0 action acVideoStep\n"
                                                       "+0 state stepped.json\n"
                                                       "+0 action acDataReport\n"
                                                       "+0 action acCamera\n"
                                                       "+0 wait active TfmReport\n"
                                                       "+0 export report.rtf\n"
                                                       "+0 quit\n")
                                            .arg(recording)
                                            .toUtf8()));
    const QByteArray log = program.Read("tarvel.log");
    ExpectNoWaitTimedOut(log);
    const QJsonObject live = CameraWindow(program.State("live.json"));
    ASSERT_FALSE(live.isEmpty()) << log.toStdString();
    EXPECT_EQ(live.value(QStringLiteral("tag")).toInt(), -1);
    EXPECT_EQ(live.value(QStringLiteral("caption")).toString(), QStringLiteral("Устройство видеозахвата"));
    const QJsonObject liveState = live.value(QStringLiteral("state")).toObject();
    EXPECT_EQ(liveState.value(QStringLiteral("camera")).toInt(), 1);
    EXPECT_EQ(liveState.value(QStringLiteral("cameras")).toArray().size(), 2);
    EXPECT_EQ(liveState.value(QStringLiteral("page")).toString(), QStringLiteral("&Камера"));

    const QJsonObject recorded =
        CameraWindow(program.State("recorded.json")).value(QStringLiteral("state")).toObject();
    EXPECT_FALSE(recorded.value(QStringLiteral("recording")).toBool());
    EXPECT_TRUE(recorded.value(QStringLiteral("open")).toBool()) << log.toStdString();
    EXPECT_EQ(recorded.value(QStringLiteral("position")).toInt(), 0);
    const int length = recorded.value(QStringLiteral("length")).toInt();
    const int step = recorded.value(QStringLiteral("step")).toInt();
    // About a second at ten frames a second.
    EXPECT_GE(length, 3);
    EXPECT_LE(length, 20);
    EXPECT_EQ(step, length >= 10 ? 10 : 1);
    ExpectFfprobeReadsTheRecording(recording, length);

    const QJsonObject stepped =
        CameraWindow(program.State("stepped.json")).value(QStringLiteral("state")).toObject();
    EXPECT_EQ(stepped.value(QStringLiteral("position")).toInt(), std::min(step, length));
    EXPECT_TRUE(log.contains("action acVideoStep: done"));
    EXPECT_TRUE(log.contains("action acCamera: done"));
    // The report holds the camera window's live frame.
    const QByteArray report = program.Read("report.rtf");
    EXPECT_TRUE(report.contains("\\pngblip")) << report.left(300).toStdString();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The classroom demo as a person meets it: from the start screen, "Физика", the camera opened from
// its command, and "Запись" pressed as a click does, which marks the action before it runs. The save
// box is really shown and answered with a file name; two seconds later "Запись" is pressed again.
TEST(CameraWindowProgram, TheClassroomCameraRecordsTwoSecondsWhenRecordIsClicked) {
    SimProgram program;
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    ASSERT_NO_FATAL_FAILURE(
        program.Lay(ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300"),
                    ReadFile(QStringLiteral(TARVEL_CLASSROOM_FILE))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_CAMERA), program.Path("libtarvelcam.so")));
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("/experiments1.txt"), program.Path("experiments1.txt")));
    ASSERT_TRUE(QDir().mkpath(program.Path("scenario")));
    for (const QString& name : QDir(built + QStringLiteral("/scenario")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(built + QStringLiteral("/scenario/") + name, program.Path("scenario/") + name));
    program.AsAPerson = true;
    const QString recording = program.Path("classroom.avi");
    ASSERT_NO_FATAL_FAILURE(program.Run(QStringLiteral("0 wait start\n"
                                                       "+0 chapter Физика\n"
                                                       "+0 wait chooser\n"
                                                       "+0 experiment cancel\n"
                                                       "+0 wait listed\n"
                                                       "+0 action acMeasureCamera\n"
                                                       "+0 action acViewRecord\n"
                                                       "+0 wait box Сохранить как\n"
                                                       "+0 file %1\n"
                                                       "+0 state recording.json\n"
                                                       // The recording's length in time is what is
                                                       // tested, so it is timed.
                                                       "+2000 action acViewRecord\n"
                                                       "+0 state recorded.json\n"
                                                       "+0 action acFileExit\n"
                                                       "+0 press Да\n"
                                                       "+0 wait start\n"
                                                       "+0 chapter close\n")
                                            .arg(recording)
                                            .toUtf8()));
    const QString log = cp1251::Decode(program.Read("tarvel.log"));
    // Both presses ran and the save box was answered; the one message box was the chapter's close
    // question (a stop of a recording that never started opens no file and says so in a box).
    EXPECT_EQ(log.count(QStringLiteral("action acViewRecord: done")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(": answered \"Сохранить как\""))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Script: box \"")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Script: box \"Подтверждение\" \"Вы действительно хотите закрыть раздел \"Физика\"?\"")))
        << log.toStdString();

    const QJsonObject during =
        CameraWindow(program.State("recording.json")).value(QStringLiteral("state")).toObject();
    EXPECT_TRUE(during.value(QStringLiteral("recording")).toBool()) << log.toStdString();
    EXPECT_EQ(during.value(QStringLiteral("page")).toString(), QStringLiteral("&Камера"));

    const QJsonObject after =
        CameraWindow(program.State("recorded.json")).value(QStringLiteral("state")).toObject();
    EXPECT_FALSE(after.value(QStringLiteral("recording")).toBool());
    ASSERT_TRUE(after.value(QStringLiteral("open")).toBool()) << log.toStdString();
    EXPECT_EQ(after.value(QStringLiteral("position")).toInt(), 0);
    // Two seconds at ten frames a second; a busy machine's timer may skip some.
    const int length = after.value(QStringLiteral("length")).toInt();
    EXPECT_GE(length, 8);
    EXPECT_LE(length, 30);
    ExpectFfprobeReadsTheRecording(recording, length);
}

// The sensor's window of a tag, not a camera window that carries the same tag.
QJsonObject SensorWindowOfTag(const QJsonObject& state, int tag) {
    for (const QJsonValue& w : state.value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("tag")).toInt() == tag &&
            w.toObject().value(QStringLiteral("class")).toString() != QLatin1String("TfmCamera"))
            return w.toObject();
    return QJsonObject();
}

double Marker(const QJsonObject& window, const char* name) {
    return window.value(QStringLiteral("markers")).toObject().value(QString::fromLatin1(name)).toDouble(-1);
}

TEST(CameraWindowProgram, MarkersFollowBetweenASensorAndTheCameraAndFiguresReachTheTable) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n",
                    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\n"
                    "[sensor]\nport = 0\nmodel = F747\nserial = 00000041\nwave = const\noffset = 25\n"
                    "freq = 20000\nmin_freq = 20000\nmin_value = 0\nmax_value = 100\n"
                    "base_table = 0:0, 4000:100\nmode = L\n"));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "11=.\\Scenario\\11.ini\r\n"));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("Scenario")));
    ASSERT_NO_FATAL_FAILURE(
        program.Write("Scenario/11.ini",
                      "[General]\r\nID=11\r\nName=Camera and sensor\r\nSensorCount=2\r\n"
                      "[Sensor0]\r\nName=F747\r\nID=1\r\nFreq=20000\r\nMin=0\r\nMax=100\r\n"
                      "[Sensor0_Params]\r\nMode=3\r\nTimeout=0.2\r\nDeflection=50\r\n"
                      "[Sensor1]\r\nName=CAMERA\r\nID=7\r\nFreq=20000\r\n"
                      "[Measure]\r\nSensor_CAMERA_AutoOpen=TRUE\r\n"
                      "[Process]\r\ntsTable.TabVisible=TRUE\r\ntsTable.Mode=APPEND\r\nUseAutoAdd=TRUE\r\n"
                      "[Table]\r\nFieldCount=2\r\nField0_Name=_Camera_Point_N\r\nField0_Type=FLOAT\r\nField0_"
                      "Visible=TRUE\r\n"
                      "Field1_Name=_Camera_Point_X\r\nField1_Type=FLOAT\r\nField1_Visible=TRUE\r\n"));
    const QString video = program.Path("v.avi");
    ASSERT_TRUE(cameratest::WriteVideo(video, 100));  // four seconds at 25 frames a second
    ASSERT_NO_FATAL_FAILURE(program.Run(QStringLiteral("0 wait chooser\n"
                                                       "+0 check 0\n"
                                                       "+0 experiment 11\n"
                                                       // The experiment opens the camera window (it holds
                                                       // no plot: at least 0 points), and the sensor's
                                                       // window reads its table meanwhile.
                                                       "+0 wait points TfmCamera 0\n"
                                                       "+0 wait idle\n"
                                                       "+0 file %1\n"
                                                       "+0 action acFileOpen\n"
                                                       "+0 action acMeasureStart\n"
                                                       "+0 wait measuring\n"
                                                       // Two and a half seconds of the four-second video:
                                                       // the sensor's 13 samples, five a second from 0 s.
                                                       "+0 wait points TfmUnknown 13\n"
                                                       "+0 action acMeasureStop\n"
                                                       "+0 click 0 Plot0 1,100\n"
                                                       "+0 state synced.json\n"
                                                       "+0 action acVideoStep\n"
                                                       "+0 state stepped.json\n"
                                                       "+0 action acFiguresPoint\n"
                                                       "+0 click -1 PaintBox1 70,40\n"
                                                       "+0 action acActionProcess\n"
                                                       "+0 wait rows 1\n"
                                                       "+0 state table.json\n"
                                                       "+0 quit\n")
                                            .arg(video)
                                            .toUtf8()));
    const QByteArray log = program.Read("tarvel.log");
    ExpectNoWaitTimedOut(log);
    const QJsonObject synced = program.State("synced.json");
    const QJsonObject sensor = SensorWindowOfTag(synced, 0);
    ASSERT_FALSE(sensor.isEmpty()) << log.toStdString();
    const QJsonObject camera = CameraWindow(synced);
    ASSERT_FALSE(camera.isEmpty()) << log.toStdString();
    const QJsonObject cameraState = camera.value(QStringLiteral("state")).toObject();
    ASSERT_TRUE(cameraState.value(QStringLiteral("open")).toBool()) << log.toStdString();
    // The sensor's marker stands on a sample; the camera shows the frame that began last before it.
    const double t = Marker(sensor, "LineMarker0");
    ASSERT_GE(t, 0) << QJsonDocument(sensor).toJson().toStdString() << log.toStdString();
    EXPECT_EQ(cameraState.value(QStringLiteral("position")).toInt(), int(t / 0.04)) << t;
    EXPECT_NEAR(cameraState.value(QStringLiteral("marker")).toDouble(), int(t / 0.04) * 0.04, 1e-9);

    // A step of a second moves the sensor window's marker to the sample nearest the camera's time,
    // and the camera stays where it stepped to.
    const QJsonObject stepped = program.State("stepped.json");
    const QJsonObject cameraStepped = CameraWindow(stepped).value(QStringLiteral("state")).toObject();
    const int position = cameraStepped.value(QStringLiteral("position")).toInt();
    EXPECT_EQ(position, int(t / 0.04) + 25);
    EXPECT_NEAR(cameraStepped.value(QStringLiteral("marker")).toDouble(), position * 0.04, 1e-9);
    EXPECT_NEAR(Marker(SensorWindowOfTag(stepped, 0), "LineMarker0"), position * 0.04, 0.25) << log.toStdString();

    // The point placed on the frame went into the processing table.
    const QJsonObject table = program.State("table.json");
    const QJsonArray rows = CameraWindow(table)
                                .value(QStringLiteral("state"))
                                .toObject()
                                .value(QStringLiteral("lists"))
                                .toObject()
                                .value(QStringLiteral("lvPoints"))
                                .toArray();
    ASSERT_EQ(rows.size(), 1) << QJsonDocument(CameraWindow(table)).toJson().toStdString();
    const QJsonArray records = table.value(QStringLiteral("process"))
                                   .toObject()
                                   .value(QStringLiteral("table"))
                                   .toObject()
                                   .value(QStringLiteral("rows"))
                                   .toArray();
    ASSERT_FALSE(records.isEmpty()) << log.toStdString();
    const QJsonArray last = records.last().toArray();
    EXPECT_EQ(last.at(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(last.at(1).toString().toDouble(), rows[0].toString().split(u'\t').value(3).toDouble());
}

// The lines of a file the script saved, without the last line's end.
QStringList FileLines(const SimProgram& program, const char* name) {
    return cp1251::Decode(program.Read(name)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

int SeriesPoints(const QJsonObject& window) {
    int n = 0;
    for (const QJsonValue& plot : window.value(QStringLiteral("plots")).toArray())
        for (const QJsonValue& s : plot.toObject().value(QStringLiteral("series")).toArray())
            n += s.toObject().value(QStringLiteral("count")).toInt();
    return n;
}

// A camera recording started and stopped after a sensor's run leaves the sensor's window as the run
// left it: the stopped recording opens at frame 0 without moving the window's markers, and the window's
// export holds every point of the run, as before the recording.
TEST(CameraWindowProgram, ARecordingAfterARunLeavesTheSensorsMarkersAndExport) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\n",
                    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\n"
                    "[sensor]\nport = 0\nmodel = V647\nserial = 00000010\nwave = count\noffset = 100\n"
                    "decimals = 0\nfreq = 10000\nmin_freq = 10000\n"
                    "[camera]\nname = Демо-камера\nid = demo-1\nformats = 640x480@25\n"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_CAMERA), program.Path("libtarvelcam.so")));
    const QString recording = program.Path("rec.avi");
    // The sensor window's "Экспорт" pressed, its save box answered, after the run and after the
    // recording.
    ASSERT_NO_FATAL_FAILURE(
        program.Run(QStringLiteral("0 wait listed\n"
                                   "+0 check 0\n"
                                   "+0 wait idle\n"
                                   "+0 action acMeasureStart\n"
                                   "+0 wait points fmV647 50\n"
                                   "+0 action acMeasureStop\n"
                                   "+0 wait stopped\n"
                                   "+0 state run.json\n"
                                   "+0 file %1\n"
                                   "+0 action acToolsExport\n"
                                   "+0 action acMeasureCamera\n"
                                   "+0 file %2\n"
                                   "+0 action acViewRecord\n"
                                   "+0 state recording.json\n"
                                   // About a second of frames: a recording to open.
                                   "+1000 action acViewRecord\n"
                                   "+0 state recorded.json\n"
                                   "+0 file %3\n"
                                   "+0 action acToolsExport\n"
                                   "+0 quit\n")
                        .arg(program.Path("run.txt"), recording, program.Path("recorded.txt"))
                        .toUtf8()));
    const QByteArray log = program.Read("tarvel.log");
    ExpectNoWaitTimedOut(log);
    const QJsonObject run = program.State("run.json"), recorded = program.State("recorded.json");
    EXPECT_TRUE(CameraWindow(program.State("recording.json"))
                    .value(QStringLiteral("state"))
                    .toObject()
                    .value(QStringLiteral("recording"))
                    .toBool())
        << log.toStdString();
    const QJsonObject camera = CameraWindow(recorded).value(QStringLiteral("state")).toObject();
    EXPECT_FALSE(camera.value(QStringLiteral("recording")).toBool());
    ASSERT_TRUE(camera.value(QStringLiteral("open")).toBool()) << log.toStdString();
    EXPECT_EQ(camera.value(QStringLiteral("position")).toInt(), 0);

    const QJsonObject sensorRun = SensorWindowOfTag(run, 0), sensorRecorded = SensorWindowOfTag(recorded, 0);
    ASSERT_FALSE(sensorRun.isEmpty()) << log.toStdString();
    const int points = SeriesPoints(sensorRun);
    ASSERT_GE(points, 50);
    EXPECT_EQ(SeriesPoints(sensorRecorded), points);
    EXPECT_EQ(sensorRecorded.value(QStringLiteral("markers")), sensorRun.value(QStringLiteral("markers")));
    // The export: its caption, then every point of the run, before the recording and after it alike.
    const QStringList before = FileLines(program, "run.txt"), after = FileLines(program, "recorded.txt");
    EXPECT_EQ(before.size(), points + 1) << log.toStdString();
    EXPECT_EQ(after.size(), points + 1) << log.toStdString();
    EXPECT_EQ(after.join(u'\n').toStdString(), before.join(u'\n').toStdString());
}

}  // namespace
