#pragma once
// Cameras of a camera library loaded at run time (the simulated cameras of sim/).
#include <memory>

#include "CameraLibraryApi.h"
#include "tCaptureBackend.h"

class tLibrary;

class tSimCaptureBackend : public tCaptureBackend, public std::enable_shared_from_this<tSimCaptureBackend> {
public:
    // Raises Exception when the library cannot be loaded or lacks a function.
    explicit tSimCaptureBackend(const QString& fileName);
    ~tSimCaptureBackend() override;

    std::vector<tCaptureDevice> Devices() override;
    std::vector<tCaptureFormat> Formats(const QString& id) override;
    std::unique_ptr<tCaptureSession> Start(const QString& id, const tCaptureFormat& format,
                                           tFrameHandler handler) override;

private:
    int IndexOf(const QString& id);

    std::unique_ptr<tLibrary> library_;
    TarvelCameraCountFn count_ = nullptr;
    TarvelCameraDeviceFn device_ = nullptr;
    TarvelCameraFormatCountFn formatCount_ = nullptr;
    TarvelCameraFormatFn format_ = nullptr;
    TarvelCameraOpenFn open_ = nullptr;
    TarvelCameraCloseFn close_ = nullptr;
};
