#pragma once
// The camera's formats to choose from: size and frame rate.
#include <vector>
#include "TOkCancelDialog.h"

#include "tCaptureBackend.h"

class QListWidget;

class TfmCaptureFormat : public TOkCancelDialog {
    Q_OBJECT
public:
    TfmCaptureFormat(QWidget* owner, const QString& cameraName, const std::vector<tCaptureFormat>& formats,
                     const tCaptureFormat& current);
    // The chosen format, null without a choice.
    tCaptureFormat Selected() const;
    static QString FormatText(const tCaptureFormat& format);

    QListWidget* lbFormats = nullptr;

private:
    std::vector<tCaptureFormat> formats_;
};
