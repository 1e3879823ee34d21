// The camera window in the real program with the simulated camera: the camera command opens it on
// the first camera, a recording of about a second is stopped, opened on "&Файл" and stepped through,
// and the report's camera command takes the window's live frame.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>

#include "SimProgram.h"
#include "tAviReader.h"

namespace {

QJsonObject CameraWindow(const QJsonObject& state) {
    for (const QJsonValue& w : state.value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("class")).toString() == QLatin1String("TfmCamera"))
            return w.toObject();
    return QJsonObject();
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
    ASSERT_NO_FATAL_FAILURE(program.Run(QStringLiteral("3000 experiment 11\n"
                                                       "3300 action acMeasureCamera\n"
                                                       "4500 state live.json\n"
                                                       "4600 file %1\n"
                                                       "4700 action acViewRecord\n"
                                                       "5900 action acViewRecord\n"
                                                       "6300 state recorded.json\n"
                                                       "6400 action acVideoStep\n"
                                                       "6800 state stepped.json\n"
                                                       "6900 action acDataReport\n"
                                                       "7300 action acCamera\n"
                                                       "7900 export report.rtf\n"
                                                       "8000 quit\n")
                                            .arg(recording)
                                            .toUtf8()));
    const QByteArray log = program.Read("tarvel.log");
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
    tAviReader reader;
    ASSERT_EQ(reader.Open(recording), 0);
    EXPECT_EQ(int(reader.Info().Length), length);
    EXPECT_EQ(reader.Info().Width, 640u);

    const QJsonObject stepped =
        CameraWindow(program.State("stepped.json")).value(QStringLiteral("state")).toObject();
    EXPECT_EQ(stepped.value(QStringLiteral("position")).toInt(), std::min(step, length));
    EXPECT_TRUE(log.contains("action acVideoStep: done"));
    EXPECT_TRUE(log.contains("action acCamera: done"));
    // The report holds the camera window's live frame.
    const QByteArray report = program.Read("report.rtf");
    EXPECT_TRUE(report.contains("\\pngblip")) << report.left(300).toStdString();
}

}  // namespace
