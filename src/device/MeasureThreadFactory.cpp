/*
 * Builds a measurement thread object that the caller then owns.
 */
#include "MeasureThread.h"

std::unique_ptr<tMeasureThread> CreateMeasureThread(const tMeasureThreadArgs& args) {
    return std::make_unique<tMeasureThread>(args);
}
