#pragma once
// The simulated cameras in a test's own program folder: the stand-in camera library and a device
// file with [camera] sections.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>
#include <functional>

#include "SimCamera.h"
#include "TestFolder.h"

namespace cameratest {

inline void InstallCameras(const TestFolder& folder, const QByteArray& deviceFile) {
    const QString library = folder.Path(QStringLiteral("libtarvelcam.so"));
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_CAMERA), library));
    folder.Write(QStringLiteral("tarvel-sim.txt"), deviceFile);
}

// Two identical cameras, each with two formats.
inline const QByteArray kTwoCameras =
    "[camera]\nname = Камера\nid = cam-a\nformats = 640x480@25, 320x240@30\n"
    "[camera]\nname = Камера\nid = cam-b\nformats = 640x480@25, 160x120@10\n";

// Pumps events until the condition holds; false after ten seconds (a bound, not a measurement).
inline bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > 10000) return false;
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return true;
}

inline uint32_t FrameNumber(const QImage& frame) {
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
    return sim::ReadFrameNumber(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()));
}

}  // namespace cameratest
