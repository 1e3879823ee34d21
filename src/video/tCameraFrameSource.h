#pragma once
// A window that shows a live camera picture and hands out its current frame (the camera window).
class QImage;
class QString;

class tCameraFrameSource {
public:
    virtual ~tCameraFrameSource() = default;
    // Copies the current live frame into the bitmap; leaves it unchanged without a camera.
    virtual void GetFrame(QImage* bitmap) = 0;
};

// The compressor dialog's owner that opens a compressor's settings (the camera window).
class tCompressorSettingsHost {
public:
    virtual ~tCompressorSettingsHost() = default;
    virtual void ShowCompressorSettings(const QString& compressorName) = 0;
};
