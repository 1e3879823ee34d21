#include "TfmS042.h"

TfmS042::TfmS042(QWidget* owner) : TfmProbeSensor(owner, "fmS042", QStringLiteral("±80 мТл"), -1) {}
