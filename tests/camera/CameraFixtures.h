#pragma once
// Generated AVI files for the player and the camera window: frame i is filled with the grey level
// 10 * i, so a shown picture tells which frame it is.
#include <QFile>
#include <QImage>
#include <QString>

#include "AviTestSupport.h"
#include "tAviWriter.h"

namespace cameratest {

// Frames of a recording written by our writer: period ms a frame (25 frames per second for 40).
inline bool WriteVideo(const QString& fileName, int frames, int periodMs = 40, QSize size = QSize(64, 48)) {
    tAviWriter* writer = AviWriterOpen(fileName, periodMs, nullptr);
    if (!writer) return false;
    for (int i = 0; i < frames; ++i) {
        QImage frame(size, QImage::Format_RGB888);
        frame.fill(QColor((10 * i) % 256, (10 * i) % 256, (10 * i) % 256));
        if (AviWriterAddFrame(writer, &frame) != 0) return false;
    }
    return AviWriterClose(writer) == 0;
}

// A video with the given rate and scale (frames carry no picture data beyond a 4 x 2 pixel block).
inline bool WriteRateVideo(const QString& fileName, int frames, uint32_t rate, uint32_t scale) {
    avitest::AviLayout layout;
    layout.rate = rate;
    layout.scale = scale;
    for (int i = 0; i < frames; ++i) layout.frames.push_back(QByteArray(4 * 2 * 3, char(i)));
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(avitest::BuildAvi(layout)) > 0;
}

// The tag that frame i shows (the grey level wraps after 25 frames).
inline int FrameTag(int i) {
    return ((10 * i) % 256) / 10;
}

// The tag of a shown picture.
inline int FrameOf(const QImage& picture) {
    return qRed(picture.pixel(picture.width() / 2, picture.height() / 2)) / 10;
}

}  // namespace cameratest
