// The report's camera photo in the real program, end to end: with no camera window open, the
// report's camera command takes the picture of the simulated camera through the preview window (which
// closes itself in a scripted run once it shows a frame), and the saved report holds that frame.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include "CameraTestSupport.h"
#include "SimProgram.h"

namespace {

// The report's pictures, as the rich text holds them.
std::vector<QImage> Pictures(const QByteArray& rtf) {
    std::vector<QImage> pictures;
    static const QRegularExpression picture(QStringLiteral("\\\\pngblip[^\\s]*\\s([0-9A-Fa-f\\s]+)\\}"));
    auto it = picture.globalMatch(QString::fromLatin1(rtf));
    while (it.hasNext()) {
        QByteArray hex = it.next().captured(1).toLatin1();
        hex.replace(' ', "").replace('\n', "").replace('\r', "");
        pictures.push_back(QImage::fromData(QByteArray::fromHex(hex), "PNG"));
    }
    return pictures;
}

TEST(CameraProgram, ReportPhotoComesFromTheSimulatedCamera) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n",
                    "[camera]\nname = Демо-камера\nid = demo-1\nformats = 640x480@25\n"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_CAMERA), program.Path("libtarvelcam.so")));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "11=.\\Scenario\\11.ini\r\n"));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("Scenario")));
    ASSERT_NO_FATAL_FAILURE(
        program.Write("Scenario/11.ini", "[General]\r\nID=11\r\nName=Photo test\r\nSensorCount=0\r\n"));
    ASSERT_NO_FATAL_FAILURE(program.Write("Template.rtf", "{\\rtf1 Report: %EXPERIMENT%\\par}"));
    ASSERT_NO_FATAL_FAILURE(
        // The start-up opens the chooser once its search for sensors, which finds none, has ended; the
        // experiment is chosen there. The export waits for the report window to be the active one
        // again: that comes only once the preview has closed and the window system has handed the
        // focus back.
        program.Run("0 wait chooser\n"
                    "+0 experiment 11\n"
                    "+0 action acDataReport\n"
                    "+0 action acCamera\n"
                    "+0 wait active TfmReport\n"
                    "+0 export report.rtf\n"
                    "+0 quit\n"));
    const QByteArray report = program.Read("report.rtf");
    EXPECT_TRUE(report.contains("Report: Photo test")) << report.left(300).toStdString();
    const std::vector<QImage> pictures = Pictures(report);
    ASSERT_EQ(pictures.size(), 1u) << program.Read("tarvel.log").toStdString();
    const QImage& photo = pictures.front();
    ASSERT_EQ(photo.size(), QSize(640, 480));
    // The simulated camera's numbered frame, over the first camera's background.
    EXPECT_EQ(photo.pixelColor(5, 478), QColor(40, 70, 140));
    EXPECT_LT(cameratest::FrameNumber(photo), 10000u);
    EXPECT_TRUE(program.Read("tarvel.log").contains("action acCamera: done"));
}

}  // namespace
