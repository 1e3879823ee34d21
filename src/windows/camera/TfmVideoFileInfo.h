#pragma once
// "Информация о файле ": name, size, resolution, duration, frame count and frame rate of a video.
#include <QDialog>

#include "tAviReader.h"

class QPushButton;
class QTableWidget;

class TfmVideoFileInfo : public QDialog {
    Q_OBJECT
public:
    TfmVideoFileInfo(QWidget* owner, const tAviFileInfo& info, const QString& fileName);

    // The rows as (parameter, value).
    QList<QPair<QString, QString>> Rows() const;

    QTableWidget* vleData = nullptr;
    QPushButton* bbOK = nullptr;
};
