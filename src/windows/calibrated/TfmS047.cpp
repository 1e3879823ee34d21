#include "TfmS047.h"

TfmS047::TfmS047(QWidget* owner)
    : TfmMagnetSensor(owner, "fmS047", ProbeRanges{QStringLiteral("±40 мТл"), 0}) {}
