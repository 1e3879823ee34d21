#pragma once
// A page of the processing window's page control: its caption and tab visibility live in the page
// control; the page keeps its number in Tag.
#include <QWidget>

class TTabSheet : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int Tag = 0;
};
