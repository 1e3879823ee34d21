#pragma once
// "Параметры сжатия": the choice of the video compressor. The owner fills the list; the settings
// button asks an owner that opens compressor settings to do so for the selected name.
#include <QDialog>

class QListWidget;
class QPushButton;

class TfmVideoCompress : public QDialog {
    Q_OBJECT
public:
    explicit TfmVideoCompress(QWidget* owner);
    // The selected item's text; empty while none is selected (OK is disabled then).
    QString GetCompressorName() const;
    void bbParamsClick();
    // Remembers the choice it opens with; leaving without OK (Cancel, Escape, the close box) puts
    // that choice back, so the next opening shows the compressor in use.
    int exec() override;
    void reject() override;

    QListWidget* lbVideoCompress = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbParams = nullptr;

private:
    int openedRow_ = -1;
};
