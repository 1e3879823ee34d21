/*
 * Declares a camera source that lists devices, gives their formats by id and starts sessions which
 * the caller then owns.
 */
#pragma once
// The system's cameras through Qt Multimedia.
#include "tCaptureBackend.h"

class tQtCaptureBackend : public tCaptureBackend {
public:
    std::vector<tCaptureDevice> Devices() override;
    std::vector<tCaptureFormat> Formats(const QString& id) override;
    std::unique_ptr<tCaptureSession> Start(const QString& id, const tCaptureFormat& format,
                                           tFrameHandler handler) override;
};
