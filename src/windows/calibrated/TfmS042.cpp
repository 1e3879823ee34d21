/*
 * Opens the magnetic sensor window with no probe range selected.
 */
#include "TfmS042.h"
#include "StringTable.h"

TfmS042::TfmS042(QWidget* owner) : TfmMagnetSensor(owner, "fmS042", ProbeRanges{LoadStr(5307), -1}) {}
