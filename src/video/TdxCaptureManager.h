#pragma once
// The capture manager: one camera chosen by name, its live picture shown in a child of an owner
// widget, the latest frame kept so that a still can be taken at any moment, and a recording of the
// delivered frames into an AVI file on request. Every change of camera, compressor, preview,
// recording or picture rectangle rebuilds the capture (the camera itself stays open unless it is
// released). Nothing is raised: failures are returned as result codes.
//
// A camera's name is its description followed by "(Path:", its identifier and ")", so that two
// identical cameras are told apart. A name that matches no camera (such as "Отсутствует") chooses
// none; an empty name chooses the first.
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "AviCodes.h"
#include "tCaptureBackend.h"

class QWidget;
class tCapturePreview;
struct tCaptureState;

class TdxCaptureManager {
public:
    enum class tCategory { VideoInput, AudioInput, VideoCompressor, AudioCompressor };

    TdxCaptureManager(QWidget* ownerWindow, const QRect& videoRect, bool preview);
    ~TdxCaptureManager();
    TdxCaptureManager(const TdxCaptureManager&) = delete;
    TdxCaptureManager& operator=(const TdxCaptureManager&) = delete;

    HRESULT ConstructGraph(bool releaseVideoDevice, bool releaseAudioDevice);
    void ResetGraph(bool releaseVideoDevice, bool releaseAudioDevice);

    // Lists the names of a category into list (when given), or finds one by name: the camera's
    // identifier, or none. Only cameras exist here: no sound device and no compressor.
    std::optional<QString> EnumerateDevices(tCategory category, const QString& name, QStringList* list,
                                            bool find);
    void EnumVideoCaptureDevices(QStringList* list);
    void EnumVideoCompressDevices(QStringList* list);
    void EnumAudioCaptureDevices(QStringList* list);
    void EnumAudioCompressDevices(QStringList* list);

    // Store the name only; the caller rebuilds.
    void SetVideoCaptureDeviceName(const QString& name) { VideoCaptureDeviceName = name; }
    void SetVideoCompressDeviceName(const QString& name) { VideoCompressDeviceName = name; }

    HRESULT SetPreview(bool preview);
    // Starts recording the camera's frames into CaptureFileName; a second start does nothing.
    HRESULT StartCapture();
    // Ends the recording and closes its file; without a recording nothing happens.
    void StopCapture();
    HRESULT SetVideoRect(const QRect& rect);
    // Shows the live picture at the video rectangle of the owner: E_FAIL without preview or camera.
    HRESULT ShowPreviewWindow();
    // The latest frame, upright: the bitmap is emptied first and stays empty until a frame has
    // come. E_FAIL before the first build or without a bitmap, VFW_E_NOT_CONNECTED without a camera.
    HRESULT GetFrame(QImage* bitmap);
    // The size of the frames that come; 0 before the first.
    int getWidth();
    int getHeight();
    // S_OK once the recording's file is open.
    HRESULT WaitForCaptureStarted();

    // The camera's formats to choose from; the capture restarts in the chosen one. E_FAIL without a
    // camera or when it names no formats, S_FALSE when the choice was cancelled.
    HRESULT DisplayVideoCapturePinPropertyPage(QWidget* owner);
    // Cameras and compressors here have no settings pages of their own: E_FAIL.
    HRESULT DisplayVideoCaptureDeviceProperty(QWidget* owner);
    HRESULT DisplayVideoCompressDeviceProperty(QWidget* owner);

    QString CaptureFileName;

    // State for the windows that hold the manager and for tests.
    bool Preview() const { return preview_; }
    // The chosen camera's identifier, or none.
    std::optional<QString> VideoCaptureDevice() const { return videoDevice_; }
    // The format the camera was asked for (null: its own).
    tCaptureFormat VideoFormat() const { return format_; }
    // Builds done so far.
    int GraphBuilds() const { return builds_; }
    // Frames written into the recording so far.
    uint32_t CapturedFrames() const;
    // The live picture widget while previewing.
    QWidget* PreviewWindow() const;

    QString VideoCaptureDeviceName;
    QString VideoCompressDeviceName;

    // "description(Path:id)"
    static QString DeviceName(const tCaptureDevice& device);
    // The names of a list of device names as a person reads them, in the same order: the description
    // without its "(Path:…)" part; where several cameras share one description, the second and later
    // carry their number among them ("Камера (2)"). A name without such a part stays as it is.
    static QStringList ShownNames(const QStringList& deviceNames);

private:
    void CloseRecording();

    std::shared_ptr<tCaptureBackend> backend_;
    std::shared_ptr<tCaptureState> state_;  // shared with the thread that delivers frames
    std::unique_ptr<tCaptureSession> session_;
    QPointer<QWidget> owner_;
    QPointer<tCapturePreview> view_;
    QRect videoRect_;
    bool preview_ = false;
    bool capturing_ = false;
    bool built_ = false;
    int builds_ = 0;
    std::optional<QString> videoDevice_;
    tCaptureFormat format_;
};
