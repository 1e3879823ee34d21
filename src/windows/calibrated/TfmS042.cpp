#include "TfmS042.h"

TfmS042::TfmS042(QWidget* owner)
    : TfmMagnetSensor(owner, "fmS042", ProbeRanges{QStringLiteral("±80 мТл"), -1}) {}
