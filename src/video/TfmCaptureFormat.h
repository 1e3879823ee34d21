#pragma once
// The camera's formats to choose from: size and frame rate.
#include <QDialog>
#include <vector>

#include "tCaptureBackend.h"

class QListWidget;
class QPushButton;

class TfmCaptureFormat : public QDialog {
    Q_OBJECT
public:
    TfmCaptureFormat(QWidget* owner, const QString& cameraName, const std::vector<tCaptureFormat>& formats,
                     const tCaptureFormat& current);
    // The chosen format, null without a choice.
    tCaptureFormat Selected() const;
    static QString FormatText(const tCaptureFormat& format);

    QListWidget* lbFormats = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    std::vector<tCaptureFormat> formats_;
};
