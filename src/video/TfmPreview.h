#pragma once
// "Предпросмотр": the live picture of a camera for a photo. The constructor chooses the camera (the
// only one, or the one picked in "Источник") and raises Exception when there is none or the user
// declines; the frame is taken with GrabFrame once the user has closed the window.
#include <QDialog>
#include <memory>

class TdxCaptureManager;

class TfmPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfmPreview(QWidget* owner);
    ~TfmPreview() override;

    void GrabFrame(QImage* bitmap);

    QWidget* pnPreview = nullptr;
    std::unique_ptr<TdxCaptureManager> FCaptureManager;

    // Closes the window and gives the activation back to the window it was opened from.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
};
