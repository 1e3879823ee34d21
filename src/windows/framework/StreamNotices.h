#pragma once
// The notices of a stream window's decoder: unrecognised symbols go to the debug log (when it is
// on), a sensor-lost byte posts WM_LAB_SENSOR_LOST with the window's channel.
#include "tStreamDecoder.h"

class TfmMDI;

tStreamDecoder::tNotices StreamNotices(TfmMDI* window);
