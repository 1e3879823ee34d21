#pragma once
// The parts of a window's plot on which markers read samples: the plot Plot0 with its line Line0, the
// moving marker LineMarker0 and the static marker StaticMarker0, the readout label lbData and the add
// button bb0 that writes the marked sample into the processing table. The window makes them.
class QLabel;
class QPushButton;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

struct tMarkedPlot {
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    QLabel* lbData = nullptr;
    QPushButton* bb0 = nullptr;
};
