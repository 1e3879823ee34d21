#pragma once
// A panel that collapses to a narrow strip at its edge and expands again (the main window's left
// panel). Children go into Content(); collapsed, only the strip shows.
#include <QFrame>

class TJvRollOut : public QFrame {
    Q_OBJECT
public:
    explicit TJvRollOut(QWidget* parent);

    bool Collapsed() const { return collapsed_; }
    void SetCollapsed(bool on);
    QWidget* Content() const { return content_; }
    int CollapsedWidth() const { return collapsed_width_; }

private:
    QWidget* content_;
    bool collapsed_ = false;
    int collapsed_width_ = 22;
    int expanded_width_ = -1;
};
