/*
 * Opens the magnetic sensor window with the wide range selected.
 */
#include "TfmS047.h"
#include "StringTable.h"

TfmS047::TfmS047(QWidget* owner) : TfmMagnetSensor(owner, "fmS047", ProbeRanges{LoadStr(5308), 0}) {}
