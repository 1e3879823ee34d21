/*
 * Lists the system's cameras with their formats and runs a capture session on one of them. Cameras
 * are known by their id bytes read as UTF-8, and each request looks the id up again in the current
 * device list. A started session turns the sink's frames into RGB888 images and hands them to its
 * handler until it is destroyed.
 */
#include "tQtCaptureBackend.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// An unknown id gives a null device, which Formats turns into an empty list and Start into a null
// session.
QCameraDevice FindCamera(const QString& id) {
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        if (QString::fromUtf8(d.id()) == id) return d;
    return {};
}

tCaptureFormat ToFormat(const QCameraFormat& f) {
    return {f.resolution().width(), f.resolution().height(), double(f.maxFrameRate())};
}

class tQtSession : public tCaptureSession {
public:
    tQtSession(const QCameraDevice& device, const tCaptureFormat& format, tFrameHandler handler)
        : camera_(device), handler_(std::move(handler)) {
        // Without a match the camera keeps its own default format; with several matches the last
        // one stays.
        for (const QCameraFormat& f : device.videoFormats())
            if (!format.IsNull() && ToFormat(f) == format) camera_.setCameraFormat(f);
        session_.setCamera(&camera_);
        session_.setVideoSink(&sink_);
        // Frames come on the multimedia back end's thread; the handler is made for that.
        QObject::connect(
            &sink_, &QVideoSink::videoFrameChanged, &sink_,
            [this](const QVideoFrame& frame) {
                if (stopped_) return;
                const QImage image = frame.toImage();
                if (!image.isNull()) handler_(image.convertToFormat(QImage::Format_RGB888));
            },
            Qt::DirectConnection);
        camera_.start();
    }
    ~tQtSession() override {
        // Raised before the disconnect, so that a frame arriving in between is dropped at the
        // check in the callback.
        stopped_ = true;
        QObject::disconnect(&sink_, nullptr, nullptr, nullptr);
        camera_.stop();
    }
    tCaptureFormat Format() const override {
        const QCameraFormat f = camera_.cameraFormat();
        return f.isNull() ? tCaptureFormat{} : ToFormat(f);
    }
    // A camera that is not running yet still counts as active while it reports no error, as
    // start() need not take effect at once.
    bool Active() const { return camera_.isActive() || camera_.error() == QCamera::NoError; }

private:
    QCamera camera_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
    tFrameHandler handler_;
    std::atomic<bool> stopped_{false};
};

}  // namespace

std::vector<tCaptureDevice> tQtCaptureBackend::Devices() {
    std::vector<tCaptureDevice> devices;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        devices.push_back({d.description(), QString::fromUtf8(d.id())});
    return devices;
}

std::vector<tCaptureFormat> tQtCaptureBackend::Formats(const QString& id) {
    std::vector<tCaptureFormat> formats;
    const QCameraDevice device = FindCamera(id);
    for (const QCameraFormat& f : device.videoFormats()) {
        const tCaptureFormat format = ToFormat(f);
        // Camera formats that differ only in pixel format or lowest frame rate give the same three
        // values, so repeats are dropped here.
        if (std::find(formats.begin(), formats.end(), format) == formats.end()) formats.push_back(format);
    }
    return formats;
}

std::unique_ptr<tCaptureSession> tQtCaptureBackend::Start(const QString& id, const tCaptureFormat& format,
                                                          tFrameHandler handler) {
    const QCameraDevice device = FindCamera(id);
    if (device.isNull()) return nullptr;
    auto session = std::make_unique<tQtSession>(device, format, std::move(handler));
    if (!session->Active()) return nullptr;
    return session;
}
