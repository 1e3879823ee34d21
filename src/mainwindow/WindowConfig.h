#pragma once
// Where a window stood: kept per device so a window reopened after a reconnection lands there again.
#include <Qt>

struct tWindowConfig {
    int Left = 0;
    int Top = 0;
    int Height = 0;
    int Width = 0;
    Qt::WindowStates WindowState = Qt::WindowNoState;
};

class QWidget;

// A form's placement (for a window in the MDI area, its frame's), and setting it back.
tWindowConfig GetWindowConfig(QWidget* form);
void SetWindowConfig(QWidget* form, const tWindowConfig& config);
