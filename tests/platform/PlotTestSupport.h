#pragma once
// The plot tests' plot: a 400 × 300 plot with one line, in a window of the test's own, its four axes
// at ranges of their own so that a test sees which axis a value was read on.
#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>

#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

struct PlotFixture : ::testing::Test {
    QWidget window;
    Tsp_XYPlot* plot = new Tsp_XYPlot(&window);
    Tsp_XYLine* line = new Tsp_XYLine(&window);
    void SetUp() override {
        plot->setObjectName("Plot0");
        line->setObjectName("Line0");
        plot->resize(400, 300);
        line->SetPlot(plot);
        plot->LeftAxis()->SetMinMax(0, 10);
        plot->BottomAxis()->SetMinMax(0, 100);
        plot->RightAxis()->SetMinMax(-1, 1);
        plot->TopAxis()->SetMinMax(1000, 2000);
    }
    QPoint Pixel(double x, double y) const {
        return QPoint(plot->BottomAxis()->PixelFromValue(x), plot->LeftAxis()->PixelFromValue(y));
    }
};
