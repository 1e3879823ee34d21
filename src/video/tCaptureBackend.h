#pragma once
// The cameras behind the capture manager: a back end lists them and their formats and starts one,
// handing every frame (RGB, three bytes a pixel) to a handler on a thread of its own. The program
// uses the system's cameras through Qt Multimedia, or the simulated cameras of a camera library laid
// in its program folder.
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct tCaptureDevice {
    QString Description;
    QString Id;
};

struct tCaptureFormat {
    int Width = 0;
    int Height = 0;
    double FramesPerSecond = 0;
    bool IsNull() const { return Width <= 0 || Height <= 0; }
    bool operator==(const tCaptureFormat&) const = default;
};

using tFrameHandler = std::function<void(const QImage& frame)>;

// A running camera; its end stops the camera, and no frame reaches the handler afterwards.
class tCaptureSession {
public:
    virtual ~tCaptureSession() = default;
    // The format the camera delivers (null while it is not known yet).
    virtual tCaptureFormat Format() const = 0;
};

class tCaptureBackend {
public:
    virtual ~tCaptureBackend() = default;
    virtual std::vector<tCaptureDevice> Devices() = 0;
    virtual std::vector<tCaptureFormat> Formats(const QString& id) = 0;
    // Starts the camera in the format (its own for a null one); null when it cannot be started.
    virtual std::unique_ptr<tCaptureSession> Start(const QString& id, const tCaptureFormat& format,
                                                   tFrameHandler handler) = 0;
};

// The back end of the program folder: the simulated cameras when the camera library lies there and
// loads, otherwise the system's cameras. Chosen again when the program folder changes.
std::shared_ptr<tCaptureBackend> CaptureBackend();
