#pragma once
// The firmware dialog: the device to write and the S-record file to write into it.
#include "TOkCancelDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmFirmwareUpdate : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmFirmwareUpdate(QWidget* owner);

    // Lets the user choose the file; the chosen name goes into edFileName.
    void sbFileClick();
    // Shows the dialog modally. In a scripted run the answerer stands in for the user: OK keeps the
    // selected device and takes the answer's file name when it gives one.
    int exec() override;
    // The file name as typed, with Windows separators read as ours.
    QString FileName() const;

    QLabel* lbDevices;
    QComboBox* cbDevices;
    QLabel* lbFileName;
    QLineEdit* edFileName;
    QPushButton* sbFile;
};
