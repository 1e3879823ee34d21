#pragma once
// A plain panel that keeps a number in Tag.
#include <QFrame>

class TPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
    int Tag = 0;
};
