#pragma once
// The identification data of the connected devices: one tab per device, each with a list of its
// name, version, date, port count and serial number. The caller adds the tabs and shows the window
// when at least one was added (more pages than the hidden template page).
#include <QDialog>

#include "DeviceTypes.h"

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TValueListEditor;

class TfmInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfmInfo(QWidget* owner);

    void AddDeviceTab(const QString& caption, const tDeviceInfo& info);

protected:
    // The dialog grows by what the shown list lacks for its rows, so that every row shows whole.
    void showEvent(QShowEvent* event) override;

public:

    QFrame* bvMain;
    QFrame* bvFrame;
    QLabel* imHub;
    QLabel* Label1;
    QPushButton* bbOk;
    QTabWidget* pcDevice;
    QWidget* ts0;
    TValueListEditor* vleHub;
};
