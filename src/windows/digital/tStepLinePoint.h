#pragma once
// The last point of a two-state step line while its run of equal states goes on: it is written once,
// when its run ends, so that a run adds no points. Its time still grows by one period a sample.
#include "Tsp_XYLine.h"

struct tStepLinePoint {
    double x = 0;
    double y = 0;
    bool moved = false;    // the line's last point lies behind x
    bool pending = false;  // the point is not in the line yet

    // Writes the point: appended when it is not in the line yet, else the line's last point replaced
    // when it has moved on.
    void Write(Tsp_XYLine* line) const {
        if (pending)
            line->AddXY(x, y);
        else if (moved)
            line->ReplaceXY(line->Count() - 1, x, y);
    }
};
