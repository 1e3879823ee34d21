#pragma once
// The averaging temperature window of the F729 sensors: the sensor's value range for the Y axis, points
// placed by the main window's data-entry mode, the moving and static markers shared with the other
// windows, the marked sample written into the processing table by the add button, by a synchronised
// experiment or automatically after every block, a curve continued over measurements, and the export
// of the marked samples or of those between the markers.
#include "TfmStreamWindow.h"

class QToolButton;

class TfmF729 : public TfmStreamWindow {
    Q_OBJECT
public:
    explicit TfmF729(QWidget* owner);
    ~TfmF729() override;

    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;
    void AddToProcess() override;

protected:
    TfmF729(QWidget* owner, const QString& yCaption);
};
